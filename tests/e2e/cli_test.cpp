// The front end: banner, usage, option values and their refusals, the choice of
// direction and of the output name.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kCfg = "{0x00000010,[0x12345678]};\n";
const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
const std::string kCompiled = kImage;

std::string no_input() {
    const std::string name = program_name();
    return "please input a file. \\>" + name + " -if cfg.txt \n" + "please input a file. \\>" + name +
           " -ib autoload.bin \n";
}

// Text-to-image of kCfg with the given extra arguments and the default output.
Case compile_with(std::string name, std::vector<std::string> extra, std::string image) {
    std::vector<std::string> args = {"-if", "cfg.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return {name,
            args,
            {file("cfg.txt", kCfg)},
            banner() + size_line(kCfg.size()) + kOkay,
            0,
            {file("autoload.bin", image), file("tmp.1st", image)}};
}

TEST(Cli, UsageAndDirection) {
    const std::vector<Case> cases = {
        {"no arguments", {}, {}, banner() + usage(), 255, {}},
        {"a lone -h", {"-h"}, {}, banner() + usage(), 255, {}},
        {"a lone -ib", {"-ib"}, {}, banner() + usage(), 255, {}},
        {"a lone file name", {"cfg.txt"}, {file("cfg.txt", kCfg)}, banner() + usage(), 255, {}},
        {"no input option", {"-h", "x"}, {}, banner() + no_input(), 255, {}},
        {"input words are case-sensitive", {"-IB", "x", "-ib2", "y", "-i", "z"}, {}, banner() + no_input(), 255, {}},
        {"-ib wins over -if and its -fdb",
         {"-ib", "a.bin", "-if", "cfg.txt", "-fdb", "zz"},
         {file("a.bin", kImage), file("cfg.txt", kCfg)},
         banner() + size_line(16) + kOkay,
         0,
         {file("dump.txt", kDump)}},
        {"-of is ignored in text-to-image",
         {"-if", "cfg.txt", "-of", "out.txt"},
         {file("cfg.txt", kCfg)},
         banner() + size_line(kCfg.size()) + kOkay,
         0,
         {file("autoload.bin", kCompiled), file("tmp.1st", kCompiled)}},
        {"-ob is ignored in image-to-text",
         {"-ib", "a.bin", "-ob", "out.bin"},
         {file("a.bin", kImage)},
         banner() + size_line(16) + kOkay,
         0,
         {file("dump.txt", kDump)}},
        {"-ob names the image",
         {"-if", "cfg.txt", "-ob", "out.bin"},
         {file("cfg.txt", kCfg)},
         banner() + size_line(kCfg.size()) + kOkay,
         0,
         {file("out.bin", kCompiled), file("tmp.1st", kCompiled)}},
        {"-of names the text",
         {"-of", "out.txt", "-ib", "a.bin"},
         {file("a.bin", kImage)},
         banner() + size_line(16) + kOkay,
         0,
         {file("out.txt", kDump)}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Cli, NumberValues) {
    const std::string header55 = word(0x0000AA55) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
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

TEST(Cli, RefusedValues) {
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    const std::string long_value = std::string(30, '7') + "z";
    const std::vector<Case> cases = {
        {"-off decimal refusal",
         {"-if", "cfg.txt", "-off", "12a"},
         cfg,
         banner() + "The offset value isn't a Dec(12a).\n",
         255,
         {}},
        {"-off hex refusal",
         {"-if", "cfg.txt", "-off", "0x1G"},
         cfg,
         banner() + "The offset value isn't a Hex(0x1G).\n",
         255,
         {}},
        {"-off minus sign",
         {"-if", "cfg.txt", "-off", "-5"},
         cfg,
         banner() + "The offset value isn't a Dec(-5).\n",
         255,
         {}},
        {"-off plus sign",
         {"-if", "cfg.txt", "-off", "+5"},
         cfg,
         banner() + "The offset value isn't a Dec(+5).\n",
         255,
         {}},
        {"-off refusal prints a long value whole",
         {"-if", "cfg.txt", "-off", long_value},
         cfg,
         banner() + "The offset value isn't a Dec(" + long_value + ").\n",
         255,
         {}},
        {"-chd decimal refusal",
         {"-if", "cfg.txt", "-chd", "A5"},
         cfg,
         banner() + "The header ID isn't a Dec(A5).\n",
         255,
         {}},
        {"-chd hex refusal",
         {"-if", "cfg.txt", "-chd", "0x0x1"},
         cfg,
         banner() + "The header ID isn't a Hex(0x0x1).\n",
         255,
         {}},
        {"-fdb decimal refusal",
         {"-if", "cfg.txt", "-fdb", "1.5"},
         cfg,
         banner() + "The value isn't a Dec(1.5).\n",
         255,
         {}},
        {"-fdb hex refusal",
         {"-if", "cfg.txt", "-fdb", "0xfg"},
         cfg,
         banner() + "The value isn't a Hex(0xfg).\n",
         255,
         {}},
        {"-fdb 256", {"-if", "cfg.txt", "-fdb", "256"}, cfg, banner() + "The value must be 0 ~ 0xff.\n", 255, {}},
        {"-fdb 0x100", {"-if", "cfg.txt", "-fdb", "0x100"}, cfg, banner() + "The value must be 0 ~ 0xff.\n", 255, {}},
        {"-off 65536 in text-to-image",
         {"-if", "cfg.txt", "-off", "65536"},
         cfg,
         banner() + "The offset value must be 0 ~ 0xffff.\n",
         255,
         {}},
        {"-fdb is checked before the offset limit",
         {"-if", "cfg.txt", "-off", "65536", "-fdb", "300"},
         cfg,
         banner() + "The value must be 0 ~ 0xff.\n",
         255,
         {}},
        {"-off is read before the input option is looked for",
         {"-off", "zz", "-x"},
         {},
         banner() + "The offset value isn't a Dec(zz).\n",
         255,
         {}},
        {"-chd is read before the input option is looked for",
         {"-chd", "0xZ", "-x"},
         {},
         banner() + "The header ID isn't a Hex(0xZ).\n",
         255,
         {}},
        {"-off comes before -chd",
         {"-chd", "q", "-off", "r"},
         {},
         banner() + "The offset value isn't a Dec(r).\n",
         255,
         {}},
        {"an option word as the value of another",
         {"-if", "-chd", "-chd", "5"},
         {},
         banner() + "The header ID isn't a Dec(-chd).\n",
         255,
         {}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Cli, DanglingOptionWords) {
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    const std::vector<Entry> image = {file("a.bin", kImage)};
    const std::vector<Case> cases = {
        {"-off", {"-if", "cfg.txt", "-off"}, cfg, banner() + "The -off option needs a value.\n", 255, {}},
        {"-chd", {"-if", "cfg.txt", "-chd"}, cfg, banner() + "The -chd option needs a value.\n", 255, {}},
        {"-fdb", {"-if", "cfg.txt", "-fdb"}, cfg, banner() + "The -fdb option needs a value.\n", 255, {}},
        {"-fdb is not looked at with -ib",
         {"-ib", "a.bin", "-fdb"},
         image,
         banner() + size_line(16) + kOkay,
         0,
         {file("dump.txt", kDump)}},
        {"-if", {"-off", "1", "-if"}, {}, banner() + "The -if option needs a value.\n", 255, {}},
        {"-ib", {"-off", "1", "-ib"}, {}, banner() + "The -ib option needs a value.\n", 255, {}},
        {"-ib before -fdb matters not",
         {"-if", "cfg.txt", "-ib"},
         cfg,
         banner() + "The -ib option needs a value.\n",
         255,
         {}},
        {"-ob after loading",
         {"-if", "cfg.txt", "-ob"},
         cfg,
         banner() + size_line(kCfg.size()) + "The -ob option needs a value.\n",
         255,
         {}},
        {"-of after loading",
         {"-ib", "a.bin", "-of"},
         image,
         banner() + size_line(16) + "The -of option needs a value.\n",
         255,
         {}},
        {"-of dangling is ignored in text-to-image",
         {"-if", "cfg.txt", "-of"},
         cfg,
         banner() + size_line(kCfg.size()) + kOkay,
         0,
         {file("autoload.bin", kCompiled), file("tmp.1st", kCompiled)}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Cli, LongOutputNameIsUsedWhole) {
    const std::string name = std::string(120, 'n') + ".bin";
    run_case({"120-character output name",
              {"-if", "cfg.txt", "-ob", name},
              {file("cfg.txt", kCfg)},
              banner() + size_line(kCfg.size()) + kOkay,
              0,
              {file(name, kCompiled), file("tmp.1st", kCompiled)}});
}

}  // namespace
}  // namespace orvane::e2e
