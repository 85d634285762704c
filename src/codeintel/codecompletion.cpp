#include "codecompletion.h"

#include "codeintel/completionproposal.h"
#include "codeintel/keywordfile.h"
#include "codeintel/objectmethods.h"
#include "codeintel/scankeywordthread.h"
#include "editor/editorform.h"
#include "editor/highlighterchoice.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QTimer>
#include <string_view>

namespace
{

const QString mainSection = QStringLiteral("main");

quint32 platformColour(const QColor &colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Keys that may end in a word worth completing.
bool startsCompletion(const QString &text)
{
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('.') || c == QLatin1Char(':') || c == QLatin1Char('_') || c.isDigit() ||
           (c.unicode() < 128 && c.isLetter());
}

// The control's text as it holds it, in UTF-8: a plain copy, quick even for a large text.
QByteArray textBytes(QsciScintilla &control)
{
    const long length = control.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    QByteArray bytes(length, Qt::Uninitialized);
    // The control writes a terminating NUL after the text: the array keeps room for it.
    control.SendScintilla(QsciScintilla::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                          static_cast<void *>(bytes.data()));
    return bytes;
}

bool isAsciiNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// How often the word stands in the text as a whole word (exact case), counted up to limit. A
// word boundary is what a regular expression's \b is: the neighbours are no ASCII letters,
// digits or underscores.
int wholeWordCount(QsciScintilla &control, const QByteArray &word, int limit)
{
    if (word.isEmpty())
        return 0;
    const long length = control.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto *bytes = reinterpret_cast<const char *>(
        control.SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    const std::string_view text(bytes, size_t(length));
    const std::string_view needle(word.constData(), size_t(word.size()));
    int count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos && count < limit;
         at = text.find(needle, at + 1)) {
        const size_t end = at + needle.size();
        if ((at == 0 || !isAsciiNameByte(text[at - 1])) &&
            (end == text.size() || !isAsciiNameByte(text[end])))
            ++count;
    }
    return count;
}

} // namespace

TCodeCompletion::TCodeCompletion(TEditorForm &form, std::function<bool()> addParams)
    : QObject(&form), fForm(form), fAddParams(std::move(addParams)),
      CompletionTimer(form.CompletionTimer)
{
    fWorkerThread = new TScanKeywordThread([this] { return textBytes(*fForm.SynEditor); }, this);
    connect(fWorkerThread, &TScanKeywordThread::OnListChanged, this,
            &TCodeCompletion::OnKeywordListChanged);
    scpObjAndKeywords = CreateCodeProposal();
    scpObjAndKeywords->setObjectName(QStringLiteral("scpObjAndKeywords"));
    scpObjAndKeywords->onExecute = [this] {
        setProposalWindow(*scpObjAndKeywords);
        return true;
    };
    connect(scpObjAndKeywords, &TMySynCompletionProposal::changed, this,
            &TCodeCompletion::scpObjAndKeywordsChange);
    scpDemo = CreateCodeProposal();
    scpDemo->setObjectName(QStringLiteral("scpDemo"));
    scpDemo->onExecute = [this] { return scpDemoExecute(); };
    connect(scpDemo, &TMySynCompletionProposal::changed, this, &TCodeCompletion::scpDemoChange);

    CompletionTimer->setSingleShot(true);
    CompletionTimer->setInterval(CompletionDelay);
    connect(CompletionTimer, &QTimer::timeout, this, &TCodeCompletion::CompletionTimerTimer);
    connect(fForm.SynEditor, &QsciScintilla::textChanged, fWorkerThread,
            &TScanKeywordThread::SetModified);
    connect(&fForm, &TEditorForm::fileNameSet, this, &TCodeCompletion::languageSetUp);
    // Installed after the popups' filters, this one sees keys first; it leaves the keys an open
    // popup handles to that popup.
    fForm.SynEditor->installEventFilter(this);
}

TCodeCompletion::~TCodeCompletion()
{
    shutdown();
}

// The popups belong to the editor control, which may be gone already.
void TCodeCompletion::shutdown()
{
    fWorkerThread->Shutdown();
}

TMySynCompletionProposal *TCodeCompletion::CreateCodeProposal()
{
    auto *popup = new TMySynCompletionProposal(*fForm.SynEditor);
    popup->setColumns({90, 500, 0});
    return popup;
}

QString TCodeCompletion::keywordFilePath() const
{
    return TKeywordFile::pathFor(fLanguageName);
}

TProposalStyle TCodeCompletion::proposalStyle() const
{
    TProposalStyle style;
    QsciScintilla &editor = *fForm.SynEditor;
    if (const QsciLexer *lexer = editor.lexer()) {
        // The lexers number their keyword style differently; style 5 is Lua's and C's keyword,
        // Python's too.
        style.kindColour = platformColour(lexer->color(5));
        style.wordColour = platformColour(lexer->defaultColor());
    } else {
        style.wordColour = platformColour(editor.palette().color(QPalette::Text));
    }
    style.addParams = fAddParams && fAddParams();
    return style;
}

void TCodeCompletion::setProposalWindow(TMySynCompletionProposal &popup) const
{
    QsciScintilla &editor = *fForm.SynEditor;
    if (!editor.lexer())
        return;
    QFont font = editor.lexer()->defaultFont();
    popup.setFont(font);
    QPalette palette = popup.palette();
    palette.setColor(QPalette::Base, editor.lexer()->defaultPaper());
    palette.setColor(QPalette::Window, editor.lexer()->defaultPaper());
    palette.setColor(QPalette::Text, editor.lexer()->defaultColor());
    palette.setColor(QPalette::WindowText, editor.lexer()->defaultColor());
    palette.setColor(QPalette::Highlight, editor.palette().color(QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, editor.palette().color(QPalette::HighlightedText));
    popup.setPalette(palette);
}

void TCodeCompletion::languageSetUp(const QString &fileName)
{
    const THighlighterKind kind = THighlighterChoice::GetHighlighterForFile(fileName);
    fLanguageName = THighlighterChoice::info(kind).languageName;
    fLanguageObjects.clear();
    fWorkerThread->setHighlighter(kind);
    fWorkerThread->SetModified();
    OnKeywordListChanged();
}

void TCodeCompletion::OnKeywordListChanged()
{
    TProposalLists &lists = scpObjAndKeywords->lists;
    lists.clear();
    if (!fForm.SynEditor->lexer())
        return;
    const TKeywordFile keywords(keywordFilePath());
    const TProposalStyle style = proposalStyle();
    keywords.loadKeywords(lists, mainSection, QStringLiteral("objects"), style);
    if (fLanguageObjects.isEmpty())
        fLanguageObjects = lists.insertList;
    keywords.loadKeywords(lists, mainSection, QStringLiteral("keywords"), style);
    fKeywordFileItems = lists.count();
    // The text's names all look alike: one parsed entry is the pattern of every item, which
    // keeps tens of thousands of names quick to list.
    const QString placeholder(1, QChar(1));
    const TProposalItem pattern = ParseProposalLine(
        QStringLiteral("<k>code</k><w>") + placeholder + QStringLiteral("</w>"), style);
    const qsizetype at = pattern.itemText.indexOf(placeholder);
    const QString before = pattern.itemText.left(at);
    const QString after = pattern.itemText.mid(at + 1);
    for (const QString &name : fWorkerThread->names())
        lists.addUnique(name, before + name + after, pattern.hintText);
}

QString TCodeCompletion::wordBefore(int column, bool dotted) const
{
    int line = 0;
    int index = 0;
    fForm.SynEditor->getCursorPosition(&line, &index);
    const QString text = fForm.SynEditor->text(line);
    // getCursorPosition counts characters of the line; column is relative to the caret.
    int end = qMin(int(text.size()), column + 1);
    int start = end;
    while (start > 0 && (isNameCharacter(text.at(start - 1)) ||
                         (dotted && text.at(start - 1) == QLatin1Char('.'))))
        --start;
    QString word = text.mid(start, end - start);
    while (word.startsWith(QLatin1Char('.')))
        word.remove(0, 1);
    return word;
}

void TCodeCompletion::CompletionTimerTimer()
{
    CompletionTimer->stop();
    int line = 0;
    int index = 0;
    fForm.SynEditor->getCursorPosition(&line, &index);
    if (CompletionByDot || CompletionByColon) {
        scpDemo->setCurrentString(QString());
        scpDemo->activate();
        return;
    }
    const QString word = wordBefore(index - 1, false);
    if (word.isEmpty() || !isKnownWord(word))
        return;
    scpObjAndKeywords->setCurrentString(word);
    scpObjAndKeywords->activate();
}

// A word of the keyword file (a call by its name), or a name the text uses somewhere else
// too: the scan also lists the word being typed, which must not count as known by that alone.
bool TCodeCompletion::isKnownWord(const QString &word) const
{
    const TProposalLists &lists = scpObjAndKeywords->lists;
    for (int n = 0; n < fKeywordFileItems; ++n) {
        // A call is known by its name: "print" is the word of "print()".
        const QString &insert = lists.insertList.at(n);
        if (QStringView(insert)
                .left(insert.indexOf(QLatin1Char('(')))
                .compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    // The scanned names follow the keyword file's items and are plain names.
    return lists.holds(word) && wholeWordCount(*fForm.SynEditor, word.toUtf8(), 2) > 1;
}

bool TCodeCompletion::scpDemoExecute()
{
    setProposalWindow(*scpDemo);
    int line = 0;
    int index = 0;
    fForm.SynEditor->getCursorPosition(&line, &index);
    if (CompletionByColon)
        return objectMethodsExecute(wordBefore(index - 2, false));
    // The object before the dot: "wifi.sta" has a section of its own, else its last name.
    QString object = wordBefore(index - 2, true);
    if (!fLanguageObjects.contains(object, Qt::CaseInsensitive))
        object = object.mid(object.lastIndexOf(QLatin1Char('.')) + 1);
    if (object.isEmpty() || !fLanguageObjects.contains(object, Qt::CaseInsensitive))
        return false;
    TProposalLists &lists = scpDemo->lists;
    lists.clear();
    const TKeywordFile keywords(keywordFilePath());
    const TProposalStyle style = proposalStyle();
    const QString section = QStringLiteral("object-") + object;
    keywords.loadKeywords(lists, section, QStringLiteral("fields"), style);
    keywords.loadKeywords(lists, section, QStringLiteral("methods"), style);
    scpDemo->setTitle(object);
    return true;
}

// A colon in Lua code: the methods of the object type the text gives the name, or of every
// object type when the text does not tell (a callback's parameter, say).
bool TCodeCompletion::objectMethodsExecute(const QString &name)
{
    QsciScintilla &editor = *fForm.SynEditor;
    const TObjectMethods methods{TKeywordFile(keywordFilePath())};
    if (name.isEmpty() || methods.types().isEmpty() || !isCodeBeforeCaret())
        return false;
    const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const QString textBefore = QString::fromUtf8(textBytes(editor).left(caret));
    const QString type = methods.typeOf(name, textBefore);
    TProposalLists &lists = scpDemo->lists;
    lists.clear();
    methods.load(lists, type, proposalStyle());
    scpDemo->setTitle(type.isEmpty() ? name : name + QStringLiteral(": ") + type);
    return lists.count() > 0;
}

// A colon in a comment or a string ("-- note: ...") is no method call.
bool TCodeCompletion::isCodeBeforeCaret() const
{
    QsciScintilla &editor = *fForm.SynEditor;
    if (!qobject_cast<QsciLexerLua *>(editor.lexer()))
        return false;
    const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    if (caret <= 0)
        return false;
    // The control styles text as it paints it: the text up to the caret is styled first.
    const long styledTo = editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
    if (styledTo < caret)
        editor.SendScintilla(QsciScintilla::SCI_COLOURISE, static_cast<unsigned long>(styledTo),
                             caret);
    const long style =
        editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(caret - 1));
    switch (style) {
    case QsciLexerLua::Comment:
    case QsciLexerLua::LineComment:
    case QsciLexerLua::String:
    case QsciLexerLua::Character:
    case QsciLexerLua::LiteralString:
    case QsciLexerLua::UnclosedString:
        return false;
    default:
        return true;
    }
}

void TCodeCompletion::scpDemoChange(int index)
{
    if (index >= 0 && index < scpDemo->lists.count())
        scpDemo->StartHintTimer(scpDemo->lists.insertList.at(index),
                                scpDemo->lists.hintList.at(index));
}

void TCodeCompletion::scpObjAndKeywordsChange(int index)
{
    if (index >= 0 && index < scpObjAndKeywords->lists.count())
        scpObjAndKeywords->StartHintTimer(scpObjAndKeywords->lists.insertList.at(index),
                                          scpObjAndKeywords->lists.hintList.at(index));
}

namespace
{

constexpr int pythonBlockIndent = 4;

} // namespace

bool TCodeCompletion::indentAfterColon()
{
    QsciScintilla &editor = *fForm.SynEditor;
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return editor.text(line).left(index).trimmed().endsWith(QLatin1Char(':'));
}

bool TCodeCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != fForm.SynEditor || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    CompletionTimer->stop();
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
        // Ctrl+Space lists the keywords that begin with the word left of the caret.
        int line = 0;
        int index = 0;
        fForm.SynEditor->getCursorPosition(&line, &index);
        scpObjAndKeywords->setCurrentString(wordBefore(index - 1, false));
        scpObjAndKeywords->activate();
        return true;
    }
    const bool popupOpen = scpObjAndKeywords->isActive() || scpDemo->isActive();
    if (!popupOpen && fForm.highlighterKind() == hlPython &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier && indentAfterColon()) {
        // The control breaks the line (its own auto-indent may add a level, or a tab); the
        // block then opens four columns in from the line with the colon, in spaces: tabs of
        // the editor's width mean something else to the board's compiler.
        QsciScintilla &editor = *fForm.SynEditor;
        static_cast<QObject *>(&editor)->event(event);
        int line = 0;
        int index = 0;
        editor.getCursorPosition(&line, &index);
        const QByteArray blanks(editor.indentation(line - 1) + pythonBlockIndent, ' ');
        const long start = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
        editor.SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                             editor.SendScintilla(QsciScintilla::SCI_GETLINEINDENTPOSITION, line));
        editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET,
                             static_cast<unsigned long>(blanks.size()), blanks.constData());
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS,
                             static_cast<unsigned long>(start + blanks.size()));
        return true;
    }
    if (startsCompletion(key->text())) {
        CompletionByDot = key->text() == QLatin1String(".");
        CompletionByColon = key->text() == QLatin1String(":");
        if ((CompletionByDot || CompletionByColon) && scpObjAndKeywords->isActive())
            scpObjAndKeywords->cancel();
        CompletionTimer->start();
    }
    return QObject::eventFilter(watched, event);
}
