#pragma once

#include "editor/textdocumentfile.h"

#include <QString>

// What changing a document's encoding does to its text.
enum class TConversionResult {
    Unchanged, // the text stays as it is; only the encoding changes
    Converted, // the text was replaced, its line breaks made CR LF
    Refused    // the code page cannot convert the text without losing it; nothing changes
};

// A code page that converts text byte by byte: ICU knows it and its characters are bytes
// (not the UTF-16 and UTF-32 pages). Code page 0 stands for the ANSI code page.
bool codePageConvertsText(int codePage, int ansiCodePage);

// Changing from one encoding to another with code page cp (0 for the ANSI code page):
// - to seAnsi from a Unicode encoding: the text is encoded in cp (a character cp lacks becomes
//   its best-fit look-alike, else "?") and those bytes read as an ANSI file is read, so that
//   writing the document produces the bytes of cp;
// - to seUTF8 from seAnsi: the bytes an ANSI file of the text holds are read again as cp (the
//   repair for a file that was taken as ANSI but is in another code page);
// - anything else leaves the text.
// The text is taken with its lines joined by CR LF. Refused when the code page is not one that
// converts text, or when the bytes would not read back as they are.
TConversionResult convertEncodingText(const QString &text, TSynEncoding from, TSynEncoding to,
                                      int codePage, int ansiCodePage, QString &converted);
