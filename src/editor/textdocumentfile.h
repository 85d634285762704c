#pragma once

#include <QString>

// How a document's text is stored in its file.
enum TSynEncoding { seUTF8 = 0, seUTF16LE = 1, seUTF16BE = 2, seAnsi = 3 };

// A document's text together with the way its file stores it.
struct TTextFileContent {
    // The text as read, line breaks included as they were in the file.
    QString text;
    TSynEncoding encoding = seUTF8;
    // The file has, and is written with, the encoding's byte-order mark (never for seAnsi).
    bool withBom = false;
    // The remembered line-break style: "\r\n", "\n", "\r" or U+2028.
    QString lineBreak = QStringLiteral("\r\n");
    // The text read ends with a line break. Writing does not look at it: the text carries its
    // own final break.
    bool finalLineBreak = true;
};

// The encoding and byte-order mark of a file's bytes: UTF-8 only when the whole file is
// well-formed UTF-8 with at least one multi-byte sequence (or starts with its mark).
void detectTextEncoding(const QByteArray &bytes, TSynEncoding &encoding, bool &withBom);

// The line-break style of a text: U+2028 if it holds one; else CR when it has CR but no LF;
// else LF when it has LF but no CR; else CR LF (also for a text without any break).
QString lineBreakStyle(const QString &text);

// The text of bytes in the given encoding; a leading mark of that encoding is skipped.
QString decodeText(const QByteArray &bytes, TSynEncoding encoding, int ansiCodePage);
// The bytes of text in the given encoding, the encoding's mark first when withBom is set.
QByteArray encodeText(const QString &text, TSynEncoding encoding, bool withBom, int ansiCodePage);

// Reads a file: detects its encoding, decodes it (seAnsi through the ANSI code page) and tells
// its line-break style. False with the reason in error when the file cannot be read. A file that
// would not be saved back byte for byte is read all the same, with a warning that says so.
bool readTextFile(const QString &path, int ansiCodePage, TTextFileContent &out, QString *error);
// The content readTextFile gives for bytes.
TTextFileContent decodeTextFileContent(const QByteArray &bytes, int ansiCodePage);
// The bytes writeTextFile writes for content.
QByteArray textFileBytes(const TTextFileContent &content, int ansiCodePage);
// The warning for a file whose bytes the editor cannot save back unchanged (a byte that the
// encoding cannot hold, a lone surrogate, an odd UTF-16 length), naming the file and what saving
// it would change; empty when saving it unedited writes the bytes that were read.
QString savingLossWarning(const QString &path, const QByteArray &bytes,
                          const TTextFileContent &content, int ansiCodePage);

// Writes content in its encoding, mark and line-break style through a QSaveFile: every break
// (CR LF, LF, CR, U+2028) becomes content.lineBreak, except that a text whose own style already
// is content.lineBreak, and that style is not U+2028, is written with its breaks as they are (so
// a file with mixed CR and LF breaks, or a binary file, keeps its bytes). False with the reason
// in error when the file cannot be written.
bool writeTextFile(const QString &path, int ansiCodePage, const TTextFileContent &content,
                   QString *error);

// "UTF8", "UTF16LE", "UTF16BE" or "ANSI".
QString encodingName(TSynEncoding encoding);
