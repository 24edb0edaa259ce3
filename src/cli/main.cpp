#include <csignal>
#include <cstdio>

#include "cli/driver.h"
#include "io/cleanup.h"

// The shell sees -1 as 255.
int main(int argc, char** argv) {
#if defined(SIGXFSZ)
    // A file-size limit then fails the write, which the run reports with its
    // own line and a clean exit, instead of ending the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(SIGPIPE)
    // Likewise a reader that went away: the write fails and is reported. The
    // console itself on a closed pipe changes no exit status.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    orvane::remove_new_files_on_signals();
    orvane::RunState state;
    return orvane::run_command(argc, argv, state, stdout, stderr);
}
