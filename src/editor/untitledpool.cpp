/*
 * Numbers are kept as bits, bit i standing for number i + 1. A lookup or release outside the
 * array's size counts as a free number.
 */
#include "untitledpool.h"

int TUntitledPool::GetUntitledNumber()
{
    qsizetype bit = 0;
    while (bit < fUntitledNumbers.size() && fUntitledNumbers.testBit(bit))
        ++bit;
    // Every existing bit is set, so bit points one past the end and has to be made to exist before
    // it is set.
    if (bit == fUntitledNumbers.size())
        fUntitledNumbers.resize(fUntitledNumbers.size() + 32);
    fUntitledNumbers.setBit(bit);
    return static_cast<int>(bit) + 1;
}

void TUntitledPool::ReleaseUntitledNumber(int n)
{
    if (n >= 1 && n <= fUntitledNumbers.size())
        fUntitledNumbers.clearBit(n - 1);
}

bool TUntitledPool::isInUse(int n) const
{
    return n >= 1 && n <= fUntitledNumbers.size() && fUntitledNumbers.testBit(n - 1);
}
