# HTTP server: a small web page on port 80 that switches the module's LED (GPIO2).
# boot.py has joined the network; open the address printed below in a browser on the same
# network. Ctrl-C stops the server.
import network
import webserver

sta = network.WLAN(network.STA_IF)
if not sta.isconnected():
    print("Not online: check SSID and PASSWORD in config.py, then press Ctrl-D to restart")
else:
    print("Open http://%s/ in a browser" % sta.ifconfig()[0])
    webserver.serve(80)
