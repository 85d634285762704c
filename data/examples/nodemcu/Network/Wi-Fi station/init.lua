-- Wi-Fi station: joins the network named in config.lua and reports each step through
-- the firmware's Wi-Fi events. Nothing here waits in a loop: the events arrive on their
-- own once the firmware has talked to the access point.

local config = require("config")

-- The events give reasons as numbers; wifi.eventmon.reason maps the names to them.
local reasonNames = {}
for name, code in pairs(wifi.eventmon.reason) do
  reasonNames[code] = name
end

wifi.eventmon.register(wifi.eventmon.STA_CONNECTED, function(T)
  print("Connected to " .. T.SSID .. " on channel " .. T.channel .. ", waiting for an address")
end)

wifi.eventmon.register(wifi.eventmon.STA_GOT_IP, function(T)
  print("Got IP " .. T.IP .. " (netmask " .. T.netmask .. ", gateway " .. T.gateway .. ")")
end)

wifi.eventmon.register(wifi.eventmon.STA_DISCONNECTED, function(T)
  -- The firmware keeps trying on its own; a wrong password shows up here again and again.
  print("Lost " .. T.SSID .. ": " .. (reasonNames[T.reason] or T.reason))
end)

wifi.setmode(wifi.STATION)
-- save = false: the credentials stay in this script and do not go into the flash
-- configuration, where the chip would use them at every boot.
wifi.sta.config({ ssid = config.ssid, pwd = config.pwd, auto = true, save = false })
print("Joining " .. config.ssid .. " as " .. wifi.sta.getmac())
