-- One round: read the battery through the A0 input, show the time kept by the RTC, then
-- sleep. The RTC clock keeps running through a sleep started with rtctime.dsleep().

-- The chip's longest sleep is about 3.5 hours (node.dsleepMax() tells exactly).
local SLEEP_S = 60
-- A0 reads 0..1024 for 0..1 V at the chip. A NodeMCU devkit or a Wemos D1 mini divides
-- its A0 pin by 3.2 (220k + 100k), so 1024 means 3.2 V; add your own divider for more.
local VOLTS_PER_STEP = 3.2 / 1024

-- Without Wi-Fi there is no network time; a project on Wi-Fi would call sntp.sync()
-- once. Here the clock starts at 2025-01-01 00:00:00 UTC on the first boot.
if rtctime.get() == 0 then
  rtctime.set(1735689600, 0)
end

local now = rtctime.epoch2cal(rtctime.get())
local volts = adc.read(0) * VOLTS_PER_STEP
print(string.format("%04d-%02d-%02d %02d:%02d:%02d  A0: %.2f V",
  now.year, now.mon, now.day, now.hour, now.min, now.sec, volts))

print("Sleeping for " .. SLEEP_S .. " s")
rtctime.dsleep(SLEEP_S * 1000000)
