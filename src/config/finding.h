#pragma once
// What a failed check found, as far as the explanations tell causes apart: the
// character's class, and the shapes people write that the syntax does not
// have (a doubled delimiter, a value in another notation, a comment of another
// language), with where the fix goes and the value the fix keeps.

#include <cstdint>

#include "config/scan.h"

namespace orvane {

enum class Found : std::uint8_t {
    end_of_text,
    nul_byte,
    line_break,  // matches the three below too
    line_break_before_entry,
    line_break_at_end,
    line_break_before_separator,
    tab,
    lone_cr,
    digit,
    hex_letter,  // a to f, A to F
    letter_x,    // x or X
    open_brace,
    close_brace,
    open_bracket,
    close_bracket,
    comma,
    semicolon,
    byte_order_mark,  // U+FEFF
    utf16,            // a UTF-16 byte order mark at the start, or a NUL byte of a UTF-16 text
    other,            // any other byte, a space included; matches non_ascii too
    non_ascii,        // a UTF-8 character of more than one byte that looks like none of the syntax
    // The shapes below are told by the characters around the one found.
    doubled,               // a delimiter right after the same one, blanks between them at most
    split_prefix,          // the 'x' of a hex value whose '0' stands before spaces
    hex_suffix,            // an 'h' after hex digits: 10h
    binary_prefix,         // the 'b' of 0b1010
    signed_value,          // a '-', '+' or minus sign where a value begins
    line_comment,          // found on a line after '//'
    block_comment,         // found on a line after '/*'
    block_comment_inline,  // the same, with more than blanks after its '*/' on the line
    letter_o,              // the letter O among the digits of a value
};

// The form a text was saved in, when it is no plain text: UTF-16 shows as a
// byte order mark FF FE or FE FF at its start, or as NUL bytes between its
// characters.
enum class Utf16 : std::uint8_t { none, little_endian, big_endian };
Utf16 utf16_form(TextView text, std::uint32_t loaded);

struct Finding {
    Found found;
    std::int64_t start;  // where a shape told by its neighbours begins (a comment's '/', a value to rewrite)
    char value[40];      // the value as written, for a fix that keeps it ("10h"), or empty
    char rewritten[40];  // that value as the syntax writes it ("0x10"), or empty
};

// The finding of check `check` at `tmp`, the first byte of a character of the
// scanned text of `loaded` characters.
Finding find_at(TextView text, std::uint32_t loaded, int check, std::int64_t tmp);

bool is_line_break(Found found);

}  // namespace orvane
