// Display-list selection: which drawing each selector makes current (its
// identifier in the current entry, its model the work model) and how the
// remembered row moves.
#include <gtest/gtest.h>

#include <string>

#include "display/dlist.h"
#include "files/cur.h"
#include "tests/files/fixture.h"

namespace {

class ListedDrawings : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        DISPLIST = DisplayListBlock{};
        base_ = MS_model_FindRow(kWorkModelNumber);
        DISPLIST.listModelNumber = static_cast<std::int16_t>(kWorkModelNumber);
        DISPLIST.listModelRow = static_cast<std::int16_t>(base_);
        std::memcpy(DISPLIST.listId, "BASE                ", 20);
        // Rows: A (model 3001), B (not loaded), C (model 3002).
        row(0, 3001, "A");
        row(1, 0, "B");
        row(2, 3002, "C");
        DISPLIST.used = 3;
        DISPLIST.active = 3;
        DISPLIST.mode = 1;
        MS_model_Select(base_);
    }
    void TearDown() override {
        DISPLIST = DisplayListBlock{};
        DrawingFilesTest::TearDown();
    }
    void row(int i, std::uint16_t number, const char* id) {
        std::uint8_t* e = DISPLIST.entries[i];
        const int r = number ? addFreshModel(number, 0) : 0;
        e[dlrow::number] = static_cast<std::uint8_t>(number & 0xFF);
        e[dlrow::number + 1] = static_cast<std::uint8_t>(number >> 8);
        e[dlrow::row] = static_cast<std::uint8_t>(r);
        std::memset(e + dlrow::id, ' ', 20);
        std::memcpy(e + dlrow::id, id, std::strlen(id));
    }
    static std::string current() {
        std::string id(reinterpret_cast<const char*>(CURDRAWING + kEntryIdentifierOffset), 20);
        return id.substr(0, id.find_last_not_of(' ') + 1);
    }
    static std::uint16_t workNumber() { return MS_model_RowNumber(MS_model_GetWorkRow()); }
    int base_ = 0;
};

TEST_F(ListedDrawings, SelectorsAndTheRememberedRow) {
    struct Step { std::int16_t selector; std::int16_t result; const char* id; std::uint16_t work; std::int16_t remembered; };
    const Step steps[] = {
        {-1, 0, "C", 3002, 2},                 // the active row
        {0, 0, "BASE", kWorkModelNumber, -1},  // the base drawing
        {-3, 0, "A", 3001, 0},                 // the next row with a model
        {-3, 0, "C", 3002, 2},                 // B holds none
        {-6, 0, "C", 3002, 2},
        {-3, 1, "C", 3002, 0},                 // none after it: 1, remembered 0
        {1, 0, "A", 3001, 0},                  // row 1; the remembered row stays
        {-7, 0, "C", 3002, 2},                 // back to the kept row
        {5, 1, "C", 3002, 2},                  // no row 5: nothing changes
        {-2, 0, "A", 3001, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.selector);
        EXPECT_EQ(DWF_cur_SelectListedDrawing(s.selector), s.result);
        EXPECT_EQ(current(), s.id);
        EXPECT_EQ(workNumber(), s.work);
        EXPECT_EQ(DWF_cur_RememberedRow(), s.remembered);
    }
    DISPLIST.mode = 0;
    EXPECT_EQ(DWF_cur_SelectListedDrawing(0), 1) << "no display list";
    EXPECT_EQ(current(), "A");
}

}  // namespace
