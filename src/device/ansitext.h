#pragma once

#include <QList>
#include <QString>

// What a board prints with ANSI escape sequences (a MicroPython or Lua program colouring its
// output): the text in runs of one colour. Select Graphic Rendition ("ESC [ ... m") sets the
// foreground colour (30-37, 90-97, 39 and 0 back to the default) and bold (1, 22); every
// other control sequence is dropped. A sequence cut off at a piece's end waits for the next
// piece, and the colour lasts across pieces until a reset.
class TAnsiText
{
public:
    static constexpr int DefaultColour = -1;

    struct TRun {
        QString text;
        int colour = DefaultColour; // 0-7 normal, 8-15 bright
        bool bold = false;
        bool operator==(const TRun &) const = default;
    };

    QList<TRun> feed(const QString &piece);
    void reset();

private:
    void applyGraphics(const QString &parameters);

    QString fPending;
    int fColour = DefaultColour;
    bool fBold = false;
};
