#include "inifile.h"

#include <QFile>
#include <QSaveFile>
// Names and values are UTF-8 already; section and key names compare without case.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

struct TIniFile::Data {
    CSimpleIniA ini{true, false, false}; // UTF-8, one value per key, no multi-line values
};

namespace
{

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : d(std::make_unique<Data>()), fFileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    d->ini.LoadData(content.constData(), static_cast<size_t>(content.size()));
}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const char *value = d->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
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
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto &entry : sections)
        names.append(QString::fromUtf8(entry.pItem));
    return names;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(utf8(section).c_str(), utf8(key).c_str(), utf8(value).c_str());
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
    if (d->ini.Delete(utf8(section).c_str(), utf8(key).c_str(), true))
        fModified = true;
}

void TIniFile::EraseSection(const QString &section)
{
    if (d->ini.Delete(utf8(section).c_str(), nullptr))
        fModified = true;
}

bool TIniFile::UpdateFile()
{
    std::string content;
    if (d->ini.Save(content) < 0)
        return false;
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.data(), static_cast<qint64>(content.size()));
    if (!file.commit())
        return false;
    fModified = false;
    return true;
}
