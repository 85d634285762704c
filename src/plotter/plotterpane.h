#pragma once

#include <QWidget>
#include <memory>

class IOutputLog;
class QAction;
class QPushButton;
class QTabWidget;
class QTimer;
class TPlotFeed;
class TPlotPoints;
class TPlotView;

// View > Plotter: a page of the console panel that plots the lines of numbers the board
// prints, with Pause/Resume, Clear, "Save as CSV..." and "Save as Image...". The link's
// received text goes through incomingLog() on its way to the console's log; the page redraws
// at most FramesPerSecond times a second and only when there are new points.
class TPlotterPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FramesPerSecond = 25;

    // consoleLog receives everything as before; the page shows itself in panel.
    TPlotterPane(IOutputLog &consoleLog, QTabWidget &panel);
    ~TPlotterPane() override;

    IOutputLog &incomingLog();
    // A new connection: a line begun on the old one is not continued.
    void connectionChanged();

    const TPlotPoints &points() const { return *fPoints; }
    TPlotView *view() const { return fView; }
    // "&Plotter" in the View menu: shows or hides the page.
    QAction *actShowPlotter;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setShown(bool shown);
    void setPaused(bool paused);
    void clear();
    void saveAsCsv();
    void saveAsImage();
    void refresh();

    QTabWidget &fPanel;
    std::unique_ptr<TPlotPoints> fPoints;
    std::unique_ptr<TPlotFeed> fFeed;
    TPlotView *fView;
    QPushButton *fPause;
    QTimer *fFrameTimer;
    quint64 fDrawnRevision = 0;
};
