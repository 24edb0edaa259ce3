#include <cstdio>

#include "cli/driver.h"

// The shell sees -1 as 255.
int main(int argc, char** argv) {
    orvane::RunState state;
    return orvane::run_command(argc, argv, state, stdout, stderr);
}
