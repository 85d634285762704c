# GPIO levels, shared by every Pin object on the same pin. Nothing drives an input from
# outside: it reads its pull-up, or low without one.
IN = 0
OUT = 1
OPEN_DRAIN = 2
PULL_UP = 1
IRQ_RISING = 1
IRQ_FALLING = 2

levels = {}


class Pin:
    IN = IN
    OUT = OUT
    OPEN_DRAIN = OPEN_DRAIN
    PULL_UP = PULL_UP
    IRQ_RISING = IRQ_RISING
    IRQ_FALLING = IRQ_FALLING

    def __init__(self, id, mode=-1, pull=-1, *, value=None):
        if not 0 <= id <= 16 or 6 <= id <= 11:
            raise ValueError("invalid pin")
        self._id = id
        self._mode = IN
        self._pull = None
        self._handler = None
        self.init(mode, pull, value=value)

    def init(self, mode=-1, pull=-1, *, value=None):
        if mode != -1:
            self._mode = mode
        if pull != -1:
            self._pull = pull
        if value is not None:
            levels[self._id] = 1 if value else 0
        elif (mode != -1 or pull != -1) and self._mode == IN:
            levels[self._id] = 1 if self._pull == PULL_UP else 0

    def value(self, x=None):
        if x is None:
            return levels.get(self._id, 0)
        levels[self._id] = 1 if x else 0

    __call__ = value

    def on(self):
        self.value(1)

    def off(self):
        self.value(0)

    def toggle(self):
        self.value(not self.value())

    def irq(self, handler=None, trigger=IRQ_FALLING | IRQ_RISING, hard=False):
        self._handler = handler
        return _Irq(self)

    def __repr__(self):
        return "Pin(%d)" % self._id


class _Irq:
    def __init__(self, pin):
        self._pin = pin

    def trigger(self):
        return self._pin._handler is not None


class Signal:
    def __init__(self, pin, *args, invert=False, **kwargs):
        self._pin = pin if isinstance(pin, Pin) else Pin(pin, *args, **kwargs)
        self._invert = bool(invert)

    def value(self, x=None):
        if x is None:
            return self._pin.value() ^ self._invert
        self._pin.value(bool(x) ^ self._invert)

    __call__ = value

    def on(self):
        self.value(1)

    def off(self):
        self.value(0)
