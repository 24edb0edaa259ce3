/* Compiles a config text into the board's autoload image with liborvane, as
 * `orvane -if TEXT -ob IMAGE -off 2 -fdb 0x00` does, and shows each
 * diagnostic as "TEXT:LINE:COLUMN: error: ...".
 *   cc compile.c $(pkg-config --cflags --libs orvane) -o compile
 *   ./compile cfg.txt autoload.bin */
#include <orvane.h>
#include <stdio.h>
#include <stdlib.h>

static void show(void *context, const orvane_diagnostic *d) {
    static const char *const words[] = {"error", "warning", "note"};
    fprintf(stderr, "%s:%lu:%lu: %s: %s\n", (const char *)context, (unsigned long)d->line,
            (unsigned long)d->column, words[d->severity], d->message);
}

int main(int argc, char **argv) {
    static unsigned char text[ORVANE_MAX_INPUT_SIZE + 1]; /* a byte more, to see a text too large */
    orvane_settings settings;
    orvane_bytes image = {NULL, 0};
    orvane_status status;
    size_t size;
    FILE *in, *out;
    if (argc != 3) {
        fprintf(stderr, "usage: %s TEXT IMAGE\n", argv[0]);
        return 2;
    }
    in = fopen(argv[1], "rb");
    if (in == NULL) return 2;
    size = fread(text, 1, sizeof text, in);
    fclose(in);

    orvane_settings_init(&settings); /* the defaults first, then the board's settings */
    settings.header_id = 0xA5A5A5A5;
    settings.shift_count = 2;
    settings.fill = 0x00;
    status = orvane_compile(&settings, text, size, &image, show, argv[1]);
    if (status != ORVANE_OK) {
        fprintf(stderr, "%s: not compiled: %s\n", argv[1], orvane_status_string(status));
        return 1;
    }
    out = fopen(argv[2], "wb");
    if (out == NULL || fwrite(image.data, 1, image.size, out) != image.size || fclose(out) != 0) {
        orvane_bytes_free(&image);
        return 2;
    }
    printf("%s: %lu bytes\n", argv[2], (unsigned long)image.size);
    orvane_bytes_free(&image);
    return 0;
}
