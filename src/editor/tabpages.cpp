/*
 * Keeps one tab per editor form and tracks which editor is current. Each form's signals are wired
 * when its tab is inserted. The tab bar reads the document count and modified states from the
 * factory by tab index, through two callbacks set in the constructor. An edit restarts a
 * single-shot timer, so a burst of edits repaints the bar once, RepaintDelay ms after the last
 * one. While fRemoving is set, currentChanged skips the switch handling; formCloseAccepted clears
 * it and then runs SwitchHandling itself, once.
 */
#include "tabpages.h"

#include "editor/editor.h"
#include "editor/editorfactory.h"
#include "editor/editorform.h"
#include "editor/editortabsheet.h"
#include "editor/tabbar.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>

TTabPages::TTabPages(TEditorFactory &factory, QWidget *parent)
    : QTabWidget(parent), fFactory(factory), fBar(new TTabBar(this)),
      EditorChangedTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("pctrlMain"));
    setTabBar(fBar);
    setFocusPolicy(Qt::NoFocus);
    setDocumentMode(true);
    // Both callbacks treat a tab index as a factory index, so they rely on the tabs being kept in
    // the factory's order.
    fBar->documentCount = [this] { return fFactory.EditorCount(); };
    fBar->isModified = [this](int index) {
        const std::shared_ptr<TEditor> editor = fFactory.editorAt(index);
        // An index with no editor behind it counts as unmodified.
        return editor && editor->IsModified();
    };
    connect(fBar, &TTabBar::tabMenuRequested, this, &TTabPages::tabMenuRequested);
    EditorChangedTimer->setSingleShot(true);
    EditorChangedTimer->setInterval(RepaintDelay);
    // qOverload picks the parameterless update(). Because EditorChanged restarts the timer on each
    // edit, a new edit within 500 ms pushes the repaint back again.
    connect(EditorChangedTimer, &QTimer::timeout, fBar, qOverload<>(&QWidget::update));
    // Removing a tab also emits currentChanged; while fRemoving is set, the handling waits until
    // the removal is complete.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!fRemoving)
            SwitchHandling();
    });
}

TTabPages::~TTabPages()
{
    // The forms go first, while the factory they detach from still exists.
    fRemoving = true;
    // fRemoving stays set, so none of these removals runs SwitchHandling against forms that are
    // being deleted.
    while (count() > 0) {
        QWidget *page = widget(0);
        removeTab(0);
        delete page;
    }
}

TEditorForm *TTabPages::formAt(int index) const
{
    // Any page that is not a TEditorTabSheet gives nullptr.
    auto *sheet = qobject_cast<TEditorTabSheet *>(widget(index));
    return sheet ? sheet->form() : nullptr;
}

void TTabPages::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    TEditorForm *form = formAt(index);
    // A page without a form gets no connections and no formAdded.
    if (!form)
        return;
    connect(form, &TEditorForm::edited, this, &TTabPages::EditorChanged);
    connect(form, &TEditorForm::activateRequested, this,
            [this, form] { setCurrentWidget(form->parentWidget()); });
    connect(form, &TEditorForm::captionChanged, this,
            [this, form](const QString &title, const QString &hint) {
                captionChanged(form, title, hint);
            });
    connect(form, &TEditorForm::focusChanged, this,
            [this](bool hasFocus) { fEditorHasFocus = hasFocus; });
    connect(form, &TEditorForm::closeAccepted, this, &TTabPages::formCloseAccepted);
    connect(form, &TEditorForm::closeRequested, this, &TTabPages::documentClosing);
    connect(form, &TEditorForm::contextMenuOpening, this, &TTabPages::formContextMenu);
    emit formAdded(form);
}

void TTabPages::SwitchHandling()
{
    TEditorForm *form = currentIndex() >= 0 ? formAt(currentIndex()) : nullptr;
    // When the form's editor is not open, only fCurrentEditor is cleared. fCurrentCommands is
    // overwritten here and never reset, so commands keep the last open editor.
    if (form && form->editor()->IsOpen()) {
        fCurrentEditor = form->editor();
        fCurrentCommands = fCurrentEditor;
        setWindowCaption(QStringLiteral("Zarvex - ") + tabText(currentIndex()));
    } else {
        fCurrentEditor.reset();
        setWindowCaption(QStringLiteral("Zarvex"));
    }
    emit switched();
}

void TTabPages::EditorChanged()
{
    EditorChangedTimer->start();
}

void TTabPages::formCloseAccepted(TEditorForm *form)
{
    QWidget *sheet = form->parentWidget();
    // A sheet that is no longer in the tabs gives -1, so a second accept for the same form does
    // nothing.
    const int index = indexOf(sheet);
    if (index < 0)
        return;
    const int active = currentIndex();
    // The active sheet is remembered as a widget because removing an earlier tab shifts its index
    // down by one.
    QWidget *activeSheet = currentWidget();
    fRemoving = true;
    fFactory.DetachEditor(form->editor().get());
    removeTab(index);
    form->editor()->formGone();
    // deleteLater is used because this runs inside the form's own closeAccepted emission, and the
    // form is a child of the sheet.
    sheet->deleteLater();
    // If the closed tab was the active one, the tab to its left is selected: closing tab 2 selects
    // tab 1, and closing tab 0 selects the new tab 0.
    if (index == active)
        setCurrentIndex(qMax(0, active - 1));
    else
        setCurrentWidget(activeSheet);
    fRemoving = false;
    SwitchHandling();
}

void TTabPages::captionChanged(TEditorForm *form, const QString &title, const QString &hint)
{
    const int index = indexOf(form->parentWidget());
    if (index < 0)
        return;
    setTabText(index, title);
    setTabToolTip(index, hint);
    // The window caption changes only when the renamed form is both the active tab and the current
    // editor.
    if (index == currentIndex() && fCurrentEditor == form->editor())
        setWindowCaption(QStringLiteral("Zarvex - ") + title);
}

void TTabPages::setWindowCaption(const QString &caption)
{
    // When the tab pages are a window of their own, no caption is set.
    if (window() != this)
        window()->setWindowTitle(caption);
}
