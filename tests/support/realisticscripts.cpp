/*
 * Builds valid Lua and Python scripts of a requested number of lines, for tests that need source
 * like real board projects. The Lua script is a two-line header followed by generatedLuaBlock
 * blocks. The Python script comes from repeatBlock, with an import header and a template that
 * defines a class and a helper per number. Both stop before a block would pass the requested
 * count, so the result has at most that many lines unless the header alone is longer.
 */
#include "realisticscripts.h"

#include "generatedluasource.h"

#include <QString>

namespace
{

// Repeats a block with its number filled in ("%1") until the text has the lines asked for.
QByteArray repeatBlock(const QString &head, const QString &block, int lines)
{
    // Lines are counted as newlines. The Python header has 4 and its block 25, so asking for 54
    // lines gives the header plus two blocks (4+25+25).
    const int blockLines = int(block.count(QLatin1Char('\n')));
    QString text = head;
    int count = int(head.count(QLatin1Char('\n')));
    for (int n = 1; count + blockLines <= lines; ++n, count += blockLines)
        text += QString(block).replace(QStringLiteral("%1"), QString::number(n));
    return text.toUtf8();
}

} // namespace

QByteArray realisticLuaScript(int lines)
{
    // The header's two newlines are why the count starts at 2.
    QByteArray text = "-- Sensors and timers of the greenhouse board\n\n";
    int count = 2;
    // Each block's lines are counted before it is added, and the function returns as soon as the
    // next block would pass the limit, so the loop needs no end condition.
    for (int n = 1;; ++n) {
        const QByteArray block = generatedLuaBlock(n);
        count += int(block.count('\n'));
        if (count > lines)
            return text;
        text += block;
    }
}

QByteArray realisticPythonScript(int lines)
{
    return repeatBlock(
        QStringLiteral("# Sensors of the greenhouse board\n"
                       "import time\n"
                       "from machine import Pin, I2C\n\n"),
        QStringLiteral("# Block %1: a sensor and its helpers\n"
                       "class Sensor%1:\n"
                       "    \"\"\"Reads sensor %1 on its pin.\"\"\"\n"
                       "\n"
                       "    def __init__(self, pin=%1 % 16):\n"
                       "        self.pin = Pin(pin, Pin.IN)\n"
                       "        self.values = [0] * 8\n"
                       "\n"
                       "    def read(self, scale=1.5):\n"
                       "        total = 0\n"
                       "        for k in range(len(self.values)):\n"
                       "            if self.values[k] > %1:\n"
                       "                total += self.values[k] * scale\n"
                       "            else:\n"
                       "                total -= 1\n"
                       "        return {'pin': %1, 'total': total, 'name': \"s%1\"}\n"
                       "\n"
                       "\n"
                       "def helper_%1(a, b):\n"
                       "    result = [x * a for x in range(b) if x % 3]\n"
                       "    while result and result[-1] > 100:\n"
                       "        result.pop()\n"
                       "    return result\n"
                       "\n"
                       "\n"),
        lines);
}
