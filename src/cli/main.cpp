#include <csignal>
#include <cstdio>

#include "cli/driver.h"
#include "io/cleanup.h"
#include "io/standard_descriptors.h"

#if defined(_WIN32)
#include <string>
#include <vector>

#include "io/host_name.h"
#endif

namespace {

// The shell sees -1 as 255.
int run(int argc, const char* const* argv) {
    // First of all: no file the run makes may take a closed standard descriptor's number.
    if (!orvane::open_closed_standard_descriptors()) return -1;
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

}  // namespace

#if defined(_WIN32)
// The arguments as the host has them, in UTF-16, so that every name reaches the
// program (the narrow ones are in the ANSI code page, which holds few
// characters); the program keeps them as UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(argc));
    for (int k = 0; k < argc; ++k) utf8.push_back(orvane::utf8_name(argv[k]));
    std::vector<const char*> args;
    for (const std::string& arg : utf8) args.push_back(arg.c_str());
    args.push_back(nullptr);
    return run(argc, args.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
