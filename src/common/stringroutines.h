#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

// Small text helpers shared by the settings, the keyword files, the checkers and the
// device operations. Positions are 1-based where a caller expects a position.

// The text between the first "<tag>" and the first "</tag>" (tag found without regard to
// case, content returned with its case), or def when either is missing; empty when the first
// "</tag>" comes before the first "<tag>".
QString TagContent(const QString &text, const QString &tag, const QString &def = QString());

// Removes every "<tag>" ... "</tag>" pair with what stands between, first pair first.
QString RemoveTag(const QString &text, const QString &tag);

// Cuts the part before the first separator off text (separator included) and returns it;
// without a separator the whole text is returned and text emptied. An empty result gives def.
QString FetchToken(QString &text, const QString &separator = QStringLiteral("|"),
                   const QString &def = QString());

// 1-based position of the last occurrence of part in text, 0 when there is none.
int LastPos(const QString &part, const QString &text);

// Replaces old by replacement without regard to case: every occurrence, or the first only.
QString ReplaceText(const QString &text, const QString &old, const QString &replacement,
                    bool all = true);

// Splits text at every separator (found without regard to case). Each separator becomes a
// line feed followed by a carriage return, so it also leaves an empty entry between the parts.
QStringList TextToList(const QString &text, const QString &separator);

QString PointToText(const QPoint &point);
// Blanks are dropped; a missing or invalid part counts as 0.
QPoint TextToPoint(const QString &text);

// Lines of a board answer or of log text: every LF becomes CR, then each CR CR pair becomes
// one CR, then the text is cut at CR. A final CR adds no empty line; empty text gives none.
QStringList SplitBoardLines(const QString &text);

// Lines of a text that ends lines with CR, LF or CR LF (each one line end).
QStringList SplitTextLines(const QString &text);
