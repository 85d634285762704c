# boot.py runs first at every start: it joins the network, so that main.py and the
# prompt find the board online.
import config
import wifi

try:
    wifi.connect(config.SSID, config.PASSWORD)
except OSError as e:
    print(e)
