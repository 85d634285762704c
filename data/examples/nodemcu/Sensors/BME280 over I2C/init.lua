-- I2C sensor: temperature and air pressure from a BME280 (or BMP280) every 10 seconds.
-- Wiring for a NodeMCU devkit or a Wemos D1 mini:
--   sensor SDA -> D2 (GPIO4), SCL -> D1 (GPIO5), VCC -> 3V3, GND -> GND
-- Most breakout boards answer at 0x76; with SDO tied high they answer at 0x77.
-- Needs the firmware's floating-point build with the i2c module.

local bme280 = require("bme280")

local SDA_PIN, SCL_PIN = 2, 1 -- D2, D1
local ADDRESS = 0x76

local sensor, problem = bme280.open(SDA_PIN, SCL_PIN, ADDRESS)
if not sensor then
  print("No sensor: " .. problem)
  return
end
print(string.format("Found a %s at 0x%02x", sensor.model, ADDRESS))

local function show()
  -- A measurement takes about 10 ms after it was started; the timer waits for it
  -- instead of blocking the firmware.
  sensor:startMeasurement()
  tmr.create():alarm(20, tmr.ALARM_SINGLE, function()
    local celsius, pascal = sensor:read()
    print(string.format("Temperature %.2f C, pressure %.2f hPa", celsius, pascal / 100))
  end)
end

show()
tmr.create():alarm(10000, tmr.ALARM_AUTO, show)
