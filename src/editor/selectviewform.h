#pragma once

#include <QWidget>

class QListWidget;
class QTabWidget;

// The windows list: a borderless popup listing every tab's caption, sorted ignoring case.
// Enter or a click activates the chosen row's tab; Esc or losing activation closes it.
class TSelectViewForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 22;

    // Fills the list from the tabs and places the window's top-left corner at topLeft.
    TSelectViewForm(QTabWidget &pages, const QPoint &topLeft);

    QListWidget *pagesList() const { return fList; }
    // Makes the selected row's tab the active one and closes the window.
    void chooseSelected();
    // Commands offered by the list's context menu.
    void setContextActions(const QList<QAction *> &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTabWidget &fPages;
    QListWidget *fList;
};
