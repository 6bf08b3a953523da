// The details command's current detail through a packing of the work model.
#include <vector>

#include "commands/edit/detail.h"
#include "common/le.h"
#include "files/pack.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/files/pack_fixture.h"

namespace {

// The packing reaches the details command through the drawing files'
// services, as the program wires them.
class DetailThroughPack : public PackTest {
protected:
    void TearDown() override {
        EDT_detail_ResetCurrent();
        PackTest::TearDown();
    }
};

// The details command's current detail stays the same detail through a
// compaction that empties a slot before it and renumbers the model; a
// detail that is gone, or none, gives the last one of the list.
TEST_F(DetailThroughPack, CompactionKeepsTheCurrentDetail) {
    // The creation serial names an element across renumbering.
    const auto serial = [](const ElementHandle& h) { return le::u16(ent(h.number) + 10); };
    struct Case {
        const char* what;
        std::int16_t kept;
        int detail;  // 0 A (its slot emptied), 1 B, 2 C
        std::int16_t slot;
    } cases[] = {
        {"the last detail moves up a slot", 3, 2, 2},
        {"a middle detail moves up a slot", 2, 1, 1},
        {"a detail whose slot was emptied", 1, 2, 2},
        {"no current detail", 0, 2, 2},
        {"an index past the list", 7, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        workRow = addFreshModel(kWorkModelNumber);
        ASSERT_NE(workRow, 0);
        std::vector<ElementHandle> lines;
        for (int i = 0; i < 5; ++i) lines.push_back(store(2, {0, 0, 0, static_cast<std::uint32_t>(i), 0, 0}));
        ElementHandle details[3];
        for (int d = 0; d < 3; ++d) {
            std::int16_t slot = 0;
            Status st = 0;
            MS_elem_CreateNamedContainer(details[d], slot, st);
            ASSERT_EQ(st, 0);
            ASSERT_EQ(slot, d + 1);
            MS_cont_SetOpenSub(0, details[d]);
        }
        for (int i = 0; i < 3; ++i) remove(lines[static_cast<std::size_t>(i)]);
        // Slot 1 of the named-container list (root payload word 1) emptied.
        const std::uint32_t root = le::u32(ent(1) + 12);
        const std::uint16_t listNumber = le::u16(data(root + 1) + 2);
        const std::uint32_t list = le::u32(ent(listNumber) + 12);
        le::store<std::uint16_t>(data(list + 1) + 2, 0);
        const std::uint16_t wanted = serial(details[c.detail]);

        DETAILSTATE.number = c.kept;
        DETAILSTATE.container = c.kept >= 1 && c.kept <= 3 ? details[c.kept - 1] : ElementHandle{};
        EDT_pack_CompactModel(1);
        EXPECT_EQ(DETAILSTATE.number, c.slot);
        ASSERT_NE(DETAILSTATE.container.number, 0);
        EXPECT_LT(DETAILSTATE.container.number, details[c.detail].number) << "renumbered";
        EXPECT_EQ(serial(DETAILSTATE.container), wanted);
        std::int16_t index = c.slot;
        ElementHandle listed;
        Status err = 1;
        MS_elem_GetListedContainer(index, listed, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(listed.number, DETAILSTATE.container.number);
    }
    EDT_detail_ResetCurrent();
}

}  // namespace
