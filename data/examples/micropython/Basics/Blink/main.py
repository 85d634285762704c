# Blink: the blue LED of the ESP-12 module flashes twice a second.
# On a NodeMCU devkit and on a Wemos D1 mini that LED sits on GPIO2 (D4) and lights
# while the pin is low. Press Ctrl-C to stop.
import time
from machine import Pin, Signal

# Signal hides the inverted logic: led.on() lights the LED by driving the pin low.
led = Signal(Pin(2, Pin.OUT), invert=True)

try:
    while True:
        led.on()
        time.sleep_ms(250)
        led.off()
        time.sleep_ms(250)
finally:
    # Leave the LED dark when the loop is interrupted.
    led.off()
