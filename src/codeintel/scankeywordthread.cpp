/*
 * Collects a document's identifiers on a low-priority worker thread once the text has rested.
 * SetModified counts each change and restarts a single-shot timer. When the timer fires on the
 * owning thread, handOverSource copies the text under the lock and wakes run, which scans it,
 * sorts the names without regard to case and emits listReady. The queued connection brings the
 * list back to the owning thread, where deliver stores it and emits OnListChanged. A change during
 * a scan abandons that scan, and Shutdown has to happen before the destructor waits.
 */
#include "scankeywordthread.h"

#include "codeintel/identifiertokens.h"

#include <QSet>
#include <QTimer>
#include <algorithm>

TScanKeywordThread::TScanKeywordThread(std::function<QByteArray()> sourceOf, QObject *parent)
    : QThread(parent), fSourceOf(std::move(sourceOf)), fRestTimer(new QTimer(this))
{
    fRestTimer->setSingleShot(true);
    // Each edit restarts the timer, so a burst of edits hands the text over once, ScanDelay after
    // the last edit.
    fRestTimer->setInterval(ScanDelay);
    connect(fRestTimer, &QTimer::timeout, this, &TScanKeywordThread::handOverSource);
    connect(this, &TScanKeywordThread::listReady, this, &TScanKeywordThread::deliver,
            Qt::QueuedConnection);
    // The thread starts at once and waits in takeSource until a text is handed over.
    start(QThread::LowPriority);
}

TScanKeywordThread::~TScanKeywordThread()
{
    Shutdown();
    wait();
}

void TScanKeywordThread::SetModified()
{
    // A scan in progress compares its own change number with this count and stops as soon as they
    // differ.
    ++fChanges;
    if (!fTerminated)
        fRestTimer->start();
}

void TScanKeywordThread::setHighlighter(THighlighterKind kind)
{
    // A kind that TIdentifierTokens does not scan becomes hlNone, which turns hand-overs off.
    fHighlighter = TIdentifierTokens::scans(kind) ? kind : hlNone;
}

void TScanKeywordThread::Shutdown()
{
    // Stopping the timer first prevents another hand-over. Setting fTerminated under the lock and
    // waking the worker makes takeSource return false, which ends run.
    fRestTimer->stop();
    QMutexLocker locker(&fLock);
    fTerminated = true;
    fWake.wakeAll();
}

void TScanKeywordThread::handOverSource()
{
    const auto kind = THighlighterKind(int(fHighlighter));
    if (fTerminated || kind == hlNone)
        return;
    // The text is fetched before the lock is taken, so the worker is held up only for the move.
    QByteArray source = fSourceOf ? fSourceOf() : QByteArray();
    QMutexLocker locker(&fLock);
    fSource = std::move(source);
    // The change number travels with the text, so a scan can tell when its copy has gone stale.
    fSourceChange = fChanges;
    fSourceKind = kind;
    // A hand-over the worker has not yet taken is replaced, so only the newest text gets scanned.
    fSourceReady = true;
    fWake.wakeAll();
}

void TScanKeywordThread::deliver(const QStringList &list)
{
    // A list still queued when Shutdown runs is dropped.
    if (fTerminated)
        return;
    fNames = list;
    emit OnListChanged();
}

bool TScanKeywordThread::takeSource(QByteArray &source, int &change, THighlighterKind &kind)
{
    QMutexLocker locker(&fLock);
    // The loop guards against spurious wake-ups.
    while (!fSourceReady && !fTerminated)
        fWake.wait(&fLock);
    if (fTerminated)
        return false;
    source = std::move(fSource);
    fSource = QByteArray();
    change = fSourceChange;
    kind = fSourceKind;
    fSourceReady = false;
    return true;
}

QStringList TScanKeywordThread::scan(const QString &source, THighlighterKind kind, int change)
{
    QStringList names;
    QSet<QString> seen; // lower-cased names: a name is listed once whatever its case
    TIdentifierTokens tokens(kind, source);
    // Stopping early leaves a partial list, which run then throws away.
    while (fChanges == change && !fTerminated && tokens.next()) {
        const QString name = tokens.token();
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        names.append(name);
    }
    return names;
}

void TScanKeywordThread::run()
{
    QByteArray source;
    int change = 0;
    THighlighterKind kind = hlNone;
    while (takeSource(source, change, kind)) {
        // fLastPercent stays 0 during a scan and becomes 100 only when the list is complete.
        fLastPercent = 0;
        ++fScanStarts;
        QStringList names = scan(QString::fromUtf8(source), kind, change);
        // The copy of the text is freed before sorting and emitting.
        source = QByteArray();
        if (fTerminated)
            return;
        if (fChanges != change)
            continue; // the text changed under the scan: a fresh copy follows its next rest
        fLastPercent = 100;
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        emit listReady(names);
    }
}
