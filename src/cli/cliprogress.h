#pragma once

#include "clioutput.h"
#include "platform/progress.h"

// The progress window of the command-line tool: the message on standard error when verbose,
// nothing otherwise.
class TCliProgress final : public IProgress
{
public:
    explicit TCliProgress(bool verbose) : fVerbose(verbose) {}

    void ShowMessageMy(const QString &message, int, int) override
    {
        if (fVerbose)
            printError(message);
    }
    void UpdateProgress(int) override {}
    void Finish() override {}

private:
    bool fVerbose;
};
