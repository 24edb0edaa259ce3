// In-process throughput on max-size inputs, in bytes of input per second:
// text-mode loading (with comment blanking) of a 20480-byte config text, its
// scan and compilation (on the scan's fast paths and on its reference), and the dump of a 20480-byte image of 2559
// entries. Each run also reports how many heap allocations it made ("allocs"): the core allocates nothing per character
// or per entry.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/byte_sink.h"
#include "config/comments.h"
#include "config/compile.h"
#include "image/dump.h"
#include "image/layout.h"
#include "io/load.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counts every allocation; GCC cannot see that these replace the pair it warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orvane;

// Keeps what is written in a buffer that is allocated once, as a file's buffer is.
class ArraySink final : public ByteSink {
public:
    explicit ArraySink(std::size_t capacity) : bytes_(capacity) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        const std::size_t room = bytes_.size() - used_;
        const std::size_t taken = size < room ? size : room;
        std::memcpy(bytes_.data() + used_, data, taken);
        used_ += taken;
    }
    void clear() { used_ = 0; }
    std::size_t used() const { return used_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

std::FILE* null_console() {
    static std::FILE* console = std::fopen("/dev/null", "w");
    return console;
}

// 731 entry lines as the dump writes them, CR LF on disk, padded with spaces
// after the ";" to 20480 bytes: the largest text loading accepts.
std::string max_text() {
    std::string text;
    char line[40];
    for (unsigned k = 0; k < 730; ++k) {
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]},\r\n", k, 0xFFFFFF00u - k);
        text += line;
    }
    text += "{0x000002DA,[0x00000000]};";
    text += std::string(kLoadLimit - text.size() - 2, ' ');
    return text + "\r\n";
}

// The header ID, 2559 entries without a 0xFFFFFFFF word, the end marker.
std::vector<std::uint8_t> max_image() {
    std::vector<std::uint8_t> image(kLoadLimit + 8, 0);
    write_le32(kDefaultHeaderId, image.data());
    for (std::uint32_t k = 0; k < 2559; ++k) {
        write_le32(k, image.data() + 4 + 8 * k);
        write_le32(0xFFFFF600u + k, image.data() + 8 + 8 * k);
    }
    write_le32(kEndMarker, image.data() + kLoadLimit - 4);
    return image;
}

std::filesystem::path write_text_file() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvane-bench-cfg.txt";
    const std::string text = max_text();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

void report(benchmark::State& state, long allocations_before) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLoadLimit);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - allocations_before) /
                                                  static_cast<double>(state.iterations()));
}

void LoadText(benchmark::State& state) {
    const std::filesystem::path path = write_text_file();
    auto buffer = std::make_unique<LoadBuffer>();
    const long before = g_allocations.load();
    for (auto _ : state) {
        *buffer = LoadBuffer{};  // a run starts with a cleared buffer
        if (load_file(path.c_str(), FileMode::text, *buffer, null_console()) != LoadResult::loaded) {
            state.SkipWithError("the text did not load");
            break;
        }
        blank_comments(buffer->bytes.data(), kLoadLimit);
        benchmark::DoNotOptimize(buffer->bytes.data());
    }
    report(state, before);
    std::filesystem::remove(path);
}
BENCHMARK(LoadText);

// With the scan's fast paths, and with its reference path alone for scale.
void ScanAndCompile(benchmark::State& state, ScanPaths paths) {
    const std::string text = max_text();
    auto buffer = std::make_unique<LoadBuffer>();
    std::size_t loaded = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r') buffer->bytes[loaded++] = static_cast<std::uint8_t>(text[k]);
    }
    buffer->file_size = static_cast<std::uint32_t>(text.size());
    ArraySink image(8 * 1024);
    const ImageSettings settings{kDefaultHeaderId, 0, 0xFF};
    const long before = g_allocations.load();
    for (auto _ : state) {
        image.clear();
        if (!compile_config(settings, {buffer->bytes.data(), buffer->file_size}, image, null_console(),
                            {.paths = paths})) {
            state.SkipWithError("the text was refused");
            break;
        }
        benchmark::DoNotOptimize(image.used());
    }
    report(state, before);
}
BENCHMARK_CAPTURE(ScanAndCompile, fast, ScanPaths::fast);
BENCHMARK_CAPTURE(ScanAndCompile, reference, ScanPaths::reference);

void Dump(benchmark::State& state) {
    const std::vector<std::uint8_t> image = max_image();
    ArraySink text(2560 * kDumpLineLength);
    const long before = g_allocations.load();
    for (auto _ : state) {
        text.clear();
        dump_entries({image.data(), kLoadLimit}, 0, text);
        benchmark::DoNotOptimize(text.used());
    }
    report(state, before);
}
BENCHMARK(Dump);

}  // namespace

BENCHMARK_MAIN();
