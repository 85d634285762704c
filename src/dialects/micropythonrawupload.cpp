/*
 * Holds both halves of a paced binary upload. program builds the board-side script, which first
 * prints blocksAhead acknowledgements. An object built on the file's bytes then answers those
 * acknowledgements with blocks. nextBlocks counts every acknowledgement in the output it is given,
 * so the caller must pass all the output collected so far, not only the newest part.
 */
#include "micropythonrawupload.h"

QString TMicroPythonRawUpload::program(const QString &temporaryLiteral, qint64 size)
{
    // k blocks read, g granted; after a failed write the granted blocks not yet read are
    // still on the way.
    return QStringLiteral("import sys,micropython\n"
                          "f=open(%1,'wb')\n"
                          "r=sys.stdin.buffer.read\n"
                          "w=sys.stdout.write\n"
                          "n=%2\n"
                          "B=%3\n"
                          "k=0\n"
                          "g=%4\n"
                          "micropython.kbd_intr(-1)\n"
                          "try:\n"
                          " w('\\x06'*g)\n"
                          " while k*B<n:\n"
                          "  if r(1)!=b'\\x02':raise OSError('the upload stopped')\n"
                          "  b=r(min(B,n-k*B))\n"
                          "  k+=1\n"
                          "  try:f.write(b)\n"
                          "  except:\n"
                          "   for j in range(k,min(g,(n+B-1)//B)):r(1+min(B,n-j*B))\n"
                          "   raise\n"
                          "  g+=1\n"
                          "  w('\\x06')\n"
                          "finally:\n"
                          " micropython.kbd_intr(3)")
        .arg(temporaryLiteral)
        .arg(size)
        .arg(blockBytes)
        .arg(blocksAhead);
}

TMicroPythonRawUpload::TMicroPythonRawUpload(const QByteArray &bytes) : fBytes(bytes) {}

QByteArray TMicroPythonRawUpload::nextBlocks(const QByteArray &output)
{
    // The count covers the whole output, and fAnswered records how many acknowledgements have
    // already had a block. The difference between the two is what is sent now.
    const qsizetype acknowledged = output.count(acknowledgement);
    QByteArray blocks;
    // Sending stops at the end of the file: acknowledgements that come after the last block go
    // unanswered.
    for (; fAnswered < acknowledged && fSent < fBytes.size(); ++fAnswered) {
        const QByteArray block = fBytes.mid(fSent, blockBytes);
        blocks += blockStart + block;
        fSent += block.size();
    }
    return blocks;
}

qint64 TMicroPythonRawUpload::lineBytes(qint64 size)
{
    // Each block adds one start byte. For example, 300 bytes make three blocks and 303 bytes on
    // the line, while a size of 0 gives 0.
    return size + (size + blockBytes - 1) / blockBytes;
}
