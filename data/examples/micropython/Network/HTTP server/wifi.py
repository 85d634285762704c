# Joins a Wi-Fi network as a station and waits, with a time limit, for an address.
import time
import network

# What WLAN.status() answers while it is not (yet) connected.
_STATUS_TEXT = {
    network.STAT_IDLE: "idle",
    network.STAT_CONNECTING: "connecting",
    network.STAT_WRONG_PASSWORD: "wrong password",
    network.STAT_NO_AP_FOUND: "network not found",
    network.STAT_CONNECT_FAIL: "connection failed",
}


def connect(ssid, password, timeout_ms=15000):
    """Returns the station interface once it has an address; raises OSError if it fails."""
    # The access point interface is on by default on a fresh board; a station-only
    # device does not need to offer its own network.
    network.WLAN(network.AP_IF).active(False)
    sta = network.WLAN(network.STA_IF)
    sta.active(True)
    if sta.isconnected():
        # The chip reconnects by itself after a reset, with the last network it joined.
        return sta
    print("Joining", ssid)
    sta.connect(ssid, password)
    start = time.ticks_ms()
    while not sta.isconnected():
        status = sta.status()
        if status not in (network.STAT_IDLE, network.STAT_CONNECTING, network.STAT_GOT_IP):
            raise OSError("cannot join %s: %s" % (ssid, _STATUS_TEXT.get(status, status)))
        if time.ticks_diff(time.ticks_ms(), start) > timeout_ms:
            raise OSError("cannot join %s: no answer within %d s" % (ssid, timeout_ms // 1000))
        time.sleep_ms(200)
    return sta
