/*
 * Tests port discovery and the helpers around it. listSerialPorts must merge the ports named in
 * the colon-separated ZARVEX_PORTS with the machine's own, sorted ignoring case, and with
 * ZARVEX_PORTS_ONLY return just the named ones. TSerialCommunication must close an open port and
 * report it when the port vanishes. The tests also check portHasDevice and the wording of
 * portPermissionHint. The ports are symlinks in a temporary folder that all lead to one
 * pseudo-terminal, and init and cleanup unset the environment variables so that no test sees
 * another test's settings.
 */
#include "device/serialcommunication.h"
#include "device/serialports.h"
#include "support/ptypeer.h"

#include <QElapsedTimer>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QtTest>
#include <grp.h>
#include <unistd.h>

class TestSerialPorts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void environmentPortsSortedIgnoringCase();
    void vanishedPortIsClosedAndReported();
    void permissionHintNamesTheGroup();
    void devicePortsAreTheNamedAndTheUsbOnes();

private:
    QTemporaryDir fFolder;
    TPtyPeer fPeer;
    // Makes a symlink in the temporary folder that leads to the pseudo-terminal's slave end, so
    // that distinct paths open the same terminal; the folder lasts as long as the test object, so
    // names must stay unique over the whole run.
    QString link(const QString &name)
    {
        const QString path = fFolder.path() + QLatin1Char('/') + name;
        QFile::link(fPeer.slavePath(), path);
        return path;
    }
};

void TestSerialPorts::init()
{
    qunsetenv("ZARVEX_PORTS");
}

void TestSerialPorts::cleanup()
{
    qunsetenv("ZARVEX_PORTS");
    qunsetenv("ZARVEX_PORTS_ONLY");
}

void TestSerialPorts::environmentPortsSortedIgnoringCase()
{
    const QString b = link(QStringLiteral("b-port"));
    const QString a = link(QStringLiteral("A-port"));
    const QString c10 = link(QStringLiteral("COM10"));
    const QString c3 = link(QStringLiteral("COM3"));
    // This path is never created, and the expected list below leaves it out.
    const QString missing = fFolder.path() + QStringLiteral("/gone");
    qputenv("ZARVEX_PORTS", QFile::encodeName(QStringList{b, missing, c3, a, c10}.join(':')));
    const QStringList ports = listSerialPorts();
    QStringList ours;
    for (const QString &port : ports) {
        if (port.startsWith(fFolder.path()))
            ours.append(port);
    }
    // Case is ignored, so "A-port" sorts before "b-port", and plain character order puts COM10
    // before COM3 because '1' comes before '3'.
    QCOMPARE(ours, (QStringList{a, b, c10, c3}));
    // The whole list, the machine's ports included, must follow the same case-insensitive order.
    QStringList sorted = ports;
    std::sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) {
        return QString::compare(x, y, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(ports, sorted);
    // Only the listed ports: the machine's own are left out.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    QCOMPARE(listSerialPorts(), (QStringList{a, b, c10, c3}));
}

void TestSerialPorts::vanishedPortIsClosedAndReported()
{
    const QString port = link(QStringLiteral("board"));
    qputenv("ZARVEX_PORTS", QFile::encodeName(port));
    TSerialCommunication link;
    QSignalSpy portsChanged(&link, &TSerialCommunication::AvailablePortChanged);
    QSignalSpy connectedChanged(&link, &TSerialCommunication::ConnectedChanged);
    link.LoadSerials();
    QCOMPARE(portsChanged.count(), 1);
    QVERIFY(link.ports().contains(port));
    // The first call emitted AvailablePortChanged once; an identical second list must emit
    // nothing.
    link.LoadSerials(); // the same list is no change
    QCOMPARE(portsChanged.count(), 1);

    link.SetCurrentSerial(port, 115200);
    link.setConnected(true);
    // The open is reported later through the event loop, so the spy has to wait for it.
    QVERIFY(connectedChanged.wait(1000));
    QCOMPARE(connectedChanged.takeFirst().at(0).toBool(), true);

    // The adapter is unplugged: discovery (every second) closes the port, the watch (every
    // 300 ms) reports it.
    QFile::remove(port);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectedChanged.wait(2500));
    QCOMPARE(connectedChanged.takeFirst().at(0).toBool(), false);
    // One discovery second plus one 300 ms watch tick is about 1300 ms, which leaves a margin
    // below 2000.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!link.connected());
    QVERIFY(!link.ports().contains(port));
    // The port's disappearance counts as the second change to the port list.
    QCOMPARE(portsChanged.count(), 2);
}

// Autoconnect takes only ports with a device behind them: the ones named in ZARVEX_PORTS and
// USB adapters. The machine's other serial ports open with nothing there.
void TestSerialPorts::devicePortsAreTheNamedAndTheUsbOnes()
{
    const QString named = link(QStringLiteral("named"));
    const QString unnamed = link(QStringLiteral("unnamed"));
    qputenv("ZARVEX_PORTS", QFile::encodeName(named));
    QVERIFY(portHasDevice(named));
    QVERIFY(!portHasDevice(unnamed));
    // An empty path never counts as a port with a device.
    QVERIFY(!portHasDevice(QString()));
    // For the machine's real ports, having a device must match having a USB vendor identifier.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        QCOMPARE(portHasDevice(info.systemLocation()), info.hasVendorIdentifier());
}

void TestSerialPorts::permissionHintNamesTheGroup()
{
    const struct group *dialout = ::getgrnam("dialout");
    if (!dialout)
        QSKIP("no dialout group on this machine");
    // An ordinary file named like a USB adapter and given the dialout group is what the hint
    // inspects; the hint must name the path, the error, the quoted group and the usermod command.
    const QString device = fFolder.path() + QStringLiteral("/ttyUSB0");
    QFile file(device);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(::chown(QFile::encodeName(device).constData(), ::getuid(), dialout->gr_gid) == 0);
    const QString hint = portPermissionHint(device);
    QVERIFY(hint.contains(device));
    QVERIFY(hint.contains(QStringLiteral("permission denied")));
    QVERIFY(hint.contains(QStringLiteral("\"dialout\"")));
    QVERIFY(hint.contains(QStringLiteral("usermod -aG dialout")));
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
