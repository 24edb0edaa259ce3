#pragma once
// The bulk path of the scan: runs of entries as the dump writes them, read in
// the same pass as text mode and taken by the scan a run at a time. The checks
// table and the events of config/scan.h stay the one definition of the syntax;
// this path takes only a shape for which that definition is known to give its
// result, and everything it assumes is listed here.
//
// A run, in the bytes of the file: one or more lines "{0x", eight hexadecimal
// digits ("X" for "x" too), ",[0x", eight more, "]},", then an LF or a CR LF
// (the same for the whole run), each followed right away by another "{", all
// before the text's first 0x1A. Text mode delivers each line as its 27
// characters, an LF last; a line holds no '#', so only a comment that began
// before the run's first "{" on its line can cover (that first line of) it,
// and the scan then never reaches a "{" there.
//
// Entry assumptions: the scan takes a run at the run's first "{" only when
//  1. it dispatches that "{" with the text still sound (no check failed) and
//     no entry open;
//  2. it has made the checks back from that "{" (10 and 12) and they passed;
//  3. the run and the "{" after it lie before the end of the text it reads.
// Then every check that each entry of the run meets passes, in the order the
// scan makes them: at "{" the value run up to the "," (13, which clears
// `first_brace`), the digit (14) and the hex digits up to the "," (15); at "["
// the "," right before it (3) and its value (4 to 6); at "]" the "}" right
// after it (8) and the "[" before its value (9); at "}" the "," after it (11),
// and past it the line end and the next "{" (1, which closes the entry); at the
// next "{" no first-brace check (10) is due any more, and the check back (12)
// passes over the LF to the ",". The events of an entry are its start, for
// each field ten token characters and a value end, the bracket between them,
// and its end at "}"; on them the compilation writes the two values and never
// asks to stop (two fields, each a number of eight digits). So a run is its
// words alone: they go to the compilation's word sink, and the scan goes on at
// the "{" after the run as it would after the events one by one. Explained
// runs take no run: their explanations need each entry's places.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/kernels.h"
#include "base/vector.h"
#include "image/layout.h"

namespace orvane {

// The image's words as the compilation makes them: each little-endian at
// `next`, which then moves on. The compilation's events and the bulk path
// write through the same sink, so the words stay in the order of the text.
struct WordSink {
    std::uint8_t* next;

    void put(std::uint32_t word) {
        write_le32(word, next);
        next += kWordSize;
    }
    void put_words(const std::uint32_t* words, std::size_t count) {
        write_le32_words(words, count, next);
        next += kWordSize * count;
    }
};

// The runs of one text, in the order of their first "{", with their values.
class LineRuns {
public:
    // The run whose first "{" is at `open` (a position of the characters),
    // when one is there and it and the "{" after it end before `end`: its
    // words go to `words`, and it gives how many characters the run holds.
    // 0 when there is none; runs before `open` are passed by for good.
    std::int32_t take(std::int32_t open, std::int32_t end, WordSink& words);

    // Whether the characters hold a '#' at all: without one there is no comment to blank.
    bool comments() const { return comments_; }

private:
    friend std::size_t read_text(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars,
                                 const Kernels& kernels, LineRuns& runs);

    struct Run {
        std::int32_t at;     // the first "{" among the characters
        std::int32_t lines;  // how many
        std::size_t first_word;
    };
    std::vector<Run> runs_;
    std::unique_ptr<std::uint32_t[]> words_;  // two a line
    std::size_t next_ = 0;                    // the first run not passed by
    bool comments_ = false;
};

// Text mode over the `size` bytes at `bytes` into `chars` (room for `size`):
// exactly the characters text_mode() delivers, in one pass that reads the
// runs on its way with `kernels`' read_lines into `runs`, and whether a '#'
// is among them. Gives how many characters it wrote.
std::size_t read_text(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars, const Kernels& kernels,
                      LineRuns& runs);

// The bodies of the read_lines kernel (base/kernels.h).
#if defined(ORVANE_VECTOR_SSE2)
std::size_t read_lines_avx2(const std::uint8_t* from, std::size_t room, std::size_t line_bytes, std::uint8_t* chars,
                            std::uint32_t* words);
std::size_t read_lines_sse2(const std::uint8_t* from, std::size_t room, std::size_t line_bytes, std::uint8_t* chars,
                            std::uint32_t* words);
#endif
// The reference's: no line, so every entry goes through the checks.
std::size_t read_no_lines(const std::uint8_t* from, std::size_t room, std::size_t line_bytes, std::uint8_t* chars,
                          std::uint32_t* words);

}  // namespace orvane
