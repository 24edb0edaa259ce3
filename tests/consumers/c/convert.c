/* A C99 program that uses liborvane as a flashing tool would: the text or the
 * image in memory, the other one out, the diagnostics as they come.
 *   convert compile TEXT IMAGE [HEADER_ID SHIFT FILL]
 *   convert dump IMAGE TEXT [HEADER_ID SHIFT]
 * Exit status 0 on ORVANE_OK, otherwise the status. */
#include <orvane.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *const severities[] = {"error", "warning", "note"};

static void show(void *context, const orvane_diagnostic *d) {
    fprintf((FILE *)context, "%s:%lu:%lu: %s: %s [offset %lu, trace %d]\n", "input", (unsigned long)d->line,
            (unsigned long)d->column, severities[d->severity], d->message, (unsigned long)d->offset, d->trace);
}

static unsigned char *read_all(const char *name, size_t *size) {
    FILE *f = fopen(name, "rb");
    unsigned char *data = NULL;
    size_t room = 0;
    *size = 0;
    if (f == NULL) return NULL;
    for (;;) {
        unsigned char *more = realloc(data, room + 4096);
        if (more == NULL) break;
        data = more;
        room += 4096;
        size_t got = fread(data + *size, 1, room - *size, f);
        *size += got;
        if (*size < room) break;
    }
    fclose(f);
    return data;
}

int main(int argc, char **argv) {
    orvane_settings s;
    orvane_bytes out = {NULL, 0};
    orvane_status status;
    size_t size = 0;
    unsigned char *in;
    FILE *f;
    if (argc < 4) {
        fprintf(stderr, "usage: %s compile|dump IN OUT [HEADER_ID SHIFT FILL]\n", argv[0]);
        return 2;
    }
    orvane_settings_init(&s);
    if (argc > 4) s.header_id = (uint32_t)strtoul(argv[4], NULL, 0);
    if (argc > 5) s.shift_count = (uint32_t)strtoul(argv[5], NULL, 0);
    if (argc > 6) s.fill = (uint8_t)strtoul(argv[6], NULL, 0);
    in = read_all(argv[2], &size);
    if (in == NULL && size == 0) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    if (strcmp(argv[1], "compile") == 0) {
        status = orvane_compile(&s, in, size, &out, show, stderr);
    } else {
        status = orvane_dump(&s, in, size, &out, show, stderr);
    }
    free(in);
    if (status != ORVANE_OK) return (int)status;
    f = fopen(argv[3], "wb");
    if (f == NULL || fwrite(out.data, 1, out.size, f) != out.size || fclose(f) != 0) return 2;
    orvane_bytes_free(&out);
    printf("liborvane %s\n", orvane_version());
    return 0;
}
