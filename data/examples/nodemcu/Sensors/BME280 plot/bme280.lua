-- A small BME280/BMP280 driver: temperature and pressure in forced mode, one measurement
-- per request, which keeps the sensor asleep (and cool) in between.
local M = {}

local BUS = 0 -- the ESP8266 firmware has one I2C bus, id 0
local REG_CALIBRATION = 0x88 -- 24 bytes: dig_T1..dig_T3, dig_P1..dig_P9
local REG_CHIP_ID = 0xD0
local REG_CTRL_MEAS = 0xF4
local REG_DATA = 0xF7 -- pressure (3 bytes), then temperature (3 bytes)
-- Temperature and pressure oversampling x1, forced mode: one measurement, then sleep.
local FORCED_X1 = 0x25
local MODELS = { [0x60] = "BME280", [0x58] = "BMP280" }

local Sensor = {}
Sensor.__index = Sensor

local function writeRegister(address, register, value)
  i2c.start(BUS)
  local present = i2c.address(BUS, address, i2c.TRANSMITTER)
  if present then
    i2c.write(BUS, register, value)
  end
  i2c.stop(BUS)
  return present
end

-- Reads `count` bytes starting at `register`; nil when the device does not answer.
local function readRegisters(address, register, count)
  i2c.start(BUS)
  local present = i2c.address(BUS, address, i2c.TRANSMITTER)
  if present then
    i2c.write(BUS, register)
  end
  i2c.stop(BUS)
  if not present then
    return nil
  end
  i2c.start(BUS)
  i2c.address(BUS, address, i2c.RECEIVER)
  local data = i2c.read(BUS, count)
  i2c.stop(BUS)
  return data
end

-- The calibration words are little-endian; all but dig_T1 and dig_P1 are signed.
local function unsigned16(data, at)
  return data:byte(at) + data:byte(at + 1) * 256
end

local function signed16(data, at)
  local value = unsigned16(data, at)
  return value >= 32768 and value - 65536 or value
end

function M.open(sda, scl, address)
  i2c.setup(BUS, sda, scl, i2c.SLOW)
  local id = readRegisters(address, REG_CHIP_ID, 1)
  if not id then
    return nil, string.format("nothing answers at 0x%02x; check the wiring", address)
  end
  local model = MODELS[id:byte(1)]
  if not model then
    return nil, string.format("unknown chip id 0x%02x", id:byte(1))
  end
  local c = readRegisters(address, REG_CALIBRATION, 24)
  local sensor = setmetatable({ address = address, model = model }, Sensor)
  sensor.T = { unsigned16(c, 1), signed16(c, 3), signed16(c, 5) }
  sensor.P = { unsigned16(c, 7) }
  for i = 2, 9 do
    sensor.P[i] = signed16(c, 7 + (i - 1) * 2)
  end
  return sensor
end

function Sensor:startMeasurement()
  writeRegister(self.address, REG_CTRL_MEAS, FORCED_X1)
end

-- The raw readings are 20-bit numbers: msb, lsb and the upper half of xlsb.
local function raw20(data, at)
  return data:byte(at) * 4096 + data:byte(at + 1) * 16 + math.floor(data:byte(at + 2) / 16)
end

-- Degrees Celsius and pascals, by the floating-point formulas of the sensor's data sheet.
function Sensor:read()
  local data = readRegisters(self.address, REG_DATA, 6)
  local rawP, rawT = raw20(data, 1), raw20(data, 4)
  local T, P = self.T, self.P

  local v1 = (rawT / 16384 - T[1] / 1024) * T[2]
  local v2 = (rawT / 131072 - T[1] / 8192) ^ 2 * T[3]
  local fine = v1 + v2
  local celsius = fine / 5120

  v1 = fine / 2 - 64000
  v2 = v1 * v1 * P[6] / 32768 + v1 * P[5] * 2
  v2 = v2 / 4 + P[4] * 65536
  v1 = (P[3] * v1 * v1 / 524288 + P[2] * v1) / 524288
  v1 = (1 + v1 / 32768) * P[1]
  if v1 == 0 then
    return celsius, 0 -- no valid calibration: avoid dividing by zero
  end
  local pascal = (1048576 - rawP - v2 / 4096) * 6250 / v1
  v1 = P[9] * pascal * pascal / 2147483648
  v2 = pascal * P[8] / 32768
  return celsius, pascal + (v1 + v2 + P[7]) / 16
end

return M
