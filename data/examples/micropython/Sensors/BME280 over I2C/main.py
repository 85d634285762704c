# I2C sensor: temperature and air pressure from a BME280 (or BMP280) every 10 seconds.
# Wiring for a NodeMCU devkit or a Wemos D1 mini:
#   sensor SDA -> D2 (GPIO4), SCL -> D1 (GPIO5), VCC -> 3V3, GND -> GND
# Most breakout boards answer at 0x76; with SDO tied high they answer at 0x77.
import time
from machine import I2C, Pin

import bme280

# The ESP8266 drives I2C in software on any two pins.
i2c = I2C(scl=Pin(5), sda=Pin(4), freq=100000)

found = i2c.scan()
print("Devices on the bus:", ["0x%02x" % address for address in found])
address = 0x76 if 0x76 in found else 0x77
sensor = bme280.BME280(i2c, address)
print("Found a %s at 0x%02x" % (sensor.model, address))

while True:
    celsius, pascal = sensor.read()
    print("Temperature %.2f C, pressure %.2f hPa" % (celsius, pascal / 100))
    time.sleep(10)
