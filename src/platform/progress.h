#pragma once

#include <QString>

// The progress window as long device operations see it.
class IProgress
{
public:
    virtual ~IProgress() = default;
    // Shows the window with message; the bar shows only when max is greater than min.
    virtual void ShowMessageMy(const QString &message, int min, int max) = 0;
    virtual void UpdateProgress(int value) = 0;
    virtual void Finish() = 0;
};
