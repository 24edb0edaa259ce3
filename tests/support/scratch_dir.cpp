#include "support/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace orvane::test {

std::filesystem::path make_scratch_dir(const std::string& label) {
    namespace fs = std::filesystem;
    std::string name = (fs::temp_directory_path() / ("orvane_" + label + "_XXXXXX")).string();
    // Thrown, the test fails before it touches a file of anyone else's.
    if (mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), name);
    fs::permissions(name, static_cast<fs::perms>(0755));
    return name;
}

}  // namespace orvane::test
