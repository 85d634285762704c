# The board's socket module. The virtual network reaches no other host: names do not
# resolve, connections are refused, and a listening server waits for a client that never
# comes (Ctrl-C ends the wait).
import time

AF_INET = 2
SOCK_STREAM = 1
SOCK_DGRAM = 2
SOL_SOCKET = 1
SO_REUSEADDR = 4
IPPROTO_TCP = 6

_EBADF = 9
_ECONNREFUSED = 111
_DNS_FAILED = -2  # what the port raises when a name does not resolve


def _is_address(host):
    parts = host.split(".")
    return len(parts) == 4 and all(part.isdigit() and int(part) < 256 for part in parts)


def getaddrinfo(host, port, af=0, type=0, proto=0, flags=0):
    if not _is_address(host):
        raise OSError(_DNS_FAILED)
    return [(AF_INET, SOCK_STREAM, IPPROTO_TCP, "", (host, port))]


class socket:
    def __init__(self, af=AF_INET, type=SOCK_STREAM, proto=IPPROTO_TCP):
        self._closed = False
        self._listening = False

    def _check_open(self):
        if self._closed:
            raise OSError(_EBADF)

    def settimeout(self, value):
        pass

    def setblocking(self, flag):
        pass

    def setsockopt(self, level, optname, value):
        self._check_open()

    def bind(self, address):
        self._check_open()

    def listen(self, backlog=0):
        self._check_open()
        self._listening = True

    def accept(self):
        self._check_open()
        while True:
            time.sleep_ms(100)

    def connect(self, address):
        self._check_open()
        raise OSError(_ECONNREFUSED)

    def close(self):
        self._closed = True
