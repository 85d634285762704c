-- Button with an interrupt: each press of the FLASH button of a NodeMCU devkit toggles
-- the blue LED. No loop polls the button: the firmware calls onPress when the pin falls.
-- On a Wemos D1 mini wire a push button from D3 to GND.

local BUTTON_PIN = 3 -- D3 = GPIO0, the FLASH button; pressing pulls it to GND
local LED_PIN = 4 -- D4 = GPIO2, the module's LED, lit while low
-- A contact bounces for a few milliseconds: edges closer than this to the last accepted
-- press belong to the same press.
local DEBOUNCE_US = 200000
-- tmr.now() and the edge time count microseconds in 31 bits and then wrap.
local COUNTER_RANGE = 2147483648

local presses = 0
local lastPress = nil
local ledOn = false

gpio.mode(LED_PIN, gpio.OUTPUT)
gpio.write(LED_PIN, gpio.HIGH)

local function onPress(level, when)
  -- Older firmware passes only the level; fall back to reading the clock.
  when = when or tmr.now()
  if lastPress and (when - lastPress) % COUNTER_RANGE < DEBOUNCE_US then
    return
  end
  lastPress = when
  presses = presses + 1
  ledOn = not ledOn
  gpio.write(LED_PIN, ledOn and gpio.LOW or gpio.HIGH)
  print("Button pressed, " .. presses .. " time(s) so far")
end

-- The internal pull-up keeps the pin high while the button is open.
gpio.mode(BUTTON_PIN, gpio.INT, gpio.PULLUP)
gpio.trig(BUTTON_PIN, "down", onPress)

print("Press the FLASH button (D3). gpio.trig(3, \"none\") switches the interrupt off.")
