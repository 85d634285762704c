#include "instancecheck.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <map>
#include <memory>

bool firstInstance = true;

namespace
{

// Locks kept for the program's lifetime, by name.
std::map<QString, std::unique_ptr<QLockFile>> &heldLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

QString lockPath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

} // namespace

bool IsFirstInstance(const QString &name, bool keepOpen)
{
    if (heldLocks().count(name))
        return false; // this process holds it already: the named object exists
    auto lock = std::make_unique<QLockFile>(lockPath(name));
    lock->setStaleLockTime(0); // a lock is stale only when its owner is gone
    if (!lock->tryLock(0))
        return false;
    if (keepOpen)
        heldLocks()[name] = std::move(lock);
    return true;
}
