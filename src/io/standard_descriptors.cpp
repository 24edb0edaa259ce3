#include "io/standard_descriptors.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace orvane {

bool open_closed_standard_descriptors() {
#if !defined(_WIN32)
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, which is this one: those below are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null == descriptor) continue;
        if (null >= 0) ::close(null);
        return false;
    }
#endif
    return true;
}

}  // namespace orvane
