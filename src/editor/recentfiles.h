#pragma once

#include <QObject>
#include <QStringList>

class TIniFile;

// The recently used files, oldest first and newest last; at most 17, none twice ignoring case.
class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxEntries = 17;

    explicit TRecentFiles(QObject *parent = nullptr);

    // Appends path unless it is empty or listed already (ignoring case), drops the oldest entry
    // beyond 17, then notifies, also when nothing changed.
    void AddMRUEntry(const QString &path);
    // Deletes the entry equal to path ignoring case and notifies; nothing when there is none.
    void RemoveMRUEntry(const QString &path);
    // The entry at index (0 is the oldest), or empty outside the list.
    QString GetMRUEntry(int index) const;

    int count() const { return static_cast<int>(MRUList.size()); }
    const QStringList &entries() const { return MRUList; }

    // Settings file keys "MRUFile0" ... "MRUFile16" of section "MRUFiles"; key 0 holds the
    // newest entry. Loading replaces the list: it adds the keys from 16 down to 0, so a restart
    // keeps the order, and notifies once.
    void loadFrom(const TIniFile &ini);
    void saveTo(TIniFile &ini) const;

signals:
    void OnAfterChangeMRUEntry();

private:
    void append(const QString &path);

    QStringList MRUList;
};
