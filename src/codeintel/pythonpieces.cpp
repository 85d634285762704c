/*
 * Cuts large Python source into pieces that each start at a top-level statement, so each piece can
 * be compiled on its own. TPythonLineScanner walks the bytes once, tracking strings, bracket depth
 * and backslash continuations, and stops at every line start. pythonTopLevelPieces examines each
 * line start and opens a new piece at a qualifying line once the current piece has reached
 * minSize. The scanner follows only enough syntax to find line starts and reports no errors.
 */
#include "pythonpieces.h"

#include <cctype>

namespace
{

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool continuesCompound(const QByteArray &text, qsizetype at)
{
    // A line starting with one of these words continues the compound statement above it, so
    // cutting there would part an if or try from its tail. The word must end there: "elsewhere"
    // and "else_x" do not count, but a word at the very end of the text does.
    for (const char *word : {"else", "elif", "except", "finally"}) {
        const qsizetype length = qsizetype(qstrlen(word));
        if (text.mid(at, length) != word)
            continue;
        const char next = at + length < text.size() ? text.at(at + length) : '\n';
        if (!(std::isalnum(static_cast<unsigned char>(next)) || next == '_'))
            return true;
    }
    return false;
}

// Reads a Python text far enough to know where lines start outside strings and brackets.
class TPythonLineScanner
{
public:
    explicit TPythonLineScanner(const QByteArray &text) : fText(text) {}

    // Moves to the start of the next line; false at the text's end. Afterwards free() tells
    // whether that line starts outside strings, brackets and continued lines.
    bool nextLine()
    {
        while (fAt < fText.size()) {
            const char c = fText.at(fAt);
            if (isLineBreak(c)) {
                skipLineBreak();
                ++fLine;
                // A line break ends a one-line string unless escaped (an unfinished string is
                // the compiler's to report).
                if (fQuote && !fTriple && !fEscapedBreak)
                    fQuote = 0;
                // A line is continued only after a backslash-newline outside a string. Inside a
                // one-line string the same break keeps the string open instead.
                fContinuedLine = fEscapedBreak && !fQuote;
                fEscapedBreak = false;
                return true;
            }
            if (c == '\\') {
                // A backslash skips the character after it. Before a line break it advances only
                // one byte, so the loop still sees that break and counts the line.
                fEscapedBreak = fAt + 1 < fText.size() && isLineBreak(fText.at(fAt + 1));
                fAt += fEscapedBreak ? 1 : 2;
                continue;
            }
            // Inside a string only the closing quote and backslashes matter, so brackets and "#"
            // are plain text there. A triple-quoted string needs three of its quote characters to
            // close.
            if (fQuote) {
                if (c == fQuote && (!fTriple || fText.mid(fAt, 3) == QByteArray(3, fQuote))) {
                    fAt += fTriple ? 3 : 1;
                    fQuote = 0;
                } else {
                    ++fAt;
                }
                continue;
            }
            if (c == '#') {
                // The comment runs up to the line break, and the loop then handles that break as
                // usual. Quotes and brackets in a comment are ignored.
                while (fAt < fText.size() && !isLineBreak(fText.at(fAt)))
                    ++fAt;
            } else if (c == '"' || c == '\'') {
                fQuote = c;
                fTriple = fText.mid(fAt, 3) == QByteArray(3, c);
                fAt += fTriple ? 3 : 1;
            } else {
                if (c == '(' || c == '[' || c == '{')
                    ++fDepth;
                else if (c == ')' || c == ']' || c == '}')
                    fDepth = qMax(0, fDepth - 1);
                ++fAt;
            }
        }
        return false;
    }

    bool free() const { return fQuote == 0 && fDepth == 0 && !fContinuedLine; }
    qsizetype at() const { return fAt; }
    int line() const { return fLine; }

private:
    void skipLineBreak()
    {
        // CRLF counts as one break and one line.
        if (fText.at(fAt) == '\r' && fAt + 1 < fText.size() && fText.at(fAt + 1) == '\n')
            ++fAt;
        ++fAt;
    }

    const QByteArray &fText;
    qsizetype fAt = 0;
    int fLine = 1;
    int fDepth = 0;
    char fQuote = 0;
    bool fTriple = false;
    bool fEscapedBreak = false;
    bool fContinuedLine = false;
};

} // namespace

QList<TPythonPiece> pythonTopLevelPieces(const QByteArray &text, qsizetype minSize)
{
    QList<TPythonPiece> pieces{{0, 1}};
    TPythonLineScanner scanner(text);
    bool afterDecorator = false;
    // As a do-while, the first line of the text is examined before any call to nextLine.
    do {
        const qsizetype at = scanner.at();
        if (!scanner.free() || at >= text.size())
            continue;
        const char first = text.at(at);
        // Indented, blank and comment-only lines are never cut points. They also leave
        // afterDecorator as it was, so a blank line between "@a" and "def" still keeps the def
        // attached.
        if (first == ' ' || first == '\t' || first == '\f' || first == '#' || isLineBreak(first))
            continue;
        const bool statement = !afterDecorator && !continuesCompound(text, at);
        // This line's own "@" decides for the next line. With "@a", "@b" and "def f", only "@a"
        // can start a piece.
        afterDecorator = first == '@';
        // For example, with minSize at 256 KiB, a qualifying line at offset 300000 opens a piece
        // after one starting at 0, but a line at 100000 does not. So every piece except the last
        // is at least minSize bytes.
        if (statement && at - pieces.last().offset >= minSize)
            pieces.append({at, scanner.line()});
    } while (scanner.nextLine());
    return pieces;
}
