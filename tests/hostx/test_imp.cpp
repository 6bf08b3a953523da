// The import of transfer files: drawings exported here and read back.
#include "tests/hostx/roundtrip.h"

#include "store/cont.h"
#include "store/scan.h"

namespace {

using rt::RoundTrip;

// Dumps a body's records (for a failing comparison).
std::string dump(const std::vector<rt::Record>& rs) {
    std::string s;
    char line[64];
    for (const auto& r : rs) {
        std::snprintf(line, sizeof line, "@%zu k%d c%d len %zu:", r.at, r.kind(), r.cls(), r.words.size());
        s += line;
        for (std::size_t i = 0; i < r.words.size() && i < 12; ++i) {
            std::snprintf(line, sizeof line, " %08X", r.words[i]);
            s += line;
        }
        s += "\n";
    }
    return s;
}

// Reals agree within this relative tolerance; every other word exactly.
constexpr double kTolerance = 1e-5;

void expectSame(const std::vector<rt::Record>& first, const std::vector<rt::Record>& second) {
    ASSERT_EQ(first.size(), second.size()) << dump(first) << "---\n" << dump(second);
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].words.size(), second[i].words.size()) << "record " << i << "\n" << dump(first) << "---\n"
                                                                 << dump(second);
        for (std::size_t k = 0; k < first[i].words.size(); ++k)
            EXPECT_TRUE(rt::closeReals(first[i].words[k], second[i].words[k], kTolerance))
                << "record " << i << " word " << k << std::hex << ": " << first[i].words[k] << " " << second[i].words[k];
    }
}

TEST_F(RoundTrip, BasicElementsComeBackRecordForRecord) {
    store(1, 0, 7, {1, 2});
    store(1, 0, 0, {3, 4});
    store(2, 0, 8, {0, 1, 0, 0, 10});
    store(2, 0, 3, {0, 1, 0, 0, 10});
    store(2, 0, 112, {0.6f, 0.8f, 2, -1, 5});
    store(3, 0, 2, {1, 2, 3, 0, 0.5f});
    store(3, 0, 0, {1, 2, 1, 0, 6.2831855f});
    store(21, 0, 1, {3, 1, 2, 3, 4, 5, 6});
    store(2002, 5, 0, {1, 2, 2, 0, 0});
    store(2002, 5, 1, {1, 2, 2, 0, 0});
    store(2002, 4, 1, {1, 2, 0.6f, 0.8f, 3, 0});
    store(2002, 3, 0, {1, 2, 0.6f, 0.8f, 4, 0});
    DSP_colour_SaveDrawingColours();
    for (int release : {1920, 2110}) {
        SCOPED_TRACE(release);
        ASSERT_EQ(exportTo("a.xfr", release), 0);
        const auto first = rt::records(body("a.xfr"));
        ASSERT_EQ(importFrom("a.xfr"), 0);
        ASSERT_EQ(exportTo("b.xfr", release), 0);
        const auto second = rt::records(body("b.xfr"));
        expectSame(first, second);
    }
}

}  // namespace
