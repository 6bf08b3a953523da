// The drawing path of an entry: drive, directory and file name, refused when
// a field could lead out of the drawing directory.
#include "files/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the path that DWF_path_FormatDrawingPath makes from a drawing entry's drive, directory
// and file name. Each case gives the three as plain text, fill lays them into a raw entry, and the
// result is compared with the expected path, where an empty one means refused.
struct Fields { char drive; const char* directory; const char* name; };

// The copies leave out the terminator and don't check lengths, so each text must fit its field.
// The zeroed entry ends the shorter ones, and an empty text leaves its field all zero.
void fill(std::uint8_t entry[kDrawingEntryBytes], const Fields& f) {
    std::memset(entry, 0, kDrawingEntryBytes);
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(f.drive);
    std::memcpy(entry + kEntryDirectoryOffset, f.directory, std::strlen(f.directory));
    std::memcpy(entry + kEntryFileNameOffset, f.name, std::strlen(f.name));
}

TEST(DrawingPath, BuiltFromTheEntryFieldsInLowerCase) {
    struct Case { const char* what; Fields fields; const char* path; };
    const Case cases[] = {
        {"all three fields", {'D', "DW01", "PART01"}, "d:\\dw01\\part01"},
        {"fields end at a blank", {'c', "AB  ", "X1    "}, "c:\\ab\\x1"},
        {"no directory", {'E', "", "A"}, "e:\\a"},
        {"no drive letter", {' ', "DW01", "PART01"}, ""},
        {"no file name", {'D', "DW01", ""}, ""},
        {"a separator in the name", {'D', "DW01", "A/B"}, ""},
        {"a backslash in the directory", {'D', "A\\B", "X"}, ""},
        {"a parent directory", {'D', "..", "X"}, ""},
        {"a file name of dots only", {'D', "DW01", "....."}, ""},
        {"dots inside a name", {'D', "DW01", "A..B"}, "d:\\dw01\\a..b"},
        {"a drive in the name", {'D', "DW", "C:X"}, ""},
        {"a control character", {'D', "DW", "A\tB"}, ""},
        {"a byte outside ASCII in the name", {'D', "DW", "A\xC4"}, ""},
        {"a byte outside ASCII in the directory", {'D', "\xD6", "X"}, ""},
        {"the delete character", {'D', "DW", "A\x7F"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t entry[kDrawingEntryBytes];
        fill(entry, c.fields);
        // Starting from a non-empty text shows that a refusal clears the path and doesn't just
        // leave it alone.
        std::string path = "unchanged";
        DWF_path_FormatDrawingPath(entry, path);
        EXPECT_EQ(path, c.path);
    }
}

}  // namespace
