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

// Fails the first, second, ... allocation of the call until one run needs no
// more than were let through; gives how many failures were seen.
int fail_each_allocation(bool compile, const std::string& input, bool told) {
    orvane_settings s;
    orvane_settings_init(&s);
    for (long n = 0;; ++n) {
        orvane_bytes out{};
        allocations_left = n;
        const orvane_status status = (compile ? orvane_compile : orvane_dump)(&s, input.data(), input.size(), &out,
                                                                              told ? ignore : nullptr, nullptr);
        const bool all_let_through = allocations_left > 0 || (allocations_left == 0 && status != ORVANE_NO_MEMORY);
        allocations_left = -1;
        if (status == ORVANE_NO_MEMORY) {
            EXPECT_EQ(out.data, nullptr);
            EXPECT_EQ(out.size, 0u);
            continue;
        }
        EXPECT_TRUE(status == ORVANE_OK || status == ORVANE_REFUSED) << "status " << status << " at allocation " << n;
        orvane_bytes_free(&out);
        if (all_let_through || n > 10000) return static_cast<int>(n);
    }
}

TEST(LibraryNoMemory, EveryAllocationMayFail) {
    const std::string text = "# a board\r\n{0x10,[0x12345678]},\r\n{1 [2]},\t{0x123456789,[3]};";
    const std::string image = std::string(4, '\xA5') + "\x10\0\0\0\x78\x56\x34\x12" + std::string(7, '\xFF');
    for (bool told : {false, true}) {
        SCOPED_TRACE(told ? "with diagnostics" : "without diagnostics");
        EXPECT_GT(fail_each_allocation(true, text, told), 0);
        EXPECT_GT(fail_each_allocation(false, image, told), 0);
    }
}

}  // namespace
