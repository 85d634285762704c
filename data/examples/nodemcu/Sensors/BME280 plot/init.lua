-- Plotting a BME280: temperature and air pressure once a second, as lines that
-- View > Plotter draws. Each line "dT:0.12 dP:-0.34" is one point of two series: the change
-- in degrees Celsius and in hectopascals since the start (changes of a few tenths next to
-- values of 25 and 1006 would look flat on one axis). The start values print once, as text
-- the plotter leaves to the console.
-- Wiring for a NodeMCU devkit or a Wemos D1 mini:
--   sensor SDA -> D2 (GPIO4), SCL -> D1 (GPIO5), VCC -> 3V3, GND -> GND
-- Needs the firmware's floating-point build with the i2c module.

local bme280 = require("bme280")

local SDA_PIN, SCL_PIN = 2, 1 -- D2, D1
local ADDRESS = 0x76

local sensor, problem = bme280.open(SDA_PIN, SCL_PIN, ADDRESS)
if not sensor then
  print("No sensor: " .. problem)
  return
end

local startCelsius, startPascal

local function measure()
  -- A measurement takes about 10 ms after it was started; the timer waits for it
  -- instead of blocking the firmware.
  sensor:startMeasurement()
  tmr.create():alarm(20, tmr.ALARM_SINGLE, function()
    local celsius, pascal = sensor:read()
    if not startCelsius then
      startCelsius, startPascal = celsius, pascal
      print(string.format("Start: %.2f C, %.2f hPa", celsius, pascal / 100))
    end
    print(string.format("dT:%.2f dP:%.2f", celsius - startCelsius, (pascal - startPascal) / 100))
  end)
end

measure()
tmr.create():alarm(1000, tmr.ALARM_AUTO, measure)
