#pragma once

#include "editor/searchhistory.h"
#include "editor/searchoptions.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QsciScintilla;
class QWidget;
class TConfirmReplaceDialog;
class TTextSearchDialog;

// Searching and replacing in the current document: the search and replace dialogs (modeless,
// at most one at a time), their histories in the user folder, the options they share and the
// searches that Find Next and Find Previous repeat. The editor's own search engine does the
// matching.
class TSearchReplace : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *SearchHistoryFile = "search.history";
    static constexpr const char *ReplaceSearchHistoryFile = "replace_search.history";
    static constexpr const char *ReplaceHistoryFile = "replace.history";

    // mainWindow owns the dialogs; lastSynEdit gives the current editor control (or none);
    // userFolder, ending with a separator, holds the histories.
    TSearchReplace(QWidget &mainWindow, std::function<QsciScintilla *()> lastSynEdit,
                   const QString &userFolder);
    ~TSearchReplace() override;

    // The search commands: direction 0 opens the dialog (the replace dialog with replace),
    // 1 finds the next occurrence, -1 the previous one; before any search both open the search
    // dialog.
    void request(bool replace, int direction);

    void ShowSearchReplaceDialog(bool replace);
    // repeat: Find Next or Find Previous, which go on from the caret.
    void DoSearchReplaceText(bool replace, bool backwards, bool repeat = false);
    // The dialogs' OK: stores the options and histories, then searches.
    void doSearchNow();
    void doCloseSearchNow();

    TTextSearchDialog *srchDLG() const;
    bool isReplaceFialog = false;
    TSearchOptions options;

signals:
    // The dialog changed the options that the settings file keeps.
    void optionsChanged();

private:
    bool findFirst(QsciScintilla &editor, bool backwards, bool repeat);
    // Replaces the occurrences from the first found one on, asking before each; the number
    // replaced.
    int replaceFound(QsciScintilla &editor);
    QString historyPath(const char *file) const;

    QWidget &fMainWindow;
    std::function<QsciScintilla *()> fLastSynEdit;
    QString fUserFolder;
    QPointer<TTextSearchDialog> fDialog;
    std::unique_ptr<TConfirmReplaceDialog> fConfirmation;
    TSearchHistory fSearchHistory;
    TSearchHistory fReplaceSearchHistory;
    TSearchHistory fReplaceHistory;
};
