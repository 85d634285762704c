# Deep sleep: wake up every minute, take a reading, go back to sleep. In deep sleep the
# chip draws about 20 uA instead of about 70 mA, which lets a battery last for months.
#
# Wiring: connect D0 (GPIO16) to RST. At the end of the sleep GPIO16 pulses low and so
# resets the chip, which then boots and runs boot.py and this main.py again. (On a Wemos
# D1 mini D0 and RST sit side by side; some boards have a solder jumper for it.)
import machine
import time

SLEEP_MS = 60 * 1000  # the chip's longest sleep is about 3.5 hours

rtc = machine.RTC()

if machine.reset_cause() == machine.DEEPSLEEP_RESET:
    # RTC memory survives deep sleep (not a power cut): it counts the wake-ups.
    wakes = int((rtc.memory() or b"0").decode()) + 1
else:
    wakes = 0
    # After a power-on or a reset the board waits a moment before it starts sleeping: a
    # board that goes to sleep straight after boot leaves no time to reach its prompt.
    print("Measuring and going to sleep in 3 s; press Ctrl-C to keep the board awake")
    time.sleep(3)
rtc.memory(str(wakes).encode())

# A0 reads 0..1024 for 0..1 V at the chip. A NodeMCU devkit or a Wemos D1 mini divides its
# A0 pin by 3.2 (220k + 100k), so 1024 means 3.2 V; add your own divider for more.
volts = machine.ADC(0).read() * 3.2 / 1024
print("Wake-up %d, A0: %.2f V" % (wakes, volts))

# The RTC alarm ends the sleep: it is armed to wake the chip, then set to the time.
rtc.irq(trigger=rtc.ALARM0, wake=machine.DEEPSLEEP)
rtc.alarm(rtc.ALARM0, SLEEP_MS)
print("Sleeping for %d s" % (SLEEP_MS // 1000))
machine.deepsleep()
