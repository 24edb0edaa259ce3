// The front end: banner, usage, option values and their refusals, the choice of
// direction and of the output name.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// It ends in a bare line feed and has no entry for the end mark, so compiling and then dumping it
// does not give back the same text; compare kDump.
const std::string kCfg = "{0x00000010,[0x12345678]};\n";
// Header, 0x10, its value and the end mark, four bytes each: the 16 that size_line(16) counts.
// 0xA5A5A5A5 is the header expected when -chd is not given.
const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
// The header does not appear in the dump, while the end mark is printed as an entry of its own. A
// ',' follows the first entry, a ';' closes the last, and lines end in CR LF.
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
const std::string kCompiled = kImage;

// Expected when there are two or more arguments but no -if or -ib. Both lines are printed
// together, each with a blank before its line feed.
std::string no_input() {
    const std::string name = program_name();
    return "please input a file. \\>" + name + " -if cfg.txt \n" + "please input a file. \\>" + name +
           " -ib autoload.bin \n";
}

// Text-to-image of kCfg with the given extra arguments and the default output.
Case compile_with(std::string name, std::vector<std::string> extra, std::string image) {
    std::vector<std::string> args = {"-if", "cfg.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    // tmp.1st is expected to hold the same bytes as the output, the -off fill included, so one
    // image serves for both.
    return {.name = name,
            .args = args,
            .before = {file("cfg.txt", kCfg)},
            .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
            .status = 0,
            .after = {file("autoload.bin", image), file("tmp.1st", image)}};
}

// A single argument gives the usage text, even when it is -ib; from two on, a missing input option
// gives no_input() instead. So "-h" and "-h x" end differently.
TEST(Cli, UsageAndDirection) {
    // Input words must match whole and in case, so -IB, -ib2 and -i are passed over. With -ib
    // present the image is what gets loaded, 16 bytes, and the bad -fdb value zz goes unread. The
    // output option of the other direction is ignored, not refused, and the default name is used.
    // tmp.1st keeps its name when -ob renames the image, and is not expected from a dump.
    const std::vector<Case> cases = {
        {.name = "no arguments", .args = {}, .stdout_text = banner() + usage(), .status = 255},
        {.name = "a lone -h", .args = {"-h"}, .stdout_text = banner() + usage(), .status = 255},
        {.name = "a lone -ib", .args = {"-ib"}, .stdout_text = banner() + usage(), .status = 255},
        {.name = "a lone file name",
         .args = {"cfg.txt"},
         .before = {file("cfg.txt", kCfg)},
         .stdout_text = banner() + usage(),
         .status = 255},
        {.name = "no input option", .args = {"-h", "x"}, .stdout_text = banner() + no_input(), .status = 255},
        {.name = "input words are case-sensitive",
         .args = {"-IB", "x", "-ib2", "y", "-i", "z"},
         .stdout_text = banner() + no_input(),
         .status = 255},
        {.name = "-ib wins over -if and its -fdb",
         .args = {"-ib", "a.bin", "-if", "cfg.txt", "-fdb", "zz"},
         .before = {file("a.bin", kImage), file("cfg.txt", kCfg)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .status = 0,
         .after = {file("dump.txt", kDump)}},
        {.name = "-of is ignored in text-to-image",
         .args = {"-if", "cfg.txt", "-of", "out.txt"},
         .before = {file("cfg.txt", kCfg)},
         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
         .status = 0,
         .after = {file("autoload.bin", kCompiled), file("tmp.1st", kCompiled)}},
        {.name = "-ob is ignored in image-to-text",
         .args = {"-ib", "a.bin", "-ob", "out.bin"},
         .before = {file("a.bin", kImage)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .status = 0,
         .after = {file("dump.txt", kDump)}},
        {.name = "-ob names the image",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kCfg)},
         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
         .status = 0,
         .after = {file("out.bin", kCompiled), file("tmp.1st", kCompiled)}},
        {.name = "-of names the text",
         .args = {"-of", "out.txt", "-ib", "a.bin"},
         .before = {file("a.bin", kImage)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .status = 0,
         .after = {file("out.txt", kDump)}},
    };
    for (const Case& c : cases) run_case(c);
}

// Numbers are kept to 32 bits, so a longer value is cut, not refused. 0x1A5A5A5A5 loses its ninth
// digit and becomes the default header; 99999999999 less 23 times 4294967296 is 1215752191, which
// is 0x4876E7FF. The range test on -fdb comes after the cut: 4294967296 becomes 0 and passes,
// while 256 is refused in RefusedValues.
TEST(Cli, NumberValues) {
    // 0xAA55 is 43605 in decimal, so two rows share this image; -chd changes the first word and
    // nothing else.
    const std::string header55 = word(0x0000AA55) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
    // -off puts that many fill bytes before the header, 0xFF unless -fdb says otherwise: "-off 2
    // -fdb 255" gives two bytes and then the 16 of kImage. The first of two -off words counts, and
    // the later one is not looked at, even with no value after it.
    const std::vector<Case> cases = {
        compile_with("-chd 0XAA55", {"-chd", "0XAA55"}, header55),
        compile_with("-chd decimal 43605", {"-chd", "43605"}, header55),
        compile_with("-chd nine hex digits keep the low eight", {"-chd", "0x1A5A5A5A5"}, kImage),
        compile_with("-chd 99999999999 wraps", {"-chd", "99999999999"},
                     word(0x4876E7FF) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF)),
        compile_with("-off 0x alone is 0", {"-off", "0x"}, kImage),
        compile_with("-off empty is 0", {"-off", ""}, kImage),
        compile_with("-off 22 zeros and a 1", {"-off", std::string(22, '0') + "1"}, bytes({0xFF}) + kImage),
        compile_with("-off 24 zeros and a 1 is read whole", {"-off", std::string(24, '0') + "1"},
                     bytes({0xFF}) + kImage),
        compile_with("the first -off counts", {"-off", "1", "-off", "2"}, bytes({0xFF}) + kImage),
        compile_with("a later dangling -off is fine", {"-off", "1", "-off"}, bytes({0xFF}) + kImage),
        compile_with("-fdb 255", {"-off", "2", "-fdb", "255"}, bytes({0xFF, 0xFF}) + kImage),
        compile_with("-fdb 0xff", {"-off", "2", "-fdb", "0xff"}, bytes({0xFF, 0xFF}) + kImage),
        compile_with("-fdb 4294967296 wraps to 0", {"-off", "2", "-fdb", "4294967296"}, bytes({0, 0}) + kImage),
        compile_with("-off 65535 is the most", {"-off", "65535", "-fdb", "7"}, std::string(65535, '\7') + kImage),
    };
    for (const Case& c : cases) run_case(c);
}

// The order of the checks decides which message wins: -off is read first, then -chd, then the
// input option, then -fdb, and the offset's upper limit is tested last. So "-chd q -off r"
// complains of r, and "-off 65536 -fdb 300" of the 300. Each row stops before the size line, that
// is before the input is loaded.
TEST(Cli, RefusedValues) {
    // Present so that a refusal can't come from a missing input. The rows without it expect a
    // message that comes before the file is needed.
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    // 31 characters with the one bad one at the end, so a value cut short anywhere would lose the
    // z.
    const std::string long_value = std::string(30, '7') + "z";
    // A value that starts with 0x is read as hex and its refusal says Hex; without the prefix, A5
    // is a bad decimal. 256 and 65536 are the first values past their limits. A value is simply
    // the next word, even an option: in "-if -chd -chd 5" the first -chd takes the second as its
    // value.
    const std::vector<Case> cases = {
        {.name = "-off decimal refusal",
         .args = {"-if", "cfg.txt", "-off", "12a"},
         .before = cfg,
         .stdout_text = banner() + "The offset value isn't a Dec(12a).\n",
         .status = 255},
        {.name = "-off hex refusal",
         .args = {"-if", "cfg.txt", "-off", "0x1G"},
         .before = cfg,
         .stdout_text = banner() + "The offset value isn't a Hex(0x1G).\n",
         .status = 255},
        {.name = "-off minus sign",
         .args = {"-if", "cfg.txt", "-off", "-5"},
         .before = cfg,
         .stdout_text = banner() + "The offset value isn't a Dec(-5).\n",
         .status = 255},
        {.name = "-off plus sign",
         .args = {"-if", "cfg.txt", "-off", "+5"},
         .before = cfg,
         .stdout_text = banner() + "The offset value isn't a Dec(+5).\n",
         .status = 255},
        {.name = "-off refusal prints a long value whole",
         .args = {"-if", "cfg.txt", "-off", long_value},
         .before = cfg,
         .stdout_text = banner() + "The offset value isn't a Dec(" + long_value + ").\n",
         .status = 255},
        {.name = "-chd decimal refusal",
         .args = {"-if", "cfg.txt", "-chd", "A5"},
         .before = cfg,
         .stdout_text = banner() + "The header ID isn't a Dec(A5).\n",
         .status = 255},
        {.name = "-chd hex refusal",
         .args = {"-if", "cfg.txt", "-chd", "0x0x1"},
         .before = cfg,
         .stdout_text = banner() + "The header ID isn't a Hex(0x0x1).\n",
         .status = 255},
        {.name = "-fdb decimal refusal",
         .args = {"-if", "cfg.txt", "-fdb", "1.5"},
         .before = cfg,
         .stdout_text = banner() + "The value isn't a Dec(1.5).\n",
         .status = 255},
        {.name = "-fdb hex refusal",
         .args = {"-if", "cfg.txt", "-fdb", "0xfg"},
         .before = cfg,
         .stdout_text = banner() + "The value isn't a Hex(0xfg).\n",
         .status = 255},
        {.name = "-fdb 256",
         .args = {"-if", "cfg.txt", "-fdb", "256"},
         .before = cfg,
         .stdout_text = banner() + "The value must be 0 ~ 0xff.\n",
         .status = 255},
        {.name = "-fdb 0x100",
         .args = {"-if", "cfg.txt", "-fdb", "0x100"},
         .before = cfg,
         .stdout_text = banner() + "The value must be 0 ~ 0xff.\n",
         .status = 255},
        {.name = "-off 65536 in text-to-image",
         .args = {"-if", "cfg.txt", "-off", "65536"},
         .before = cfg,
         .stdout_text = banner() + "The offset value must be 0 ~ 0xffff.\n",
         .status = 255},
        {.name = "-fdb is checked before the offset limit",
         .args = {"-if", "cfg.txt", "-off", "65536", "-fdb", "300"},
         .before = cfg,
         .stdout_text = banner() + "The value must be 0 ~ 0xff.\n",
         .status = 255},
        {.name = "-off is read before the input option is looked for",
         .args = {"-off", "zz", "-x"},
         .stdout_text = banner() + "The offset value isn't a Dec(zz).\n",
         .status = 255},
        {.name = "-chd is read before the input option is looked for",
         .args = {"-chd", "0xZ", "-x"},
         .stdout_text = banner() + "The header ID isn't a Hex(0xZ).\n",
         .status = 255},
        {.name = "-off comes before -chd",
         .args = {"-chd", "q", "-off", "r"},
         .stdout_text = banner() + "The offset value isn't a Dec(r).\n",
         .status = 255},
        {.name = "an option word as the value of another",
         .args = {"-if", "-chd", "-chd", "5"},
         .stdout_text = banner() + "The header ID isn't a Dec(-chd).\n",
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

// Where the size line precedes the message, as for -ob and -of, the option is read after loading;
// the others are read before it. An option the chosen direction has no use for is not missed: -fdb
// with -ib, -of with -if. But -ib picks the direction, so "-if cfg.txt -ib" is refused though -if
// has its value.
TEST(Cli, DanglingOptionWords) {
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    const std::vector<Entry> image = {file("a.bin", kImage)};
    // The -if and -ib rows start with "-off 1" because a lone option word would give the usage
    // text, as UsageAndDirection shows.
    const std::vector<Case> cases = {
        {.name = "-off",
         .args = {"-if", "cfg.txt", "-off"},
         .before = cfg,
         .stdout_text = banner() + "The -off option needs a value.\n",
         .status = 255},
        {.name = "-chd",
         .args = {"-if", "cfg.txt", "-chd"},
         .before = cfg,
         .stdout_text = banner() + "The -chd option needs a value.\n",
         .status = 255},
        {.name = "-fdb",
         .args = {"-if", "cfg.txt", "-fdb"},
         .before = cfg,
         .stdout_text = banner() + "The -fdb option needs a value.\n",
         .status = 255},
        {.name = "-fdb is not looked at with -ib",
         .args = {"-ib", "a.bin", "-fdb"},
         .before = image,
         .stdout_text = banner() + size_line(16) + kOkay,
         .status = 0,
         .after = {file("dump.txt", kDump)}},
        {.name = "-if",
         .args = {"-off", "1", "-if"},
         .stdout_text = banner() + "The -if option needs a value.\n",
         .status = 255},
        {.name = "-ib",
         .args = {"-off", "1", "-ib"},
         .stdout_text = banner() + "The -ib option needs a value.\n",
         .status = 255},
        {.name = "-ib before -fdb matters not",
         .args = {"-if", "cfg.txt", "-ib"},
         .before = cfg,
         .stdout_text = banner() + "The -ib option needs a value.\n",
         .status = 255},
        {.name = "-ob after loading",
         .args = {"-if", "cfg.txt", "-ob"},
         .before = cfg,
         .stdout_text = banner() + size_line(kCfg.size()) + "The -ob option needs a value.\n",
         .status = 255},
        {.name = "-of after loading",
         .args = {"-ib", "a.bin", "-of"},
         .before = image,
         .stdout_text = banner() + size_line(16) + "The -of option needs a value.\n",
         .status = 255},
        {.name = "-of dangling is ignored in text-to-image",
         .args = {"-if", "cfg.txt", "-of"},
         .before = cfg,
         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
         .status = 0,
         .after = {file("autoload.bin", kCompiled), file("tmp.1st", kCompiled)}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Cli, LongOutputNameIsUsedWhole) {
    // 120 letters and ".bin" make 124 characters; a name cut shorter would leave the image in
    // another file than the one expected.
    const std::string name = std::string(120, 'n') + ".bin";
    run_case({.name = "120-character output name",
              .args = {"-if", "cfg.txt", "-ob", name},
              .before = {file("cfg.txt", kCfg)},
              .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
              .status = 0,
              .after = {file(name, kCompiled), file("tmp.1st", kCompiled)}});
}

}  // namespace
}  // namespace orvane::e2e
