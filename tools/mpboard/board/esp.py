# The board's esp module: flash facts of a 4 MB ESP8266.
SLEEP_NONE = 0
SLEEP_LIGHT = 1
SLEEP_MODEM = 2


def flash_id():
    return 0x1640EF


def flash_size():
    return 4194304


def freemem():
    import gc

    return gc.mem_free()


# Where the vendor's debug messages go; the virtual board has none to send.
def osdebug(uart):
    pass


def sleep_type(sleep_type=None):
    if sleep_type is None:
        return SLEEP_MODEM


def deepsleep(time_us=0):
    import machine

    machine.deepsleep(time_us // 1000 if time_us else None)
