#pragma once

#include <QPalette>
#include <QString>

// The help pages' style sheet made to follow the window's palette: backgrounds and borders
// keep their distance from the page, now the palette's base (lighter on a dark base), and text
// colours stay readable on the base, so that a page is dark in a dark window.
namespace HelpStyleSheet
{

QString forPalette(const QString &css, const QPalette &palette);

} // namespace HelpStyleSheet
