#pragma once

#include "codeintel/proposallists.h"

#include <QFrame>
#include <functional>

class QLabel;
class QListWidget;
class QTimer;
class QsciScintilla;
class TMySynCompletionProposalHelpFrom;

// A completion popup bound to one editor control: a title, the items of its three lists drawn
// as pretty text in columns, filtered to those whose insert text starts with the current
// string. While it shows, the editor keeps the focus: Up, Down, Page Up and Page Down move the
// selection, Enter and Tab insert the selected item in place of the current string, Escape
// closes; other keys type on and narrow the list. The selected item's help shows beside the
// popup once the selection rested for a second.
class TMySynCompletionProposal : public QFrame
{
    Q_OBJECT
public:
    static constexpr int PopupWidth = 400;
    static constexpr int HintDelay = 1000;
    static constexpr int IdleInterval = 200;

    explicit TMySynCompletionProposal(QsciScintilla &editor);
    ~TMySynCompletionProposal() override;

    QsciScintilla &editor() const { return fEditor; }
    TProposalLists lists;
    void setTitle(const QString &title);
    QString title() const;
    // The text typed so far of the word being completed; it filters the list.
    void setCurrentString(const QString &text) { fCurrentString = text; }
    const QString &currentString() const { return fCurrentString; }
    void setColumns(const QList<int> &widths) { fColumns = widths; }
    const QList<int> &columns() const { return fColumns; }

    // Runs before the popup shows; false refuses the activation.
    std::function<bool()> onExecute;
    // Shows the popup below the caret (when it is allowed and has items to show).
    void activate();
    void cancel();
    bool isActive() const { return isVisible(); }
    // The index into the lists of the selected item; -1 when none.
    int selectedIndex() const;
    // The insert texts of the items shown now, in order.
    QStringList shownInsertTexts() const;

    // The help window.
    void StartHintTimer(const QString &caption, const QString &content);
    void ShowAdditionalHelp();
    void HideAdditionalHelp();
    TMySynCompletionProposalHelpFrom *helpPanel() const { return fHelpPanel; }
    QTimer *HintTimer;
    QTimer *IdleTimer;

signals:
    // The selection moved to the item with this index into the lists.
    void changed(int index);
    // An item was inserted.
    void completed(const QString &insertText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool takesParameters(const QString &itemText);
    void refilter();
    void complete();
    void moveSelection(int delta);
    void followTyping();
    void OnHintTimer();
    void OnIdleTimer();

    QsciScintilla &fEditor;
    QLabel *fTitle;
    QListWidget *fList;
    TMySynCompletionProposalHelpFrom *fHelpPanel;
    QString fCurrentString;
    QList<int> fColumns{90, 500, 0};
    long fWordStart = 0; // where the current string starts in the editor, in bytes
};
