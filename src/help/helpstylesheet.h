#pragma once

#include <QPalette>
#include <QString>

// The help pages' style sheet made to follow the window's palette: backgrounds and borders
// become shades between the palette's base and text as far from the base as they were from
// white, and text colours stay readable on the base, so that a page is dark in a dark window.
namespace HelpStyleSheet
{

QString forPalette(const QString &css, const QPalette &palette);

} // namespace HelpStyleSheet
