# A small HTTP/1.0 GET client on plain sockets. HTTP/1.0 makes the server close the
# connection after its answer, so the body simply runs to the end of the stream and no
# chunked transfer encoding has to be undone.
import socket

MAX_BODY = 4096  # the ESP8266 has about 30 KB of free memory; keep answers small


def _split_url(url):
    if not url.startswith("http://"):
        raise ValueError("only http:// addresses are supported")
    rest = url[len("http://"):]
    slash = rest.find("/")
    host, path = (rest, "/") if slash < 0 else (rest[:slash], rest[slash:])
    port = 80
    if ":" in host:
        host, port = host.split(":", 1)
        port = int(port)
    return host, port, path


def get(url, timeout=10):
    """Returns (status code, headers with lower-case names, body bytes)."""
    host, port, path = _split_url(url)
    address = socket.getaddrinfo(host, port)[0][-1]
    sock = socket.socket()
    sock.settimeout(timeout)
    try:
        sock.connect(address)
        request = "GET %s HTTP/1.0\r\nHost: %s\r\nConnection: close\r\n\r\n" % (path, host)
        sock.write(request.encode())
        status_line = sock.readline().split(None, 2)
        if len(status_line) < 2:
            raise OSError("not an HTTP answer")
        status = int(status_line[1])
        headers = {}
        while True:
            line = sock.readline()
            if line in (b"", b"\r\n"):
                break
            name, value = (line.decode().split(":", 1) + [""])[:2]
            headers[name.strip().lower()] = value.strip()
        body = sock.read(MAX_BODY)
        return status, headers, body
    finally:
        sock.close()
