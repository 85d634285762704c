// The text codecs: detection, decoding and encoding of any bytes in several code pages. A file
// opened and saved unedited is written back byte for byte, or the user is told when it opens.

#include "common/textfilecodec.h"
#include "editor/textdocumentfile.h"
#include "fuzzinput.h"

namespace
{

constexpr int codePages[] = {1252, 1251, 1250, 874, 932, 936, 65001};

bool isSingleBytePage(int codePage)
{
    return codePage != 932 && codePage != 936 && codePage != 65001;
}

bool hasLoneSurrogate(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) != text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the code page, the rest is the file.
    const int codePage = codePages[data[0] % std::size(codePages)];
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);

    const TTextFileContent content = decodeTextFileContent(bytes, codePage);
    const QString warning = savingLossWarning(QStringLiteral("f"), bytes, content, codePage);
    // Saved unedited, the text as the editor holds it gives the bytes read, or a warning said
    // that it would not.
    TTextFileContent kept = content;
    kept.text = QString::fromUtf8(content.text.toUtf8());
    FUZZ_CHECK(warning.isEmpty() == (textFileBytes(kept, codePage) == bytes));
    // UTF-8 is only decided for a file that is UTF-8 throughout, and 8-bit pages keep every
    // byte: neither needs a warning (unless line separators stand beside other breaks).
    const bool separatorStyle = content.lineBreak == QString(QChar(0x2028));
    if (!separatorStyle &&
        ((content.encoding == seUTF8 && !content.withBom) ||
         (content.encoding == seAnsi && isSingleBytePage(codePage))))
        FUZZ_CHECK(warning.isEmpty());

    // Command lists and board texts: what the codec writes reads back as the text.
    for (const TUnmarkedText unmarked : {TUnmarkedText::Ansi, TUnmarkedText::Utf8IfWellFormed}) {
        const QString text = decodeTextFile(bytes, codePage, unmarked);
        if (!hasLoneSurrogate(text))
            FUZZ_CHECK(decodeTextFile(encodeTextFile(text, codePage), codePage) == text);
    }
    return 0;
}
