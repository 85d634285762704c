#include "realisticscripts.h"

#include <QString>

namespace
{

// Repeats a block with its number filled in ("%1") until the text has the lines asked for.
QByteArray repeatBlock(const QString &head, const QString &block, int lines)
{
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
    return repeatBlock(
        QStringLiteral("-- Sensors and timers of the greenhouse board\n"
                       "local M = {}\n"
                       "local started = 0\n\n"),
        QStringLiteral("-- Block %1: a sensor, its reading and its timer\n"
                       "M.config%1 = {\n"
                       "  pin = %1 % 12,\n"
                       "  interval = 1000 + %1,\n"
                       "  name = \"sensor%1\",\n"
                       "  limits = { low = 10, high = 90 },\n"
                       "}\n"
                       "\n"
                       "function M.read%1(scale)\n"
                       "  local total = 0\n"
                       "  for k = 1, 8 do\n"
                       "    if k % 2 == 0 then\n"
                       "      total = total + k * (scale or 1)\n"
                       "    else\n"
                       "      total = total - 1\n"
                       "    end\n"
                       "  end\n"
                       "  local label = string.format(\"%s:%d\", M.config%1.name, total)\n"
                       "  return { pin = M.config%1.pin, total = total, label = label }\n"
                       "end\n"
                       "\n"
                       "function M.start%1()\n"
                       "  local t = tmr.create()\n"
                       "  t:alarm(M.config%1.interval, tmr.ALARM_AUTO, function()\n"
                       "    local value = M.read%1(1.5)\n"
                       "    if value.total > M.config%1.limits.high then\n"
                       "      print(\"high \" .. value.label)\n"
                       "    end\n"
                       "  end)\n"
                       "  started = started + 1\n"
                       "  return t\n"
                       "end\n"
                       "\n"),
        lines);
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
