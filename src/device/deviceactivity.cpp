#include "deviceactivity.h"

namespace
{

// Only the user-interface thread runs device operations.
int depth = 0;

} // namespace

TDeviceActivity::Scope::Scope()
{
    ++depth;
}

TDeviceActivity::Scope::~Scope()
{
    --depth;
}

bool TDeviceActivity::running()
{
    return depth > 0;
}
