# HTTP server: a small web page on port 80 that switches the module's LED (GPIO2).
# Open the address printed after "Got IP" in a browser on the same network; Ctrl-C stops
# the server.
import config
import webserver
import wifi

sta = wifi.connect(config.SSID, config.PASSWORD)
ip = sta.ifconfig()[0]
print("Got IP", ip)
print("Open http://%s/ in a browser" % ip)
webserver.serve(80)
