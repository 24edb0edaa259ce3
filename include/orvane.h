/* orvane.h: the orvane converter as a C library.
 *
 * Converts, both ways and in memory, between an autoload image (shift bytes, a
 * 32-bit header ID, 8-byte entries of two little-endian words, the end marker
 * 0xFFFFFFFF) and the config text people edit ({0x00000010,[0x12345678]}, ...;).
 * The bytes are exactly those the orvane command writes: orvane_compile gives the
 * image of "-if TEXT -ob IMAGE", orvane_dump the text of "-ib IMAGE -of TEXT".
 *
 * C99 and C++; this header needs no other header of the library.
 *
 * What every call promises:
 * - It never prints, never exits, never opens, creates or removes a file, and
 *   keeps no state between calls: there is no global to set up or tear down, and
 *   any number of threads may call any function at the same time.
 * - No exception leaves it (the library is C++ inside); an allocation that fails is
 *   ORVANE_NO_MEMORY.
 * - The caller owns every buffer it passes in, and the library reads it only
 *   during the call. A buffer the library gives out (an orvane_bytes) belongs to
 *   the caller from then on and is released with orvane_bytes_free.
 *
 * Link: -lorvane (pkg-config orvane), or in CMake find_package(orvane 1.0 CONFIG)
 * and target_link_libraries(... orvane::orvane). A program that links the static
 * library on Windows defines ORVANE_STATIC before including this header (the
 * CMake target orvane::orvane_static and pkg-config --static do it).
 *
 * The ABI of 1.0 (liborvane.so.1) holds for every 1.y: a later version only adds
 * functions, and fields at the end of orvane_settings, which a caller built
 * against an earlier header never sees (see orvane_settings).
 */
#ifndef ORVANE_H
#define ORVANE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(ORVANE_STATIC)
#if defined(ORVANE_BUILDING)
#define ORVANE_API __declspec(dllexport)
#else
#define ORVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define ORVANE_API __attribute__((visibility("default")))
#else
#define ORVANE_API
#endif

/* The version of this header: 1.0.0. ORVANE_VERSION_NUMBER is
 * MAJOR * 10000 + MINOR * 100 + PATCH, so versions compare as numbers;
 * orvane_version_number() gives the library's own at run time. */
#define ORVANE_VERSION_MAJOR 1
#define ORVANE_VERSION_MINOR 0
#define ORVANE_VERSION_PATCH 0
#define ORVANE_VERSION_NUMBER (ORVANE_VERSION_MAJOR * 10000 + ORVANE_VERSION_MINOR * 100 + ORVANE_VERSION_PATCH)

/* The limits, the command's own. */
#define ORVANE_MAX_INPUT_SIZE 20480u  /* the most bytes of text or image a call reads */
#define ORVANE_MAX_SHIFT_COUNT 65535u /* the most shift bytes orvane_compile writes */
#define ORVANE_MAX_ENTRIES                                                  \
    2559u /* the entries of an image of ORVANE_MAX_INPUT_SIZE bytes without \
             shift bytes (its header ID and end marker take 8) */

#ifdef __cplusplus
extern "C" {
#endif

/* The settings of one conversion, as the command's options give them.
 * size         the size of the struct as the caller's header declares it: set
 *              by orvane_settings_init, never by hand. A later version adds
 *              fields at the end only; the library reads no field beyond `size`
 *              and takes the default for it, so a program built against an
 *              earlier header keeps working, unchanged, with a later library.
 * header_id    -chd: written after the shift bytes by orvane_compile, and
 *              expected as the first word by orvane_dump when shift_count is 0.
 * shift_count  -off: the number of shift bytes before the header ID. At most
 *              ORVANE_MAX_SHIFT_COUNT for orvane_compile; orvane_dump takes any
 *              count and then checks no header.
 * fill         -fdb: the byte every shift byte holds (orvane_compile, and
 *              what strict reading expects in them).
 * flags        0 (the default): every call reads as the command reads, byte
 *              for byte and status for status. ORVANE_STRICT: strict reading,
 *              for a product that checks what it flashes (the command has no
 *              such option). */
typedef struct orvane_settings {
    size_t size;
    uint32_t header_id;
    uint32_t shift_count;
    uint8_t fill;
    uint32_t flags;
} orvane_settings;

/* Strict reading: an image (orvane_dump, orvane_read_image) is refused, with
 * the reason and its offset, when it
 * - holds fewer bytes than its shift bytes, a header ID and the end marker;
 * - has a shift byte that is not `fill` (the diagnostic names the first);
 * - does not begin with `header_id` after its shift bytes, whatever
 *   shift_count is;
 * - has an entry with a word 0xFFFFFFFF that is not its last entry, or any
 *   byte after its end marker (what the dump would leave out);
 * - ends before its end marker.
 * A text (orvane_compile, orvane_read_text) whose final entry is
 * {0xFFFFFFFF,[0xFFFFFFFF]}, the dump's terminator line, compiles to the end
 * marker alone, and a text with an entry holding 0xFFFFFFFF before its last is
 * refused. So the dump of every image strict reading accepts compiles back, with
 * the same settings, to the same bytes. orvane_build_image refuses an entry
 * holding 0xFFFFFFFF before the last one. Without the flag a final terminator
 * line compiles as one more entry, and a diagnostic (ORVANE_NOTE) says so. */
#define ORVANE_STRICT 0x1u

/* Sets the command's defaults: header ID 0xA5A5A5A5, no shift bytes, fill 0xFF,
 * every later field 0, and `size`. Call it before setting any field; `s` must not
 * be NULL. It is a macro over orvane_settings_init_size, which a caller that
 * cannot use the macro (another language) calls with the struct's size. */
#define orvane_settings_init(s) orvane_settings_init_size((s), sizeof *(s))
ORVANE_API void orvane_settings_init_size(orvane_settings* s, size_t size);

/* Bytes the library made. `data` is NULL when `size` is 0; otherwise it points
 * to `size` bytes that the caller owns until it gives them to orvane_bytes_free.
 * The bytes are not zero-terminated. */
typedef struct orvane_bytes {
    uint8_t* data;
    size_t size;
} orvane_bytes;

/* Releases the bytes and sets `b` to { NULL, 0 }, so a second call does nothing.
 * `b` NULL does nothing. Never free() the data yourself: the library may use
 * another heap than the caller (a DLL on Windows). */
ORVANE_API void orvane_bytes_free(orvane_bytes* b);

/* How serious a diagnostic is: ORVANE_ERROR is a reason of a refusal;
 * ORVANE_WARNING is told and changes nothing (the bytes are still given);
 * ORVANE_NOTE adds a place or a detail to the diagnostic before it. */
typedef enum orvane_severity { ORVANE_ERROR, ORVANE_WARNING, ORVANE_NOTE } orvane_severity;

/* One diagnostic: what the command explains on standard error with -explain,
 * as a value.
 * For a config text: `line` and `column` are 1-based, the column counts bytes
 * (CR LF counts as one line end, so the column is that of the text as an editor
 * shows it), and `offset` is the byte of the text as it was given, before any
 * CR LF is collapsed. A place at the end of the text is just past its last
 * character.
 * For an image: `line` and `column` are 0 and `offset` is the byte of the image
 * the diagnostic is about.
 * `trace` is the number of the syntax check whose diagnostic trace the command
 * prints for this finding (0 to 16), or -1 when there is none.
 * `message` is one line of English, zero-terminated, without a line end; it and
 * the struct are valid only during the call of the callback: copy what you keep. */
typedef struct orvane_diagnostic {
    orvane_severity severity;
    size_t line, column; /* 1-based; column in bytes */
    size_t offset;       /* into the bytes given */
    int trace;           /* the trace number, or -1 */
    const char* message; /* valid during the call */
} orvane_diagnostic;

/* Called once per diagnostic, in the order the command explains them, on the
 * thread that called the conversion and before it returns. `context` is the
 * pointer given to the conversion. The callback must not call back into the
 * same conversion's data; it may call the library for other work. */
typedef void (*orvane_diagnostic_fn)(void* context, const orvane_diagnostic* d);

/* What a conversion gives.
 * ORVANE_OK            the output holds the bytes.
 * ORVANE_REFUSED       the input was refused (a config text with a syntax error
 *                      or a value that is no number, an entry without field 1,
 *                      an image whose header ID does not match, or what
 *                      ORVANE_STRICT refuses); the diagnostics tell why.
 * ORVANE_TOO_LARGE     the input is over ORVANE_MAX_INPUT_SIZE bytes.
 * ORVANE_BAD_ARGUMENT  a required pointer is NULL, the settings were not set up
 *                      by orvane_settings_init, or orvane_compile was given a
 *                      shift count over ORVANE_MAX_SHIFT_COUNT.
 * ORVANE_NO_MEMORY     an allocation failed.
 * On every status but ORVANE_OK the output (bytes or entries) is { NULL, 0 }. With a callback,
 * ORVANE_TOO_LARGE and ORVANE_BAD_ARGUMENT come with an ORVANE_ERROR diagnostic
 * (line, column and offset 0) that names the argument and the limit, such as
 * "size is 20481 bytes, over ORVANE_MAX_INPUT_SIZE (20480 bytes)". */
typedef enum orvane_status {
    ORVANE_OK,
    ORVANE_REFUSED,
    ORVANE_TOO_LARGE,
    ORVANE_BAD_ARGUMENT,
    ORVANE_NO_MEMORY
} orvane_status;

/* The status in a few words of English ("the input was refused"); a static
 * string, never NULL, also for a value that is no status. */
ORVANE_API const char* orvane_status_string(orvane_status status);

/* Config text to autoload image.
 * s        the settings; not NULL.
 * text     the bytes of a config text file as stored, `size` of them: read as
 *          the command reads its -if input (CR LF is a line end, the first 0x1A
 *          ends the text, '#' comments are blanked). NULL only with size 0,
 *          which is the empty text.
 * image    receives the image: exactly the bytes the command writes to its -ob
 *          output. Not NULL; whatever it held before is overwritten, not freed.
 * fn       receives the diagnostics, or NULL for none (the conversion is then
 *          also a little faster).
 * context  handed to `fn` as it is. */
ORVANE_API orvane_status orvane_compile(const orvane_settings* s, const void* text, size_t size, orvane_bytes* image,
                                        orvane_diagnostic_fn fn, void* context);

/* Autoload image to config text.
 * s        the settings (fill is not used); not NULL.
 * image    the bytes of an autoload image, `size` of them; NULL only with
 *          size 0.
 * text     receives the config text: exactly the bytes the command writes to its
 *          -of output (CR LF line ends). Not NULL; overwritten, not freed.
 * fn, context  as for orvane_compile. */
ORVANE_API orvane_status orvane_dump(const orvane_settings* s, const void* image, size_t size, orvane_bytes* text,
                                     orvane_diagnostic_fn fn, void* context);

/* One entry: field 0 and field 1, as the image holds them, and where it stands.
 * From a text: `line` and `column` of its "{" (1-based, as diagnostics count
 * them) and `offset`, that byte in the bytes given. From an image: line and
 * column 0 and `offset` the byte of its field 0. */
typedef struct orvane_entry {
    uint32_t field0;
    uint32_t field1;
    size_t line, column;
    size_t offset;
} orvane_entry;

/* Entries the library made: `data` is NULL when `count` is 0; the caller owns
 * them until it gives them to orvane_entries_free. */
typedef struct orvane_entries { orvane_entry *data; size_t count; } orvane_entries;

/* Releases the entries and sets `e` to { NULL, 0 }; a second call, or `e` NULL,
 * does nothing. */
ORVANE_API void orvane_entries_free(orvane_entries *e);

/* The entries of a config text: those of the image orvane_compile makes of it,
 * with the same settings, checks, statuses and diagnostics (the header ID and
 * the end marker are not entries). */
ORVANE_API orvane_status orvane_read_text(const orvane_settings *s, const void *text, size_t size,
                                          orvane_entries *entries, orvane_diagnostic_fn fn, void *context);

/* The entries of an autoload image: those orvane_dump writes a line for, with the
 * same settings, checks, statuses and diagnostics (the terminator line is no
 * entry; an entry holding 0xFFFFFFFF is the last, as in the dump). */
ORVANE_API orvane_status orvane_read_image(const orvane_settings *s, const void *image, size_t size,
                                           orvane_entries *entries, orvane_diagnostic_fn fn, void *context);

/* An autoload image of `count` entries (their line, column and offset are not
 * read): the shift bytes, the header ID, the entries and the end marker, as
 * orvane_compile writes them, so an image orvane_read_image reads is built back
 * byte for byte. `entries` may be NULL only with count 0. ORVANE_TOO_LARGE over
 * ORVANE_MAX_ENTRIES entries, ORVANE_BAD_ARGUMENT as for orvane_compile. */
ORVANE_API orvane_status orvane_build_image(const orvane_settings *s, const orvane_entry *entries, size_t count,
                                            orvane_bytes *image, orvane_diagnostic_fn fn, void *context);

/* A comparison of two configurations, entry by entry, as "orvane -if/-ib AFTER
 * -diff BEFORE" makes it: an edit script of least length over the two
 * sequences of entries (the load applies them in order, and one register may
 * rightly be written twice), where a register whose value changed at the same
 * place is one ORVANE_CHANGED, not a removal and an addition. A text's final
 * {0xFFFFFFFF,[0xFFFFFFFF]} entry is its end, so an image and its own dump
 * compare the same. */
typedef enum orvane_kind {
    ORVANE_KIND_FROM_BYTES,  /* told from the first bytes, as the command tells -diff's file */
    ORVANE_KIND_TEXT,        /* a config text */
    ORVANE_KIND_IMAGE        /* an autoload image */
} orvane_kind;

typedef enum orvane_change_kind {
    ORVANE_CHANGED,    /* the same register at the same place, another value */
    ORVANE_ADDED,      /* an entry only the after side holds */
    ORVANE_REMOVED,    /* an entry only the before side holds */
    ORVANE_AFTER_END,  /* the bytes after the end marker differ (images only) */
    ORVANE_HEADER      /* two images read with shift_count other than 0 hold other header IDs */
} orvane_change_kind;

/* One change.
 * before_index, after_index  0-based entry indexes: the entry's own for the
 *              sides that hold it; for the other side, the index where it
 *              would stand (that of the next entry there).
 * before_line, after_line    the line of that entry ("{") in a text side, 0
 *              for an image or where the side holds no such entry.
 * before, after  the entries (ORVANE_CHANGED: both; ORVANE_REMOVED: before;
 *              ORVANE_ADDED: after); ORVANE_HEADER: field0 holds the header ID.
 * before_bytes, after_bytes  ORVANE_AFTER_END: the bytes after the end marker
 *              on each side; ORVANE_HEADER: 4, or 0 where an image ends before
 *              its header ID. */
typedef struct orvane_change {
    orvane_change_kind kind;
    size_t before_index, after_index;
    size_t before_line, after_line;
    uint32_t before_field0, before_field1;
    uint32_t after_field0, after_field1;
    size_t before_bytes, after_bytes;
} orvane_change;

/* Changes the library made: `data` is NULL when `count` is 0; the caller owns
 * them until it gives them to orvane_changes_free. */
typedef struct orvane_changes { orvane_change *data; size_t count; } orvane_changes;

/* Releases the changes and sets `c` to { NULL, 0 }; a second call, or `c` NULL,
 * does nothing. */
ORVANE_API void orvane_changes_free(orvane_changes *c);

/* Compares `before` with `after`, each read with the same settings, checks,
 * statuses and diagnostics as orvane_read_text or orvane_read_image reads it
 * (the before side first; a refused side ends the call).
 * before, after  the bytes of each side, `before_size` and `after_size` of
 *              them; NULL only with size 0.
 * before_kind, after_kind  what each side is; ORVANE_KIND_FROM_BYTES tells
 *              it as the command does (Intel HEX or S-record bytes are refused:
 *              read them with orvane_from_records first).
 * changes      receives the changes, none when the two are the same; not NULL.
 * fn, context  as for orvane_compile. */
ORVANE_API orvane_status orvane_diff(const orvane_settings *s, const void *before, size_t before_size,
                                     orvane_kind before_kind, const void *after, size_t after_size,
                                     orvane_kind after_kind, orvane_changes *changes, orvane_diagnostic_fn fn,
                                     void *context);

/* Programmer files: the image as Intel HEX or S-record, and back, exactly as
 * the command writes them (-oh, -os) and reads them (-ih, -is). */
typedef enum orvane_records { ORVANE_INTEL_HEX, ORVANE_SRECORD } orvane_records;
#define ORVANE_MAX_RECORDS_SIZE 1048576u   /* the most bytes of a programmer file read */
#define ORVANE_DEFAULT_RECORD_LENGTH 16u   /* data bytes a record, unless asked otherwise */
/* Image to programmer file.
 * format         ORVANE_INTEL_HEX or ORVANE_SRECORD; any other value is
 *                ORVANE_BAD_ARGUMENT.
 * image          the image (any bytes), `size` of them, at most
 *                ORVANE_MAX_INPUT_SIZE; NULL only with size 0.
 * base           the address of the image's first byte (-base); the image must
 *                end at or below 0xFFFFFFFF, else ORVANE_BAD_ARGUMENT.
 * record_length  the data bytes a record (-rlen), 0 for
 *                ORVANE_DEFAULT_RECORD_LENGTH: at most 255 for Intel HEX, and
 *                for S-record 252, 251 or 250 when the highest address needs
 *                S1, S2 or S3 records; more is ORVANE_BAD_ARGUMENT.
 * header         S-record: the S0 header's data, zero-terminated, of which the
 *                first 64 bytes (whole UTF-8 characters) are used; NULL for an
 *                empty one. The command puts the output's name there, without
 *                its directory. Intel HEX has none and ignores it.
 * file           receives the file, CR LF line ends; not NULL.
 * fn, context    as for orvane_compile. */
ORVANE_API orvane_status orvane_to_records(orvane_records format, const void *image, size_t size, uint32_t base,
                                           uint32_t record_length, const char *header, orvane_bytes *file,
                                           orvane_diagnostic_fn fn, void *context);
/* Programmer file to image: every record's mark, digits, length, type and
 * checksum checked as the command checks them; the records, in any order, must
 * cover one range of addresses, which is the image.
 * format         as for orvane_to_records.
 * file           the file's bytes, `size` of them, at most
 *                ORVANE_MAX_RECORDS_SIZE (else ORVANE_TOO_LARGE); NULL only with
 *                size 0.
 * base           NULL: the image begins at the lowest address of the records;
 *                otherwise *base is the address it must begin at (-base).
 * image          receives the image; a range over ORVANE_MAX_INPUT_SIZE bytes is
 *                ORVANE_TOO_LARGE. A malformed file is ORVANE_REFUSED, with an
 *                ORVANE_ERROR diagnostic at the line and column of the offending
 *                field (offset: its byte in the file as given). Not NULL.
 * first_address  NULL, or receives the address of the image's first byte (on
 *                ORVANE_OK only).
 * fn, context    as for orvane_compile. */
ORVANE_API orvane_status orvane_from_records(orvane_records format, const void *file, size_t size,
                                             const uint32_t *base, orvane_bytes *image, uint32_t *first_address,
                                             orvane_diagnostic_fn fn, void *context);
/* The text the command's banner prints ("0.0.0.0001"), as it always has; a
 * static string, never NULL. The library's own version is the number below. */
ORVANE_API const char* orvane_version(void);

/* The library's version as ORVANE_VERSION_NUMBER gives it (10000 for 1.0.0):
 * that of the library the program runs with, which may be later than the
 * header it was built against. */
ORVANE_API uint32_t orvane_version_number(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_H */
