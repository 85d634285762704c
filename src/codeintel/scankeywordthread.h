#pragma once

#include "editor/highlighterchoice.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

class QTimer;

// Collects the names used in an editor's text on a thread of its own. The text is copied once
// the editor has rested for ScanDelay after its last change, not on every change: a copy of a
// large text per key would hold up the typing. A change abandons the running scan, so only the
// last change leads to a delivery: the names sorted without regard to case, each once whatever
// its case, handed over on the owner's thread.
class TScanKeywordThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int ScanDelay = 500;

    // sourceOf gives the editor's whole text in UTF-8; it is called on the owner's thread only,
    // once per rest.
    explicit TScanKeywordThread(std::function<QByteArray()> sourceOf, QObject *parent = nullptr);
    ~TScanKeywordThread() override;

    // After every text change and after a highlighter change (owner's thread).
    void SetModified();
    // The kind of text to scan; one that is not scanned stops the scanning.
    void setHighlighter(THighlighterKind kind);
    // Ends the thread; nothing is delivered after this.
    void Shutdown();

    // The last delivered names.
    const QStringList &names() const { return fNames; }
    // 0 while a scan runs, 100 once one completed.
    int lastPercent() const { return fLastPercent; }
    // Scans begun so far (each restart counts).
    int scanStarts() const { return fScanStarts; }

signals:
    void OnListChanged();
    // Internal: the worker's list, for the owner's thread.
    void listReady(const QStringList &list);

protected:
    void run() override;

private:
    void handOverSource(); // owner's thread, once the text rested
    void deliver(const QStringList &list);
    // Worker: waits for a copy of the text; false once terminated.
    bool takeSource(QByteArray &source, int &change, THighlighterKind &kind);
    QStringList scan(const QString &source, THighlighterKind kind, int change);

    std::function<QByteArray()> fSourceOf;
    QTimer *fRestTimer;
    QMutex fLock;
    QWaitCondition fWake;
    bool fSourceReady = false;
    QByteArray fSource;
    int fSourceChange = 0; // the change the copy shows
    THighlighterKind fSourceKind = hlNone;
    std::atomic<int> fChanges{0}; // counts the changes: a scan of an older one is abandoned
    std::atomic<bool> fTerminated{false};
    std::atomic<int> fHighlighter{hlNone};
    std::atomic<int> fLastPercent{0};
    std::atomic<int> fScanStarts{0};
    QStringList fNames;
};
