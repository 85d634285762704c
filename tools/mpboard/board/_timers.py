# Software timers. The board runs their callbacks between two REPL inputs and while
# code sleeps, as the port runs them between two instructions of the interpreter.
import time
import _boardhost

_ticks_ms = time.ticks_ms
_ticks_diff = time.ticks_diff
_ticks_add = time.ticks_add
_armed = []  # [deadline, timer], the earliest first


def arm(timer, delay_ms):
    disarm(timer)
    _armed.append([_ticks_add(_ticks_ms(), delay_ms), timer])
    _armed.sort(key=lambda entry: _ticks_diff(entry[0], _ticks_ms()))
    _boardhost.timers_armed(len(_armed))


def disarm(timer):
    _armed[:] = [entry for entry in _armed if entry[1] is not timer]
    # the idle board looks for due timers only while some are armed
    _boardhost.timers_armed(len(_armed))


def ms_to_next(limit):
    if not _armed:
        return limit
    return max(0, min(limit, _ticks_diff(_armed[0][0], _ticks_ms())))


# Runs every callback that is due; a callback may arm its timer again.
def run_due():
    while _armed and _ticks_diff(_armed[0][0], _ticks_ms()) <= 0:
        deadline, timer = _armed.pop(0)
        _boardhost.timers_armed(len(_armed))
        timer._fire(deadline)


# time.sleep and friends, waking for the timers that fall due meanwhile.
def _sleep_ms(ms, _sleep=time.sleep_ms):
    end = _ticks_add(_ticks_ms(), int(ms))
    while True:
        run_due()
        left = _ticks_diff(end, _ticks_ms())
        if left <= 0:
            return
        _sleep(ms_to_next(left))


time.sleep_ms = _sleep_ms
time.sleep = lambda seconds: _sleep_ms(seconds * 1000)
