/*
 * Builds the console's tab widget, whose page "Output" stacks the log and, once set, a command bar
 * above it.
 */
#include "consolepanel.h"

#include "seriallogview.h"

#include <QVBoxLayout>

TConsolePanel::TConsolePanel(QWidget *parent)
    : QTabWidget(parent), fOutputPage(new QWidget(this)), fLog(new TSerialLogView(fOutputPage))
{
    setObjectName(QStringLiteral("ConsolePanel"));
    auto *layout = new QVBoxLayout(fOutputPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(fLog);
    addTab(fOutputPage, QStringLiteral("Output"));
    setCurrentWidget(fOutputPage);
}

void TConsolePanel::setCommandBar(QWidget *bar)
{
    // The cast holds because the constructor gave the page a QVBoxLayout; index 0 puts the bar
    // above the log.
    static_cast<QVBoxLayout *>(fOutputPage->layout())->insertWidget(0, bar);
}
