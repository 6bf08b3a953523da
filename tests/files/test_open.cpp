// Storing, opening and reading drawings: the stored bytes against a fixture,
// the round trip, refusals that change nothing, a store that fails at any
// write, and damaged drawing files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <fstream>
#include <sstream>

#include "common/le.h"
#include "defaults/status.h"
#include "files/dfile.h"
#include "platform/file.h"
#include "store/blk.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/xfer.h"
#include "store/heap.h"
#include "tests/files/fixture.h"
#include "tests/store/elements.h"

namespace {

using Open = DrawingFilesTest;

struct Golden {
    bool file = false, directory = false;
    int at = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<Golden> readGolden(const std::string& path) {
    std::ifstream in(path);
    std::vector<Golden> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string kind, index;
        s >> kind >> index;
        Golden g{kind == "file", kind == "dir", std::stoi(index), {}};
        std::string byte;
        while (s >> byte) g.bytes.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        out.push_back(g);
    }
    return out;
}

TEST_F(Open, AStoredNewDrawingMatchesItsByteImage) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    const auto file = slurp(drive_ / "demo" / "000001");
    constexpr int kDirAt = 8 + 256 + 16, kDataAt = kDirAt + 8 * 32;
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kDataAt + 66 * 4));
    std::vector<std::uint8_t> expected(file.size(), 0);
    for (const auto& g : readGolden(std::string(KV_TEST_DATA) + "/stored_drawing.hex"))
        std::copy(g.bytes.begin(), g.bytes.end(), expected.begin() + g.at);
    // The file holds the entries below the element limit and the data words
    // below the heap top: entry 9 and data dword 67 of the model are not stored.
    for (const auto& g : readGolden(std::string(KV_TEST_DATA) + "/new_model.hex")) {
        const std::size_t start = (g.directory ? kDirAt : kDataAt) + 4 * g.at - 4;
        const std::size_t end = g.directory ? kDataAt : file.size();
        for (std::size_t i = 0; i < g.bytes.size() && start + i < end; ++i) expected[start + i] = g.bytes[i];
    }
    for (std::size_t i = 0; i < file.size(); ++i) ASSERT_EQ(file[i], expected[i]) << "byte " << i;
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(e + kEntryFileNameOffset), "000001");
}

TEST_F(Open, StoreThenOpenGivesTheSameAreasEntryAndHeader) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    Status st = 0;
    for (int i = 0; i < 20; ++i) storeLine(static_cast<float>(i), st);
    ASSERT_EQ(st, 0);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    const ModelHeader before = CURMODEL.header;
    std::vector<std::uint8_t> dir(32u * (before.elementLimit - 1)), data(4u * (before.heapTop - 1));
    std::memcpy(dir.data(), CURMODEL.dirBase, dir.size());
    std::memcpy(data.data(), CURMODEL.heapBase, data.size());
    std::vector<std::uint8_t> header(DWF_head_StateBlock(), DWF_head_StateBlock() + 256);

    // Another drawing in between, then the stored one again.
    std::uint8_t other[kDrawingEntryBytes];
    entryOf(other, "demo", "parts", "OTHER");
    ASSERT_EQ(DWF_file_NewDrawing(other, kWorkModelNumber, 1), 0);
    std::uint8_t again[kDrawingEntryBytes];
    entryOf(again, "demo", "parts", "BRACKET         A   ");
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenDrawing(again, owner, kWorkModelNumber, 1, 3), 0);
    EXPECT_EQ(CURMODEL.header.elementLimit, before.elementLimit);
    EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
    EXPECT_EQ(CURMODEL.header.nextFree, before.nextFree);
    EXPECT_EQ(std::memcmp(CURMODEL.dirBase, dir.data(), dir.size()), 0);
    EXPECT_EQ(std::memcmp(CURMODEL.heapBase, data.data(), data.size()), 0);
    EXPECT_EQ(std::memcmp(CURDRAWING, e, kDrawingEntryBytes), 0);
    std::vector<std::uint8_t> opened(DWF_head_StateBlock(), DWF_head_StateBlock() + 256);
    // The header's length word is lowered by 8 when read; everything else comes back.
    EXPECT_EQ(le::u16(opened.data()), 248);
    le::store<std::uint16_t>(opened.data(), 256);
    EXPECT_EQ(opened, header);
    EXPECT_EQ(MS_model_FindRow(kSpareModel), 0) << "the set-aside model is gone";
}

// A raster element's image block goes to its image data file beside the
// drawing when stored and comes back when opened; without the file the
// drawing is not opened and the work model stays.
TEST_F(Open, RasterImagesTravelInTheirDataFiles) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "RASTER");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    std::vector<std::uint8_t> image(1500);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
    const std::int16_t block = MS_blk_Allocate(1500);
    ASSERT_GE(block, 0);
    ASSERT_EQ(MS_blk_WriteBytesLong(block, 0, image.data(), 1500), 0);
    std::uint8_t p[56] = {};
    p[40] = '1';  // image number "01"
    p[41] = '0';
    le::store<std::uint16_t>(p + 50, static_cast<std::uint16_t>(block));
    le::store<std::uint32_t>(p + 52, 1500);
    std::uint32_t data[14];
    std::memcpy(data, p, sizeof p);
    std::int16_t spec[8] = {2005, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElement(spec, 14, data, serial, h, st);
    ASSERT_EQ(st, 0);
    IMAGEBLOCKS.owner[block] = {h.model, h.number};
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    EXPECT_EQ(slurp(drive_ / "demo" / "000001r01"), image);

    std::uint8_t other[kDrawingEntryBytes];
    entryOf(other, "demo", "parts", "OTHER");
    ASSERT_EQ(newAndStore(other), 0);
    std::uint8_t again[kDrawingEntryBytes];
    entryOf(again, "demo", "parts", "RASTER");
    ASSERT_EQ(DWF_file_OpenDrawing(again, owner, kWorkModelNumber, 1, 3), 0);
    std::uint32_t d[2] = {};
    ASSERT_EQ(MS_elem_ReadData({static_cast<std::uint16_t>(MS_model_GetWorkRow()), h.number}, 2, 12, d), 0);
    const auto loaded = static_cast<std::int16_t>(d[0] >> 16);
    ASSERT_GE(loaded, 0);
    ASSERT_EQ(d[1], 1500u);
    std::vector<std::uint8_t> back(1500);
    ASSERT_EQ(MS_blk_ReadBytesLong(loaded, 0, back.data(), 1500), 0);
    EXPECT_EQ(back, image);

    // Storing again removes the drawing's other files (a part of a packed
    // drawing, the data file of an image it no longer holds) and keeps the
    // data file of its image.
    spit(drive_ / "demo" / "000001#p2", {1, 2, 3});
    spit(drive_ / "demo" / "000001r07", {4});
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, again), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001#p2"));
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001r07"));
    EXPECT_EQ(slurp(drive_ / "demo" / "000001r01"), image);

    entryOf(other, "demo", "parts", "OTHER");
    ASSERT_EQ(DWF_file_OpenDrawing(other, owner, kWorkModelNumber, 1, 3), 0);
    fs::remove(drive_ / "demo" / "000001r01");
    entryOf(again, "demo", "parts", "RASTER");
    EXPECT_EQ(DWF_file_OpenDrawing(again, owner, kWorkModelNumber, 1, 3), 12);
    EXPECT_EQ(std::memcmp(CURDRAWING + kEntryIdentifierOffset, "OTHER", 5), 0) << "the open drawing stays";
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType({static_cast<std::uint16_t>(MS_model_GetWorkRow()), h.number}, type, subtype, flag, len);
    EXPECT_NE(type, 2005);
    EXPECT_EQ(MS_model_FindRow(kSpareModel), 0);
}

// The placement point: a container's matrix element carries no flag, so
// showing changes nothing; a point named in its place is flagged (size word
// 4) and cleared again; hiding leaves a committed point at the origin.
TEST_F(Open, PlacementPointShownAndHidden) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "POINT");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    const auto row = static_cast<std::uint16_t>(MS_model_GetWorkRow());
    const ElementHandle container{row, CURMODEL.header.container};
    ElementHandle matrix;
    ASSERT_EQ(MS_cont_GetPlacementPoint(container, matrix), 0);
    std::int16_t before[10] = {}, after[10] = {}, len = 0;
    MS_attr_GetAttributes10(matrix, before, len);
    DWF_cont_ShowPlacementPoint(1);
    MS_attr_GetAttributes10(matrix, after, len);
    EXPECT_EQ(std::vector<std::int16_t>(after, after + 10), std::vector<std::int16_t>(before, before + 10));
    auto points = [] {
        std::vector<ElementHandle> out;
        ElementHandle at{}, next{};
        for (MS_elem_NextOfType(1, at, next); next.number != 0; MS_elem_NextOfType(1, at, next)) out.push_back(at = next);
        return out;
    };
    EXPECT_TRUE(points().empty());

    const std::uint32_t xy[2] = {std::bit_cast<std::uint32_t>(3.0f), std::bit_cast<std::uint32_t>(4.0f)};
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle carrier;
    Status st = 9;
    MS_elem_StoreElement(spec, 2, xy, serial, carrier, st);
    ASSERT_EQ(st, 0);
    MS_elem_WriteDataWords0(container, 1, 25, &carrier.number);
    DWF_cont_ShowPlacementPoint(1);
    MS_attr_GetAttributes10(carrier, after, len);
    EXPECT_EQ(after[4], 1);
    DWF_cont_ShowPlacementPoint(0);
    MS_attr_GetAttributes10(carrier, after, len);
    EXPECT_EQ(after[4], 0);
    const std::vector<ElementHandle> found = points();
    ASSERT_EQ(found.size(), 2u);
    const ElementHandle origin = found[0] == carrier ? found[1] : found[0];
    std::uint32_t got[2] = {9, 9};
    ASSERT_EQ(MS_elem_ReadData(origin, 2, 0, got), 0);
    EXPECT_EQ(got[0], 0u);
    EXPECT_EQ(got[1], 0u);
    EXPECT_EQ(MS_cont_NextPendingElement({}, matrix), 0);
    EXPECT_EQ(matrix.number, 0) << "nothing left pending";
}

// A drawing of details stored beside the drawing: the detail transfer finds
// its file by the detail's name, loads it through the detail cache and
// copies the sheet (its first listed named container) into a detail
// container of the work model.
TEST_F(Open, TheDetailTransferOpensAStoredDetailDrawing) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "DETL-007-DETAIL");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    ElementHandle sheet1;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(sheet1, slot, st);
    ASSERT_EQ(st, 0);
    for (float c : {1.0f, 2.0f}) storeLine(c, st);
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, sheet1);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);

    std::uint8_t work[kDrawingEntryBytes];
    entryOf(work, "demo", "parts", "ASSEMBLY");
    ASSERT_EQ(DWF_file_NewDrawing(work, kWorkModelNumber, 1), 0);
    MS_model_LoadContainerTable(1, st);
    std::int16_t detail = 7, sheet = 1, index = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    ASSERT_EQ(st, 0);
    ASSERT_GE(index, 1);
    const auto c = static_cast<std::uint16_t>(CONTTABLE.rows[index - 1][0]);
    ASSERT_NE(c, 0);
    int lines = 0;
    for (std::uint32_t n = 1; n < CURMODEL.header.elementLimit; ++n)
        if (MS_dir_ReadWord(dirent::ownerWord(static_cast<int>(n))) == c &&
            MS_dir_ReadWord(dirent::typeWord(static_cast<int>(n))) == 2)
            ++lines;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(std::memcmp(CURDRAWING + kEntryIdentifierOffset, "ASSEMBLY", 8), 0);

    detail = 8;
    index = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    EXPECT_EQ(st, 9) << "no file of detail 8";

    // A table of rows without containers: the rows of detail 7 are loaded
    // from its file, detail 8 has none and stays unloaded.
    std::uint8_t next[kDrawingEntryBytes];
    entryOf(next, "demo", "parts", "SECOND");
    ASSERT_EQ(DWF_file_NewDrawing(next, kWorkModelNumber, 1), 0);
    MS_model_LoadContainerTable(1, st);
    const std::int16_t rows[2][4] = {{0, 8, 1, 1}, {0, 7, 1, 2}};
    CONTTABLE.count = 2;
    std::memcpy(CONTTABLE.rows, rows, sizeof rows);
    MS_elem_StoreTableRecord(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(CONTTABLE.rows[0][0], 0);
    const auto loaded = static_cast<std::uint16_t>(CONTTABLE.rows[1][0]);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(loaded)), kDetailContainerType);
    EXPECT_EQ(CONTTABLE.rows[1][3], 2) << "the use count stays";
    EXPECT_EQ(CURMODEL.header.subContainer, 0);
}

TEST_F(Open, RefusedStoresAndOpensChangeNothing) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    const auto before = snapshot();
    char owner[8];
    std::memset(owner, ' ', 8);
    std::uint8_t again[kDrawingEntryBytes];
    entryOf(again, "demo", "parts", "BRACKET         A   ");
    EXPECT_EQ(DWF_file_OpenStore(0, 2, owner, again), 13) << "replace 0 over an existing drawing";
    entryOf(again, "demo", "parts", "                    ");
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, again), -131) << "the reserved identifier";
    entryOf(again, "demo", "parts", "NEW");
    DWF_fs_SetDiskFreeProbe([](const char*) -> std::int64_t { return 10; });
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, again), 56) << "too little free space";
    DWF_fs_SetDiskFreeProbe(nullptr);
    entryOf(again, "demo", "parts", "MISSING");
    EXPECT_EQ(DWF_file_OpenDrawing(again, owner, kWorkModelNumber, 1, 3), 10);
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(MS_model_FindRow(kWorkModelNumber), 0) << "a failed open keeps the work model";
}

// Protection both ways: a drawing released for reading only (state 3) opens
// but is not stored over, and once released (state 1) it is; a drawing file
// the user may not write opens but is not stored over, and once writable
// it is. A refused store leaves every file as it was.
TEST_F(Open, ProtectedDrawingsOpenButAreNotStoredOverAndUnprotectedOnesAre) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    char owner[8];
    std::memset(owner, ' ', 8);
    auto withState = [&](std::int16_t state) {
        std::uint8_t marks[kDrawingEntryBytes];
        std::memcpy(marks, e, sizeof marks);
        dwent::setWord(marks, kEntryStateOffset, state);
        std::uint8_t work[kDrawingEntryBytes];
        std::memcpy(work, e, sizeof work);
        return DWF_file_SetMarks(work, marks);
    };
    ASSERT_EQ(withState(3), 0);
    std::uint8_t probe[kDrawingEntryBytes];
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_CheckDrawing(probe), 17);
    EXPECT_EQ(DWF_file_OpenDrawing(probe, owner, kWorkModelNumber, 1, 3), 0) << "read-only drawings open";
    const auto before = snapshot();
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 17);
    EXPECT_EQ(DWF_cmd_MessageForStatus(17), 33);
    EXPECT_EQ(snapshot(), before) << "a refused store writes nothing";
    ASSERT_EQ(withState(1), 0);
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_CheckDrawing(probe), 13);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 0) << "a released drawing is stored over";

    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files: the file-mode side is not seen";
    const fs::path file = drive_ / "demo" / "000001";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_CheckDrawing(probe), 57);
    EXPECT_EQ(DWF_file_OpenDrawing(probe, owner, kWorkModelNumber, 1, 3), 0) << "a file that cannot be written opens";
    const auto readOnly = snapshot();
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 57);
    EXPECT_EQ(DWF_cmd_MessageForStatus(57), 72);
    EXPECT_EQ(snapshot(), readOnly);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::memcpy(probe, e, sizeof probe);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 0);
}

TEST_F(Open, AStoreOverADrawingThatFailsAtAnyWriteLeavesItAsItWas) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    Status st = 0;
    for (int i = 0; i < 2000; ++i) storeLine(static_cast<float>(i), st);
    ASSERT_EQ(st, 0);
    const auto before = snapshot();
    char owner[8];
    DWF_file_FailNthWrite(0);
    std::memset(owner, ' ', 8);
    std::uint8_t probe[kDrawingEntryBytes];
    std::memcpy(probe, e, sizeof probe);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 0);
    const int writes = DWF_file_WriteCount();
    ASSERT_GT(writes, 4);
    const auto after = snapshot();
    // Put the old file back and fail each write in turn.
    for (const auto& [path, bytes] : before) spit(path, bytes);
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE(n);
        DWF_file_FailNthWrite(n);
        std::memcpy(probe, e, sizeof probe);
        std::memset(owner, ' ', 8);
        EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, probe), 49);
        EXPECT_EQ(snapshot(), before) << "old file, record and folder list as they were, no temporary file";
    }
    DWF_file_FailNthWrite(0);
    EXPECT_NE(after, before);
}

TEST_F(Open, DamagedDrawingFilesAreRefusedWithTheirStatus) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    const fs::path path = drive_ / "demo" / "000001";
    const auto good = slurp(path);
    struct Case { const char* what; int at; std::vector<std::uint8_t> bytes; std::size_t cut; std::int16_t status; };
    const Case cases[] = {
        {"header length 0", 8, {0, 0}, 0, 12},
        {"header length 7", 8, {7, 0}, 0, 12},
        {"header length 300", 8, {0x2C, 0x01}, 0, 12},
        {"no version block", 0, {'x'}, 0, 12},
        {"element limit past the file", 264, {0xFF, 0xFF, 0, 0}, 0, 12},
        {"data words past the file", 268, {0, 0, 0, 1}, 0, 12},
        {"element limit 0", 264, {0, 0, 0, 0}, 0, 12},
        {"not to be opened (bit 7 of 168)", 8 + 168, {0x80}, 0, 60},
        {"cut inside the data", 0, {}, good.size() - 3, 12},
        {"cut inside the header", 0, {}, 100, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.at);
        if (c.cut) bad.resize(c.cut);
        spit(path, bad);
        ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
        const int work = MS_model_GetWorkRow();
        char owner[8];
        std::memset(owner, ' ', 8);
        std::uint8_t probe[kDrawingEntryBytes];
        std::memcpy(probe, e, sizeof probe);
        EXPECT_EQ(DWF_file_OpenDrawing(probe, owner, kWorkModelNumber, 1, 3), c.status);
        EXPECT_EQ(MS_model_GetWorkRow(), work) << "the work model stays";
        EXPECT_EQ(MS_model_FindRow(kSpareModel), 0);
        EXPECT_EQ(slurp(path), bad);
    }
}

}  // namespace

// --- Stores that are killed, full drives, modes, leftovers ------------------------

namespace {

// Runs body in a child process and gives its exit status (as waitpid has it).
template <class Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

long g_killAt = 0;
long g_stepsSeen = 0;

std::int16_t storeAgain(const std::uint8_t* e) {
    std::uint8_t probe[kDrawingEntryBytes];
    std::memcpy(probe, e, sizeof probe);
    char owner[8];
    std::memset(owner, ' ', 8);
    return DWF_file_OpenStore(1, 2, owner, probe);
}

bool leftovers(const fs::path& dir) {
    for (const auto& f : fs::directory_iterator(dir)) {
        const std::string name = f.path().filename().string();
        if (name.rfind(PF_TEMP_PREFIX, 0) == 0 || name == "kvdraft.lck") return true;
    }
    return false;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

}  // namespace

// A large store killed at each of its steps (at 20 points between its first
// and its last when it has more) leaves the old drawing or the new one
// whole; the next store takes over the dead session's lock, removes what the
// killed one left and leaves nothing of its own.
TEST_F(Open, AStoreKilledAtAnyPointLeavesTheOldOrTheNewDrawing) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    Status st = 0;
    for (int i = 0; i < 6000; ++i) storeLine(static_cast<float>(i), st);
    ASSERT_EQ(st, 0);
    const fs::path drawing = drive_ / "demo" / "000001";
    const auto before = snapshot();
    const auto oldBytes = slurp(drawing);
    PF_file_SetStepHook([](long step) { g_stepsSeen = step; });
    ASSERT_EQ(storeAgain(e), 0);
    PF_file_SetStepHook(nullptr);
    const long steps = g_stepsSeen;
    ASSERT_GE(steps, 4) << "the temporary file, its write, the flush and the rename";
    const auto newBytes = slurp(drawing);
    ASSERT_NE(newBytes, oldBytes);
    const long points = std::min(steps, 20L);
    for (long k = 0; k < points; ++k) {
        g_killAt = 1 + k * (steps - 1) / (points - 1);
        SCOPED_TRACE(g_killAt);
        for (const auto& [path, bytes] : before) spit(path, bytes);
        const int status = inChild([&] {
            PF_file_SetStepHook([](long step) {
                if (step == g_killAt) ::kill(::getpid(), SIGKILL);
            });
            return storeAgain(e) == 0 ? 0 : 1;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const auto now = slurp(drawing);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "a drawing of " << now.size() << " bytes";
        g_lockWaits = 0;
        ASSERT_EQ(storeAgain(e), 0);
        EXPECT_EQ(g_lockWaits, 0) << "the dead session's lock is taken at once";
        EXPECT_EQ(slurp(drawing), newBytes);
        EXPECT_FALSE(leftovers(drive_ / "demo"));
    }
}

namespace {
long g_failStep = 0;
long g_stepsAsked = 0;
}  // namespace

// A store whose replacement fails at any of its steps (the temporary file,
// the drawing's write, the flush, the rename) as a full drive or a failing
// disk would make it fail is refused and leaves the old drawing, its record
// and the folder list byte for byte, with nothing beside them; a step after
// the drawing is in place fails nothing, and the new drawing stands.
TEST_F(Open, AStoreThatFailsAtAnyStepOfItsReplacementLeavesTheOldDrawing) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    Status st = 0;
    for (int i = 0; i < 2000; ++i) storeLine(static_cast<float>(i), st);
    ASSERT_EQ(st, 0);
    const auto before = snapshot();
    g_stepsAsked = 0;
    PF_file_SetFailHook([](long step) {
        g_stepsAsked = step;
        return false;
    });
    ASSERT_EQ(storeAgain(e), 0);
    PF_file_SetFailHook(nullptr);
    const long steps = g_stepsAsked;
    const auto after = snapshot();
    ASSERT_NE(after, before);
    ASSERT_GE(steps, 5);
    // Steps 1-4: the temporary file (33), the write, the flush, the rename (49).
    for (g_failStep = 1; g_failStep <= steps; ++g_failStep) {
        SCOPED_TRACE(g_failStep);
        for (const auto& [path, bytes] : before) spit(path, bytes);
        PF_file_SetFailHook([](long step) { return step == g_failStep; });
        const std::int16_t status = storeAgain(e);
        PF_file_SetFailHook(nullptr);
        EXPECT_EQ(status, g_failStep == 1 ? 33 : g_failStep <= 4 ? 49 : 0);
        EXPECT_EQ(snapshot(), g_failStep <= 4 ? before : after)
            << "refused: old file, record and folder list as they were, no temporary file";
    }
}

// A full drive (a file-size limit in a child process, no root needed):
// opening a drawing, which only reads, works at once; a store is refused
// with the write error of the lock file, or of the drawing once the lock
// could be written; nothing is left behind and nothing changes.
TEST_F(Open, AFullDriveOpensAndRefusesTheStoreWithNothingLeft) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    Status st = 0;
    for (int i = 0; i < 3000; ++i) storeLine(static_cast<float>(i), st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(storeAgain(e), 0);
    ASSERT_GT(fs::file_size(drive_ / "demo" / "000001"), 8192u);
    const auto before = snapshot();
    struct Case {
        rlim_t limit;
        std::int16_t store;
        std::int16_t message;
    };
    const Case cases[] = {{0, kStatusLockNotWritable, 53}, {8192, 49, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const int status = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 250;
            g_lockWaits = 0;
            std::uint8_t probe[kDrawingEntryBytes];
            std::memcpy(probe, e, sizeof probe);
            char owner[8];
            std::memset(owner, ' ', 8);
            if (DWF_file_OpenDrawing(probe, owner, kWorkModelNumber, 1, 3) != 0 || g_lockWaits != 0) return 251;
            return static_cast<int>(storeAgain(e));
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.store);
        EXPECT_EQ(DWF_cmd_MessageForStatus(c.store), c.message);
        EXPECT_EQ(snapshot(), before) << "no lock file, no temporary file, the drawing as it was";
    }
}

// Modes: a new drawing, its directory file, the folder list and the
// directory get what the umask gives (a directory a group shares stays
// shared); a drawing whose mode was changed keeps it through every store.
TEST_F(Open, StoresKeepModesAndNewFilesFollowTheUmask) {
    const mode_t mask = ::umask(002);
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    ::umask(022);
    const fs::path dir = drive_ / "demo";
    EXPECT_EQ(modeOf(dir), 0775u);
    for (const char* name : {"000001", "parts.dir", "parts.dix", "kvdirs.lst"}) EXPECT_EQ(modeOf(dir / name), 0664u) << name;
    ASSERT_EQ(storeAgain(e), 0);
    EXPECT_EQ(modeOf(dir / "000001"), 0664u) << "a 0664 drawing is 0664 after a store";
    ::chmod((dir / "000001").c_str(), 0640);
    ASSERT_EQ(storeAgain(e), 0);
    EXPECT_EQ(modeOf(dir / "000001"), 0640u);
    std::uint8_t second[kDrawingEntryBytes];
    entryOf(second, "demo", "parts", "SECOND");
    ASSERT_EQ(newAndStore(second), 0);
    EXPECT_EQ(modeOf(dir / "000002"), 0644u);
    EXPECT_EQ(modeOf(dir / "parts.dir"), 0664u) << "the directory file keeps its mode";
    ::umask(mask);
}

// The temporary files a killed store left are removed at the next store into
// the directory: only names of that pattern, and only those older than the
// lock.
TEST_F(Open, TheNextStoreRemovesWhatAKilledStoreLeft) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    const fs::path dir = drive_ / "demo";
    spit(dir / ".kvstore-ABCD1234", {1});
    spit(dir / ".kvstore-LATER123", {2});
    spit(dir / "kvstore-ABCD1234", {3});
    spit(dir / ".kvstore-AB", {4});
    const std::timespec later[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / ".kvstore-LATER123").c_str(), later, 0), 0);
    ASSERT_EQ(storeAgain(e), 0);
    EXPECT_FALSE(fs::exists(dir / ".kvstore-ABCD1234"));
    EXPECT_TRUE(fs::exists(dir / ".kvstore-LATER123")) << "newer than the lock";
    EXPECT_TRUE(fs::exists(dir / "kvstore-ABCD1234"));
    EXPECT_TRUE(fs::exists(dir / ".kvstore-AB"));
}

// An image data file cut short, or run on, does not match the image length
// the drawing stored: the open is refused with a line naming the file, as
// for a missing one, the drawing that was open stays, and nothing is written
// over the damaged file.
TEST_F(Open, ADamagedImageDataFileRefusesTheOpen) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "RASTER");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    std::vector<std::uint8_t> image(3000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::int16_t block = MS_blk_Allocate(3000);
    ASSERT_GE(block, 0);
    ASSERT_EQ(MS_blk_WriteBytesLong(block, 0, image.data(), 3000), 0);
    std::uint8_t p[56] = {};
    p[40] = '1';  // image number "01"
    p[41] = '0';
    le::store<std::uint16_t>(p + 50, static_cast<std::uint16_t>(block));
    le::store<std::uint32_t>(p + 52, 3000);
    std::uint32_t data[14];
    std::memcpy(data, p, sizeof p);
    std::int16_t spec[8] = {2005, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElement(spec, 14, data, serial, h, st);
    ASSERT_EQ(st, 0);
    IMAGEBLOCKS.owner[block] = {h.model, h.number};
    ASSERT_EQ(storeAgain(e), 0);
    const fs::path file = drive_ / "demo" / "000001r01";
    ASSERT_EQ(slurp(file), image);
    std::uint8_t other[kDrawingEntryBytes];
    entryOf(other, "demo", "parts", "OTHER");
    ASSERT_EQ(newAndStore(other), 0);
    for (const std::size_t length : {std::size_t{1}, std::size_t{1024}, std::size_t{2999}, std::size_t{3001}}) {
        SCOPED_TRACE(length);
        auto damaged = image;
        damaged.resize(length, 0x55);
        spit(file, damaged);
        kvdtrdv_status_reset();
        std::uint8_t again[kDrawingEntryBytes];
        entryOf(again, "demo", "parts", "RASTER");
        char owner[8];
        std::memset(owner, ' ', 8);
        EXPECT_EQ(DWF_file_OpenDrawing(again, owner, kWorkModelNumber, 1, 3), 12);
        EXPECT_EQ(std::memcmp(CURDRAWING + kEntryIdentifierOffset, "OTHER", 5), 0) << "the open drawing stays";
        EXPECT_NE(kvdtrdv_status_view().text.find("image data " + file.string() + " is damaged"), std::string::npos)
            << kvdtrdv_status_view().text;
        ASSERT_EQ(storeAgain(other), 0);
        EXPECT_EQ(slurp(file), damaged) << "nothing is stored over it";
    }
    spit(file, image);
    std::uint8_t whole[kDrawingEntryBytes];
    entryOf(whole, "demo", "parts", "RASTER");
    char owner[8];
    std::memset(owner, ' ', 8);
    EXPECT_EQ(DWF_file_OpenDrawing(whole, owner, kWorkModelNumber, 1, 3), 0) << "the whole file opens";
}

namespace {

// The directory and data areas read from a file that holds all of them, all
// but the last 15 data bytes, or not all of the directory: status 0, 100 +
// the 25 data bytes the file gave (those read into the data area), -1.
TEST_F(Open, AShortDataReadAnswersOneHundredAndTheBytesRead) {
    const std::uint16_t limit = CURMODEL.header.elementLimit, fv = CURMODEL.header.fileVersion2;
    const std::uint32_t top = CURMODEL.header.heapTop;
    ASSERT_GE(CURMODEL.dirSize, 16);
    ASSERT_GE(CURMODEL.heapSize, 10);
    CURMODEL.header.elementLimit = 3;  // two 32-byte entries
    CURMODEL.header.fileVersion2 = 3;
    CURMODEL.header.heapTop = 11;  // ten data dwords
    std::vector<std::uint8_t> bytes(64 + 40);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    struct Case {
        std::size_t size;
        std::int16_t status;
    };
    for (const Case c : {Case{104, 0}, Case{89, 125}, Case{40, -1}}) {
        SCOPED_TRACE(c.size);
        const std::string path = (tmp_.path() / "blocks").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(c.size));
        std::memset(CURMODEL.heapBase, 0, 40);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::int16_t status = 7;
        DWF_file_ReadBlocks(fd, status);
        ::close(fd);
        EXPECT_EQ(status, c.status);
        if (c.status >= 0) {
            EXPECT_EQ(std::memcmp(CURMODEL.dirBase, bytes.data(), 64), 0);
            const std::size_t data = c.size - 64;
            EXPECT_EQ(std::memcmp(CURMODEL.heapBase, bytes.data() + 64, data), 0);
        }
    }
    CURMODEL.header.elementLimit = limit;
    CURMODEL.header.fileVersion2 = fv;
    CURMODEL.header.heapTop = top;
}

}  // namespace
