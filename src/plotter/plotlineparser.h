#pragma once

#include "plotline.h"

#include <QStringView>
#include <optional>

// Reads a line the board printed as numbers to plot. The forms, tried in order:
//   a Python tuple             (21.5, 1006.2)
//   name:value pairs           t:21.5 p:1006.2      (blanks, tabs or commas between pairs)
//   bare numbers               21.5,1006.2  21.5 1006.2  21.5<tab>1006.2
// A firmware's prompt before the numbers ("> " or ">>> ") is left out: a program's first
// line after the prompt comes after it on the same line. Anything else (text, "12abc", an
// empty line) is no plot line. So is a line longer than
// MaxLineLength characters or with more than MaxValues numbers: a board that floods the line
// must not cost the window more than a glance per line.
class TPlotLineParser
{
public:
    static constexpr qsizetype MaxLineLength = 4096;
    static constexpr qsizetype MaxValues = 32;

    static std::optional<TPlotLine> parse(QStringView line);
};
