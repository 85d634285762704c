#pragma once

#include <QTabWidget>
#include <memory>

class QTimer;
class TEditor;
class TEditorFactory;
class TEditorForm;
class TTabBar;

// The page control of the editing area: one tab per document, in the factory's order. It
// runs the switch handling (current document, window caption), the closing of a tab and the
// delayed repaint after an edit.
class TTabPages : public QTabWidget
{
    Q_OBJECT
public:
    explicit TTabPages(TEditorFactory &factory, QWidget *parent = nullptr);
    ~TTabPages() override;

    static constexpr int RepaintDelay = 500;

    // The current document for the commands; it may be a closed one, whose operations all
    // give their without-form answers.
    TEditor *currentCommands() const { return fCurrentCommands.get(); }
    // The active tab's document, or nullptr with no tab.
    TEditor *currentEditor() const { return fCurrentEditor.get(); }
    TTabBar *bar() const { return fBar; }
    TEditorForm *formAt(int index) const;
    bool editorHasFocus() const { return fEditorHasFocus; }

    // Makes the active tab's document the current one and sets the window caption.
    void SwitchHandling();
    // Restarts the repaint timer.
    void EditorChanged();

signals:
    void switched();
    void tabMenuRequested(const QPoint &globalPos);
    void documentClosing(const QString &fileName);
    void formAdded(TEditorForm *form);
    void formContextMenu(TEditorForm *form, const QPoint &pos);

protected:
    void tabInserted(int index) override;

private:
    void formCloseAccepted(TEditorForm *form);
    void captionChanged(TEditorForm *form, const QString &title, const QString &hint);
    void setWindowCaption(const QString &caption);

    TEditorFactory &fFactory;
    TTabBar *fBar;
    QTimer *EditorChangedTimer;
    std::shared_ptr<TEditor> fCurrentEditor;
    std::shared_ptr<TEditor> fCurrentCommands;
    bool fEditorHasFocus = false;
    bool fRemoving = false;
};
