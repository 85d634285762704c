#pragma once

#include <QTabWidget>

class TSerialLogView;

// The console panel beside the editors: its page "Output" holds the command bar above the
// output log.
class TConsolePanel : public QTabWidget
{
    Q_OBJECT
public:
    explicit TConsolePanel(QWidget *parent = nullptr);

    TSerialLogView *log() const { return fLog; }
    QWidget *outputPage() const { return fOutputPage; }
    // Puts bar above the log (the page takes it over).
    void setCommandBar(QWidget *bar);

private:
    QWidget *fOutputPage;
    TSerialLogView *fLog;
};
