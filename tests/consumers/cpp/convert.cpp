// convert compile|dump IN OUT: liborvane from C++, its bytes in a vector.
#include <orvane.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The deleter frees only the bytes the struct points to. The struct itself is a local of main and
// must not be deleted.
struct Freed {
    void operator()(orvane_bytes* b) const { orvane_bytes_free(b); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<char> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    orvane_settings s;
    orvane_settings_init(&s);
    orvane_bytes out{};
    // Taken before the library is called, so that the early return on a bad status also frees
    // whatever was handed back. Since `out` is declared first, it is still alive when the deleter
    // runs.
    const std::unique_ptr<orvane_bytes, Freed> owner(&out);
    int diagnostics = 0;
    // A lambda without captures converts to the plain function pointer a C interface takes, so the
    // counter comes in through the context pointer.
    auto count = [](void* context, const orvane_diagnostic*) { ++*static_cast<int*>(context); };
    const orvane_status status = std::strcmp(argv[1], "compile") == 0
                                     ? orvane_compile(&s, input.data(), input.size(), &out, count, &diagnostics)
                                     : orvane_dump(&s, input.data(), input.size(), &out, count, &diagnostics);
    if (status != ORVANE_OK) return static_cast<int>(status);
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data), static_cast<std::streamsize>(out.size));
    std::printf("%d diagnostics\n", diagnostics);
    return 0;
}
