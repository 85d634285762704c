# HTTP client: fetches a page with plain sockets and prints the status and the start of
# the body. boot.py has joined the network. No extra library is needed: http_get.py is a
# complete small client.
import network
import http_get

# A plain-HTTP address; https needs TLS, which takes more memory than this small client.
URL = "http://example.com/"

if not network.WLAN(network.STA_IF).isconnected():
    print("Not online: check SSID and PASSWORD in config.py, then press Ctrl-D to restart")
else:
    try:
        status, headers, body = http_get.get(URL)
    except OSError as e:
        print("Request failed:", e)
    else:
        print("Status", status, "-", headers.get("content-type", "no content type"))
        try:
            print(body[:200].decode())
        except UnicodeError:
            # The cut may have split a character in two, or the page is not UTF-8.
            print(body[:200])
