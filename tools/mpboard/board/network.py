# The board's network module: a station that joins a small wireless network a moment
# after connect(), and an access point of its own.
import time

STA_IF = 0
AP_IF = 1
STAT_IDLE = 0
STAT_CONNECTING = 1
STAT_WRONG_PASSWORD = 2
STAT_NO_AP_FOUND = 3
STAT_CONNECT_FAIL = 4
STAT_GOT_IP = 5
AUTH_OPEN = 0
AUTH_WPA2_PSK = 3

JOIN_MS = 300  # how long joining takes
NO_ADDRESS = ("0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0")

# One state per interface, whichever WLAN object asks. A fresh ESP8266 offers its own
# access point and has its station switched off.
_active = {STA_IF: False, AP_IF: True}
_joined_at = None  # ticks_ms when the station joins, None while it is not joining
_addresses = {
    STA_IF: ("192.168.1.58", "255.255.255.0", "192.168.1.1", "192.168.1.1"),
    AP_IF: ("192.168.4.1", "255.255.255.0", "192.168.4.1", "0.0.0.0"),
}
_essid = {STA_IF: "zarvex-lab", AP_IF: "ESP_5A768E"}
_mac = {STA_IF: b"\x5c\xcf\x7f\x5a\x76\x8e", AP_IF: b"\x5e\xcf\x7f\x5a\x76\x8e"}


class WLAN:
    def __init__(self, interface=STA_IF):
        if interface not in (STA_IF, AP_IF):
            raise ValueError("invalid interface")
        self._interface = interface

    def active(self, on=None):
        global _joined_at
        if on is None:
            return _active[self._interface]
        _active[self._interface] = bool(on)
        if not on and self._interface == STA_IF:
            _joined_at = None

    def connect(self, ssid=None, key=None, *, bssid=None):
        global _joined_at
        if not _active[STA_IF]:
            raise OSError("STA must be active")
        if ssid is not None:
            _essid[STA_IF] = ssid
        _joined_at = time.ticks_add(time.ticks_ms(), JOIN_MS)

    def disconnect(self):
        global _joined_at
        _joined_at = None

    def isconnected(self):
        if self._interface == AP_IF:
            return False
        return _joined_at is not None and time.ticks_diff(time.ticks_ms(), _joined_at) >= 0

    def status(self, param=None):
        if param == "rssi":
            return -52
        if self._interface == AP_IF or _joined_at is None:
            return STAT_IDLE
        return STAT_GOT_IP if self.isconnected() else STAT_CONNECTING

    def ifconfig(self, config=None):
        if config is not None:
            _addresses[self._interface] = tuple(config)
            return None
        if self._interface == STA_IF and not self.isconnected():
            return NO_ADDRESS
        if self._interface == AP_IF and not _active[AP_IF]:
            return NO_ADDRESS
        return _addresses[self._interface]

    def scan(self):
        if not _active[STA_IF]:
            raise OSError("STA must be active")
        return [
            (b"zarvex-lab", b"\x5c\xcf\x7f\x10\x20\x30", 6, -52, 3, False),
            (b"guest", b"\x5c\xcf\x7f\x40\x50\x60", 11, -71, 0, False),
        ]

    def config(self, *args, **kwargs):
        if kwargs:
            if "essid" in kwargs:
                _essid[self._interface] = kwargs["essid"]
            return None
        name = args[0]
        if name == "mac":
            return _mac[self._interface]
        if name in ("essid", "ssid"):
            return _essid[self._interface]
        raise ValueError("unknown config param")
