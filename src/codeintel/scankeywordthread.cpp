#include "scankeywordthread.h"

#include "codeintel/identifiertokens.h"

#include <QSet>
#include <algorithm>

TScanKeywordThread::TScanKeywordThread(std::function<QString()> sourceOf, QObject *parent)
    : QThread(parent), fSourceOf(std::move(sourceOf))
{
    connect(this, &TScanKeywordThread::sourceWanted, this, &TScanKeywordThread::provideSource,
            Qt::QueuedConnection);
    connect(this, &TScanKeywordThread::listReady, this, &TScanKeywordThread::deliver,
            Qt::QueuedConnection);
    start(QThread::LowPriority);
}

TScanKeywordThread::~TScanKeywordThread()
{
    Shutdown();
    wait();
}

void TScanKeywordThread::SetModified()
{
    QMutexLocker locker(&fLock);
    fSourceChanged = true;
    fScanEventSignalled = true;
    fWake.wakeAll();
}

void TScanKeywordThread::setHighlighter(THighlighterKind kind)
{
    fHighlighter = TIdentifierTokens::scans(kind) ? kind : hlNone;
}

void TScanKeywordThread::Shutdown()
{
    QMutexLocker locker(&fLock);
    fTerminated = true;
    fWake.wakeAll();
}

void TScanKeywordThread::provideSource()
{
    if (fTerminated)
        return;
    const QString source = fSourceOf ? fSourceOf() : QString();
    QMutexLocker locker(&fLock);
    fSource = source;
    fSourceChanged = false;
    fSourceReady = true;
    fWake.wakeAll();
}

void TScanKeywordThread::deliver(const QStringList &list)
{
    if (fTerminated)
        return;
    myList = list;
    emit OnListChanged();
}

bool TScanKeywordThread::takeSource(QString &source)
{
    {
        QMutexLocker locker(&fLock);
        fSourceReady = false;
    }
    emit sourceWanted();
    QMutexLocker locker(&fLock);
    while (!fSourceReady && !fTerminated)
        fWake.wait(&fLock);
    if (fTerminated)
        return false;
    source = std::move(fSource);
    fSource.clear();
    return true;
}

QStringList TScanKeywordThread::scan(const QString &source, THighlighterKind kind)
{
    QStringList keywords;
    QSet<QString> seen; // lower-cased names: an entry is listed once whatever its case
    TIdentifierTokens tokens(kind, source);
    while (!fSourceChanged && !fTerminated && tokens.next()) {
        const QString name = tokens.token();
        if (seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        keywords.append(QStringLiteral("<k>code</k><w>") + name + QStringLiteral("</w>"));
    }
    return keywords;
}

void TScanKeywordThread::run()
{
    while (!fTerminated) {
        {
            QMutexLocker locker(&fLock);
            while (!fScanEventSignalled && !fTerminated)
                fWake.wait(&fLock);
            fScanEventSignalled = false;
        }
        QStringList keywords;
        bool scanned = false;
        while (!fTerminated && fHighlighter != hlNone) {
            QString source;
            if (!takeSource(source))
                return;
            {
                QMutexLocker locker(&fLock);
                fScanEventSignalled = false;
            }
            fLastPercent = 0;
            ++fScanStarts;
            keywords = scan(source, THighlighterKind(int(fHighlighter)));
            scanned = true;
            if (!fSourceChanged)
                break; // otherwise the text changed under the scan: start over
        }
        if (fTerminated)
            return;
        if (!scanned)
            continue;
        fLastPercent = 100;
        std::sort(keywords.begin(), keywords.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        emit listReady(keywords);
    }
}
