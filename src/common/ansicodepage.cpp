#include "ansicodepage.h"

#include <unicode/ucnv.h>
#include <vector>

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

UConverter *openPage(int codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name =
        codePage == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(codePage);
    UConverter *converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status)) {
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
    ucnv_setSubstChars(fEncoder->handle, "?", 1, &status);
}

TAnsiCodePage::~TAnsiCodePage() = default;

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
