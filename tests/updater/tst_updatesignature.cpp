/*
 * Tests TUpdateSignature, which takes a Base64 Ed25519 public key and checks a Base64 signature
 * over the exact bytes of the update list. Key-state rows cover blank, well-formed and malformed
 * keys. Verification rows sign one list with a fresh TUpdateSigner, then alter the received list,
 * the key or the signature text. The last test drives the publishing script named by
 * ZARVEX_SIGN_SCRIPT through keygen and sign. It checks that its signature verifies here, that its
 * private key is closed to group and others, and that a repeated keygen keeps the existing key.
 */
#include "support/testfolders.h"
#include "updater/updatesignature.h"
#include "updatesigner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Registering the enum lets it serve as a QTest data column.
Q_DECLARE_METATYPE(TUpdateSignature::TKeyState)

// The check of the update list's signature, against signatures made in this process and by
// the publishing script.
class TestUpdateSignature : public QObject
{
    Q_OBJECT
private slots:
    void keyStates_data();
    void keyStates();
    void verification_data();
    void verification();
    void publishingScriptSignsWhatTheProgramAccepts();
};

namespace
{

// One list line as the service sends it, ending in CR LF; its bytes are signed exactly as they
// stand.
const QByteArray list = ">lua.cmds\thttps://h/lua.cmds\t20170910120000\t13\t"
                        "0f3c0e2ac62e3ad5ad2ac5a2b7fb1d6f3ac1ea6b0dd9d1b0ac0d7c41d8f5e6a1\r\n";

// Returns the standard output, or an empty array plus a warning when the program runs past 30 s,
// crashes or exits nonzero. An empty result can therefore mean either failure or no output.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << process.readAllStandardError();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

} // namespace

void TestUpdateSignature::keyStates_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<TUpdateSignature::TKeyState>("state");
    // Each TUpdateSigner makes a new key pair, so good is a valid key unique to this run.
    const QString good = TUpdateSigner().publicKey();
    QTest::newRow("empty") << "" << TUpdateSignature::TKeyState::Missing;
    // Surrounding blanks are ignored, so a key made only of blanks counts as Missing, not
    // Malformed.
    QTest::newRow("blanks") << "  " << TUpdateSignature::TKeyState::Missing;
    QTest::newRow("a key") << good << TUpdateSignature::TKeyState::Usable;
    QTest::newRow("a key with blanks around")
        << " " + good + " " << TUpdateSignature::TKeyState::Usable;
    QTest::newRow("not Base64") << "not a key!" << TUpdateSignature::TKeyState::Malformed;
    // Base64 that decodes to 31 or 33 bytes is Malformed, because a raw Ed25519 public key is
    // exactly 32 bytes.
    QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray(31, 'k').toBase64())
                              << TUpdateSignature::TKeyState::Malformed;
    QTest::newRow("33 bytes") << QString::fromLatin1(QByteArray(33, 'k').toBase64())
                              << TUpdateSignature::TKeyState::Malformed;
    // The PEM block carries the same key but is refused; only the bare Base64 of the raw key is
    // accepted.
    QTest::newRow("a PEM file's text")
        << "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA" + good + "\n-----END PUBLIC KEY-----"
        << TUpdateSignature::TKeyState::Malformed;
    // The first 42 characters of a good key plus a Cyrillic letter must be Malformed rather than
    // converted.
    QTest::newRow("a letter outside Latin-1")
        << good.left(42) + QChar(0x0430) << TUpdateSignature::TKeyState::Malformed;
}

void TestUpdateSignature::keyStates()
{
    QFETCH(QString, key);
    QFETCH(TUpdateSignature::TKeyState, state);
    QCOMPARE(TUpdateSignature(key).keyState(), state);
}

void TestUpdateSignature::verification_data()
{
    QTest::addColumn<QByteArray>("signedList"); // what the publisher signed
    QTest::addColumn<QByteArray>("received");   // the list as it came
    QTest::addColumn<bool>("otherKey");         // signed by another key than the one set
    QTest::addColumn<QByteArray>("damage");     // SIG stands for the signature as made
    QTest::addColumn<bool>("accepted");
    QTest::newRow("signed") << list << list << false << QByteArray("SIG") << true;
    // Line breaks inside and after the signature, whether CR LF or LF, must be ignored.
    QTest::newRow("wrapped in lines") << list << list << false << QByteArray("WRAPPED") << true;
    // An empty list still carries a valid signature over zero bytes.
    QTest::newRow("an empty list, signed")
        << QByteArray() << QByteArray() << false << QByteArray("SIG") << true;
    QTest::newRow("one byte changed")
        << list << QByteArray(list).replace("13", "14") << false << QByteArray("SIG") << false;
    QTest::newRow("a line added") << list << list + ">evil.sh\thttps://h/e\r\n"
                                  << false << QByteArray("SIG") << false;
    // Converting line ends changes the signed bytes, so a list that looks the same is refused.
    QTest::newRow("CR LF turned into LF")
        << list << QByteArray(list).replace("\r\n", "\n") << false << QByteArray("SIG") << false;
    QTest::newRow("another key") << list << list << true << QByteArray("SIG") << false;
    QTest::newRow("empty") << list << list << false << QByteArray() << false;
    QTest::newRow("not Base64") << list << list << false << QByteArray("SIG!") << false;
    // The first 84 of 88 characters decode to 63 bytes, one short of a 64-byte signature.
    QTest::newRow("cut short") << list << list << false << QByteArray("SHORT") << false;
    QTest::newRow("an HTML error page")
        << list << list << false << QByteArray("<html><body>Not Found</body></html>") << false;
}

void TestUpdateSignature::verification()
{
    QFETCH(QByteArray, signedList);
    QFETCH(QByteArray, received);
    QFETCH(bool, otherKey);
    QFETCH(QByteArray, damage);
    QFETCH(bool, accepted);
    const TUpdateSigner publisher;
    const TUpdateSigner other;
    // sign() appends a newline, and trimmed() drops it so the templates below insert only the
    // Base64 text.
    const QByteArray made = (otherKey ? other : publisher).sign(signedList).trimmed();
    // 64 bytes make 22 groups of three, rounding up, and each group becomes 4 characters: 88.
    QCOMPARE(made.size(), 88); // Base64 of 64 bytes
    // damage is a template: SIG, WRAPPED and SHORT are replaced below, and any other text, the
    // empty one included, is sent as it stands. So "SIG!" becomes a valid signature followed by a
    // character that is not Base64.
    QByteArray signature = damage;
    signature.replace("SIG", made);
    signature.replace("WRAPPED", made.left(64) + "\r\n" + made.mid(64) + "\n");
    signature.replace("SHORT", made.left(84));
    // The check always uses the publisher's key, so the otherKey rows test a signature from a
    // different key pair.
    QCOMPARE(TUpdateSignature(publisher.publicKey()).verifies(received, signature), accepted);
}

void TestUpdateSignature::publishingScriptSignsWhatTheProgramAccepts()
{
    QTemporaryDir home;
    const QString keys = home.path() + QStringLiteral("/publisher");
    const QString listPath = home.path() + QStringLiteral("/su.cgi");
    writeTextFile(listPath, list);

    // keygen prints the Base64 public key and leaves the private key in the given folder.
    const QString publicKey =
        QString::fromLatin1(run(ZARVEX_SIGN_SCRIPT, {QStringLiteral("keygen"), keys}).trimmed());
    const QString privateKey = keys + QStringLiteral("/update-signing-key.pem");
    QVERIFY(QFileInfo(privateKey).isFile());
    // Masking out all group and other read and write bits must leave nothing set.
    QCOMPARE(QFileInfo(privateKey).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    const TUpdateSignature signature(publicKey);
    QCOMPARE(signature.keyState(), TUpdateSignature::TKeyState::Usable);

    // sign writes its signature beside the list, at the list's name with .sig appended.
    run(ZARVEX_SIGN_SCRIPT, {QStringLiteral("sign"), privateKey, listPath});
    const QByteArray made = readFileBytes(listPath + QStringLiteral(".sig"));
    QVERIFY(signature.verifies(list, made));
    QVERIFY(!signature.verifies(QByteArray(list).replace("13", "14"), made));
    // Another key pair's signature of the same list is refused.
    const QString others = home.path() + QStringLiteral("/someone");
    const QString otherKey =
        QString::fromLatin1(run(ZARVEX_SIGN_SCRIPT, {QStringLiteral("keygen"), others}).trimmed());
    QVERIFY(!TUpdateSignature(otherKey).verifies(list, made));
    // A key is made once: a second keygen leaves the first alone.
    const QByteArray firstKey = readFileBytes(privateKey);
    // The repeated keygen must print nothing, or fail, which run also reports as empty. Either way
    // it must leave the private key unchanged byte for byte.
    QVERIFY(run(ZARVEX_SIGN_SCRIPT, {QStringLiteral("keygen"), keys}).isEmpty());
    QCOMPARE(readFileBytes(privateKey), firstKey);
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
