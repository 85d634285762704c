#pragma once

#include "editor/editorlook.h"
#include "editorsettings/additionalcolors.h"

#include <QList>
#include <QObject>
#include <QString>

class QsciLexer;
class QsciScintilla;
class TIniFile;

// The editors' shared look: one highlighter of each kind whose colours every editor of that
// language takes, the highlight colours of the selected text's other occurrences, and the six
// operations that read and write the look in a settings file or colour scheme. Each operation
// takes an open file, or none and a file name, which it then opens (and saves, when writing).
class TCommandsDataModule : public QObject, public IEditorLook
{
    Q_OBJECT
public:
    explicit TCommandsDataModule(QObject *parent = nullptr);
    ~TCommandsDataModule() override;

    // Section "Editor" into an editor control and back.
    static void LoadEditorFromIni(QsciScintilla &editor, const TIniFile *ini,
                                  const QString &fileName = QString());
    static void SaveEditorToIni(QsciScintilla &editor, TIniFile *ini,
                                const QString &fileName = QString());
    // The "SyntaxHighLight-" sections of the highlighters owner holds (storedHighlighters).
    static void LoadSynHighlightFromIni(QObject &owner, const TIniFile *ini,
                                        const QString &fileName = QString());
    static void SaveSynHighlightToIni(QObject &owner, TIniFile *ini,
                                      const QString &fileName = QString());
    // Section "Editor-additional"; writing also writes "HighlightText" of "main".
    static void LoadAdditionalColorsFromIni(TAdditionalColors &colors, const TIniFile *ini,
                                            const QString &fileName = QString());
    static void SaveAdditionalColorsToIni(const TAdditionalColors &colors, TIniFile *ini,
                                          const QString &fileName = QString());

    // The highlighters among owner's children that are read and written: one per language
    // name, the one made last winning, sorted by language name.
    static QList<QsciLexer *> storedHighlightersOf(QObject &owner);
    // The shared highlighter of a language ("Lua", "Python", ...); null when there is none.
    QsciLexer *highlighter(const QString &language) const;

    // Start-up and after the settings dialog saved: the highlighters' colours and the highlight
    // colours from the settings file.
    void loadFromSettings();
    const TAdditionalColors &highlightColors() const { return fHighlightColors; }

    // Gives the control section "Editor" of the settings file, the shared colours of its
    // highlighter's language and the highlight colours.
    void applyStoredLook(QsciScintilla &control) override;

private:
    TAdditionalColors fHighlightColors;
};
