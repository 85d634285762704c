#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Takes the local files and folders dragged onto the widgets it watches, while it accepts
// them and no exchange waits for the board; refused drags go on to the widgets around.
class TFileDropTarget : public QObject
{
    Q_OBJECT
public:
    explicit TFileDropTarget(QObject *parent) : QObject(parent) {}

    void watch(QWidget &widget);
    void setAccepting(bool accepting) { fAccepting = accepting; }
    bool accepting() const { return fAccepting; }

signals:
    void filesDropped(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fAccepting = false;
};
