#pragma once

#include "editor/highlighterchoice.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

// Collects the names used in an editor's text on a thread of its own. Every change restarts
// the scan with a fresh copy of the text, so only the last change leads to a delivery: the
// sorted list of entries "<k>code</k><w>name</w>", handed over on the owner's thread.
class TScanKeywordThread : public QThread
{
    Q_OBJECT
public:
    // sourceOf gives the editor's whole text; it is called on the owner's thread only.
    explicit TScanKeywordThread(std::function<QString()> sourceOf, QObject *parent = nullptr);
    ~TScanKeywordThread() override;

    // After every text change and after a highlighter change (owner's thread).
    void SetModified();
    // The kind of text to scan; one that is not scanned stops the scanning.
    void setHighlighter(THighlighterKind kind);
    // Ends the thread; nothing is delivered after this.
    void Shutdown();

    // The last delivered list.
    const QStringList &keywordList() const { return myList; }
    // 0 while a scan runs, 100 once one completed.
    int lastPercent() const { return fLastPercent; }
    // Scans begun so far (each restart counts).
    int scanStarts() const { return fScanStarts; }

signals:
    void OnListChanged();
    // Internal: the worker asks the owner's thread for a copy of the text.
    void sourceWanted();
    void listReady(const QStringList &list);

protected:
    void run() override;

private:
    void provideSource();
    void deliver(const QStringList &list);
    bool takeSource(QString &source); // worker: false once terminated
    QStringList scan(const QString &source, THighlighterKind kind);

    std::function<QString()> fSourceOf;
    QMutex fLock;
    QWaitCondition fWake;
    bool fScanEventSignalled = false; // auto-reset event
    bool fSourceReady = false;
    QString fSource;
    std::atomic<bool> fSourceChanged{false};
    std::atomic<bool> fTerminated{false};
    std::atomic<int> fHighlighter{hlNone};
    std::atomic<int> fLastPercent{0};
    std::atomic<int> fScanStarts{0};
    QStringList myList;
};
