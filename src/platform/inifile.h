#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// An INI file whose section and key names are compared without regard to case, so that
// "Main" and "main" address one section. Values are UTF-8 text.
class TIniFile
{
public:
    // Reads the file; a missing or unreadable file starts empty.
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const QString &fileName() const { return fFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Any text that is no integer gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Any non-zero integer is true.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    // Writes the file through a temporary copy, so a failed write never leaves half a file.
    // Returns false (and keeps the old file) when the file cannot be written.
    bool UpdateFile();
    bool isModified() const { return fModified; }

private:
    struct Data;
    std::unique_ptr<Data> d;
    QString fFileName;
    bool fModified = false;
};
