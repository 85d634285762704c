# A small BME280/BMP280 driver: temperature and pressure in forced mode, one measurement
# per request, which keeps the sensor asleep (and cool) in between.
import struct
import time

_REG_CALIBRATION = 0x88  # 24 bytes: dig_T1..dig_T3, dig_P1..dig_P9
_REG_CHIP_ID = 0xD0
_REG_CTRL_MEAS = 0xF4
_REG_DATA = 0xF7  # pressure (3 bytes), then temperature (3 bytes)
# Temperature and pressure oversampling x1, forced mode: one measurement, then sleep.
_FORCED_X1 = 0x25
_MODELS = {0x60: "BME280", 0x58: "BMP280"}


class BME280:
    def __init__(self, i2c, address=0x76):
        self.i2c = i2c
        self.address = address
        chip_id = i2c.readfrom_mem(address, _REG_CHIP_ID, 1)[0]
        if chip_id not in _MODELS:
            raise OSError("unknown chip id 0x%02x at 0x%02x" % (chip_id, address))
        self.model = _MODELS[chip_id]
        # Little-endian words; all but dig_T1 and dig_P1 are signed.
        calibration = struct.unpack("<HhhHhhhhhhhh", i2c.readfrom_mem(address, _REG_CALIBRATION, 24))
        self.t = calibration[0:3]
        self.p = calibration[3:12]

    def read(self):
        """Returns degrees Celsius and pascals, by the floating-point formulas of the data sheet."""
        self.i2c.writeto_mem(self.address, _REG_CTRL_MEAS, bytes([_FORCED_X1]))
        # One measurement at x1 oversampling takes about 10 ms.
        time.sleep_ms(20)
        data = self.i2c.readfrom_mem(self.address, _REG_DATA, 6)
        raw_p = (data[0] << 12) | (data[1] << 4) | (data[2] >> 4)
        raw_t = (data[3] << 12) | (data[4] << 4) | (data[5] >> 4)
        t1, t2, t3 = self.t
        p1, p2, p3, p4, p5, p6, p7, p8, p9 = self.p

        v1 = (raw_t / 16384 - t1 / 1024) * t2
        v2 = (raw_t / 131072 - t1 / 8192) ** 2 * t3
        fine = v1 + v2
        celsius = fine / 5120

        v1 = fine / 2 - 64000
        v2 = v1 * v1 * p6 / 32768 + v1 * p5 * 2
        v2 = v2 / 4 + p4 * 65536
        v1 = (p3 * v1 * v1 / 524288 + p2 * v1) / 524288
        v1 = (1 + v1 / 32768) * p1
        if v1 == 0:
            return celsius, 0  # no valid calibration: avoid dividing by zero
        pascal = (1048576 - raw_p - v2 / 4096) * 6250 / v1
        v1 = p9 * pascal * pascal / 2147483648
        v2 = pascal * p8 / 32768
        return celsius, pascal + (v1 + v2 + p7) / 16
