#pragma once

// Counts the device operations under way. An operation's waits let events run, so a window
// that closes or a firmware switch asked for meanwhile must not free what the operation still
// uses: they look here first and wait for the end.
class TDeviceActivity
{
public:
    // Marks one operation from its construction to its destruction.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    static bool running();
};
