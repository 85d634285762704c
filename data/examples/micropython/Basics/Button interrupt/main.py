# Button with an interrupt: each press of the FLASH button of a NodeMCU devkit toggles the
# blue LED. No loop polls the button: MicroPython calls on_press when the pin falls.
# On a Wemos D1 mini wire a push button from D3 (GPIO0) to GND.
import time
from machine import Pin

# A contact bounces for a few milliseconds: edges closer than this to the last accepted
# press belong to the same press.
DEBOUNCE_MS = 200

# GPIO0 is the FLASH button; the internal pull-up keeps it high while the button is open.
button = Pin(0, Pin.IN, Pin.PULL_UP)
# GPIO2 is the module's LED, lit while the pin is low.
led = Pin(2, Pin.OUT, value=1)

presses = 0
last_press = time.ticks_ms()


def on_press(pin):
    # A soft interrupt handler (the default on this port) may allocate memory and print;
    # it should still be short, since the next edges wait for it.
    global presses, last_press
    now = time.ticks_ms()
    # ticks_diff copes with the millisecond counter wrapping around.
    if time.ticks_diff(now, last_press) < DEBOUNCE_MS:
        return
    last_press = now
    presses += 1
    led.value(not led.value())
    print("Button pressed, %d time(s) so far" % presses)


button.irq(trigger=Pin.IRQ_FALLING, handler=on_press)
print("Press the FLASH button (GPIO0). button.irq(handler=None) switches the interrupt off.")
