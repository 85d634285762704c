// zarvex-check: the worker process that checks scripts for Zarvex and zarvex-cli. It reads
// check requests on standard input and writes its findings on standard output; the program
// that starts it watches its time and sets its memory limit.
#include "codeintel/checkworkerloop.h"

#include <cstring>
#include <string>

int main(int argc, char *argv[])
{
    qint64 memoryLimit = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--memory-limit") == 0)
            memoryLimit = std::stoll(argv[i + 1]);
    }
    return runCheckWorker(memoryLimit);
}
