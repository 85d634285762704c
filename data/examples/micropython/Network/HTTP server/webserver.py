# A web server with three pages: "/" shows the LED's state, "/on" and "/off" switch it.
# One client at a time is plenty for a page that a person clicks.
import gc
import socket
from machine import Pin, Signal

# GPIO2 is the module's LED, lit while the pin is low.
led = Signal(Pin(2, Pin.OUT), invert=True)
led.off()

PAGE = """<!DOCTYPE html>
<html><head><title>ESP8266 LED</title>
<meta name="viewport" content="width=device-width"></head>
<body><h1>The LED is %s</h1>
<p><a href="/on">Switch on</a> | <a href="/off">Switch off</a></p>
<p>Free memory: %d bytes</p></body></html>
"""


def respond(client, status, body):
    client.write("HTTP/1.1 %s\r\nContent-Type: text/html\r\n" % status)
    client.write("Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body))
    client.write(body)


def handle(client):
    stream = client.makefile("rwb", 0)
    # Only the request line matters here: "GET /path HTTP/1.1". The header lines are read
    # up to the empty line so that the browser sees its request taken in full.
    request = stream.readline().decode().split()
    while stream.readline() not in (b"", b"\r\n"):
        pass
    if len(request) < 2 or request[0] != "GET":
        respond(client, "405 Method Not Allowed", "<h1>Only GET is supported</h1>")
        return
    path = request[1]
    if path in ("/on", "/off"):
        led.value(path == "/on")
    elif path != "/":
        respond(client, "404 Not Found", "<h1>No page %s</h1>" % path)
        return
    gc.collect()
    respond(client, "200 OK", PAGE % ("on" if led.value() else "off", gc.mem_free()))


def serve(port):
    address = socket.getaddrinfo("0.0.0.0", port)[0][-1]
    server = socket.socket()
    # Lets a restarted server take the port at once instead of waiting for the old
    # connections to time out.
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(address)
    server.listen(2)
    print("Web server listening on port", port)
    try:
        while True:
            client, remote = server.accept()
            # A browser that opens a connection and says nothing must not block the server.
            client.settimeout(5)
            try:
                handle(client)
            except OSError as e:
                print("Request from", remote[0], "failed:", e)
            finally:
                client.close()
    finally:
        server.close()
