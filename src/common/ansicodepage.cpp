/*
 * Wraps a pair of ICU converters in TAnsiCodePage, both opened from a Windows code page number
 * through openPage: one turns QString text into the page's bytes and the other turns bytes back
 * into text. When ICU cannot open the requested page, the constructor falls back to page 1252 and
 * marks the object invalid, so encode and decode still get a converter for an unknown number.
 * decodeChunk keeps the decoder's state from one call to the next, so a character cut across two
 * pieces is finished by the next piece. decode resets that state first and flushes at the end.
 * codePageOfLocale maps a POSIX locale name to a page number, and localeAnsiCodePage applies it to
 * the first locale variable that is set.
 */
#include "ansicodepage.h"

#include <QtGlobal>
#include <unicode/ucnv.h>
#include <vector>

// Owns one ICU converter handle and closes it on destruction. A null handle left by a failed open
// is skipped.
struct TAnsiCodePage::Converter {
    UConverter *handle = nullptr;
    ~Converter()
    {
        if (handle)
            ucnv_close(handle);
    }
};

namespace
{

// Names are tried in order: the UTF-8 name for 65001, ISO-8859-n for 28591 to 28605 (28593 gives
// ISO-8859-3), otherwise windows-N. If ICU rejects that name, ibm-N is tried. Returns null when
// both fail. Fallback is switched on, so a character the page lacks maps to a best-fit look-alike.
UConverter *openPage(int codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    QByteArray name = "windows-" + QByteArray::number(codePage);
    if (codePage == 65001)
        name = "UTF-8";
    else if (codePage > 28590 && codePage <= 28605)
        name = "ISO-8859-" + QByteArray::number(codePage - 28590);
    UConverter *converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        // The status must be cleared before the retry, because an ICU call does nothing when
        // handed a status that already reports failure.
        status = U_ZERO_ERROR;
        const QByteArray ibm = "ibm-" + QByteArray::number(codePage);
        converter = ucnv_open(ibm.constData(), &status);
    }
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setFallback(converter, true);
    return converter;
}

} // namespace

// fCodePage keeps the requested number only when it opens; otherwise it becomes 1252 and fValid
// becomes false. The decoder is opened from the final number, so both directions use the same
// page.
TAnsiCodePage::TAnsiCodePage(int codePage)
    : fEncoder(std::make_unique<Converter>()), fDecoder(std::make_unique<Converter>()),
      fCodePage(codePage)
{
    fEncoder->handle = openPage(codePage);
    if (!fEncoder->handle) {
        fValid = false;
        fCodePage = 1252;
        fEncoder->handle = openPage(fCodePage);
    }
    fDecoder->handle = openPage(fCodePage);
    UErrorCode status = U_ZERO_ERROR;
    // The substitute for a character with no best-fit mapping is set on the encoder only, and the
    // status of this call is not checked.
    ucnv_setSubstChars(fEncoder->handle, "?", 1, &status);
}

TAnsiCodePage::~TAnsiCodePage() = default;

int TAnsiCodePage::minCharSize() const
{
    return ucnv_getMinCharSize(fEncoder->handle);
}

// The encoder is reset first, so state left by an earlier call cannot shift the result.
// ucnv_fromUChars fills a buffer sized by ICU's worst case for text.size() UTF-16 units at the
// page's widest character, and the array is then cut to the length written. On an ICU failure the
// text is returned as Latin-1 instead.
QByteArray TAnsiCodePage::encode(const QString &text) const
{
    if (text.isEmpty())
        return QByteArray();
    ucnv_resetFromUnicode(fEncoder->handle);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    QByteArray out(
        UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(fEncoder->handle)),
        Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(fEncoder->handle, out.data(), out.size(), source,
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return text.toLatin1();
    out.truncate(length);
    return out;
}

QString TAnsiCodePage::decodeChunk(const QByteArray &bytes)
{
    return convert(bytes, false);
}

QString TAnsiCodePage::decode(const QByteArray &bytes)
{
    ucnv_resetToUnicode(fDecoder->handle);
    return convert(bytes, true);
}

// Both decoders end here. The output has room for two UTF-16 units per input byte plus four; for
// example, 10 bytes give room for 24 units. With flush false, the bytes of an unfinished character
// stay in the converter for the next call. With flush true, they are ended with the substitute. On
// failure the converter is reset so the next piece starts clean, and the bytes are read as
// Latin-1.
QString TAnsiCodePage::convert(const QByteArray &bytes, bool flush)
{
    if (bytes.isEmpty() && !flush)
        return QString();
    std::vector<UChar> target(static_cast<size_t>(bytes.size()) * 2 + 4);
    UChar *out = target.data();
    const char *in = bytes.constData();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(fDecoder->handle, &out, target.data() + target.size(), &in,
                   bytes.constData() + bytes.size(), nullptr, flush, &status);
    if (U_FAILURE(status)) {
        ucnv_resetToUnicode(fDecoder->handle);
        return QString::fromLatin1(bytes);
    }
    return QString(reinterpret_cast<const QChar *>(target.data()),
                   static_cast<qsizetype>(out - target.data()));
}

// Only the code set after the dot is read; any @modifier is cut, the rest is lowercased, and
// hyphens and underscores are dropped. So "ru_RU.CP1251" gives "cp1251" and then 1251, and
// "de_DE.UTF-8" gives "utf8" and 65001. A number is accepted only if TAnsiCodePage can open it;
// anything else gives 1252.
int codePageOfLocale(const QByteArray &locale)
{
    constexpr int fallback = 1252;
    // language_TERRITORY.CODESET@modifier
    const qsizetype dot = locale.indexOf('.');
    if (dot < 0)
        return fallback;
    QByteArray codeSet = locale.mid(dot + 1);
    const qsizetype at = codeSet.indexOf('@');
    if (at >= 0)
        codeSet.truncate(at);
    codeSet = codeSet.toLower().replace("-", "").replace("_", "");
    if (codeSet == "utf8")
        return 65001;
    // "windows1250" and "cp1250" both give 1250. A number ICU cannot open falls through to the
    // checks below.
    for (const QByteArray prefix : {QByteArray("windows"), QByteArray("cp")}) {
        if (!codeSet.startsWith(prefix))
            continue;
        bool ok = false;
        const int number = codeSet.mid(prefix.size()).toInt(&ok);
        if (ok && number > 0 && TAnsiCodePage(number).isValid())
            return number;
    }
    // ISO 8859 parts have Windows numbers of their own: 28591 for part 1 and so on.
    if (codeSet.startsWith("iso8859")) {
        bool ok = false;
        // mid(7) skips "iso8859", so "ISO-8859-5" becomes "iso88595", which gives part 5 and page
        // 28595.
        const int part = codeSet.mid(7).toInt(&ok);
        if (ok && part >= 1 && part <= 15 && TAnsiCodePage(28590 + part).isValid())
            return 28590 + part;
    }
    return fallback;
}

int localeAnsiCodePage()
{
    // The first variable that is set decides, even when it names no code set. So LC_ALL=C gives
    // 1252 without LANG being looked at.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return codePageOfLocale(value);
    }
    return codePageOfLocale(QByteArray());
}
