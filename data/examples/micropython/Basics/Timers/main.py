# Timers: one-shot and periodic machine.Timer callbacks.
# On the ESP8266 the timers with id -1 are software timers: as many as you like, run by
# the interpreter between two of its instructions, so a callback must be short and must
# not wait with time.sleep().
from machine import Timer

# One-shot: a message two seconds after start.
def announce(timer):
    print("One-shot timer: two seconds have passed")


one_shot = Timer(-1)
one_shot.init(period=2000, mode=Timer.ONE_SHOT, callback=announce)

# Periodic: counts to five, then stops itself.
ticks = 0


def tick(timer):
    global ticks
    ticks += 1
    print("Periodic timer: tick", ticks)
    if ticks == 5:
        timer.deinit()
        print("Periodic timer: stopped after 5 ticks")


periodic = Timer(-1)
periodic.init(period=500, mode=Timer.PERIODIC, callback=tick)

# Back-off: each round doubles the wait and starts the one-shot timer again, a pattern for
# retries.
delay = 100
retry = Timer(-1)


def back_off(timer):
    global delay
    print("Back-off timer: fired after", delay, "ms")
    if delay < 1600:
        delay *= 2
        timer.init(period=delay, mode=Timer.ONE_SHOT, callback=back_off)


retry.init(period=delay, mode=Timer.ONE_SHOT, callback=back_off)
print("Timers started; the prompt stays free while they run")
