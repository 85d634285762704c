#pragma once

#include "modemlines.h"

#include <QByteArray>
#include <QObject>

class QSerialPort;
class TUiThreadQueue;

// The flasher's own serial port, on the user-interface thread. Line changes made while it is
// closed are kept and applied when it opens; writes may come from any thread and are queued
// to the port's thread, so a write returns at once.
class TFlasherPort : public QObject, public IModemLines
{
    Q_OBJECT
public:
    static constexpr int ReadSize = 255;

    explicit TFlasherPort(QObject *parent = nullptr);
    ~TFlasherPort() override;

    // 8 data bits, no parity, 1 stop bit.
    bool open(const QString &name, int baudRate);
    void close();
    bool isOpen() const;

    // Any thread.
    void write(const QByteArray &bytes);

    void setDTR(bool on) override;
    void setRTS(bool on) override;
    void setDTRAndRTS(bool dtr, bool rts) override;
    bool dtr() const { return fDtr; }
    bool rts() const { return fRts; }

signals:
    // Each chunk as it arrives, at most ReadSize bytes.
    void received(const QByteArray &chunk);

private:
    void readChunks();
    void applyLines();

    QSerialPort *fSerial;
    TUiThreadQueue *fWrites;
    bool fDtr = false;
    bool fRts = false;
};
