#pragma once

#include "esplanguage.h"

class IOutputLog;
class TSerialCommunication;

// Finds out which firmware answers on the open link by its prompt: an empty line is answered
// ">>>" by MicroPython and ">" by NodeMCU (which then stays silent until the watchdog ends the
// wait). Up to three attempts; lngNone when none succeeds. A recognised board leaves the
// conversation hidden (the dialect's information request that follows clears it); an
// unrecognised one leaves it shown.
TESPLanguage recogniseFirmware(TSerialCommunication &link, IOutputLog &log);
