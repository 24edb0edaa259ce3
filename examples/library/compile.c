/* Compiles a config text into an autoload image with liborvane, as
 * `orvane -if TEXT -ob IMAGE` does, and shows each diagnostic as
 * "TEXT:LINE:COLUMN: error: ...".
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
    static unsigned char text[20481]; /* one byte more than the limit, to see a text too large */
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

    orvane_settings_init(&settings); /* -chd 0xA5A5A5A5, no shift bytes, fill 0xFF */
    status = orvane_compile(&settings, text, size, &image, show, argv[1]);
    if (status != ORVANE_OK) {
        fprintf(stderr, "%s: not compiled (status %d)\n", argv[1], (int)status);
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
