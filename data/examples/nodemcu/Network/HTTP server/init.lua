-- HTTP server: a small web page on port 80 that switches the module's LED on D4.
-- Open the address printed after "Got IP" in a browser on the same network.

local config = require("config")
local webserver = require("webserver")

wifi.setmode(wifi.STATION)
-- The got-IP event comes again after each reconnect; the server starts only once.
wifi.eventmon.register(wifi.eventmon.STA_GOT_IP, function(T)
  print("Got IP " .. T.IP)
  if not webserver.running() then
    webserver.start(80)
    print("Open http://" .. T.IP .. "/ in a browser")
  end
end)
wifi.sta.config({ ssid = config.ssid, pwd = config.pwd, auto = true, save = false })
print("Joining " .. config.ssid)
