#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Files whose bytes a transfer is tempted to change (byte-order marks, every byte value, a
// lone CR, a cut UTF-8 sequence, a NUL), as (what they are, their bytes). Each must reach the
// board and come back exactly as it is.
QList<QPair<const char *, QByteArray>> exactBytesFiles();
