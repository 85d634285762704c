#pragma once

#include <QString>

// True when no other copy of the program holds the instance lock called name. With keepOpen
// the lock stays held until the program ends, so later copies see this one. The check never
// stops a second copy from starting; the updater is the only one that acts on it.
bool IsFirstInstance(const QString &name, bool keepOpen);

// Set at start-up from IsFirstInstance.
extern bool firstInstance;
