#pragma once

#include "device/seriallogview.h"
#include "shell/mainform.h"
#include "testfolders.h"

#include <QtTest>
#include <memory>

// A main window on fresh folders, its start-up sequence run. The program folder's settings
// file gets settingsText (its section "Main" and anything else the test needs).
class TStartedMainForm
{
public:
    TStartedMainForm(const TTestFolders &folders, const QByteArray &settingsText,
                     const QStringList &arguments = {})
    {
        writeTextFile(folders.programFolder() + QStringLiteral("zarvex.ini"), settingsText);
        folders.applyToAppPaths();
        fForm = std::make_unique<TMainForm>(arguments);
    }

    // False when the start-up sequence did not finish in time.
    bool waitStarted(int timeout = 10000)
    {
        return QTest::qWaitFor([this] { return fForm->startupFinished(); }, timeout);
    }

    TMainForm &operator*() { return *fForm; }
    TMainForm *operator->() { return fForm.get(); }
    TMainForm *get() { return fForm.get(); }

    QStringList log() const { return fForm->serialLog()->lines(); }
    int logCount(const QString &line) const { return log().count(line); }
    // The first log line that starts with prefix, or empty text; with after, only the lines
    // after the first one that starts with after count.
    QString logLineStarting(const QString &prefix, const QString &after = QString()) const
    {
        bool counting = after.isEmpty();
        for (const QString &line : log()) {
            if (counting && line.startsWith(prefix))
                return line;
            counting = counting || line.startsWith(after);
        }
        return QString();
    }
    // Waits for a log line; the connection handling that logs "Connected [...]" has run to its
    // end by the time the wait sees the line (it runs inside one event).
    bool waitForLog(const QString &line, int timeout = 15000)
    {
        return QTest::qWaitFor([&] { return log().contains(line); }, timeout);
    }
    bool waitForLogStarting(const QString &prefix, int timeout = 15000)
    {
        return QTest::qWaitFor([&] { return !logLineStarting(prefix).isEmpty(); }, timeout);
    }

private:
    std::unique_ptr<TMainForm> fForm;
};
