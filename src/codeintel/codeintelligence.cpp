/*
 * Provides the Build tab's message list and a checkable Syntax Check action. attach() gives each
 * editor form a completion and a document check. Each form's check clears the shared list as it
 * starts, then adds its problems and notices. Double-clicking a problem moves the caret of the
 * form that last gained focus. Flipping the action stores the setting and runs that form's check
 * at once.
 */
#include "codeintelligence.h"

#include "codeintel/codecompletion.h"
#include "codeintel/documentcheck.h"
#include "editor/editorform.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QListWidget>
#include <QTabWidget>

// Lets a problem be kept in an item's QVariant under problemRole.
Q_DECLARE_METATYPE(std::shared_ptr<TProblem>)

namespace
{

constexpr int problemRole = Qt::UserRole;

} // namespace

// The settings hold functions that may be empty; every use tests one before calling it.
TCodeIntelligence::TCodeIntelligence(QTabWidget &panel, TSettings settings, QObject *parent)
    : QObject(parent), actSyntaxCheck(new QAction(QStringLiteral("Syntax Check"), this)),
      fSettings(std::move(settings)), fBuildMessages(new QListWidget(&panel))
{
    fBuildMessages->setObjectName(QStringLiteral("buildMessages"));
    panel.addTab(fBuildMessages, QStringLiteral("Build"));
    connect(fBuildMessages, &QListWidget::itemDoubleClicked, this,
            &TCodeIntelligence::buildMessagesDblClick);
    actSyntaxCheck->setObjectName(QStringLiteral("actSyntaxCheck"));
    actSyntaxCheck->setCheckable(true);
    connect(actSyntaxCheck, &QAction::triggered, this, &TCodeIntelligence::syntaxCheckFlipped);
    updateSyntaxCheckAction();
}

void TCodeIntelligence::updateSyntaxCheckAction()
{
    actSyntaxCheck->setChecked(fSettings.syntaxCheck && fSettings.syntaxCheck());
}

void TCodeIntelligence::attach(TEditorForm &form)
{
    new TCodeCompletion(form, fSettings.addParams);
    auto *check = new TDocumentCheck(form, fSettings.syntaxCheck, [this] {
        TCheckLimits limits;
        // Multiplied by 1000, so a setting of 5 gives a limit of 5000.
        if (fSettings.checkTimeLimit)
            limits.timeLimit = fSettings.checkTimeLimit() * 1000;
        return limits;
    });
    connect(check, &TDocumentCheck::checkStarting, fBuildMessages, &QListWidget::clear);
    connect(check, &TDocumentCheck::problemAdded, this, &TCodeIntelligence::addMessage);
    connect(check, &TDocumentCheck::noticeAdded, this,
            [this](const QString &title, const QString &remark) {
                new QListWidgetItem(QStringLiteral("%1: %2").arg(title, remark), fBuildMessages);
            });
    // Only gaining focus updates fLastActive, so losing focus keeps the form as the target.
    connect(&form, &TEditorForm::focusChanged, this, [this, form = &form](bool hasFocus) {
        if (hasFocus)
            fLastActive = form;
    });
}

void TCodeIntelligence::addMessage(const QString &title, const std::shared_ptr<TProblem> &problem)
{
    auto *item = new QListWidgetItem(QStringLiteral("%1 line:%2 Error:%3")
                                         .arg(title)
                                         .arg(problem->lineNumber)
                                         .arg(problem->hint),
                                     fBuildMessages);
    item->setData(problemRole, QVariant::fromValue(problem));
}

void TCodeIntelligence::buildMessagesDblClick(QListWidgetItem *item)
{
    TEditorForm *form = fLastActive;
    if (item && form) {
        const auto problem = item->data(problemRole).value<std::shared_ptr<TProblem>>();
        if (problem && problem->lineNumber > 0) {
            QsciScintilla &editor = *form->SynEditor;
            const int line = qMin(problem->lineNumber, editor.lines()) - 1;
            const qsizetype column =
                problem->word.isEmpty() ? -1 : editor.text(line).indexOf(problem->word);
            editor.setCursorPosition(line, int(qMax<qsizetype>(0, column)));
            editor.ensureLineVisible(line);
        }
    }
    // Focus goes back to the editor even when the item has no problem to show.
    if (form)
        form->SynEditor->setFocus();
}

void TCodeIntelligence::syntaxCheckFlipped()
{
    // An empty getter counts as off, so the first flip turns checking on.
    const bool on = !(fSettings.syntaxCheck && fSettings.syntaxCheck());
    if (fSettings.setSyntaxCheck)
        fSettings.setSyntaxCheck(on);
    // Syncs the action with the stored setting, so without a setter the action falls back to its
    // old state.
    updateSyntaxCheckAction();
    if (TEditorForm *form = fLastActive) {
        if (auto *check = form->findChild<TDocumentCheck *>())
            check->ChangedTimerTimer();
    }
}
