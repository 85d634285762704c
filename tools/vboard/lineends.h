#pragma once

// Input lines end at CR, LF or CR LF. The LF of a CR LF pair belongs to the end before it,
// so it must neither end a second (empty) line nor start a new one.
class LineEnds
{
public:
    enum Kind { Text, End, PairedLf };

    Kind classify(char c)
    {
        const Kind kind = (c == '\n' && afterCr_)    ? PairedLf
                          : (c == '\r' || c == '\n') ? End
                                                     : Text;
        afterCr_ = c == '\r';
        return kind;
    }

private:
    bool afterCr_ = false;
};
