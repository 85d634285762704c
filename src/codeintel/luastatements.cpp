/*
 * Splits a Lua text into its top-level statements without parsing it. A small lexer turns the text
 * into tokens, and luaTopLevelStatements counts open blocks and brackets, so that only tokens at
 * depth zero are tested as statement starts. Each entry records the line of its first token,
 * whether that token opens its line, and the names a top-level "local" declares. Strings, long
 * brackets and comments are skipped whole, but their line breaks are still counted, so the lines
 * match the engine's.
 */
#include "luastatements.h"

#include <QSet>

namespace
{

// Value covers numbers, strings, nil, true, false and "..."; Open and Close are the three bracket
// pairs, which the statement scan counts.
enum class TTokenKind { Name, Keyword, Value, Operator, Open, Close };

struct TToken {
    TTokenKind kind;
    QByteArray text;
    int line;
    // True when only blanks or comments come before the token on its line; the text's first token
    // counts too.
    bool firstOnLine;
};

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNamePart(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

const QSet<QByteArray> &keywords()
{
    static const QSet<QByteArray> words{"and",   "break", "do",       "else", "elseif", "end",
                                        "false", "for",   "function", "goto", "if",     "in",
                                        "local", "nil",   "not",      "or",   "repeat", "return",
                                        "then",  "true",  "until",    "while"};
    return words;
}

// Reads tokens one by one; line breaks inside strings and comments are counted.
class TLuaLexer
{
public:
    explicit TLuaLexer(const QByteArray &source) : fText(source) {}

    // Returns false at the end of the text. Strings and long brackets come back with fixed texts,
    // since the caller only needs their kind.
    bool next(TToken &token)
    {
        skipBlanksAndComments();
        if (fAt >= fText.size())
            return false;
        token.line = fLine;
        token.firstOnLine = fLineStart;
        fLineStart = false;
        const char c = fText.at(fAt);
        const qsizetype start = fAt;
        if (isNameStart(c)) {
            while (fAt < fText.size() && isNamePart(fText.at(fAt)))
                ++fAt;
            token.text = fText.mid(start, fAt - start);
            const bool keyword = keywords().contains(token.text);
            const bool value = token.text == "nil" || token.text == "true" || token.text == "false";
            token.kind = value     ? TTokenKind::Value
                         : keyword ? TTokenKind::Keyword
                                   : TTokenKind::Name;
            return true;
        }
        // A number starts with a digit, or with a dot and then a digit, so ".5" is a number while
        // "." and ".." are operators.
        if ((c >= '0' && c <= '9') || (c == '.' && peekDigit(1))) {
            skipNumber();
            token.kind = TTokenKind::Value;
            token.text = fText.mid(start, fAt - start);
            return true;
        }
        if (c == '"' || c == '\'') {
            skipQuoted(c);
            token.kind = TTokenKind::Value;
            token.text = "\"\"";
            return true;
        }
        if (c == '[' && longBracketLevel() >= 0) {
            skipLongBracket();
            token.kind = TTokenKind::Value;
            token.text = "[[]]";
            return true;
        }
        // Longer operators are tried first so that "..." is not read as ".." then ".". "..." is a
        // Value because a vararg can end an expression.
        static const char *const longOperators[] = {
            "...", "..", "==", "~=", "<=", ">=", "<<", ">>", "//", "::"};
        for (const char *op : longOperators) {
            if (fText.mid(fAt, qsizetype(qstrlen(op))) == op) {
                fAt += qsizetype(qstrlen(op));
                token.text = op;
                token.kind = token.text == "..." ? TTokenKind::Value : TTokenKind::Operator;
                return true;
            }
        }
        ++fAt;
        token.text = QByteArray(1, c);
        token.kind = (c == '(' || c == '[' || c == '{')   ? TTokenKind::Open
                     : (c == ')' || c == ']' || c == '}') ? TTokenKind::Close
                                                          : TTokenKind::Operator;
        return true;
    }

private:
    char at(qsizetype i) const { return i < fText.size() ? fText.at(i) : '\0'; }
    bool peekDigit(qsizetype ahead) const
    {
        const char c = at(fAt + ahead);
        return c >= '0' && c <= '9';
    }

    // A line break: "\n", "\r", "\r\n" or "\n\r" count once, as the engine counts them.
    bool skipLineBreak()
    {
        const char c = at(fAt);
        if (c != '\n' && c != '\r')
            return false;
        ++fAt;
        const char d = at(fAt);
        // The second character must differ from the first: "\r\n" is one break, but "\n\n" is two.
        if ((d == '\n' || d == '\r') && d != c)
            ++fAt;
        ++fLine;
        fLineStart = true;
        return true;
    }

    void skipBlanksAndComments()
    {
        while (fAt < fText.size()) {
            if (skipLineBreak())
                continue;
            const char c = fText.at(fAt);
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++fAt;
            } else if (c == '-' && at(fAt + 1) == '-') {
                fAt += 2;
                // After "--", a long bracket makes a block comment. Otherwise the comment runs up
                // to the line break, which is left for skipLineBreak to count on the next turn of
                // the loop.
                if (at(fAt) == '[' && longBracketLevel() >= 0) {
                    skipLongBracket();
                } else {
                    while (fAt < fText.size() && at(fAt) != '\n' && at(fAt) != '\r')
                        ++fAt;
                }
            } else {
                return;
            }
        }
    }

    // Letters, digits and dots are taken as one number, and so is a sign right after an exponent
    // letter. For example, "1e-5" is one token, where a "-" anywhere else would end the number.
    void skipNumber()
    {
        while (fAt < fText.size()) {
            const char c = fText.at(fAt);
            const bool exponent = (c == 'e' || c == 'E' || c == 'p' || c == 'P') &&
                                  (at(fAt + 1) == '+' || at(fAt + 1) == '-');
            if (exponent)
                fAt += 2;
            else if (isNamePart(c) || c == '.')
                ++fAt;
            else
                return;
        }
    }

    void skipQuoted(char quote)
    {
        ++fAt;
        while (fAt < fText.size()) {
            const char c = fText.at(fAt);
            if (c == quote) {
                ++fAt;
                return;
            }
            if (c == '\n' || c == '\r')
                return; // an unfinished string: the engine refuses it, the line ends it here
            // A backslash takes the next character with it. A backslash before a line break keeps
            // the string open on the next line, and that line is counted.
            if (c == '\\') {
                ++fAt;
                if (!skipLineBreak()) {
                    if (at(fAt) == 'z') {
                        // "\z" skips the blanks and line breaks that follow.
                        ++fAt;
                        while (skipLineBreak() || QByteArrayView(" \t\f\v").contains(at(fAt)))
                            if (at(fAt) != '\n' && at(fAt) != '\r')
                                ++fAt;
                    } else {
                        ++fAt;
                    }
                }
                continue;
            }
            ++fAt;
        }
    }

    // The level of a long bracket opening at the position ("[[" 0, "[=[" 1, ...), else -1.
    int longBracketLevel() const
    {
        // fAt is on the opening "["; "[==[" gives level 2, and "[x" gives -1.
        qsizetype i = fAt + 1;
        int level = 0;
        while (at(i) == '=') {
            ++level;
            ++i;
        }
        return at(i) == '[' ? level : -1;
    }

    void skipLongBracket()
    {
        const int level = longBracketLevel();
        // Steps over "[", the level's "=" signs and the second "["; for level 2 the closer is
        // "]==]". An unclosed bracket runs to the end of the text.
        fAt += level + 2;
        const QByteArray close = "]" + QByteArray(level, '=') + "]";
        while (fAt < fText.size()) {
            if (skipLineBreak())
                continue;
            if (fText.at(fAt) == ']' && fText.mid(fAt, close.size()) == close) {
                fAt += close.size();
                return;
            }
            ++fAt;
        }
    }

    const QByteArray &fText;
    qsizetype fAt = 0;
    int fLine = 1;
    bool fLineStart = true;
};

// Whether a token can end an expression, so that a name after it begins a new statement.
bool endsExpression(const TToken &token)
{
    // "end" closes a body, so in "f = function() end g()" the name g begins a new statement.
    switch (token.kind) {
    case TTokenKind::Name:
    case TTokenKind::Value:
    case TTokenKind::Close:
        return true;
    case TTokenKind::Keyword:
        return token.text == "end" || token.text == "break";
    default:
        return false;
    }
}

// Whether a token at the top level begins a statement, given the token before it: after an
// expression's end, a ";" or a label; "(" after an expression calls it.
bool beginsStatement(const TToken &token, const TToken &previous, bool first)
{
    static const QSet<QByteArray> starters{"local", "function", "if",     "while", "for",
                                           "do",    "repeat",   "return", "break", "goto"};
    if (first)
        return true;
    // In "x = 1 y = 2", "y" follows the Value "1" and begins a statement. In "a = b", "b" follows
    // "=" and does not.
    const bool afterStatement =
        endsExpression(previous) || previous.text == ";" || previous.text == "::";
    if (token.kind == TTokenKind::Keyword)
        return starters.contains(token.text) && afterStatement;
    if (token.kind == TTokenKind::Name || token.text == "::")
        return afterStatement;
    // A "(" right after an expression calls it, as in "f" then "(g)" on the next line, so only a
    // ";" before it lets a "(" begin a statement.
    return token.text == "(" && previous.text == ";";
}

// The names a top-level "local" declares: "local a, b = ..." or "local function f".
class TLocalNames
{
public:
    // Fed every top-level token in turn. "local a, b = 1" appends a and b; the "=" drops the state
    // to None, so names in the values are not taken. "local function f" appends only f. A token
    // that does not fit the state resets it to None, unless the token is "local".
    void take(const TToken &token, QStringList &names)
    {
        switch (fState) {
        case State::AfterLocal:
            if (token.text == "function") {
                fState = State::AfterFunction;
                return;
            }
            [[fallthrough]];
        case State::AfterComma:
        case State::AfterFunction:
            if (token.kind == TTokenKind::Name) {
                names.append(QString::fromUtf8(token.text));
                fState = fState == State::AfterFunction ? State::None : State::InList;
                return;
            }
            break;
        case State::InList:
            if (token.text == ",") {
                fState = State::AfterComma;
                return;
            }
            break;
        case State::None:
            break;
        }
        fState = token.text == "local" ? State::AfterLocal : State::None;
    }

private:
    enum class State { None, AfterLocal, AfterFunction, InList, AfterComma };
    State fState = State::None;
};

} // namespace

// Returns the entries in text order; a text of only blanks and comments gives none.
QList<TLuaStatement> luaTopLevelStatements(const QByteArray &source)
{
    QList<TLuaStatement> statements;
    TLuaLexer lexer(source);
    TToken token;
    // Starts as ";" so that the first token reads as coming after a statement's end, though first
    // alone already makes it a start.
    TToken previous{TTokenKind::Operator, ";", 0, true};
    bool first = true;
    int blocks = 0;   // open function, do, if and repeat blocks
    int brackets = 0; // open (, [ and {
    // A function's block opens at its parameters, so that "local function f" names f at the
    // level of the statement.
    bool functionHead = false;
    bool loopHead = false; // "while" or "for" before their "do"
    bool inLabel = false;  // between the two "::" of a label
    TLocalNames locals;
    while (lexer.next(token)) {
        if (blocks == 0 && brackets == 0) {
            // In "while x do", the "do" follows the Name x and would look like a new do statement.
            // loopHead keeps it part of the loop, yet it still opens a block below.
            const bool loopDo = token.text == "do" && loopHead;
            const bool labelEnd = token.text == "::" && inLabel;
            if (!loopDo && !inLabel && beginsStatement(token, previous, first)) {
                statements.append({token.line, token.firstOnLine, {}});
                inLabel = token.text == "::";
            } else if (labelEnd) {
                inLabel = false;
            }
            // statements is never empty here: the first top-level token always begins a statement.
            locals.take(token, statements.last().localNames);
            if (token.text == "while" || token.text == "for")
                loopHead = true;
            else if (loopDo)
                loopHead = false;
        }
        first = false;
        // A function's "(" raises both counts. After its ")", brackets drop back while blocks
        // stays up until the matching "end".
        if (token.kind == TTokenKind::Open) {
            ++brackets;
            if (functionHead && token.text == "(") {
                ++blocks;
                functionHead = false;
            }
        } else if (token.kind == TTokenKind::Close) {
            // A stray closer cannot push the count below zero, so later tokens can still come back
            // to the top level.
            brackets = qMax(0, brackets - 1);
        } else if (token.kind == TTokenKind::Keyword) {
            // "while" and "for" open no block themselves: their "do" opens it and "end" closes it.
            // "then", "else" and "elseif" leave the depth as it is.
            if (token.text == "function")
                functionHead = true;
            else if (token.text == "do" || token.text == "if" || token.text == "repeat")
                ++blocks;
            else if (token.text == "end" || token.text == "until")
                blocks = qMax(0, blocks - 1);
        }
        previous = token;
    }
    return statements;
}
