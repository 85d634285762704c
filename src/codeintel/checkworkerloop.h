#pragma once

#include <QtGlobal>

// The check worker's side: reads check requests from standard input, runs each with the
// language's checker and writes what it finds to standard output, until the input ends. The
// process keeps under memoryLimit bytes of address space (0: no limit) and dies with the
// program that started it. Returns the process's exit code: 0 at the input's end,
// memoryExitCode when memory ran out outside the engines, 2 on a broken request.
int runCheckWorker(qint64 memoryLimit);

constexpr int memoryExitCode = 3;
