// Eight threads compile and dump at once, each its own inputs, and each must get
// what one thread alone gets: the library shares no state between calls. The CI
// runs this under ThreadSanitizer too.

#include <gtest/gtest.h>
#include <orvane.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    orvane_status status;
    std::string bytes;
    std::string told;

    bool operator==(const Outcome&) const = default;
};

void collect(void* context, const orvane_diagnostic* d) {
    *static_cast<std::string*>(context) += std::to_string(d->offset) + ":" + d->message + "\n";
}

Outcome convert(bool compile, const orvane_settings& s, const std::string& input) {
    Outcome o{};
    orvane_bytes out{};
    o.status = (compile ? orvane_compile : orvane_dump)(&s, input.data(), input.size(), &out, collect, &o.told);
    o.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    orvane_bytes_free(&out);
    return o;
}

TEST(LibraryThreads, EightThreadsAtOnceGetWhatOneGets) {
    std::vector<std::string> texts;
    for (int k = 0; k < 8; ++k) {
        std::string text;
        for (int e = 0; e <= k * 40; ++e) {
            text.append("{").append(std::to_string(e)).append(",[0x").append(std::to_string(k)).append("]},\r\n");
        }
        text += k % 2 == 0 ? "{1,[2]};" : "{1 [2]};\t{5x,[0x123456789]}";
        texts.push_back(text);
    }
    orvane_settings s;
    orvane_settings_init(&s);
    // What one thread alone gets for each text: its image, and the dump of it.
    struct Expected {
        Outcome compiled;
        Outcome dumped;
    };
    std::vector<Expected> alone;
    for (const std::string& text : texts) {
        Expected e{convert(true, s, text), {}};
        if (e.compiled.status == ORVANE_OK) e.dumped = convert(false, s, e.compiled.bytes);
        alone.push_back(e);
    }

    constexpr int kRounds = 40;
    std::vector<int> differences(texts.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread walks through all texts, starting at its own.
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    const std::size_t which = (t + k) % texts.size();
                    const Outcome compiled = convert(true, s, texts[which]);
                    if (!(compiled == alone[which].compiled)) ++differences[t];
                    if (compiled.status == ORVANE_OK && !(convert(false, s, compiled.bytes) == alone[which].dumped)) {
                        ++differences[t];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < texts.size(); ++t) EXPECT_EQ(differences[t], 0) << "thread " << t;
}

}  // namespace
