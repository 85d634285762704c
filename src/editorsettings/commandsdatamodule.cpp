/*
 * Owns one QsciLexer per highlighter kind as child objects, keeps the shared highlight colours,
 * and registers itself as the installed IEditorLook. Each static load or save wraps its file in
 * TIniAccess. TIniAccess opens a named file when none is given and saves it afterwards if it
 * changed. The operations move values between that file and an editor control, a lexer's
 * TLexerColors or a TAdditionalColors. applyStoredLook copies a shared lexer's colours onto an
 * editor's own lexer, reloads section Editor from the main settings and recolours the editor's
 * selection highlights.
 */
#include "commandsdatamodule.h"

#include "editor/editorlexer.h"
#include "editor/highlighterchoice.h"
#include "editor/selectionhighlight.h"
#include "editorsettings/editorappearance.h"
#include "editorsettings/lexerattributes.h"
#include "editorsettings/lexercolors.h"
#include "editorsettings/qtcolors.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/settingsvalues.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <memory>

namespace
{

// The file an operation works on: the one given, or the named one opened for the call.
class TIniAccess
{
public:
    // With an ini given, fOwn stays null and fIni points at the caller's file. Otherwise fOwn owns
    // a file opened on fileName and fIni points at it. fOwn is declared first, so it is built
    // before fIni reads it.
    TIniAccess(const TIniFile *ini, const QString &fileName)
        : fOwn(ini ? nullptr : std::make_unique<TIniFile>(fileName)),
          fIni(ini ? const_cast<TIniFile *>(ini) : fOwn.get())
    {
    }
    ~TIniAccess()
    {
        // Only a file this wrapper opened is saved, and only when it was modified, so a load
        // through a file name never rewrites the file. A file passed in is left for its owner to
        // save.
        if (fOwn && fOwn->isModified())
            saveSettingsFile(*fOwn);
    }
    TIniFile &operator*() const { return *fIni; }

private:
    std::unique_ptr<TIniFile> fOwn;
    TIniFile *fIni;
};

} // namespace

TCommandsDataModule::TCommandsDataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("CommandsDataModule"));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    for (const THighlighterInfo &info : THighlighterChoice::highlighters()) {
        // The lexers are created with this object as their parent, and highlighter and
        // storedHighlightersOf find them among its children. A kind that yields no lexer is
        // skipped.
        if (QsciLexer *lexer = createEditorLexer(info.kind, font, this))
            TLexerColors::of(*lexer);
    }
    IEditorLook::installed() = this;
}

TCommandsDataModule::~TCommandsDataModule()
{
    // Cleared only if it still points here, so the registration of a module installed later is not
    // undone.
    if (IEditorLook::installed() == this)
        IEditorLook::installed() = nullptr;
}

void TCommandsDataModule::LoadEditorFromIni(QsciScintilla &editor, const TIniFile *ini,
                                            const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    // Starts from current(), which includes the gutter and special-character state the View menu
    // set, rather than from a default-constructed settings object.
    TEditorSettings settings = TEditorAppearance::current(editor);
    settings.read(*file);
    TEditorAppearance::apply(editor, settings);
}

void TCommandsDataModule::SaveEditorToIni(QsciScintilla &editor, TIniFile *ini,
                                          const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    // Saves current(), so the gutter switches, and the width of a gutter that is not auto-sized,
    // are stored as the control shows them.
    TEditorAppearance::current(editor).write(*file);
}

QList<QsciLexer *> TCommandsDataModule::storedHighlightersOf(QObject &owner)
{
    QList<QsciLexer *> lexers;
    QStringList languages;
    // The order of children() decides which of two lexers of one language counts as the later one.
    for (QObject *child : owner.children()) {
        if (auto *lexer = qobject_cast<QsciLexer *>(child)) {
            lexers.append(lexer);
            languages.append(TLexerAttributes::languageOf(*lexer));
        }
    }
    QList<QsciLexer *> stored;
    // The indexes refer to languages, and they line up with lexers because both lists grow
    // together in the loop above.
    for (int index : storedHighlighters(languages))
        stored.append(lexers.at(index));
    return stored;
}

void TCommandsDataModule::LoadSynHighlightFromIni(QObject &owner, const TIniFile *ini,
                                                  const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    for (QsciLexer *lexer : storedHighlightersOf(owner)) {
        TLexerColors &colors = TLexerColors::of(*lexer);
        // Reads into a copy of the present colours and hands the result to setColors, instead of
        // changing the lexer's colours in place.
        TSyntaxColors values = colors.colors();
        values.read(*file);
        colors.setColors(values);
    }
}

void TCommandsDataModule::SaveSynHighlightToIni(QObject &owner, TIniFile *ini,
                                                const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    for (QsciLexer *lexer : storedHighlightersOf(owner))
        TLexerColors::of(*lexer).colors().write(*file);
}

void TCommandsDataModule::LoadAdditionalColorsFromIni(TAdditionalColors &colors,
                                                      const TIniFile *ini, const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    colors.read(*file);
}

void TCommandsDataModule::SaveAdditionalColorsToIni(const TAdditionalColors &colors, TIniFile *ini,
                                                    const QString &fileName)
{
    const TIniAccess file(ini, fileName);
    colors.write(*file);
}

QsciLexer *TCommandsDataModule::highlighter(const QString &language) const
{
    QsciLexer *found = nullptr;
    for (QObject *child : children()) {
        auto *lexer = qobject_cast<QsciLexer *>(child);
        if (lexer && TLexerAttributes::languageOf(*lexer) == language)
            found = lexer; // the one made last, as the store reads and writes it
    }
    return found;
}

void TCommandsDataModule::loadFromSettings()
{
    // The open file is passed in, so TIniAccess saves nothing here.
    const TIniFile settings(appPaths().mainIniFile);
    LoadSynHighlightFromIni(*this, &settings);
    LoadAdditionalColorsFromIni(fHighlightColors, &settings);
}

void TCommandsDataModule::applyStoredLook(QsciScintilla &control)
{
    if (QsciLexer *lexer = control.lexer()) {
        // The editor's lexer is a separate object of the same language and takes only the shared
        // one's colours. When the language has no shared lexer, its colours stay as they are.
        if (QsciLexer *shared = highlighter(TLexerAttributes::languageOf(*lexer)))
            TLexerColors::of(*lexer).setColors(TLexerColors::of(*shared).colors());
    }
    // Read from disk on every call, so an editor set up after a settings save gets the new Editor
    // section.
    const TIniFile settings(appPaths().mainIniFile);
    LoadEditorFromIni(control, &settings);
    const auto highlights =
        control.findChildren<TSelectionHighlight *>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children of the control are recoloured. The three stored values go through
    // QtColors::toColor for each highlight.
    for (TSelectionHighlight *highlight : highlights)
        highlight->setColors(QtColors::toColor(fHighlightColors.box),
                             QtColors::toColor(fHighlightColors.foreground),
                             QtColors::toColor(fHighlightColors.background));
}
