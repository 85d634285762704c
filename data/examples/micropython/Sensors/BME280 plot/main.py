# Plotting a BME280: temperature and air pressure once a second, as lines that
# View > Plotter draws. Each line "dT:0.12 dP:-0.34" is one point of two series: the change
# in degrees Celsius and in hectopascals since the start (changes of a few tenths next to
# values of 25 and 1006 would look flat on one axis). The start values print once, as text
# the plotter leaves to the console.
# Wiring for a NodeMCU devkit or a Wemos D1 mini:
#   sensor SDA -> D2 (GPIO4), SCL -> D1 (GPIO5), VCC -> 3V3, GND -> GND
import time
from machine import I2C, Pin

import bme280

i2c = I2C(scl=Pin(5), sda=Pin(4), freq=100000)
address = 0x76 if 0x76 in i2c.scan() else 0x77
sensor = bme280.BME280(i2c, address)

start = None
while True:
    celsius, pascal = sensor.read()
    if start is None:
        start = (celsius, pascal)
        print("Start: %.2f C, %.2f hPa" % (celsius, pascal / 100))
    print("dT:%.2f dP:%.2f" % (celsius - start[0], (pascal - start[1]) / 100))
    time.sleep(1)
