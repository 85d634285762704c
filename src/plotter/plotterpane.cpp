/*
 * Wires the plot page together. The feed sits between the link and the console log and fills the
 * points. A frame timer, running only while the page is visible, asks the view to repaint when the
 * points' revision has moved. The View action adds the page to the panel as a tab and takes it out
 * again. The buttons pause the feed, clear the points, save them as CSV or save the view as a PNG.
 */
#include "plotterpane.h"

#include "platform/messages.h"
#include "plotfeed.h"
#include "plotpoints.h"
#include "plotview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Returns the first chosen path, or an empty string, which the callers take as a cancel.
QString chooseSaveFile(const QString &title, const QString &name, const QString &filter)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Save;
    request.title = title;
    request.fileName = name;
    request.filter = filter;
    request.confirmOverwrite = true;
    const QStringList chosen = MyFileDialog(request);
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

// fPoints is declared before fFeed and fView, so it is built first and both can hold a reference
// to it. The view and buttons get their parent from the layouts below.
TPlotterPane::TPlotterPane(IOutputLog &consoleLog, QTabWidget &panel)
    : QWidget(&panel), actShowPlotter(new QAction(QStringLiteral("&Plotter"), this)), fPanel(panel),
      fPoints(std::make_unique<TPlotPoints>()),
      fFeed(std::make_unique<TPlotFeed>(consoleLog, *fPoints)), fView(new TPlotView(*fPoints)),
      fPause(new QPushButton(QStringLiteral("Pause"))), fFrameTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("PlotterPane"));
    // Hidden so that it appears only as the panel's tab, which setShown adds.
    hide();
    actShowPlotter->setObjectName(QStringLiteral("actViewPlotter"));
    actShowPlotter->setCheckable(true);
    connect(actShowPlotter, &QAction::toggled, this, &TPlotterPane::setShown);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 0);
    fPause->setObjectName(QStringLiteral("PlotterPause"));
    fPause->setCheckable(true);
    connect(fPause, &QPushButton::toggled, this, &TPlotterPane::setPaused);
    buttons->addWidget(fPause);
    // Each button runs a member that takes no argument, so clicked's checked flag is dropped.
    const auto addButton = [&](const char *name, const QString &text, void (TPlotterPane::*act)()) {
        auto *button = new QPushButton(text);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, act);
        buttons->addWidget(button);
    };
    addButton("PlotterClear", QStringLiteral("Clear"), &TPlotterPane::clear);
    addButton("PlotterSaveCsv", QStringLiteral("Save as CSV..."), &TPlotterPane::saveAsCsv);
    addButton("PlotterSaveImage", QStringLiteral("Save as Image..."), &TPlotterPane::saveAsImage);
    buttons->addStretch();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);
    page->addLayout(buttons);
    // Stretch 1: the view takes all the height the button row leaves.
    page->addWidget(fView, 1);

    fFrameTimer->setObjectName(QStringLiteral("PlotterFrameTimer"));
    // 1000 / 25 gives a frame every 40 ms.
    fFrameTimer->setInterval(1000 / FramesPerSecond);
    connect(fFrameTimer, &QTimer::timeout, this, &TPlotterPane::refresh);
}

TPlotterPane::~TPlotterPane() = default;

IOutputLog &TPlotterPane::incomingLog()
{
    return *fFeed;
}

void TPlotterPane::connectionChanged()
{
    fFeed->restart();
}

void TPlotterPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Points that came while the page was hidden are drawn at once rather than a frame later.
    fFrameTimer->start();
    refresh();
}

void TPlotterPane::hideEvent(QHideEvent *event)
{
    fFrameTimer->stop();
    QWidget::hideEvent(event);
}

void TPlotterPane::setShown(bool shown)
{
    if (shown) {
        // indexOf is -1 only while the page is not a tab, so showing it twice adds no second tab.
        if (fPanel.indexOf(this) < 0)
            fPanel.addTab(this, QStringLiteral("Plotter"));
        fPanel.setCurrentWidget(this);
    } else if (const int index = fPanel.indexOf(this); index >= 0) {
        fPanel.removeTab(index);
        // removeTab does not delete the page. hide() also stops the frame timer through hideEvent.
        hide();
    }
}

void TPlotterPane::setPaused(bool paused)
{
    fFeed->setPaused(paused);
    // The text names what the next click does.
    fPause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void TPlotterPane::clear()
{
    fPoints->clear();
    // clear() bumps the revision, so this repaints at once.
    refresh();
}

void TPlotterPane::saveAsCsv()
{
    const QString path =
        chooseSaveFile(QStringLiteral("Save the plot as CSV"), QStringLiteral("plot.csv"),
                       QStringLiteral("CSV files (*.csv)|*.csv|All files|*"));
    if (path.isEmpty())
        return;
    QString error;
    if (!fPoints->saveCsv(path, error))
        MyMessageDlg(QStringLiteral("Cannot save %1: %2").arg(path, error), TMsgDlgType::Error,
                     TMsgDlgButtons::OK);
}

void TPlotterPane::saveAsImage()
{
    const QString path =
        chooseSaveFile(QStringLiteral("Save the plot as an image"), QStringLiteral("plot.png"),
                       QStringLiteral("PNG images (*.png)|*.png|All files|*"));
    if (path.isEmpty())
        return;
    // grab() renders the view at its current size, and it is saved as PNG whatever the extension.
    if (!fView->grab().save(path, "PNG"))
        MyMessageDlg(QStringLiteral("Cannot save %1").arg(path), TMsgDlgType::Error,
                     TMsgDlgButtons::OK);
}

// Each frame: a repaint only when points came or went since the last one.
void TPlotterPane::refresh()
{
    // fDrawnRevision starts at 0 like a fresh points' revision, so nothing is repainted until the
    // first change.
    if (fPoints->revision() == fDrawnRevision)
        return;
    fDrawnRevision = fPoints->revision();
    fView->update();
}
