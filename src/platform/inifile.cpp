/*
 * Wraps a SimpleIni store behind the TIniFile interface. The constructor loads the file's bytes
 * after readableIniText has repaired them. Reads and writes convert names and values between
 * QString and UTF-8 for the library. UpdateFile serialises the store and replaces the file through
 * QSaveFile. Every write sets fModified, and only a completed UpdateFile clears it. A damaged
 * file's raw bytes are held until UpdateFile has saved them as ".bad". Paths the file cannot hold
 * verbatim live under a key with ".Escaped" appended.
 */
#include "inifile.h"

#include "inipath.h"
#include "initext.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtDebug>
// Names and values are UTF-8 already; section and key names compare without case.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

struct TIniFile::Data {
    CSimpleIniA ini{true, false, false}; // UTF-8, one value per key, no multi-line values
};

namespace
{

// QString::toStdString encodes UTF-8, which matches SI_NO_CONVERSION.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A name or value that starts with the bytes of a UTF-8 mark keeps them: QString::fromUtf8
// would drop them, and the name would no longer find its key.
QString text(const char *utf8Bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8Bytes));
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : d(std::make_unique<Data>()), fFileName(fileName)
{
    QFile file(fileName);
    // An unopenable file leaves the store empty with no damage, and the first UpdateFile creates
    // the file.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray raw = file.readAll();
    const TIniText text = readableIniText(raw);
    d->ini.LoadData(text.bytes.constData(), static_cast<size_t>(text.bytes.size()));
    // The raw bytes are kept only when the text needed repair, because only then does UpdateFile
    // write them beside the file.
    if (!text.damage.isEmpty()) {
        fDamage = text.damage;
        fDamagedOriginal = raw;
    }
}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    // The nullptr default tells a missing key from an empty value, so a key stored as empty
    // returns "" and not def.
    const char *value = d->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    return value ? text(value) : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // " 12 " gives 12 after trimming, while "12px", an empty value or a missing key gives def.
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // def goes in as 1 or 0, so a missing or non-integer value returns def, and "2" reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return d->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend sections;
    d->ini.GetAllSections(sections);
    // Sorting by load order gives the names in the order they were read or added.
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto &entry : sections)
        names.append(text(entry.pItem));
    return names;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    CSimpleIniA::TNamesDepend keys;
    d->ini.GetAllKeys(utf8(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto &entry : keys)
        names.append(text(entry.pItem));
    return names;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(utf8(section).c_str(), utf8(key).c_str(), utf8(value).c_str());
    // Set even when the value stored is the same as before.
    fModified = true;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    // With true, SimpleIni also removes the section once its last key is deleted. fModified
    // changes only when something was actually removed.
    if (d->ini.Delete(utf8(section).c_str(), utf8(key).c_str(), true))
        fModified = true;
}

void TIniFile::EraseSection(const QString &section)
{
    // A null key makes Delete remove the whole section with all its keys.
    if (d->ini.Delete(utf8(section).c_str(), nullptr))
        fModified = true;
}

namespace
{

const QString escapedSuffix = QStringLiteral(".Escaped");

bool writeWhole(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Every step must succeed, and commit replaces the target only then, so any false leaves the
    // existing file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString TIniFile::ReadPath(const QString &section, const QString &key) const
{
    const char *escaped =
        d->ini.GetValue(utf8(section).c_str(), utf8(key + escapedSuffix).c_str(), nullptr);
    // The escaped form wins when both keys exist. WritePath keeps only one of them.
    if (escaped)
        return unescapeIniPath(text(escaped));
    return ReadString(section, key, QString());
}

void TIniFile::WritePath(const QString &section, const QString &key, const QString &path)
{
    if (isPlainIniPath(path)) {
        // A stale escaped key would otherwise shadow the new plain value, because ReadPath looks
        // there first.
        DeleteKey(section, key + escapedSuffix);
        WriteString(section, key, path);
    } else {
        // The plain key goes so that the file holds the path in only one form.
        DeleteKey(section, key);
        WriteString(section, key + escapedSuffix, escapeIniPath(path));
    }
}

void TIniFile::DeletePath(const QString &section, const QString &key)
{
    DeleteKey(section, key);
    DeleteKey(section, key + escapedSuffix);
}

QString TIniFile::PathSection(const QString &path)
{
    return escapeIniPath(path);
}

QString TIniFile::ReadPathSectionString(const QString &path, const QString &key,
                                        const QString &def) const
{
    const QString section = PathSection(path);
    // The escaped section is consulted only when escaping changed the name and it holds the key.
    // Otherwise the value is read where the path stands as it is.
    if (section != path && ValueExists(section, key))
        return ReadString(section, key, def);
    return ReadString(path, key, def);
}

bool TIniFile::UpdateFile()
{
    std::string content;
    // Save returns a negative SimpleIni code on failure, and the file is left untouched.
    if (d->ini.Save(content) < 0)
        return false;
    if (!fDamage.isEmpty()) {
        // What the reader could not take stays beside the new file, for the user to look at.
        const QString bad = fFileName + QStringLiteral(".bad");
        // The ".bad" copy is written before the new content. If it fails, nothing is replaced and
        // the damage stays for the next UpdateFile.
        if (!writeWhole(bad, fDamagedOriginal))
            return false;
        qWarning().noquote() << QStringLiteral("Settings file \"%1\" could not be read in full "
                                               "(%2); its old content is kept as \"%3\".")
                                    .arg(fFileName, fDamage.join(QStringLiteral(", ")), bad);
        // Cleared so later saves do not write ".bad" again.
        fDamage.clear();
        fDamagedOriginal.clear();
    }
    // A first key whose name starts with the bytes of a byte-order mark would lose them to the
    // reader (UTF-8) or make the file read as UTF-16: a blank line before it keeps its name.
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF") ||
        content.starts_with("\xEF\xBB\xBF"))
        content.insert(0, "\n");
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.data(), static_cast<qint64>(content.size()));
    // Only a successful commit replaces the old file. On failure the old file stays and fModified
    // keeps its value.
    if (!file.commit())
        return false;
    fModified = false;
    return true;
}
