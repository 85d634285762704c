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
    // The keys of a section, in the order of the file.
    QStringList ReadSection(const QString &section) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    // A file path as a value, stored so that it comes back exactly: as it is under key, or
    // escaped (inipath.h) under key + ".Escaped" when the file would not keep it.
    QString ReadPath(const QString &section, const QString &key) const;
    void WritePath(const QString &section, const QString &key, const QString &path);
    void DeletePath(const QString &section, const QString &key);
    // The section named by a file path, escaped when the file would not keep the name.
    static QString PathSection(const QString &path);
    // A value of the section named by path; also found where the path stands unescaped, as
    // files written before escaping stored it.
    QString ReadPathSectionString(const QString &path, const QString &key,
                                  const QString &def) const;

    // Writes the file through a temporary copy, so a failed write never leaves half a file.
    // Returns false (and keeps the old file) when the file cannot be written. A file that could
    // not be read in full (NUL bytes, UTF-16, lines that are no setting) is first kept as
    // fileName() + ".bad", and the log says so.
    bool UpdateFile();
    // What could not be read as it was; empty for a sound file.
    const QStringList &damage() const { return fDamage; }
    bool isModified() const { return fModified; }

private:
    struct Data;
    std::unique_ptr<Data> d;
    QString fFileName;
    bool fModified = false;
    // A damaged file's bytes as read, kept until they are saved beside it.
    QByteArray fDamagedOriginal;
    QStringList fDamage;
};
