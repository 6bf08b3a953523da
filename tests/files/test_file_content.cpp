// The content byte of a stored drawing's header.
#include "common/le.h"
#include "files/file.h"
#include "store/model.h"
#include "tests/files/fixture.h"

namespace {

class ContentByte : public DrawingFilesTest {
protected:
    // Makes element k live with the given type and attribute bytes 0 and 4.
    static void live(int k, std::uint16_t type, std::uint8_t value = 0, std::uint8_t size = 0) {
        // Element numbers start at 1, so element 40 has its 32-byte directory entry at offset
        // 1248.
        std::uint8_t* e = CURMODEL.dirBase + 32 * (k - 1);
        std::memset(e, 0, 32);
        e[0] = value;
        e[4] = size;
        le::store<std::uint16_t>(e + 2, type);
        le::store<std::uint32_t>(e + 12, 1);
        // The limit is kept above the highest element made: element 40 raises it to 41. It is not
        // lowered here, so making a lower element later hides none.
        if (CURMODEL.header.elementLimit <= k) CURMODEL.header.elementLimit = static_cast<std::uint16_t>(k + 1);
    }
    static std::uint8_t byteOf() {
        // The nines show that the call writes all six bytes itself and does not rely on zeros from
        // the caller.
        std::uint8_t f[6] = {9, 9, 9, 9, 9, 9};
        DWF_file_StatusByte(f);
        for (int i = 1; i < 6; ++i) EXPECT_EQ(f[i], 0) << "byte " << i;
        return f[0];
    }
};

TEST_F(ContentByte, AnEmptyDrawingStores0x80And0xa0WithTheOFlag) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "PROJ", "SHEETS", "EMPTY-DRAWING-000001");
    ASSERT_EQ(newAndStore(e), 0);
    fs::path file;
    for (const auto& f : fs::recursive_directory_iterator(drive_))
        if (f.is_regular_file() && f.path().filename().string().size() == 6 &&
            std::isdigit(static_cast<unsigned char>(f.path().filename().string()[0])))
            file = f.path();
    ASSERT_FALSE(file.empty());
    const auto bytes = slurp(file);
    ASSERT_GT(bytes.size(), 8u + 60u);
    EXPECT_EQ(bytes[8 + 54], 0x80);
    // The flag adds 0x20. byteOf asks for the byte afresh, so the drawing need not be stored
    // again.
    DWF_head_StateBlock()[hdr::kOMark] = 'O';
    EXPECT_EQ(byteOf(), 0xa0);
}

TEST_F(ContentByte, EachKindOfContentSetsItsBit) {
    struct Case {
        std::uint32_t limit, heap;
        std::uint16_t type;
        std::uint8_t value, size, expect;
        const char* what;
    };
    // 0x80 is set in every row; on top of it come 0x40 for a large drawing, 0x10 for a fill, 0x08
    // for a special value or size and 0x04 for a raster image. A 0 in limit, heap or type leaves
    // that part of the fresh model as it is.
    const Case cases[] = {
        {14336, 16380, 0, 0, 0, 0x80, "at both thresholds: not large"},
        {14337, 16380, 0, 0, 0, 0xc0, "one more element"},
        {14336, 16381, 0, 0, 0, 0xc0, "one more data dword"},
        {0, 0, 2110, 0, 0, 0x90, "an area fill"},
        {0, 0, 2005, 0, 0, 0x84, "a raster image"},
        {0, 0, 2, 0, 101, 0x88, "a circle with size 101"},
        {0, 0, 500, 0, 218, 0x88, "a class-4 element with size 218"},
        {0, 0, 2, 0, 119, 0x80, "size 119 is not special"},
        {0, 0, 3, 12, 0, 0x88, "value 12"},
        {0, 0, 3, 100, 0, 0x88, "value 100"},
        {0, 0, 1, 12, 0, 0x80, "a point (class 1) is not looked at"},
        {0, 0, 1000, 5, 110, 0x80, "a note (class 5) is not looked at"},
    };
    for (const Case& c : cases) {
        // Without a new model for each row, element 40 and the limits of the row before would
        // still count.
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        if (c.type) live(40, c.type, c.value, c.size);
        if (c.limit) CURMODEL.header.elementLimit = static_cast<std::uint16_t>(c.limit);
        if (c.heap) CURMODEL.header.heapTop = c.heap;
        EXPECT_EQ(byteOf(), c.expect) << c.what;
    }
}

// Kinds spread over several elements, in either order, each set their bit:
// the one walk over the directory finds them all.
TEST_F(ContentByte, KindsInSeveralElementsSetEveryBit) {
    struct Element {
        std::uint16_t type;
        std::uint8_t value, size;
    };
    struct Case {
        std::vector<Element> elements;
        std::uint8_t expect;
        const char* what;
    };
    // The bits add up whatever the order, and a repeated kind changes nothing: 0x80 + 0x10 + 0x08
    // + 0x04 = 0x9c, while two fills and a special size give 0x98.
    const Case cases[] = {
        {{{2110, 0, 0}, {2005, 0, 0}, {2, 0, 101}}, 0x9c, "a fill, an image, a special size"},
        {{{2, 0, 101}, {2005, 0, 0}, {2110, 0, 0}}, 0x9c, "the same, the other way round"},
        {{{2, 0, 0}, {2005, 0, 0}, {3, 0, 0}, {2110, 0, 0}}, 0x94, "a fill and an image among lines"},
        {{{3, 12, 0}, {2, 0, 0}, {2005, 0, 0}}, 0x8c, "a special value and an image"},
        {{{2110, 0, 0}, {2110, 0, 0}, {500, 0, 218}}, 0x98, "two fills and a special size last"},
    };
    for (const Case& c : cases) {
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        int k = 40;
        for (const Element& el : c.elements) live(k++, el.type, el.value, el.size);
        EXPECT_EQ(byteOf(), c.expect) << c.what;
    }
}

TEST_F(ContentByte, AFillOnlyInAListedContainerCounts) {
    // A named container (3007) owning a fill; the current container holds none.
    live(30, 3007);
    live(31, 2110);
    // Bytes 8 and 9 of element 31's entry, at offset 32 * 30, name element 30 as its owner. This
    // has to follow live, which clears the entry.
    le::store<std::uint16_t>(CURMODEL.dirBase + 32 * 30 + 8, 30);
    EXPECT_EQ(DWF_file_HasAreaFill(), 1);
}

}  // namespace
