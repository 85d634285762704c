#pragma once

#include <QBitArray>

// The numbers of the untitled documents in use (Untitled1, Untitled2, ...). A number given back
// is the first candidate again.
class TUntitledPool
{
public:
    // The lowest number n >= 1 not in use, now marked in use. The set grows by 32 when full.
    int GetUntitledNumber();
    // Marks n free when it lies within the set; otherwise nothing happens.
    void ReleaseUntitledNumber(int n);

    bool isInUse(int n) const;

private:
    QBitArray fUntitledNumbers;
};
