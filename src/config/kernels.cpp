/*
 * Settles once which row of line-reading and line-dumping functions this processor gets: the rows
 * it can run are found on the first call and kept, and the front one is chosen. The reference row
 * ends both tables, so there is always a front.
 */
#include "base/kernels.h"

#include "base/vector.h"
#include "config/bulk_lines.h"
#include "image/dump_line_vector.h"

namespace orvane {
namespace {

constexpr Kernels kReference = {"reference", read_no_lines, dump_no_lines};

#if defined(ORVANE_VECTOR_SSE2)
// Best first: a row is taken only where the processor runs it.
constexpr Kernels kTable[] = {
    {"avx2", read_lines_avx2, dump_lines_avx2},
    {"sse2", read_lines_sse2, dump_lines_sse2},
    kReference,
};

std::span<const Kernels> rows_here() {
    const std::span<const Kernels> all(kTable);
    // Dropping one row is enough only while the AVX2 row stands first.
    return host_has_avx2() ? all : all.subspan(1);
}
#else
constexpr Kernels kTable[] = {kReference};

std::span<const Kernels> rows_here() { return kTable; }
#endif

}  // namespace

std::span<const Kernels> kernels_here() {
    static const std::span<const Kernels> rows = rows_here();
    return rows;
}

const Kernels& chosen_kernels() {
    static const Kernels& chosen = kernels_here().front();
    return chosen;
}

}  // namespace orvane
