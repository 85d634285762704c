-- A web server with three pages: "/" shows the LED's state, "/on" and "/off" switch it.
local M = {}

local LED_PIN = 4 -- D4 = GPIO2, the module's LED, lit while low
local server = nil
local ledOn = false

gpio.mode(LED_PIN, gpio.OUTPUT)
gpio.write(LED_PIN, gpio.HIGH)

local function page()
  local state = ledOn and "on" or "off"
  return "<!DOCTYPE html><html><head><title>ESP8266 LED</title>"
    .. '<meta name="viewport" content="width=device-width"></head><body>'
    .. "<h1>The LED is " .. state .. "</h1>"
    .. '<p><a href="/on">Switch on</a> | <a href="/off">Switch off</a></p>'
    .. "<p>Free memory: " .. node.heap() .. " bytes</p></body></html>"
end

local function respond(socket, status, body)
  -- The whole answer goes in one send: a second send before the first one's "sent"
  -- event is not allowed. The connection closes once the answer has left.
  socket:on("sent", function(s) s:close() end)
  socket:send("HTTP/1.1 " .. status .. "\r\nContent-Type: text/html\r\n"
    .. "Content-Length: " .. #body .. "\r\nConnection: close\r\n\r\n" .. body)
end

local function onRequest(socket, request)
  -- Only the request line matters here: "GET /path HTTP/1.1".
  local method, path = request:match("^(%u+) (%S+)")
  if method ~= "GET" then
    respond(socket, "405 Method Not Allowed", "<h1>Only GET is supported</h1>")
    return
  end
  if path == "/on" or path == "/off" then
    ledOn = path == "/on"
    gpio.write(LED_PIN, ledOn and gpio.LOW or gpio.HIGH)
  elseif path ~= "/" then
    respond(socket, "404 Not Found", "<h1>No page " .. path .. "</h1>")
    return
  end
  respond(socket, "200 OK", page())
end

function M.start(port)
  -- Idle connections are closed after 30 seconds, so a silent browser does not keep one
  -- of the few sockets the chip has.
  server = net.createServer(30)
  server:listen(port, function(socket)
    socket:on("receive", onRequest)
  end)
  print("Web server listening on port " .. port)
end

function M.running()
  return server ~= nil
end

return M
