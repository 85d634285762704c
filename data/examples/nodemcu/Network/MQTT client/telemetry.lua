-- Publishes the board's state to the broker and follows commands for the LED.
local M = {}

local LED_PIN = 4 -- D4 = GPIO2, the module's LED, lit while low
local REPORT_MS = 10000
local RETRY_MS = 5000

-- Each board gets its own topics, so several boards can share one broker.
local base = "esp8266/" .. node.chipid()
local statusTopic = base .. "/status"
local ledTopic = base .. "/led"

local client = mqtt.Client("esp8266-" .. node.chipid(), 60)
local reportTimer = tmr.create()
local started = false

gpio.mode(LED_PIN, gpio.OUTPUT)
gpio.write(LED_PIN, gpio.HIGH)

-- The broker sends the last will to the subscribers when the board vanishes without
-- saying goodbye (power cut, lost Wi-Fi); retained, so newcomers see it too.
client:lwt(statusTopic, "offline", 0, 1)

local function report()
  client:publish(statusTopic .. "/heap", tostring(node.heap()), 0, 0)
end

local connect

local function onConnected(c)
  print("Connected to the broker, reporting to " .. statusTopic)
  c:publish(statusTopic, "online", 0, 1)
  c:subscribe(ledTopic, 0, function()
    print("Listening for \"on\" and \"off\" on " .. ledTopic)
  end)
  report()
  reportTimer:alarm(REPORT_MS, tmr.ALARM_AUTO, report)
end

local function onFailed(c, reason)
  print("Broker not reached (reason " .. reason .. "), trying again in " .. math.floor(RETRY_MS / 1000) .. " s")
  tmr.create():alarm(RETRY_MS, tmr.ALARM_SINGLE, connect)
end

connect = function()
  client:connect(M.host, M.port, false, onConnected, onFailed)
end

client:on("message", function(c, topic, message)
  print("Message on " .. topic .. ": " .. tostring(message))
  if topic == ledTopic then
    local on = message == "on"
    gpio.write(LED_PIN, on and gpio.LOW or gpio.HIGH)
    c:publish(statusTopic .. "/led", on and "on" or "off", 0, 1)
  end
end)

client:on("offline", function()
  print("Broker connection lost")
  reportTimer:stop()
  tmr.create():alarm(RETRY_MS, tmr.ALARM_SINGLE, connect)
end)

function M.start(host, port)
  -- The got-IP event comes again after a Wi-Fi reconnect; by then the offline handler
  -- is already bringing the broker connection back.
  if started then return end
  started = true
  M.host, M.port = host, port
  connect()
end

return M
