// The string routines on any text, tag and separator.

#include "common/stringroutines.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Text, tag and separator, cut at NUL bytes.
    const QList<QByteArray> parts = fuzzParts(fuzzBytes(data, size), '\0', 3);
    // Missing parts come through as empty strings, since all three are read without a size check.
    const QString text = QString::fromUtf8(parts[0]);
    const QString tag = QString::fromUtf8(parts[1]);
    const QString separator = QString::fromUtf8(parts[2]);

    // A default that a found result can be told apart from, since TagContent returns it when there
    // is no content.
    const QString none = QStringLiteral("\x01none");
    const QString content = TagContent(text, tag, none);
    FUZZ_CHECK(content == none || text.contains(content));
    FUZZ_CHECK(RemoveTag(text, tag).size() <= text.size());

    if (!separator.isEmpty()) {
        QString rest = text;
        const QString token = FetchToken(rest, separator, none);
        if (text.contains(separator))
            FUZZ_CHECK((token == none ? QString() : token) + separator + rest == text);
        else
            FUZZ_CHECK(rest.isEmpty());
        // These results go unchecked; the calls only have to return.
        TextToList(text, separator);
        ReplaceText(text, separator, tag);
        ReplaceText(text, separator, tag, false);
    }
    const int last = LastPos(tag, text);
    // LastPos must stay within 0 to the text length, whether or not the tag is found.
    FUZZ_CHECK(last >= 0 && last <= text.size());

    const QPoint point = TextToPoint(text);
    // Parsing a point that PointToText wrote must give back the same point.
    FUZZ_CHECK(TextToPoint(PointToText(point)) == point);
    for (const QString &line : SplitBoardLines(text))
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    for (const QString &line : SplitTextLines(text))
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    return 0;
}
