# The one device on the board's I2C bus: a BME280 whose registers hold the calibration
# and readings of its data sheet's worked example (25.08 C, 1006.53 hPa). Each read of the
# result registers gets the next measurement: the first is the example's, later ones drift a
# little up and down (about 0.5 C and 0.5 hPa), the same on every run and the same as on the
# virtual NodeMCU board, so that a plot of them moves.
import struct

ADDRESS = 0x76
RESULTS = 0xF7  # pressure (3 bytes), then temperature (3 bytes)
_RAW_PRESSURE = 415148
_RAW_TEMPERATURE = 519888

registers = bytearray(256)
# dig_T1..dig_T3 and dig_P1..dig_P9, little-endian.
registers[0x88:0xA0] = struct.pack(
    "<12H", 27504, 26435, 64536, 36477, 54851, 3024, 2855, 140, 65529, 15500, 50936, 6000
)
registers[0xD0] = 0x60  # chip id of a BME280
_measurements = 0  # the result registers read so far


# A triangle wave of whole numbers between -amplitude and amplitude, 0 at step 0; period is
# a multiple of 4. Whole-number steps keep both virtual boards' readings identical.
def _drift(step, period, amplitude):
    phase = (step + period // 4) % period
    rise = phase if phase <= period // 2 else period - phase
    return 2 * amplitude * rise // (period // 2) - amplitude


# A 20-bit reading, left-aligned in three registers.
def _put(at, raw):
    registers[at : at + 3] = bytes([(raw >> 12) & 0xFF, (raw >> 4) & 0xFF, (raw & 0xF) << 4])


def _load(step):
    _put(RESULTS, _RAW_PRESSURE - _drift(step, 44, 300))
    _put(RESULTS + 3, _RAW_TEMPERATURE + _drift(step, 60, 1600))


# Called before a read that starts at the result registers.
def measure():
    global _measurements
    _load(_measurements)
    _measurements += 1


_load(0)
