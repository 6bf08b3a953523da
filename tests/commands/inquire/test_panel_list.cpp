// Element listings written to a file: the lines of a line element in
// order, payload layouts by type, members listed one level deeper, and
// member lists that are hostile (a count past the payload, an element that
// is its own member, two that hold each other) ending without looping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/inquire/panel.h"
#include "store/attr.h"
#include "store/elem.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

class Listing : public StoreTest {
protected:
    std::string List(const ElementHandle& h) {
        std::FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        std::int16_t attr[kAttributeWords] = {};
        std::vector<std::uint32_t> payload;
        EXPECT_TRUE(INQ_panel_LoadElement(h, attr, payload));
        INQ_panel_FormatElement(f, h, attr, payload.data(), static_cast<int>(payload.size()), 0);
        std::rewind(f);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        std::fclose(f);
        return out;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
};

TEST_F(Listing, ALineInOrder) {
    const ElementHandle h = storeReals(2, 0, {0.6f, 0.8f, 5, -1, 2.5f});
    const std::string out = List(h);
    const char* order[] = {"Element", "== identity ==", "handle", "length         5", "== attributes ==",
                           "type           2", "type name      line", "subtype", "style", "byte 7", "byte 6",
                           "owner", "references", "links", "word 18", "== payload ==", "line           0: 0.60",
                           "line           4: 2.5"};
    std::size_t at = 0;
    for (const char* t : order) {
        const std::size_t p = out.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << " after " << at << " in\n" << out;
        at = p;
    }
}

TEST_F(Listing, PayloadLayoutsByType) {
    struct Case { const char* what; int type, subtype; std::vector<float> reals; std::vector<std::string> texts; };
    const Case cases[] = {
        {"point chain of three pairs", 21, 0, {3, 1, 2, 3, 4, 5, 6},
         {"point 0 x      1", "point 0 y      2", "point 2 x      5", "point 2 y      6"}},
        {"curve subtype 3 of three pairs", 15, 3, {1, 0, 2, 1, 10, 11, 12, 13, 14, 15},
         {"pair 0 x       10", "pair 2 y       15"}},
        {"a type without a layout: every word in all shapes", 2004, 0, {1.5f, 2},
         {"word      number", "   0  1069547520             1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = List(storeReals(c.type, c.subtype, c.reals));
        for (const auto& t : c.texts) EXPECT_NE(out.find(t), std::string::npos) << t << " in\n" << out;
    }
    // A curve subtype 3 of length 10 has no fourth pair.
    EXPECT_EQ(List(storeReals(15, 3, {1, 0, 2, 1, 10, 11, 12, 13, 14, 15})).find("pair 3"), std::string::npos);
}

TEST_F(Listing, MembersOneLevelDeeperAndHostileLists) {
    const ElementHandle a = storeReals(2, 0, {0, 1, 0, 0, 1}), b = storeReals(1, 0, {3, 4});
    // A dimension with the line and the point as members.
    const ElementHandle dim = storeReals(3015, 0, {wordBits(2, a.number), wordBits(b.number, 0)});
    std::string out = List(dim);
    EXPECT_EQ(Count(out, "Element "), 3) << out;
    EXPECT_NE(out.find("\n  type           2"), std::string::npos) << "the member one level deeper";
    EXPECT_NE(out.find("\n  type           1"), std::string::npos);
    // A count of 60000 in a payload of two words lists the three half-words
    // it can hold, no more.
    const ElementHandle big = storeReals(3015, 0, {wordBits(60000, a.number), wordBits(b.number, 0)});
    out = List(big);
    EXPECT_NE(out.find("members        3"), std::string::npos) << out;
    // An element that is its own member, and two that hold each other: each
    // is listed once on its path, and the listing ends.
    const ElementHandle self = storeReals(3010, 0, {wordBits(1, 0)});
    const float selfWord = wordBits(1, self.number);
    MS_elem_WriteData(self, 1, 0, &selfWord);
    out = List(self);
    EXPECT_EQ(Count(out, "Element "), 1);
    EXPECT_NE(out.find("listed above, not again"), std::string::npos);
    const ElementHandle x = storeReals(3010, 0, {wordBits(1, 0)});
    const ElementHandle y = storeReals(3010, 0, {wordBits(1, x.number)});
    const float toY = wordBits(1, y.number);
    MS_elem_WriteData(x, 1, 0, &toY);
    out = List(x);
    EXPECT_EQ(Count(out, "Element "), 2);
    EXPECT_EQ(Count(out, "listed above, not again"), 1);
}

}  // namespace
