# The one device on the board's I2C bus: a BME280 whose registers hold the calibration
# and readings of its data sheet's worked example (25.08 C, 1006.53 hPa).
import struct

ADDRESS = 0x76

registers = bytearray(256)
# dig_T1..dig_T3 and dig_P1..dig_P9, little-endian.
registers[0x88:0xA0] = struct.pack(
    "<12H", 27504, 26435, 64536, 36477, 54851, 3024, 2855, 140, 65529, 15500, 50936, 6000
)
registers[0xD0] = 0x60  # chip id of a BME280
# Raw pressure 415148 and raw temperature 519888, 20 bits each, left-aligned.
registers[0xF7:0xFD] = b"\x65\x5a\xc0\x7e\xed\x00"
