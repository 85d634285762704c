/*
 * Builds the byte-exact file contents: fixed byte strings, plus two that hold all 256 byte values,
 * once ascending and once descending. Strings that contain NUL bytes are given explicit lengths,
 * because a plain literal would end at its first NUL.
 */
#include "exactbytesfiles.h"

#include <algorithm>

QList<QPair<const char *, QByteArray>> exactBytesFiles()
{
    QByteArray ascending;
    for (int i = 0; i < 256; ++i)
        ascending += char(i);
    QByteArray descending(ascending);
    std::reverse(descending.begin(), descending.end());
    return {
        {"UTF-8 mark, CR LF", QByteArray("\xEF\xBB\xBFprint(1)\r\nprint(2)\r\n")},
        {"UTF-8 mark, LF", QByteArray("\xEF\xBB\xBFx = 1\n")},
        {"UTF-16 LE mark", QByteArray("\xFF\xFEprint(1)\n")},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0p\0r\0i\0n\0t\0\n", 14)},
        {"every byte ascending", ascending},
        {"every byte descending", descending},
        {"a lone CR", QByteArray("first\rsecond\n")},
        {"a cut UTF-8 sequence", QByteArray("smile \xF0\x9F\x98\n")},
        {"a cut UTF-8 sequence at the end", QByteArray("abc\xF0\x9F\x98")},
        {"a NUL", QByteArray("a\0b\n", 4)},
    };
}
