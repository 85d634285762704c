#pragma once

#include <QString>

// The exit codes of zarvex-cli.
namespace ExitCode
{
constexpr int Ok = 0;
constexpr int OperationFailed = 1; // the board answered, but the operation did not succeed
constexpr int Usage = 2;
constexpr int PortProblem = 3; // no port, port cannot be opened, or it closed
constexpr int BoardSilent = 4; // no firmware recognised, or the board stopped answering
} // namespace ExitCode

// Ends a command: the message goes to standard error, the code becomes the exit code.
struct TCliFailure {
    int code = ExitCode::OperationFailed;
    QString message;
};
