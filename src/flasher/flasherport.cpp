#include "flasherport.h"

#include "uithreadqueue.h"

#include <QSerialPort>

#include <sys/ioctl.h>

TFlasherPort::TFlasherPort(QObject *parent)
    : QObject(parent), fSerial(new QSerialPort(this)), fWrites(new TUiThreadQueue(this))
{
    connect(fSerial, &QSerialPort::readyRead, this, &TFlasherPort::readChunks);
    // Line changes fail on a pseudo-terminal, which is no fault of the port; a port that
    // vanishes is reported by the job's time-outs. So errors of the port are not acted on.
}

TFlasherPort::~TFlasherPort() = default;

bool TFlasherPort::open(const QString &name, int baudRate)
{
    if (baudRate <= 0)
        return false;
    fSerial->setPortName(name);
    if (!fSerial->setBaudRate(baudRate))
        return false;
    fSerial->setDataBits(QSerialPort::Data8);
    fSerial->setParity(QSerialPort::NoParity);
    fSerial->setStopBits(QSerialPort::OneStop);
    fSerial->setFlowControl(QSerialPort::NoFlowControl);
    if (!fSerial->open(QIODevice::ReadWrite))
        return false;
    applyLines();
    return true;
}

void TFlasherPort::close()
{
    if (fSerial->isOpen())
        fSerial->close();
}

bool TFlasherPort::isOpen() const
{
    return fSerial->isOpen();
}

void TFlasherPort::write(const QByteArray &bytes)
{
    // Bytes queued before a close are dropped with the port.
    fWrites->post([this, bytes] {
        if (fSerial->isOpen())
            fSerial->write(bytes);
    });
}

void TFlasherPort::readChunks()
{
    while (fSerial->bytesAvailable() > 0) {
        const QByteArray chunk = fSerial->read(ReadSize);
        if (chunk.isEmpty())
            return;
        emit received(chunk);
    }
}

void TFlasherPort::setDTR(bool on)
{
    if (on == fDtr)
        return;
    fDtr = on;
    if (fSerial->isOpen())
        fSerial->setDataTerminalReady(on);
}

void TFlasherPort::setRTS(bool on)
{
    if (on == fRts)
        return;
    fRts = on;
    if (fSerial->isOpen())
        fSerial->setRequestToSend(on);
}

void TFlasherPort::setDTRAndRTS(bool dtr, bool rts)
{
    if (dtr == fDtr && rts == fRts)
        return;
    fDtr = dtr;
    fRts = rts;
    applyLines();
}

// Both lines in one change of the port's line state.
void TFlasherPort::applyLines()
{
    if (!fSerial->isOpen())
        return;
    const int fd = int(fSerial->handle());
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0)
        return;
    bits = fDtr ? bits | TIOCM_DTR : bits & ~TIOCM_DTR;
    bits = fRts ? bits | TIOCM_RTS : bits & ~TIOCM_RTS;
    ::ioctl(fd, TIOCMSET, &bits);
}
