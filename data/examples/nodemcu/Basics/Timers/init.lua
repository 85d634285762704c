-- Timers: the three kinds of tmr alarms.
--   tmr.ALARM_SINGLE  fires once, then the timer is free again
--   tmr.ALARM_AUTO    fires again and again until it is stopped or unregistered
--   tmr.ALARM_SEMI    fires once and waits for timer:start() to fire again
-- Timer callbacks run one after another in the firmware's task loop, so a callback must
-- return quickly; none of them may wait with tmr.delay() for long.

-- One-shot: a message two seconds after start.
tmr.create():alarm(2000, tmr.ALARM_SINGLE, function()
  print("One-shot timer: two seconds have passed")
end)

-- Periodic: counts to five, then unregisters itself, which also frees the timer.
local ticks = 0
tmr.create():alarm(500, tmr.ALARM_AUTO, function(timer)
  ticks = ticks + 1
  print("Periodic timer: tick " .. ticks)
  if ticks == 5 then
    timer:unregister()
    print("Periodic timer: stopped after 5 ticks")
  end
end)

-- Semi-automatic: each round doubles the interval and starts the timer again, a pattern
-- for retries that back off.
local delay = 100
local retry = tmr.create()
retry:register(delay, tmr.ALARM_SEMI, function(timer)
  print("Semi-automatic timer: fired after " .. delay .. " ms")
  if delay < 1600 then
    delay = delay * 2
    timer:interval(delay)
    timer:start()
  end
end)
retry:start()

print("Timers started; the uptime is " .. tmr.time() .. " s")
