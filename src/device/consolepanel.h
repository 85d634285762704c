#pragma once

#include <QTabWidget>

class TSerialLogView;

// The console panel beside the editors: its page "Output" holds the output log.
class TConsolePanel : public QTabWidget
{
    Q_OBJECT
public:
    explicit TConsolePanel(QWidget *parent = nullptr);

    TSerialLogView *log() const { return fLog; }
    QWidget *outputPage() const { return fOutputPage; }

private:
    QWidget *fOutputPage;
    TSerialLogView *fLog;
};
