/*
 * Generates NodeMCU Lua text by filling one template block with a number and repeating it.
 * generatedLuaBlock replaces every "@" with n, so block 17 defines sensor_17 and read_sensor_17
 * and reads pin 17 % 12. generatedLuaSource appends blocks 1, 2, 3 and on until the text reaches
 * minimumBytes.
 */
#include "generatedluasource.h"

QByteArray generatedLuaBlock(int n)
{
    const QByteArray id = QByteArray::number(n);
    QByteArray block = QByteArrayLiteral(
        "-- Sensor block @: reads its pin and keeps the last values\n"
        "sensor_@ = { pin = @ % 12, name = \"sensor @\", values = {} }\n"
        "\n"
        "function read_sensor_@(count)\n"
        "  local total_@ = 0\n"
        "  for i = 1, count do\n"
        "    local value = gpio.read(sensor_@.pin) * i\n"
        "    sensor_@.values[i] = value\n"
        "    total_@ = total_@ + value\n"
        "  end\n"
        "  if total_@ > 100 then\n"
        "    print(\"sensor @ high: \" .. total_@)\n"
        "  else\n"
        "    tmr.create():alarm(500, tmr.ALARM_SINGLE, function() read_sensor_@(count) end)\n"
        "  end\n"
        "  return total_@\n"
        "end\n"
        "\n");
    return block.replace('@', id);
}

QByteArray generatedLuaSource(qsizetype minimumBytes)
{
    QByteArray text;
    // The extra room covers the last block, which may overshoot the target.
    text.reserve(minimumBytes + 1024);
    // The loop stops only once the size reaches minimumBytes, so the result is at least that long,
    // and zero gives empty text.
    for (int n = 1; text.size() < minimumBytes; ++n)
        text += generatedLuaBlock(n);
    return text;
}
