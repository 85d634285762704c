#pragma once

#include "codeintel/checkprotocol.h"

#include <QStringList>

// "check FILE...": each file's syntax check as the editor runs it (".lua" with the firmware's
// stubs and its loop guard, ".py" compiled), in a worker process within limits, printed as
// "FILE:LINE: message". Returns the number of problems found; throws TCliFailure for a file
// that cannot be read or checked.
int checkFiles(const QStringList &files, int ansiCodePage, const TCheckLimits &limits);
