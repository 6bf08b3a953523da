/*
 * Exercises the store's file calls against real descriptors, pipes and temporary directories, and
 * checks the status numbers they turn errors into. For images, a fixture maps drive D: to a
 * temporary directory and sets a current drawing; its path and the digits in a raster element give
 * the image file's name. Loading brings such a file into a memory block that the element's payload
 * then names, and saving writes a block back. The image numbers, DEFAULTS and RECORDER are global,
 * so the tests that change them set them back.
 */
#include "store/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/path.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/rec.h"
#include "store/view.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

// Success gives 0, a handle that is not open 6, an invalid argument 1, and the error of a pipe,
// which cannot be positioned, -errno - 1000. ESPIPE is 29 on Linux, so the last case expects
// -1029.
TEST(FileSeek, SystemErrorsBecomeCommandStatus) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int file = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    struct Case { const char* what; std::int32_t fd; std::int16_t whence; std::int32_t offset; std::int16_t err; };
    const Case cases[] = {
        {"success", file, 0, 0, 0},
        {"bad handle", 999, 0, 0, 6},
        {"invalid whence", file, 7, 0, 1},
        {"negative position", fds[0], 0, 0, static_cast<std::int16_t>(-ESPIPE - 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // pos starts at 5, which neither outcome returns, so the call has to write it both ways: 0
        // on success and -1 on failure.
        std::int32_t pos = 5;
        std::int16_t err = 9;
        MS_file_Seek(c.fd, c.whence, c.offset, pos, err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(pos, c.err == 0 ? 0 : -1);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    ::close(file);
}

TEST(FileWorkFile, ClosesTheRecorderFileOnlyWhenOneIsOpen) {
    int fd = ::open("/dev/null", O_RDONLY);
    // A handle of 0 in RECORDER means that no file is open, so the test needs a descriptor above
    // 0.
    ASSERT_GT(fd, 0);
    RECORDER.fileHandle = static_cast<std::int16_t>(fd);
    MS_file_CloseWorkFile();
    EXPECT_EQ(RECORDER.fileHandle, 0);
    // fcntl gives -1 for a descriptor that is closed. Checking the field alone would not show
    // whether the file was closed or just forgotten.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

    RECORDER.fileHandle = -1;  // the start-up value
    MS_file_CloseWorkFile();
    EXPECT_EQ(RECORDER.fileHandle, 0);
    // Both -1 and 0 stand for no file. Descriptor 0 must still be open here, because a close on a
    // value that means none could take away standard input.
    EXPECT_NE(::fcntl(0, F_GETFD), -1);
    SES_rec_Reset();
}

TEST(FileImageNumbers, FirstFreeNumberOfTheRow) {
    MS_file_ResetImageNumbers();
    char out[2];
    // imageNumberUsed gives a reference into the table, row first and number second, so the test
    // marks numbers as taken directly. With 1 and 3 taken in row 4 the first free number is 2, and
    // the next call skips 3 and gives 4.
    imageNumberUsed(4, 1) = 1;
    imageNumberUsed(4, 3) = 1;
    ASSERT_EQ(MS_file_AllocateImageNumber(4, out), 0);
    EXPECT_EQ(std::string(out, 2), "02");
    EXPECT_EQ(imageNumberUsed(4, 2), 1);
    ASSERT_EQ(MS_file_AllocateImageNumber(4, out), 0);
    EXPECT_EQ(std::string(out, 2), "04");
    ASSERT_EQ(MS_file_AllocateImageNumber(5, out), 0);  // rows are counted apart
    EXPECT_EQ(std::string(out, 2), "01");

    // With 1 to 99 taken the row has nothing left, as a number has two digits. Rows 220 and -1 are
    // refused with the same status, so a caller cannot tell a full row from a bad one.
    for (int n = 1; n <= 99; ++n) imageNumberUsed(7, n) = 1;
    out[0] = out[1] = 'x';
    EXPECT_EQ(MS_file_AllocateImageNumber(7, out), 1);
    EXPECT_EQ(MS_file_AllocateImageNumber(220, out), 1);
    EXPECT_EQ(MS_file_AllocateImageNumber(-1, out), 1);
    MS_file_ResetImageNumbers();
}

TEST(FileImageNumbers, FileNameDigitsOnlyFrom01To99) {
    // The two characters have no terminator, so strings are made from them with the length 2.
    struct Case { const char digits[2]; int number; };
    const Case cases[] = {
        {{'0', '1'}, 1}, {{'9', '9'}, 99}, {{'4', '2'}, 42},
        {{'0', '0'}, 0}, {{'1', 'a'}, 0}, {{'/', '.'}, 0}, {{'.', '.'}, 0},
        {{'\\', '1'}, 0}, {{'\0', '1'}, 0}, {{'-', '1'}, 0}, {{' ', '1'}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.digits, 2));
        // The number is ten times the first digit plus the second, so 4 and 2 give 42. A result of
        // 0 stands for no valid number, which is why the digits 00 count as invalid too.
        EXPECT_EQ(MS_file_ImageNumber(c.digits), c.number);
        std::string name = "unchanged";
        // The name is the drawing path, the letter r and the two digits. Other characters are
        // refused before the name is touched, so a slash or a dot does not become part of the
        // path.
        std::int16_t st = MS_file_ImageFileName("D:\\DRW\\A1", c.digits, name);
        if (c.number) {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(name, "D:\\DRW\\A1r" + std::string(c.digits, 2));
        } else {
            EXPECT_EQ(st, 1);
            EXPECT_EQ(name, "unchanged");
        }
    }
}

TEST(FileDrives, FreeSpaceNeedsALetterOrDigit) {
    std::int64_t free = -5;
    std::int16_t ok = 0;
    // ok is -1 for a name that starts with neither a letter nor a digit, and free then keeps what
    // the caller had in it.
    MS_file_GetDriveFreeSpace("*:", free, ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(free, -5);
    MS_file_GetDriveFreeSpace("", free, ok);
    EXPECT_EQ(ok, -1);
    MS_file_GetDriveFreeSpace("C:", free, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_GE(free, 0);
}

// A drive is usable when its letter is mapped to a directory that can be
// read; a letter mapped to nothing or to a directory that is gone is not.
TEST(FileDrives, ADriveChecksOutOnlyWithAReadableDirectory) {
    TempDir dir("kvcheckdrive");
    ScopedEnv env;
    env.set("KVDRIVE_P", dir.str().c_str());
    env.set("KVDRIVE_Q", (dir.str() + "/gone").c_str());
    env.set("KVDRIVE_R", nullptr);
    // The reset comes after the variables are set, so that the checks below go by these mappings.
    // P is tried in both cases of the letter and must give the same answer.
    PF_drive_Reset();
    struct Case { char letter; std::int16_t err; };
    for (const Case c : {Case{'P', 0}, Case{'p', 0}, Case{'Q', 1}, Case{'R', 1}, Case{'*', 1}}) {
        SCOPED_TRACE(c.letter);
        std::int16_t err = 7;
        MS_file_CheckDrive(c.letter, err);
        EXPECT_EQ(err, c.err);
    }
    std::int64_t free = -5;
    std::int16_t ok = 0;
    // A valid letter whose directory is gone still gives ok 1, with 0 bytes free; -1 is kept for
    // names that are no drive at all.
    MS_file_GetDriveFreeSpace("Q", free, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(free, 0) << "no room on a drive whose directory is gone";
    MS_file_GetDriveFreeSpace("P", free, ok);
    EXPECT_GT(free, 0);
}

// --- Image data files ----------------------------------------------------------------

namespace fs = std::filesystem;

// Drive D: is a temporary directory holding the drawing directory "dw01";
// the current drawing is its file "part01", whose path the drawing files
// give as "d:\dw01\part01".
class ImageDataTest : public StandInTest {
protected:
    // Builds the state the image calls start from: an empty number table, a mapped drive, and a
    // current drawing given both as a directory entry and as a path. The entry is in upper case
    // and the path in lower case, and the image files are expected under the lower-case name.
    void SetUp() override {
        StandInTest::SetUp();
        MS_file_ResetImageNumbers();
        root = tmp_.path();
        fs::create_directories(root / "dw01");
        env_.set("KVDRIVE_D", root.c_str());
        std::uint8_t entry[kDrawingEntryBytes];
        // Cleared first, so that the fields not set here and the rest of the short names are zero
        // bytes.
        std::memset(entry, 0, sizeof entry);
        entry[kEntryDriveOffset] = 'D';
        std::memcpy(entry + kEntryDirectoryOffset, "DW01", 4);
        std::memcpy(entry + kEntryFileNameOffset, "PART01", 6);
        std::memcpy(program->current.data(), entry, sizeof entry);
        program->drawingPath = "d:\\dw01\\part01";
        // The status text is cleared so that a message found later comes from the running test.
        kvdtrdv_status_reset();
    }
    void TearDown() override {
        MS_file_ResetImageNumbers();
        StandInTest::TearDown();
    }
    // No current drawing: a blank entry, which has no path.
    void noCurrentDrawing() {
        program->current = {};
        program->drawingPath.clear();
    }
    // A raster element with image number digits (tens first) and no block:
    // the payload keeps the units digit in byte 0, the tens digit in byte 1.
    static ElementHandle raster(const char* digits) {
        std::uint32_t data[14] = {};
        // For the digits 03 this is 0x00AB3033: the units '3' in the lowest byte and the tens '0'
        // above it. The AB in the upper half is a marker by which digitsOf can tell whether a new
        // number was written without disturbing the bytes beside it.
        data[10] = static_cast<std::uint8_t>(digits[1]) | (static_cast<std::uint32_t>(digits[0]) << 8) | 0xAB0000u;
        data[12] = 0xFFFF0000u | 0x0007u;  // no block (byte 50 = -1); bytes 48-49 are not the block's
        std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 14, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    static std::string digitsOf(const ElementHandle& h) {
        std::uint32_t d = 0;
        MS_elem_ReadData(h, 1, 10, &d);
        EXPECT_EQ(d >> 16, 0xABu) << "the rest of the number dword stays";
        return {static_cast<char>((d >> 8) & 0xFF), static_cast<char>(d & 0xFF)};
    }
    static void blockOf(const ElementHandle& h, std::int16_t& block, std::int32_t& size) {
        std::uint32_t d[2] = {};
        MS_elem_ReadData(h, 2, 12, d);
        // raster sets the low half of payload dword 12 to 7, so a block number written over the
        // whole dword would show here. The size is the next dword, payload bytes 52 to 55.
        EXPECT_EQ(d[0] & 0xFFFF, 7u) << "bytes 48-49 stay";
        block = static_cast<std::int16_t>(d[0] >> 16);  // payload byte 50
        size = static_cast<std::int32_t>(d[1]);
    }
    fs::path image(const char* digits) const { return root / "dw01" / (std::string("part01r") + digits); }
    static void writeFile(const fs::path& p, const std::vector<char>& bytes) {
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<char> readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Byte i is 7 * i + 3, cut to 8 bits. As 7 is odd the values repeat only after 256 bytes, so a
    // shift by fewer bytes shows up. A shorter pattern is the start of a longer one, so such files
    // are told apart by size.
    static std::vector<char> pattern(std::size_t n) {
        std::vector<char> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<char>(i * 7 + 3);
        return v;
    }

    TempDir tmp_;
    ScopedEnv env_;
    fs::path root;
};

TEST_F(ImageDataTest, LoadReadsTheWholeFileIntoABlock) {
    const ElementHandle h = raster("03");
    const std::vector<char> bytes = pattern(3000);  // two whole pieces and a part
    writeFile(image("03"), bytes);
    Status st = 9;
    MS_file_LoadImageData(h, st);
    ASSERT_EQ(st, 0);
    std::int16_t block = -1;
    std::int32_t size = 0;
    blockOf(h, block, size);
    ASSERT_GE(block, 0);
    EXPECT_EQ(size, 3000);
    std::vector<char> got(3000);
    ASSERT_EQ(MS_blk_ReadBytesLong(block, 0, got.data(), 3000), 0);
    EXPECT_EQ(got, bytes);
    // Loading also marks the number as taken in the model's row, so that a later allocation does
    // not hand it out again.
    EXPECT_EQ(imageNumberUsed(h.model, 3), 1);
}

// Neither 05 nor 03 has a file, so the load numbers the container's images anew from 01 in chain
// order and tries again. The files have 10 and 20 bytes, so the size loaded into b tells which
// number it was read under.
TEST_F(ImageDataTest, MissingFileRenumbersTheContainerOnce) {
    const ElementHandle a = raster("05");
    const ElementHandle b = raster("03");
    const std::vector<int> order = chainOf(5, 6);
    ASSERT_EQ(order.size(), 3u);  // the default view and the two images
    // The order is read off the chain and not assumed from the order in which the elements were
    // made; the expected numbers follow from it.
    const bool aFirst = std::find(order.begin(), order.end(), a.number) < std::find(order.begin(), order.end(), b.number);
    writeFile(image("01"), pattern(10));
    writeFile(image("02"), pattern(20));
    Status st = 9;
    MS_file_LoadImageData(b, st);
    EXPECT_EQ(st, 0) << "loaded under the number given anew";
    EXPECT_EQ(digitsOf(a), aFirst ? "01" : "02");
    EXPECT_EQ(digitsOf(b), aFirst ? "02" : "01");
    std::int16_t block = -1;
    std::int32_t size = 0;
    blockOf(b, block, size);
    EXPECT_EQ(size, aFirst ? 20 : 10);

    fs::remove(image("01"));
    fs::remove(image("02"));
    for (const ElementHandle& h : {a, b}) {
        // b still names the block of its first load at this point. A failed load must leave the
        // element with block -1 and size 0, not with the data of a file that is gone.
        MS_file_LoadImageData(h, st);  // the numbers start at 01 already: no second try
        EXPECT_EQ(st, 1);
        blockOf(h, block, size);
        EXPECT_EQ(block, -1);
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(digitsOf(a), aFirst ? "01" : "02");
    EXPECT_NE(kvdtrdv_status_view().text.find("part01r02"), std::string::npos);
}

// The handle the next allocation gets: a block left behind would take it.
std::int16_t nextBlock() {
    // Freed at once, so that the probe itself does not take the handle it reports.
    const std::int16_t h = MS_blk_Allocate(1);
    MS_blk_Free(h);
    return h;
}

TEST_F(ImageDataTest, LoadRefusals) {
    // Taken before the refused loads and compared after them: a failed load that kept its block
    // would push the next handle on.
    const std::int16_t free = nextBlock();
    Status st = 9;
    // Status 2 is for an element of the wrong type, while 1 covers a raster element whose file
    // cannot be named or read.
    MS_file_LoadImageData(storeOf(2, 14), st);
    EXPECT_EQ(st, 2) << "not a raster element";
    const ElementHandle bad = raster("0/");
    MS_file_LoadImageData(bad, st);
    EXPECT_EQ(st, 1) << "digits that are no image number";
    const ElementHandle empty = raster("04");
    writeFile(image("04"), {});
    MS_file_LoadImageData(empty, st);
    EXPECT_EQ(st, 1) << "an empty file";
    EXPECT_EQ(nextBlock(), free) << "no block is left behind";
    noCurrentDrawing();
    MS_file_LoadImageData(raster("04"), st);
    EXPECT_EQ(st, 1) << "no current drawing";
}

TEST_F(ImageDataTest, SaveReplacesTheFileOnlyWhenComplete) {
    const ElementHandle h = raster("07");
    const std::vector<char> old = pattern(5);
    writeFile(image("07"), old);
    const std::vector<char> bytes = pattern(2100);
    const std::int16_t block = MS_blk_Allocate(2100);
    ASSERT_EQ(MS_blk_WriteBytesLong(block, 0, bytes.data(), 2100), 0);

    // The block holds 2100 bytes. A size one byte larger must be refused while the old file of 5
    // bytes is still whole.
    EXPECT_EQ(MS_file_SaveImageData(h, block, 2101), 1) << "more than the block holds";
    EXPECT_EQ(readFile(image("07")), old);
    EXPECT_EQ(MS_file_SaveImageData(h, 299, 10), 1) << "no such block";

    EXPECT_EQ(MS_file_SaveImageData(h, block, 2100), 0);
    EXPECT_EQ(readFile(image("07")), bytes);
    // The directory must hold one entry, the image itself, so a helper file used while writing has
    // to be renamed or removed by the end.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "dw01"), fs::directory_iterator{}), 1)
        << "no temporary file is left";
    // A new file takes the lower-case letter: "r" and the image number.
    EXPECT_EQ(MS_file_SaveImageData(raster("08"), block, 10), 0);
    EXPECT_TRUE(fs::exists(root / "dw01" / "part01r08"));
    EXPECT_FALSE(fs::exists(root / "dw01" / "part01R08"));

    // Saving must not make the directory again; one that is gone is reported with 1 and stays
    // gone.
    fs::remove_all(root / "dw01");
    EXPECT_EQ(MS_file_SaveImageData(h, block, 2100), 1) << "the drawing directory is gone";
    EXPECT_FALSE(fs::exists(root / "dw01"));
}

TEST_F(ImageDataTest, RenumberStartsAt01InChainOrder) {
    raster("01");
    raster("09");
    raster("01");
    // The chain also holds element 6, the default view, which is no image and is left out. What
    // remains is the order in which the numbers are given.
    std::vector<ElementHandle> images;  // in chain order
    for (int n : chainOf(5, 6))
        if (n != 6) images.push_back({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(n)});
    ASSERT_EQ(images.size(), 3u);
    // Units digit in byte 0, tens digit in byte 1.
    const std::uint32_t first = '1' | ('0' << 8) | 0xAB0000u, other = '4' | ('4' << 8) | 0xAB0000u;
    // The first image gets 01 and the other two both get 44.
    MS_elem_WriteData(images[0], 1, 10, &first);
    for (std::size_t i = 1; i < 3; ++i) MS_elem_WriteData(images[i], 1, 10, &other);
    MS_file_RenumberImages();
    // The first image alone decides here: it has 01, so the container counts as numbered and even
    // the double 44 behind it stays. Renumbering is thus no check for duplicates.
    EXPECT_EQ(digitsOf(images[1]), "44") << "the first has 01 already: nothing changes";

    MS_elem_WriteData(images[0], 1, 10, &other);
    // Now the first has 44 as well, so the three get 01, 02 and 03 in chain order, and the table
    // marks these numbers as taken.
    MS_file_RenumberImages();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(digitsOf(images[static_cast<std::size_t>(i)]), "0" + std::to_string(i + 1));
        EXPECT_EQ(imageNumberUsed(workRow, i + 1), 1) << i;
    }
}

// --- Detail files -----------------------------------------------------------------------

TEST(FileDetail, OpenChecksTheNumbersAndBuildsNames) {
    struct Case {
        const char* what;
        // compat is the limit switch: with 0 details go up to 999, with 1 up to 255. Sheets run
        // from 1 to 200. Mode 1 looks for a file, mode 2 builds a name.
        std::int16_t mode, detail, sheet, compat;
        std::int16_t result;
        const char* name;  // mode 2: the name built
    };
    const Case cases[] = {
        {"no detail file in an empty directory", 1, 12, 3, 0, 1, nullptr},
        {"detail above 999", 1, 1000, 1, 0, 1, nullptr},
        {"detail above 255 under the limit", 1, 256, 1, 1, 1, nullptr},
        {"sheet above 200", 1, 1, 201, 0, 1, nullptr},
        {"sheet 0", 1, 1, 0, 0, 1, nullptr},
        {"name of detail 7", 2, 7, 4, 0, 0, "DETL-007-DETAIL "},
        {"name of detail 305", 2, 305, 1, 0, 0, "DETL-305-DETAIL "},
        {"name of a detail above the limit", 2, 300, 1, 1, 1, nullptr},
        {"other modes", 3, 1, 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEFAULTS.mainframe_compat = c.compat;
        std::int16_t detail = c.detail, sheet = c.sheet, sheetOut = -9;
        char name[kDetailNameChars];
        // The name is filled with # to show which characters the call writes: the first 16 in mode
        // 2, and none of the sheet's 4.
        std::memset(name, '#', sizeof name);
        Status st = 9;
        MS_file_OpenDetailFile(c.mode, detail, sheet, name, sheetOut, st);
        EXPECT_EQ(st, c.result);
        if (c.name) {
            EXPECT_EQ(std::string(name, 16), c.name);
            EXPECT_EQ(std::string(name + 16, 4), "####") << "the sheet characters are the caller's";
            // The sheet comes back counted from 0, so sheet 4 gives 3. When no name is built the
            // output keeps the caller's -9, in mode 3 too, although its status is 0.
            EXPECT_EQ(sheetOut, c.sheet - 1);
        } else {
            EXPECT_EQ(sheetOut, -9);
        }
    }
    DEFAULTS.mainframe_compat = 0;
}

TEST(FileWrite, StatusOfAWriteOnAHandle) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::int32_t n = 3;
    std::int16_t status = -1;
    MS_file_Write(fds[1], "abc", n, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(n, 3);
    char back[4] = {};
    EXPECT_EQ(::read(fds[0], back, 3), 3);
    EXPECT_STREQ(back, "abc");
    ::close(fds[0]);
    ::close(fds[1]);
    // n goes in as the number of bytes to write and comes back as the number written, so it has to
    // be set again. Status 6 is the same number the seek gives for a handle that is not open.
    n = 3;
    MS_file_Write(fds[1], "abc", n, status);
    EXPECT_EQ(status, 6) << "a closed handle";
    EXPECT_EQ(n, 0);
}

}  // namespace

namespace {

TEST(FileDetailNames, WrittenThenRead) {
    // The template has 16 characters to be overwritten and 4 blanks for the sheet; the array has
    // room for one more, the terminator.
    char name[kDetailNameChars + 1] = "xxxxxxxxxxxxxxxx    ";
    std::int16_t detail = 7, sheet = 0, err = 9;
    // Mode 2 writes the name from the numbers and mode 1 reads the numbers back. Sheet 0 writes no
    // digits, and blank sheet characters are read as sheet 1, so a 0 does not come back as 0.
    MS_file_DetailFileName(2, name, detail, sheet, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(std::string(name, 20), "DETL-007-DETAIL     ");  // 0 digits keep the template's
    detail = -1;
    MS_file_DetailFileName(1, name, detail, sheet, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(detail, 7);
    EXPECT_EQ(sheet, 1);

    struct Case {
        const char* name;
        std::int16_t err, detail, sheet;
    };
    // Counting from 0, the detail takes three digits at characters 5 to 7 and the sheet stands
    // right-aligned at 16 to 18; the letters around them must match. Sheet 200 is the last one
    // allowed. A refused name leaves detail and sheet as they were, here 0.
    const Case cases[] = {
        {"DETL-123-DETAIL     ", 0, 123, 1},
        {"DETL-999-DETAIL  12 ", 0, 999, 12},
        {"DETL-040-DETAIL 200 ", 0, 40, 200},
        {"DETL-040-DETAIL 201 ", 1, 0, 0},
        {"DETL-0A0-DETAIL     ", 1, 0, 0},
        {"DETL-040-DETAIL 2x  ", 1, 0, 0},
        {"XETL-040-DETAIL     ", 1, 0, 0},
        {"DETL-040-DETAIM     ", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char n[kDetailNameChars];
        // The copy leaves out the terminator, so the call has to go by the fixed length of the
        // name.
        std::memcpy(n, c.name, kDetailNameChars);
        std::int16_t d = 0, s = 0, e = 9;
        MS_file_DetailFileName(1, n, d, s, e);
        EXPECT_EQ(e, c.err);
        EXPECT_EQ(d, c.detail);
        EXPECT_EQ(s, c.sheet);
    }
}

// The external files of raster elements, walked over every container: the
// payload written as bytes names its image block at byte 50 and the data
// length at byte 52.
TEST_F(ImageDataTest, ExternalFilesOfEveryContainerAreWrittenAndLoaded) {
    std::int16_t flag = 9;
    // The first argument picks the work, as the results below show: 0 tells by its result whether
    // there is a raster element, 2 tells it by the flag, 3 writes the image files and 1 loads
    // them.
    EXPECT_EQ(MS_model_ProcessExternalFiles(0, 0, flag), 0) << "no raster element";
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(MS_model_ProcessExternalFiles(2, 0, flag), 0);
    EXPECT_EQ(flag, 0);

    // A second container holds the raster element; the first stays current.
    const std::uint16_t first = CURMODEL.header.container;
    const float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const float placement[5] = {0, 0, 1, 0, 1};
    ElementHandle second;
    Status st = 9;
    // The new container is current after this call, so the raster element further down is stored
    // in it and not in the first.
    MS_view_StoreViewRecords({static_cast<std::uint16_t>(workRow), first}, "R2", frame, placement, second, st);
    ASSERT_EQ(st, 0);
    const std::vector<char> bytes = pattern(1500);
    // The block is 500 bytes larger than the data, so the length of the written file shows which
    // of the two sizes was used.
    const std::int16_t block = MS_blk_Allocate(2000);
    ASSERT_GE(block, 0);
    ASSERT_EQ(MS_blk_WriteBytesLong(block, 0, bytes.data(), 1500), 0);
    std::uint8_t p[56] = {};
    p[40] = '5';  // image number "05": the tens digit in the high byte
    p[41] = '0';
    p[50] = static_cast<std::uint8_t>(block & 0xFF);
    p[51] = static_cast<std::uint8_t>(block >> 8);
    // The length is stored low byte first: 1500 = 5 * 256 + 220.
    p[52] = 1500 & 0xFF;
    p[53] = 1500 >> 8;
    std::uint32_t data[14];
    std::memcpy(data, p, sizeof p);
    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    MS_elem_StoreElement(spec, 14, data, serial, h, st);
    ASSERT_EQ(st, 0);
    std::int16_t flag0 = 9;
    // The payload names the block, but IMAGEBLOCKS does not yet name the element as its owner. The
    // walk passes over such an element without an error, so a block number alone does not put a
    // block's data into the element's file.
    EXPECT_EQ(MS_model_ProcessExternalFiles(3, 0, flag0), 0);
    EXPECT_FALSE(fs::exists(image("05"))) << "a block the element does not own is not written";
    IMAGEBLOCKS.owner[block] = {static_cast<std::uint16_t>(workRow), h.number};
    MS_cont_SetCurrent({static_cast<std::uint16_t>(workRow), first});
    ElementHandle view;
    // The view is noted before the walk, which visits the other container and must leave both the
    // current container and the view as they were.
    MS_cont_ViewOp(0, view);

    EXPECT_EQ(MS_model_ProcessExternalFiles(0, 0, flag), 1);
    EXPECT_EQ(MS_model_ProcessExternalFiles(2, 0, flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(MS_model_ProcessExternalFiles(3, 0, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(readFile(image("05")), bytes) << "the data length, not the whole block";
    EXPECT_EQ(CURMODEL.header.container, first);
    ElementHandle viewAfter;
    MS_cont_ViewOp(0, viewAfter);
    EXPECT_EQ(viewAfter, view);

    // A data length past the block's end cannot be written: the walk stops
    // with the flag and result 1, and the file written before stays.
    std::uint32_t sized[2] = {};
    // sized keeps the good block number and length, to be put back afterwards. The length alone is
    // changed, to one byte more than the 2000 the block holds.
    MS_elem_ReadData(h, 2, 12, sized);
    const std::uint32_t tooLong[2] = {sized[0], 2001};
    MS_elem_WriteData(h, 2, 12, tooLong);
    EXPECT_EQ(MS_model_ProcessExternalFiles(3, 0, flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(readFile(image("05")), bytes);
    EXPECT_EQ(CURMODEL.header.container, first);
    MS_elem_WriteData(h, 2, 12, sized);

    // Loaded again into a new block.
    std::uint32_t none[2] = {0xFFFF0000u, 0};
    MS_elem_WriteData(h, 2, 12, none);
    EXPECT_EQ(MS_model_ProcessExternalFiles(1, 0, flag), 0);
    EXPECT_EQ(flag, 0);
    std::int16_t loaded = -1;
    std::int32_t size = 0;
    std::uint32_t d[2] = {};
    MS_elem_ReadData(h, 2, 12, d);
    loaded = static_cast<std::int16_t>(d[0] >> 16);
    size = static_cast<std::int32_t>(d[1]);
    ASSERT_GE(loaded, 0);
    EXPECT_NE(loaded, block);
    ASSERT_EQ(size, 1500);
    std::vector<char> back(1500);
    ASSERT_EQ(MS_blk_ReadBytesLong(loaded, 0, back.data(), 1500), 0);
    EXPECT_EQ(back, bytes);

    // A missing file stops the load with the flag and message 353.
    fs::remove(image("05"));
    EXPECT_EQ(MS_model_ProcessExternalFiles(1, 0, flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(program->shownNumber, 353);
    // The container that was current comes back even when the walk ends early.
    EXPECT_EQ(CURMODEL.header.container, first);
}

}  // namespace
