// In-process throughput on max-size inputs, in bytes of input per second:
// loading a 20480-byte config text, its compilation (text mode with the
// dump's lines, comment blanking, the scan, the values), and the dump of a
// 20480-byte image of 2559 entries (the stage, and its lines alone), each on
// every row of the kernel table the processor runs. Each run also reports how many heap allocations it made ("allocs"):
// the core allocates nothing per character or per entry.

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

#include "base/kernels.h"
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

// Loading alone: the file's bytes into the caller's buffer.
void LoadText(benchmark::State& state) {
    const std::filesystem::path path = write_text_file();
    std::vector<std::uint8_t> buffer(kLoadLimit);
    const long before = g_allocations.load();
    for (auto _ : state) {
        if (load(path.c_str(), buffer).failure != LoadFailure::none) {
            state.SkipWithError("the text did not load");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    report(state, before);
    std::filesystem::remove(path);
}
BENCHMARK(LoadText);

// The compile stage over the bytes as stored (text mode with the dump's lines,
// comment blanking, the scan and the values), on one row of the kernel table.
void Compile(benchmark::State& state, const Kernels* row) {
    const std::string text = max_text();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const ImageSettings settings{kDefaultHeaderId, 0, 0xFF};
    const long before = g_allocations.load();
    for (auto _ : state) {
        const Translation compiled = compile(settings, bytes, false, nullptr, *row);
        if (compiled.verdict != Verdict::accepted) {
            state.SkipWithError("the text was refused");
            break;
        }
        benchmark::DoNotOptimize(compiled.bytes.view().size());
    }
    report(state, before);
}

void Dump(benchmark::State& state, const Kernels* row) {
    const std::vector<std::uint8_t> image = max_image();
    const long before = g_allocations.load();
    for (auto _ : state) {
        const Translation dumped = dump({kDefaultHeaderId, 0}, {image.data(), kLoadLimit}, false, *row);
        benchmark::DoNotOptimize(dumped.bytes.view().size());
    }
    report(state, before);
}

// The dump's lines alone.
void DumpLines(benchmark::State& state, const Kernels* row) {
    const std::vector<std::uint8_t> image = max_image();
    const ImageView view{image.data(), kLoadLimit};
    std::vector<std::uint8_t> text(dump_capacity(view, 0));
    const long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(dump_into(view, 0, text.data(), row->dump_lines));
    report(state, before);
}

// Each on every row the processor runs.
const bool kRegistered = [] {
    for (const Kernels& row : kernels_here()) {
        benchmark::RegisterBenchmark((std::string("Compile/") + row.name).c_str(), Compile, &row);
        benchmark::RegisterBenchmark((std::string("Dump/") + row.name).c_str(), Dump, &row);
        benchmark::RegisterBenchmark((std::string("DumpLines/") + row.name).c_str(), DumpLines, &row);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
