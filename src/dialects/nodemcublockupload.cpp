#include "nodemcublockupload.h"

#include "device/serialcommunication.h"

namespace
{

// The board's sum of a block: its bytes added up (at most 255 * 255, no overflow).
int blockSum(const QByteArray &block)
{
    int sum = 0;
    for (const char c : block)
        sum += static_cast<unsigned char>(c);
    return sum;
}

} // namespace

QString TNodeMcuBlockUpload::probeCommand()
{
    // A build whose uart.on lacks run_input 0 refuses it (or has no uart.on): pcall tells.
    return QStringLiteral("print(pcall(uart.on,\"data\",1,function() end,0) and "
                          "\"zarvex-\"..\"uart-raw\" or \"zarvex-\"..\"uart-lines\") "
                          "uart.on(\"data\")");
}

QStringList TNodeMcuBlockUpload::setupCommands(const QString &temporaryLiteral, qint64 size)
{
    const QString block = QString::number(blockBytes);
    // The writer acknowledges each block with "+" and its sum ("!" when the file refused the
    // write); the last block is counted as the bytes left, and after it the prompt takes the
    // line again. No error is raised inside the callback: the sender reads the outcome.
    return {
        QStringLiteral("_zr=%1 file.remove(%2) assert(file.open(%2,\"w+\"),\"cannot open\")")
            .arg(size)
            .arg(temporaryLiteral),
        QStringLiteral("_zu=function(d) local s,w=0,file.write(d) for i=1,#d do s=s+d:byte(i) "
                       "end _zr=_zr-#d if _zr<=0 then file.close() uart.on(\"data\") elseif "
                       "_zr<%1 then uart.on(\"data\",_zr,_zu,0) end uart.write(0,(w and \"+\" "
                       "or \"!\")..s..\"\\n\") end")
            .arg(block),
        // A sender that is gone (a program ended, a cable pulled) would leave the line with the
        // writer for good: without progress for a few seconds the board takes it back, closes
        // and removes the temporary file.
        QStringLiteral("_zp=-1 _zt=tmr.create() _zt:alarm(%1,tmr.ALARM_AUTO,function(t) if "
                       "(_zr or 0)<=0 then t:unregister() elseif _zp==_zr then t:unregister() "
                       "uart.on(\"data\") file.close() file.remove(%2) _zr=0 else _zp=_zr end "
                       "end)")
            .arg(stalledMs)
            .arg(temporaryLiteral),
        QStringLiteral("uart.on(\"data\",math.min(%1,_zr),_zu,0)").arg(block),
    };
}

TNodeMcuBlockUpload::TNodeMcuBlockUpload(const QByteArray &bytes, TSerialCommunication &link,
                                         std::function<void(qint64)> progress)
    : fBytes(bytes), fLink(link), fProgress(std::move(progress))
{
}

int TNodeMcuBlockUpload::blockCount() const
{
    return static_cast<int>((fBytes.size() + blockBytes - 1) / blockBytes);
}

QByteArray TNodeMcuBlockUpload::firstBytes()
{
    QByteArray bytes;
    for (int i = 0; i < blocksInFlight; ++i)
        bytes += nextBlock();
    return bytes;
}

QByteArray TNodeMcuBlockUpload::nextBlock()
{
    const QByteArray block = fBytes.mid(fSent, blockBytes);
    fSent += block.size();
    return block;
}

bool TNodeMcuBlockUpload::complete(const QByteArray &raw)
{
    for (;;) {
        const qsizetype end = raw.indexOf('\n', fScanned);
        if (end < 0)
            return false;
        const QByteArray line = raw.mid(fScanned, end - fScanned).trimmed();
        fScanned = end + 1;
        if (line.isEmpty() || (line.at(0) != '+' && line.at(0) != '!'))
            continue; // not an acknowledgement: the board's own chatter
        const QByteArray block = fBytes.mid(qsizetype(fAcknowledged) * blockBytes, blockBytes);
        bool number = false;
        const int sum = line.mid(1).toInt(&number);
        if (fFailure.isEmpty()) {
            if (line.at(0) == '!')
                fFailure = QStringLiteral("the board cannot write block %1 of %2 (is its file "
                                          "system full?)")
                               .arg(fAcknowledged + 1)
                               .arg(blockCount());
            else if (!number || sum != blockSum(block))
                fFailure = QStringLiteral("block %1 of %2 arrived changed")
                               .arg(fAcknowledged + 1)
                               .arg(blockCount());
        }
        ++fAcknowledged;
        if (fProgress)
            fProgress(qMin<qint64>(qint64(fAcknowledged) * blockBytes, fBytes.size()));
        // Whatever went wrong, the board still counts the bytes it was promised: it gets them
        // all, so that none of them reaches its prompt.
        if (fSent < fBytes.size())
            fLink.Write(nextBlock());
        if (fAcknowledged >= blockCount())
            return true;
    }
}
