-- Deep sleep: wake up every minute, take a reading, go back to sleep. In deep sleep the
-- chip draws about 20 uA instead of about 70 mA, which lets a battery last for months.
--
-- Wiring: connect D0 (GPIO16) to RST. At the end of the sleep GPIO16 pulses low and so
-- resets the chip, which then boots and runs this init.lua again. (On a Wemos D1 mini
-- D0 and RST sit side by side; some boards have a solder jumper for it.)
-- Some boards do not take new firmware while D0 is tied to RST: remove the wire to flash.
-- Needs a firmware built with the adc and rtctime modules.

local STARTUP_DELAY_S = 3

-- node.bootreason() tells a wake-up (reason 5) from a power-on or a reset.
local _, reason = node.bootreason()
local wokeUp = reason == 5

if wokeUp then
  dofile("measure.lua")
else
  -- After a power-on or a reset the board waits a moment before it starts sleeping:
  -- a board that goes to sleep straight after boot leaves no time to type at its prompt.
  -- Type stay() within these seconds to keep it awake.
  print("Measuring and going to sleep in " .. STARTUP_DELAY_S .. " s; stay() keeps the board awake")
  local startup = tmr.create()
  function stay()
    startup:unregister()
    print("Staying awake")
  end
  startup:alarm(STARTUP_DELAY_S * 1000, tmr.ALARM_SINGLE, function()
    dofile("measure.lua")
  end)
end
