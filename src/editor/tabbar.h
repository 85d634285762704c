#pragma once

#include <QTabBar>
#include <functional>

// The documents' tab bar, drawn by hand: a modified document's caption in red, the active tab
// bold on the highlight colour. Releasing the right mouse button over a tab activates it and
// asks for the tab menu.
class TTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TTabBar(QWidget *parent = nullptr);

    // Tells whether the document of a tab is modified; tabs past the documents stay undrawn.
    std::function<bool(int index)> isModified;
    std::function<int()> documentCount;

    // Whether a tab was last drawn as modified (red).
    bool paintedModified(int index) const;
    // The tab last drawn bold on the highlight colour, or -1.
    int paintedActive() const { return fPaintedActive; }

signals:
    void tabMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Moving from one tab to another shows the new tab's hint at once.
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Room for the bold caption of the active tab.
    QSize tabSizeHint(int index) const override;

private:
    QList<bool> fPaintedModified;
    int fPaintedActive = -1;
    QString fHint; // the hint of the tab under the pointer
};
