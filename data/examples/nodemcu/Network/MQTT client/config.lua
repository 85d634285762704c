-- The network to join and the MQTT broker to talk to.
return {
  ssid = "your-network",
  pwd = "your-password",
  broker = "192.168.1.10", -- a broker on your network, e.g. Mosquitto
  port = 1883,
}
