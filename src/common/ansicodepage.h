#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The system's 8-bit code page (Windows code page numbers; 65001 is UTF-8), through ICU.
// Characters the page lacks become their best-fit look-alike, else "?".
class TAnsiCodePage
{
public:
    explicit TAnsiCodePage(int codePage);
    ~TAnsiCodePage();
    TAnsiCodePage(const TAnsiCodePage &) = delete;
    TAnsiCodePage &operator=(const TAnsiCodePage &) = delete;

    int codePage() const { return fCodePage; }
    // False when ICU knows no such page; the converter then falls back to 1252.
    bool isValid() const { return fValid; }
    // The fewest bytes one character takes: 2 and more for the UTF-16 and UTF-32 pages.
    int minCharSize() const;

    QByteArray encode(const QString &text) const;
    // Decodes a stream piece by piece: a multi-byte character cut between two pieces is
    // completed by the next one.
    QString decodeChunk(const QByteArray &bytes);
    // Decodes a whole text: a character cut by its end becomes the substitute character
    // instead of waiting for more.
    QString decode(const QByteArray &bytes);

private:
    QString convert(const QByteArray &bytes, bool flush);

    struct Converter;
    std::unique_ptr<Converter> fEncoder;
    std::unique_ptr<Converter> fDecoder;
    int fCodePage;
    bool fValid = true;
};

// The desktop's own code page: the character set the locale names (LC_ALL, LC_CTYPE, LANG, the
// first one set), so UTF-8 gives 65001. 1252 when the locale names none or one without a
// Windows number.
int localeAnsiCodePage();
// The same for a given locale name such as "de_DE.UTF-8" or "ru_RU.CP1251".
int codePageOfLocale(const QByteArray &locale);
