/*
 * The form is the page's child, in a layout with no margins, so it fills the page.
 */
#include "editortabsheet.h"

#include "editor/editorform.h"

#include <QVBoxLayout>

TEditorTabSheet::TEditorTabSheet(QWidget *parent) : QWidget(parent), fForm(new TEditorForm(this))
{
    setObjectName(QStringLiteral("EditorTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fForm);
}
