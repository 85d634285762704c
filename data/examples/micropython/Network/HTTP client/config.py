# The network to join. Kept apart from the code so the code can be shared without it.
SSID = "your-network"
PASSWORD = "your-password"
