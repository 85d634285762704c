-- The network to join. Kept apart from the code so the code can be shared without it.
return {
  ssid = "your-network",
  pwd = "your-password",
}
