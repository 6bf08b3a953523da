// The item-list file: one table of files (header case, wrong and missing
// headers, keys and their descriptions, tabs, a line over 81 characters,
// CR LF, pages and the empty last page), the palette's reading of every
// page, the description typed for a chosen line, and the two paths.
#include "commands/annotate/ilist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/annotate/item.h"
#include "commands/annotate/services.h"
#include "toolkit/pal.h"
#include "toolkit/text.h"
#include "tests/support/temp_dir.h"

namespace {

// The item-list code keeps its path, page and flags in the global ITEMSTATE, so the fixture resets
// that state before and after each test, and no page or flag carries over into the next one. The
// path is set after the reset, so that it holds whatever the reset does to the state.
class ItemList : public ::testing::Test {
protected:
    void SetUp() override {
        ANN_item_ResetState();
        ITEMSTATE.listPath = (dir.path() / "items.lst").string();
    }
    void TearDown() override { ANN_item_ResetState(); }
    void write(const std::string& text) {
        // Binary mode writes CR and LF as given, where a text stream on Windows would turn each LF
        // into CR LF. The temporary stream is closed at the end of the statement, so the file is
        // complete before a page is read.
        std::ofstream(ITEMSTATE.listPath, std::ios::binary) << text;
    }
    std::int32_t load(std::int32_t page) {
        ITEMSTATE.currentPage = page;
        return ANN_ilist_ReadHeader();
    }
    // The length is bounded by the size of the row, so a full row without a terminator could not
    // be read past its end.
    static std::string row(int i) { return std::string(ITEMSTATE.page[i], strnlen(ITEMSTATE.page[i], kListLineBytes)); }
    static std::string lines(int from, int count) {
        std::string s;
        for (int i = from; i < from + count; ++i) s += "L" + std::to_string(i) + " line " + std::to_string(i) + "\n";
        return s;
    }
    TempDir dir;
};

const std::string kHeader = "ITEM LIST OF LIBRARIES\n";

TEST_F(ItemList, FilesAndTheirFirstPage) {
    const std::string longLine = "LONG " + std::string(100, 'x') + "\n";
    // Status 0 is a page that was read, 1 a good header with no line for the page, and 2 a missing
    // or wrong header. A short key is padded so that the description starts in column 11: BOLT
    // gets six blanks. The long line comes out as 10 columns for the key, 70 characters and the
    // newline, 81 in all.
    const struct {
        const char* what;
        std::string file;
        std::int32_t status;
        std::vector<std::string> rows;
    } cases[] = {
        {"a key and its description", kHeader + "BOLT  Bolts of the standard\n", 0, {"BOLT      Bolts of the standard\n"}},
        {"header in lower case", "item list of libraries  and more\nK1 one\n", 0, {"K1        one\n"}},
        {"a tab ends the key", kHeader + "AB\tTabbed\n", 0, {"AB        Tabbed\n"}},
        {"an 8-character key stays as read", kHeader + "ABCDEFGH Desc\n", 0, {"ABCDEFGH Desc\n"}},
        {"a description from column 12 stays", kHeader + "K          Late\n", 0, {"K          Late\n"}},
        {"CR LF ends a line", kHeader + "K2 First\r\nK3 Second\r\n", 0, {"K2        First\n", "K3        Second\n"}},
        {"a long line is cut and stays one row",
         kHeader + longLine + "NEXT after\n",
         0,
         {"LONG      " + std::string(70, 'x') + "\n", "NEXT      after\n"}},
        {"a last line without newline", kHeader + "A one\nB two", 0, {"A         one\n", "B         two"}},
        {"only the header", kHeader, 1, {}},
        {"no header", "BOLT Bolts\nNUT Nuts\n", 2, {}},
        {"an empty file", "", 2, {}},
    };
    for (const auto& c : cases) {
        write(c.file);
        EXPECT_EQ(load(1), c.status) << c.what;
        if (c.status != 0) continue;
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(row(static_cast<int>(i)), c.rows[i]) << c.what;
        EXPECT_EQ(row(static_cast<int>(c.rows.size())), "") << c.what << ": rows after the file's end are empty";
        // Every row ends in a zero byte, used or not, so string functions stop inside the row.
        for (const auto& r : ITEMSTATE.page) EXPECT_EQ(r[kListLineBytes - 1], '\0') << c.what;
    }
    ITEMSTATE.listPath = (dir.path() / "missing.lst").string();
    EXPECT_EQ(load(1), 2);
}

TEST_F(ItemList, PagesOfTenLines) {
    write(kHeader + lines(1, 10));
    EXPECT_EQ(load(1), 0);
    EXPECT_EQ(ANN_ilist_LineCount(), 10);
    EXPECT_EQ(row(9), "L10       line 10\n");
    // Page 2 begins exactly at the end of the file and still answers 0, so a caller can't take
    // status 0 as proof that the page has lines.
    EXPECT_EQ(load(2), 0) << "ten lines ending in a newline leave an empty second page";
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(load(3), 1);

    // A long line counts once: the pages after it keep their lines.
    write(kHeader + "LONG " + std::string(200, 'y') + "\n" + lines(2, 24));
    // Page 3 skips twenty lines after the header, the long one and L2 to L20, and begins with L21.
    // If the 206 characters of the long line were counted as three pieces of up to 81, the page
    // would begin with L19.
    EXPECT_EQ(load(3), 0);
    EXPECT_EQ(row(0), "L21       line 21\n");
    EXPECT_EQ(row(4), "L25       line 25\n");
    EXPECT_EQ(row(5), "");
}

TEST_F(ItemList, ThePaletteReadsEveryPageOnce) {
    write(kHeader + lines(1, 25));
    std::vector<std::string> firstRows;
    ItemListBlock block;
    // The guard ends the loop after ten calls if the reader never reports the end. The 25 lines
    // need three blocks, of ten, ten and five lines.
    for (int guard = 0; guard < 10 && ANN_ilist_ReadBlock(block) == 0; ++guard)
        firstRows.emplace_back(block.lines[0], static_cast<std::size_t>(block.lengths[0]));
    EXPECT_EQ(firstRows, (std::vector<std::string>{"L1        line 1\n", "L11       line 11\n", "L21       line 21\n"}));
    ASSERT_EQ(ANN_ilist_ReadBlock(block), 0) << "the next reading starts at page 1 again";
    EXPECT_EQ(std::string(block.lines[0], 3), "L1 ");
}

TEST_F(ItemList, TheChosenLinesDescriptionIsTyped) {
    // No page is loaded first, so the typed text shows that the row is fetched from the file.
    // SHORT has no description and types one blank; the 75 characters of WIDE are cut to 70.
    write(kHeader + "SHORT\n" + "WIDE " + std::string(75, 'd') + "\n" + "PLAIN A plain one\n");
    ITEMSTATE.listFlag = 1;
    ITEMSTATE.chosenPage = 1;
    ITEMSTATE.currentPage = 1;
    const struct {
        int row;
        std::string typed;
    } cases[] = {{3, "A plain one"}, {2, std::string(70, 'd')}, {1, " "}};
    for (const auto& c : cases) {
        TYPEDTEXT.count = 0;
        // Chosen rows count from 1, unlike the indexes of the page array: row 3 is the PLAIN line.
        ITEMSTATE.chosenRow = c.row;
        ANN_ilist_RowText();
        EXPECT_EQ(std::string(TYPEDTEXT.text, static_cast<std::size_t>(TYPEDTEXT.count)), c.typed) << "row " << c.row;
    }
    TYPEDTEXT.count = 0;
    ITEMSTATE.chosenPage = 2;
    ANN_ilist_RowText();
    EXPECT_EQ(TYPEDTEXT.count, 0) << "the chosen line is on another page";
    // The page is put right again, so that the flag alone can keep the text from being typed.
    ITEMSTATE.chosenPage = 1;
    ITEMSTATE.listFlag = 0;
    ANN_ilist_RowText();
    EXPECT_EQ(TYPEDTEXT.count, 0) << "the list flag is off";
}

TEST(ItemListPaths, Normalised) {
    // Slashes become backslashes, and a path without a drive gets C: in front, with a backslash if
    // it has none. A path that begins with $ stays as it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"D:\\LIBS", "D:\\LIBS"},      {"D:/libs/x", "D:\\libs\\x"}, {"\\kv\\lib", "C:\\kv\\lib"},
        {"kv/lib", "C:\\kv\\lib"},    {"$KVHOME\\lib", "$KVHOME\\lib"},
    };
    for (const auto& c : cases) {
        std::string out;
        ANN_ilist_FormatPath(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(ItemListPaths, CheckedAlongTheSearch) {
    // The services are global, so they are copied here and put back at the end. The checks between
    // are EXPECTs, which don't leave the test early and skip that last step.
    AnnotateServices saved = ANN_services();
    // Being static, the list can be used by the lambda without a capture; it is emptied because it
    // outlives a repeated run of the test.
    static std::vector<std::string> asked;
    asked.clear();
    ANN_services().searchPath = [](std::int16_t mode, std::string&, const std::string& list,
                                   const std::string&) -> std::int16_t {
        asked.push_back(list);
        return mode == 0 && list != "C:\\NONE" ? 0 : 1;
    };
    EXPECT_EQ(ANN_ilist_CheckPath("C:\\"), 0);
    EXPECT_EQ(ANN_ilist_CheckPath("C:\\LIBS\\"), 0);
    EXPECT_EQ(ANN_ilist_CheckPath("C:\\NONE"), 1);
    EXPECT_EQ(ANN_ilist_CheckPath(""), 1);
    EXPECT_EQ(ANN_ilist_CheckPath(std::string(80, 'a')), 1);
    EXPECT_EQ(ANN_ilist_CheckPath(std::string(79, 'a')), 0);
    // Six calls lead to four searches: the empty path and the one of 80 characters are refused
    // before the service is asked, while 79 characters still pass.
    EXPECT_EQ(asked, (std::vector<std::string>{"C:\\", "C:\\LIBS", "C:\\NONE", std::string(79, 'a')}))
        << "a drive root keeps its backslash, a directory loses it";
    ANN_services() = saved;
}

}  // namespace
