-- Blink: the blue LED of the ESP-12 module flashes twice a second.
-- On a NodeMCU devkit and on a Wemos D1 mini that LED sits on D4 (GPIO2) and lights
-- while the pin is low.

local LED_PIN = 4 -- D4 = GPIO2
local LED_ON, LED_OFF = gpio.LOW, gpio.HIGH

gpio.mode(LED_PIN, gpio.OUTPUT)
gpio.write(LED_PIN, LED_OFF)

local lit = false

-- A timer instead of a loop with tmr.delay(): the firmware must get back to its own work
-- (Wi-Fi, the serial console) between two changes, or its watchdog resets the chip.
-- The timer is global so that you can type blinker:stop() at the prompt.
blinker = tmr.create()
blinker:alarm(250, tmr.ALARM_AUTO, function()
  lit = not lit
  gpio.write(LED_PIN, lit and LED_ON or LED_OFF)
end)

print("Blinking the LED on D4. blinker:stop() stops it, blinker:start() goes on.")
