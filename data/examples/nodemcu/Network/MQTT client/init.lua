-- MQTT client: reports the free memory every 10 seconds and switches the LED on D4 by
-- messages. With a broker on your network, try:
--   mosquitto_sub -v -t 'esp8266/#'
--   mosquitto_pub -t esp8266/<chip id>/led -m on
-- Needs a firmware built with the mqtt module.

local config = require("config")
local telemetry = require("telemetry")

wifi.setmode(wifi.STATION)
wifi.eventmon.register(wifi.eventmon.STA_GOT_IP, function(T)
  print("Got IP " .. T.IP .. ", connecting to the broker")
  telemetry.start(config.broker, config.port)
end)
wifi.sta.config({ ssid = config.ssid, pwd = config.pwd, auto = true, save = false })
print("Joining " .. config.ssid)
