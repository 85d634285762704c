#pragma once

// SIGTERM, SIGINT and SIGHUP ask the board to stop. The main loop waits on stopFd() so a
// signal wakes it, and long-running Lua code checks stopRequested() to give up early.
void installStopSignals();
bool stopRequested();
int stopFd();
