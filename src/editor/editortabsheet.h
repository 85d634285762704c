#pragma once

#include <QPointer>
#include <QWidget>

class TEditorForm;

// A tab page that holds exactly one document form, filling it.
class TEditorTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TEditorTabSheet(QWidget *parent = nullptr);
    TEditorForm *form() const { return fForm; }

private:
    QPointer<TEditorForm> fForm;
};
