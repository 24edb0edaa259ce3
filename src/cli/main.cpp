#include <csignal>
#include <cstdio>

#include "cli/driver.h"

// The shell sees -1 as 255.
int main(int argc, char** argv) {
#if defined(SIGXFSZ)
    // A file-size limit then fails the write, which the run reports with its
    // own line and a clean exit, instead of ending the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    orvane::RunState state;
    return orvane::run_command(argc, argv, state, stdout, stderr);
}
