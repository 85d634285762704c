# The board's machine module: pins, timers, the I2C bus with its BME280, the ADC, the RTC,
# resets and deep sleep.
import binascii
import time
import _boardhost
import _bme280
import _timers
from _pins import Pin, Signal

PWRON_RESET = 0
WDT_RESET = 1
SOFT_RESET = 4
DEEPSLEEP_RESET = 5
HARD_RESET = 6
DEEPSLEEP = 4


def reset():
    _boardhost.reset()
    raise SystemExit  # as on a real reset, nothing after this runs


def soft_reset():
    raise SystemExit


def reset_cause():
    return _boardhost.reset_cause()


def deepsleep(time_ms=None):
    if time_ms is None and _rtc_wakes:
        time_ms = RTC().alarm_left()
    _boardhost.deepsleep(time_ms)
    raise SystemExit


def lightsleep(time_ms=None):
    if time_ms is not None:
        time.sleep_ms(time_ms)


def idle():
    pass


def disable_irq():
    return 0


def enable_irq(state=0):
    pass


def freq(hz=None):
    if hz is None:
        return 80000000


def unique_id():
    return b"\x5a\x76\x8e\x26"


class Timer:
    ONE_SHOT = 0
    PERIODIC = 1

    def __init__(self, id=-1, **kwargs):
        self._callback = None
        if kwargs:
            self.init(**kwargs)

    def init(self, *, mode=PERIODIC, freq=-1, period=-1, callback=None, hard=False):
        self._mode = mode
        self._period = int(1000 / freq) if freq > 0 else max(0, period)
        self._callback = callback
        _timers.arm(self, self._period)

    def deinit(self):
        _timers.disarm(self)

    def _fire(self, deadline):
        if self._mode == Timer.PERIODIC:
            # the next period counts from when this one was due, so the rhythm holds
            _timers.arm(self, max(0, self._period - time.ticks_diff(time.ticks_ms(), deadline)))
        if self._callback:
            self._callback(self)


class ADC:
    def __init__(self, id=0):
        if id != 0:
            raise ValueError("invalid ADC id")
        self._next = 0

    # About 0.72 V at the chip, with the small noise of a real reading.
    def read(self):
        self._next = (self._next + 3) % 7
        return 737 + self._next

    def read_u16(self):
        return self.read() * 64


class SoftI2C:
    def __init__(self, *args, scl=None, sda=None, freq=400000, timeout=50000):
        self._pointer = 0

    def init(self, *args, **kwargs):
        pass

    def deinit(self):
        pass

    def scan(self):
        return [_bme280.ADDRESS]

    @staticmethod
    def _check(addr):
        if addr != _bme280.ADDRESS:
            raise OSError(19)  # ENODEV: nothing acknowledged the address

    def readfrom_mem(self, addr, memaddr, nbytes, *, addrsize=8):
        self._check(addr)
        self._pointer = memaddr
        return self.readfrom(addr, nbytes)

    def readfrom_mem_into(self, addr, memaddr, buf, *, addrsize=8):
        buf[:] = self.readfrom_mem(addr, memaddr, len(buf))

    def writeto_mem(self, addr, memaddr, buf, *, addrsize=8):
        self.writeto(addr, bytes([memaddr]) + bytes(buf))

    def readfrom(self, addr, nbytes, stop=True):
        self._check(addr)
        start = self._pointer
        if start == _bme280.RESULTS and nbytes > 0:
            _bme280.measure()
        self._pointer = (start + nbytes) & 0xFF
        return bytes(_bme280.registers[(start + i) & 0xFF] for i in range(nbytes))

    def readfrom_into(self, addr, buf, stop=True):
        buf[:] = self.readfrom(addr, len(buf))

    # The first byte sets the register pointer; the rest are written from there on.
    def writeto(self, addr, buf, stop=True):
        self._check(addr)
        if buf:
            self._pointer = buf[0]
            for byte in buf[1:]:
                _bme280.registers[self._pointer] = byte
                self._pointer = (self._pointer + 1) & 0xFF
        return len(buf)


I2C = SoftI2C

_rtc_wakes = False
# The RTC's time as an offset from the host's clock, which a real board's RTC would follow.
_rtc_offset = 0


class RTC:
    ALARM0 = 0

    def datetime(self, datetimetuple=None):
        global _rtc_offset
        if datetimetuple is None:
            y, mo, d, h, mi, s, wd, yd = time.localtime(time.time() + _rtc_offset)
            return (y, mo, d, wd, h, mi, s, 0)
        y, mo, d, wd, h, mi, s = datetimetuple[:7]
        _rtc_offset = time.mktime((y, mo, d, h, mi, s, 0, 0)) - int(time.time())

    # RTC memory survives a deep sleep, so the host keeps it.
    def memory(self, data=None):
        if data is None:
            return binascii.unhexlify(_boardhost.rtc_memory())
        if len(data) > 492:
            raise ValueError("buffer too long")
        _boardhost.rtc_memory(binascii.hexlify(bytes(data)).decode())

    def alarm(self, id, time_ms):
        global _alarm_at
        _alarm_at = time.ticks_add(time.ticks_ms(), time_ms)

    def alarm_left(self, alarm_id=0):
        return max(0, time.ticks_diff(_alarm_at, time.ticks_ms()))

    def irq(self, *, trigger=ALARM0, wake=DEEPSLEEP):
        global _rtc_wakes
        _rtc_wakes = bool(wake & DEEPSLEEP)


_alarm_at = time.ticks_ms()
