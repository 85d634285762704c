#pragma once

#include "common/ansicodepage.h"

#include <QDialog>
#include <QString>
#include <functional>

class TSelectionHighlight;
class QLabel;
class QMenuBar;
class QTimer;
class QsciScintilla;

// A text window over the main window: a text editor with line numbers and a status bar
// (caret position; "Read only" or "Modified"). It shows board files read-only, or edits the
// command list with its own menu, "&Save" and "&Close". Closing a modified, editable text
// asks whether to save it.
class TFileView : public QDialog
{
    Q_OBJECT
public:
    // A row of a board's hex dump: offset, 16 bytes and their characters.
    static constexpr int HexRowCharacters = 78;

    explicit TFileView(QWidget *parent = nullptr);
    ~TFileView() override;

    // The file the text belongs to; it also becomes the caption and picks the highlighting of
    // its extension.
    void SetFileName(const QString &name);
    QString fileName() const { return fFileName; }

    void setText(const QString &text);
    QString text() const;
    // Read-only unless the caller says otherwise.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    bool isModified() const;
    // The code page a saved text is written in (characters it lacks make the file UTF-8).
    void setCodePage(int codePage) { fCodePage = codePage; }

    // The command list's menu: "&Save" (Ctrl+S) and "&Close" (Esc).
    void useCommandListMenu();

    // The viewer's menu: "&File" with "Save As..." and "E&xit". Save As stores the text as the
    // bytes the board holds (the text of a board read, with its CR LF line ends undone) and
    // offers to open the saved file with openInEditor.
    void useViewerMenu(std::function<void(const QString &)> openInEditor);
    // "Save As...": false when cancelled or the file cannot be written.
    bool saveAs();

    // Writes the text to the file name, marks it unmodified and ends the window with OK.
    bool saveAndClose();

    QsciScintilla *editor() const { return fEditor; }
    // Frames the other occurrences of the selected text.
    TSelectionHighlight *selectionHighlight() const { return fSelectionHighlight; }
    // The status bar's two panels, refreshed every StatusInterval milliseconds.
    static constexpr int StatusInterval = 100;
    QString caretText() const;
    QString stateText() const;

public slots:
    // Esc, "&Close" and the window's close button come here (closing a dialog rejects it).
    void reject() override;

private:
    // False when the window must stay open.
    bool mayClose();
    void refreshStatus();

    QsciScintilla *fEditor;
    TSelectionHighlight *fSelectionHighlight;
    QMenuBar *fMenu;
    QLabel *fCaretPanel;
    QLabel *fStatePanel;
    QTimer *fStatusTimer;
    QString fFileName;
    std::function<void(const QString &)> fOpenInEditor;
    int fCodePage = localeAnsiCodePage();
    bool fClosing = false;
};
