// Every allocation the library makes may fail: each one in turn is made to fail
// (this program's operator new, which the library's calls reach too), and the
// call must give ORVANE_NO_MEMORY and no bytes, never throw or end the process.

#include <gtest/gtest.h>
#include <orvane.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Armed only around one call, on this thread: the n-th allocation then fails.
thread_local long allocations_left = -1;

}  // namespace

namespace {

void* allocate(std::size_t size) {
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) --allocations_left;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms too (std::stable_sort's buffer), so every delete below frees what malloc gave.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// This program's operator new takes its memory from malloc, so free gives it back.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

void ignore(void* /*context*/, const orvane_diagnostic* /*d*/) {}

// One call of the library into `out`, with the settings and the input.
enum class Call { compile, dump, strict_compile, strict_dump, read_text, read_image };

orvane_status call(Call which, const std::string& input, bool told, orvane_bytes& bytes, orvane_entries& entries) {
    orvane_settings s;
    orvane_settings_init(&s);
    const orvane_diagnostic_fn fn = told ? ignore : nullptr;
    switch (which) {
        case Call::strict_compile: s.flags = ORVANE_STRICT; [[fallthrough]];
        case Call::compile: return orvane_compile(&s, input.data(), input.size(), &bytes, fn, nullptr);
        case Call::strict_dump: s.flags = ORVANE_STRICT; [[fallthrough]];
        case Call::dump: return orvane_dump(&s, input.data(), input.size(), &bytes, fn, nullptr);
        case Call::read_text: return orvane_read_text(&s, input.data(), input.size(), &entries, fn, nullptr);
        case Call::read_image: return orvane_read_image(&s, input.data(), input.size(), &entries, fn, nullptr);
    }
    return ORVANE_BAD_ARGUMENT;
}

// Fails the first, second, ... allocation of the call until one run needs no
// more than were let through; gives how many failures were seen.
int fail_each_allocation(Call which, const std::string& input, bool told) {
    for (long n = 0;; ++n) {
        orvane_bytes out{};
        orvane_entries entries{};
        allocations_left = n;
        const orvane_status status = call(which, input, told, out, entries);
        const bool all_let_through = allocations_left > 0 || (allocations_left == 0 && status != ORVANE_NO_MEMORY);
        allocations_left = -1;
        if (status == ORVANE_NO_MEMORY) {
            EXPECT_EQ(out.data, nullptr);
            EXPECT_EQ(out.size, 0u);
            EXPECT_EQ(entries.data, nullptr);
            continue;
        }
        EXPECT_TRUE(status == ORVANE_OK || status == ORVANE_REFUSED) << "status " << status << " at allocation " << n;
        orvane_bytes_free(&out);
        orvane_entries_free(&entries);
        if (all_let_through || n > 10000) return static_cast<int>(n);
    }
}

TEST(LibraryNoMemory, EveryAllocationMayFail) {
    const std::string text = "# a board\r\n{0x10,[0x12345678]},\r\n{1 [2]},\t{0x123456789,[3]};";
    const std::string accepted = "# a board\r\n{0x10,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};";
    const std::string image = std::string(4, '\xA5') + "\x10\0\0\0\x78\x56\x34\x12" + std::string(7, '\xFF');
    const std::string whole =
        std::string(4, '\xA5') + std::string("\x10\0\0\0\x78\x56\x34\x12", 8) + std::string(4, '\xFF');
    for (bool told : {false, true}) {
        SCOPED_TRACE(told ? "with diagnostics" : "without diagnostics");
        EXPECT_GT(fail_each_allocation(Call::compile, text, told), 0);
        EXPECT_GT(fail_each_allocation(Call::dump, image, told), 0);
        EXPECT_GT(fail_each_allocation(Call::strict_compile, accepted, told), 0);
        EXPECT_GT(fail_each_allocation(Call::strict_dump, whole, told), 0);
        EXPECT_GT(fail_each_allocation(Call::read_text, accepted, told), 0);
        // An image's entries are read where they stand: the reading may need no
        // allocation at all, and then none can fail.
        EXPECT_GE(fail_each_allocation(Call::read_image, whole, told), 0);
    }
}

}  // namespace
