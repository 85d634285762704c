# Wi-Fi station: joins the network named in config.py and shows the addresses it got.
import config
import wifi

try:
    sta = wifi.connect(config.SSID, config.PASSWORD)
except OSError as e:
    print(e)
else:
    ip, netmask, gateway, dns = sta.ifconfig()
    print("Got IP %s (netmask %s, gateway %s, DNS %s)" % (ip, netmask, gateway, dns))
    mac = sta.config("mac")
    print("MAC address", ":".join("%02x" % b for b in mac))
