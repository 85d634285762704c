#include "textdocumentfile.h"

#include "common/ansicodepage.h"
#include "platform/messages.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace
{

const QByteArray utf8Mark("\xEF\xBB\xBF");
const QByteArray utf16LEMark("\xFF\xFE");
const QByteArray utf16BEMark("\xFE\xFF");
constexpr char16_t lineSeparator = 0x2028;

// Number of continuation bytes after a lead byte, and the range allowed for the first of them;
// -1 when the byte cannot start a well-formed sequence.
int utf8Continuations(uchar lead, uchar &low, uchar &high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead == 0xE0) {
        low = 0xA0;
        return 2;
    }
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        return 2;
    if (lead == 0xED) {
        high = 0x9F;
        return 2;
    }
    if (lead == 0xF0) {
        low = 0x90;
        return 3;
    }
    if (lead >= 0xF1 && lead <= 0xF3)
        return 3;
    if (lead == 0xF4) {
        high = 0x8F;
        return 3;
    }
    return -1;
}

bool isContinuation(uchar byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// True when bytes are well-formed UTF-8 throughout and hold at least one multi-byte sequence.
bool isUtf8Text(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    bool multiByte = false;
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<uchar>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        uchar low = 0;
        uchar high = 0;
        const int count = utf8Continuations(lead, low, high);
        if (count < 0 || i + count >= size)
            return false; // cannot start a sequence, or cut off by the end
        const auto first = static_cast<uchar>(bytes[i + 1]);
        if (first < low || first > high)
            return false;
        for (int k = 2; k <= count; ++k) {
            if (!isContinuation(static_cast<uchar>(bytes[i + k])))
                return false;
        }
        multiByte = true;
        i += count + 1;
    }
    return multiByte;
}

bool isBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == lineSeparator;
}

QString replaceBreaks(const QString &text, const QString &lineBreak)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isBreak(c)) {
            out.append(QChar(c));
            continue;
        }
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        out.append(lineBreak);
    }
    return out;
}

// A single-byte code page as a table, so that every byte reads and writes back unchanged; a byte
// the page leaves undefined stands for the character of the same number (0x81 is U+0081).
// Empty for multi-byte pages.
std::vector<char16_t> makeSingleByteTable(int ansiCodePage)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    TAnsiCodePage page(ansiCodePage);
    const QString decoded = page.decodeChunk(all);
    if (decoded.size() != 256)
        return {};
    std::vector<char16_t> table(256);
    for (int b = 0; b < 256; ++b) {
        const char16_t c = decoded.at(b).unicode();
        const bool undefined = c == 0xFFFD || (c == 0x1A && b != 0x1A) || QChar::isSurrogate(c);
        table[b] = undefined ? static_cast<char16_t>(b) : c;
    }
    return table;
}

// The table of a page is made once per thread: opening an ICU converter for every file read
// and written costs more than the conversion of a small file.
const std::vector<char16_t> &singleByteTable(int ansiCodePage)
{
    thread_local std::map<int, std::vector<char16_t>> tables;
    const auto known = tables.find(ansiCodePage);
    if (known != tables.end())
        return known->second;
    return tables.emplace(ansiCodePage, makeSingleByteTable(ansiCodePage)).first->second;
}

QString decodeAnsi(QByteArrayView bytes, int ansiCodePage)
{
    const std::vector<char16_t> &table = singleByteTable(ansiCodePage);
    if (table.empty()) {
        TAnsiCodePage page(ansiCodePage);
        return page.decode(bytes.toByteArray());
    }
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *target = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        target[i] = QChar(table[static_cast<uchar>(bytes[i])]);
    return out;
}

QByteArray encodeAnsi(const QString &text, int ansiCodePage)
{
    const std::vector<char16_t> &table = singleByteTable(ansiCodePage);
    if (table.empty())
        return TAnsiCodePage(ansiCodePage).encode(text);
    std::optional<TAnsiCodePage> page; // opened for the first character the page lacks
    std::vector<int16_t> inverse(0x10000, -1);
    for (int b = 0; b < 256; ++b) {
        if (inverse[table[b]] < 0)
            inverse[table[b]] = static_cast<int16_t>(b);
    }
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const int16_t byte = inverse[text.at(i).unicode()];
        if (byte >= 0) {
            out.append(static_cast<char>(byte));
            ++i;
            continue;
        }
        // Characters the page lacks go to the converter for its best fit or default character.
        qsizetype end = i + 1;
        while (end < size && inverse[text.at(end).unicode()] < 0)
            ++end;
        if (!page)
            page.emplace(ansiCodePage);
        out.append(page->encode(text.mid(i, end - i)));
        i = end;
    }
    return out;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype count = bytes.size() / 2;
    QString out(count, Qt::Uninitialized);
    QChar *target = out.data();
    const auto *source = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = bigEndian ? qFromBigEndian<quint16>(source + 2 * i)
                                        : qFromLittleEndian<quint16>(source + 2 * i);
        target[i] = QChar(unit);
    }
    return out;
}

QByteArray encodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    auto *target = reinterpret_cast<uchar *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint16 unit = text.at(i).unicode();
        if (bigEndian)
            qToBigEndian<quint16>(unit, target + 2 * i);
        else
            qToLittleEndian<quint16>(unit, target + 2 * i);
    }
    return out;
}

} // namespace

void detectTextEncoding(const QByteArray &bytes, TSynEncoding &encoding, bool &withBom)
{
    withBom = false;
    if (bytes.startsWith(utf8Mark)) {
        encoding = seUTF8;
        withBom = true;
        return;
    }
    // Only a file that is UTF-8 to its end: a later stray byte would not survive saving.
    if (isUtf8Text(bytes)) {
        encoding = seUTF8;
        return;
    }
    if (bytes.startsWith(utf16LEMark)) {
        encoding = seUTF16LE;
        withBom = true;
        return;
    }
    if (bytes.startsWith(utf16BEMark)) {
        encoding = seUTF16BE;
        withBom = true;
        return;
    }
    encoding = seAnsi;
}

QString lineBreakStyle(const QString &text)
{
    bool cr = false;
    bool lf = false;
    for (const QChar c : text) {
        if (c == QChar(lineSeparator))
            return QString(QChar(lineSeparator));
        if (c == u'\r')
            cr = true;
        else if (c == u'\n')
            lf = true;
    }
    if (cr && !lf)
        return QStringLiteral("\r");
    if (lf && !cr)
        return QStringLiteral("\n");
    return QStringLiteral("\r\n");
}

QString decodeText(const QByteArray &bytes, TSynEncoding encoding, int ansiCodePage)
{
    QByteArrayView view(bytes);
    switch (encoding) {
    case seUTF8:
        if (view.startsWith(utf8Mark))
            view = view.sliced(utf8Mark.size());
        return QString::fromUtf8(view);
    case seUTF16LE:
        if (view.startsWith(utf16LEMark))
            view = view.sliced(utf16LEMark.size());
        return decodeUtf16(view, false);
    case seUTF16BE:
        if (view.startsWith(utf16BEMark))
            view = view.sliced(utf16BEMark.size());
        return decodeUtf16(view, true);
    case seAnsi:
        break;
    }
    return decodeAnsi(view, ansiCodePage);
}

QByteArray encodeText(const QString &text, TSynEncoding encoding, bool withBom, int ansiCodePage)
{
    switch (encoding) {
    case seUTF8:
        return withBom ? utf8Mark + text.toUtf8() : text.toUtf8();
    case seUTF16LE:
        return withBom ? utf16LEMark + encodeUtf16(text, false) : encodeUtf16(text, false);
    case seUTF16BE:
        return withBom ? utf16BEMark + encodeUtf16(text, true) : encodeUtf16(text, true);
    case seAnsi:
        break;
    }
    return encodeAnsi(text, ansiCodePage);
}

bool readTextFile(const QString &path, int ansiCodePage, TTextFileContent &out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    out = decodeTextFileContent(bytes, ansiCodePage);
    const QString loss = savingLossWarning(path, bytes, out, ansiCodePage);
    if (!loss.isEmpty())
        MyMessageDlg(loss, TMsgDlgType::Warning, TMsgDlgButtons::OK);
    return true;
}

TTextFileContent decodeTextFileContent(const QByteArray &bytes, int ansiCodePage)
{
    TTextFileContent content;
    detectTextEncoding(bytes, content.encoding, content.withBom);
    // Where the system's page is UTF-8, a plain ASCII file is UTF-8, as a new text is: what is
    // typed into it is saved as UTF-8, not byte for byte through the ANSI table.
    if (content.encoding == seAnsi && ansiCodePage == 65001 &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        content.encoding = seUTF8;
    content.text = decodeText(bytes, content.encoding, ansiCodePage);
    content.lineBreak = lineBreakStyle(content.text);
    content.finalLineBreak = !content.text.isEmpty() && isBreak(content.text.back().unicode());
    return content;
}

QByteArray textFileBytes(const TTextFileContent &content, int ansiCodePage)
{
    // Breaks in CR and LF styles are left alone while the text keeps its style: a file with
    // mixed breaks (or a binary file opened as text) is written back byte for byte.
    const bool keepBreaks = lineBreakStyle(content.text) == content.lineBreak &&
                            content.lineBreak != QString(QChar(lineSeparator));
    const QString text = keepBreaks ? content.text : replaceBreaks(content.text, content.lineBreak);
    const bool mark = content.withBom && content.encoding != seAnsi;
    return encodeText(text, content.encoding, mark, ansiCodePage);
}

QString savingLossWarning(const QString &path, const QByteArray &bytes,
                          const TTextFileContent &content, int ansiCodePage)
{
    // The editor keeps its text as UTF-8: what cannot pass through it (a lone surrogate of a
    // UTF-16 file) is lost there already.
    TTextFileContent kept = content;
    kept.text = QString::fromUtf8(content.text.toUtf8());
    const QByteArray saved = textFileBytes(kept, ansiCodePage);
    if (saved == bytes)
        return QString();
    const QString encoding = content.encoding == seAnsi
                                 ? QStringLiteral("code page %1").arg(ansiCodePage)
                                 : encodingName(content.encoding);
    qsizetype first = 0;
    while (first < saved.size() && first < bytes.size() && saved[first] == bytes[first])
        ++first;
    const bool oddUtf16 = (content.encoding == seUTF16LE || content.encoding == seUTF16BE) &&
                          bytes.size() % 2 == 1 && first == bytes.size() - 1;
    const QString change =
        oddUtf16 ? QStringLiteral("its last byte, left over from the pairs of bytes, is dropped")
                 : QStringLiteral("the file changes from byte %1 on").arg(first);
    return QStringLiteral("The file \"%1\" holds bytes that %2 cannot keep: when it is saved, "
                          "%3.")
        .arg(path, encoding, change);
}

bool writeTextFile(const QString &path, int ansiCodePage, const TTextFileContent &content,
                   QString *error)
{
    const QByteArray bytes = textFileBytes(content, ansiCodePage);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString encodingName(TSynEncoding encoding)
{
    switch (encoding) {
    case seUTF8:
        return QStringLiteral("UTF8");
    case seUTF16LE:
        return QStringLiteral("UTF16LE");
    case seUTF16BE:
        return QStringLiteral("UTF16BE");
    case seAnsi:
        return QStringLiteral("ANSI");
    }
    return QString();
}
