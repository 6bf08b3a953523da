// The working image of the drawing-image check: loading, storing, access,
// and saving a checked file.
#include "files/chk.h"
#include "files/chk_repair.h"
#include "files/lib.h"

#include <fstream>
#include <sstream>
#include "tests/files/fixture.h"
#include "tests/files/image_builder.h"

namespace {

// Derives from DrawingFilesTest without additions, which gives these tests a suite name of their
// own along with inherited members such as tmp_.
class CheckImageTest : public DrawingFilesTest {};

// Builds a small -101 image with two records and two directory entries. The first record takes six
// words at positions 1 to 6, so the second starts at 7 and ends at 9. The offsets and positions
// expected by the tests that use it follow from this layout, so a change to a record's length
// moves them all.
ImageBuilder olderWithLargeCounts() {
    ImageBuilder b;
    b.put({ImageBuilder::pack(6, 1), 0, 0, 0, 0, ImageBuilder::bits(1.0f)});
    // The header word pairs the length, 3 words with the header included, with 7, the directory
    // position of element 2 rather than its number. The next word holds two 16-bit items, low half
    // first: 0x00050004 reads as item 0 = 4 and item 1 = 5. The last word is the real 2.5.
    b.put({ImageBuilder::pack(3, 7), 0x00050004u, ImageBuilder::bits(2.5f)});
    b.compact(0, 0, 3001, 0, 0, 0, 1, 0, 0, 0, 0);
    // Read back by DWF_chk_UnpackEntry as type 2, owner 1, serial 5 and record 7, the record being
    // the data position where the second put() landed.
    b.compact(0, 0, 2, 1, 0, 5, 7, 0, 0, 0, 0);
    // An entry of 24 bytes spans six positions, so two entries fill 1 to 12 and 13 is the next
    // one.
    b.counts[0] = 13;
    b.counts[1] = 0x7fff;
    b.counts[2] = 0x7fff;   // a free head above 0x7fff is kept as stored
    b.counts[3] = 0xfffe;   // and so is the serial
    // With counts[1] at 0x7fff, the heap top the load test expects is the 10 stored here, which is
    // 1 + 6 + 3: one past the last word of the second record.
    le::store<std::uint16_t>(b.header + 192, 10);
    return b;
}

TEST_F(CheckImageTest, AnOlderImageLoadsAndStoresByteForByte) {
    const auto bytes = olderWithLargeCounts().bytes();
    CheckContext ctx;
    // Starting from -1, a value no successful load gives, means that a load which never sets the
    // status fails the next assertion instead of passing by chance.
    std::int16_t status = -1;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.image.version, -101);
    EXPECT_EQ(ctx.image.heapTop, 10u);
    EXPECT_TRUE(ctx.image.largeCounts);
    EXPECT_EQ(ctx.image.entries, 2u);
    // Access in positions: element 2 at position 7; its record at 7 holds items 4, 5.
    EXPECT_EQ(DWF_chk_RefToNumber(ctx.image, 7), 2u);
    // The inverse of the line before: 1 + (2 - 1) * 6 = 7.
    EXPECT_EQ(DWF_chk_EntryPosition(ctx.image, 2), 7u);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 0), 4u);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 1), 5u);
    // Reals are indexed by whole words after the record header while items are indexed by halves,
    // so real 1 is the word at position 9, and items 0 and 1 share the word at 8.
    EXPECT_EQ(DWF_chk_ReadReal(ctx.image, 7, 1), 2.5);
    EXPECT_EQ(DWF_chk_ReadItem(ctx.image, 7, 40), 0u) << "beyond the heap top reads 0";
    std::uint32_t e = 0, n = 0;
    ASSERT_TRUE(DWF_chk_ReadRecordHeader(ctx.image, 7, e, n));
    EXPECT_EQ(e, 7u);
    EXPECT_EQ(n, 3u);
    std::vector<std::uint8_t> out;
    // Storing straight after loading, with no edit between, must rebuild every byte, including the
    // large counts that the image keeps in a form of their own.
    DWF_chk_StoreImage(ctx, out);
    EXPECT_EQ(out, bytes);
}

TEST_F(CheckImageTest, AMarkerWithoutRIsNormalisedAndAFlaggedDrawingRefused) {
    ImageBuilder b;
    b.marker = true;
    b.put({ImageBuilder::pack(6, 1), 0, 0, 0, 0, 0});
    b.full(3001, 0, 0, 1, 0, 0, 0, 0, 0);
    b.counts[0] = 2;
    b.counts[1] = 7;
    b.counts[2] = 0xffffff05u;  // a negative free head keeps its low 16 bits
    auto bytes = b.bytes();
    // Spoils the third byte of the marker text. The load still succeeds, sets ctx.repaired and
    // leaves the header with "ver " in its place.
    bytes[2] = 'x';
    CheckContext ctx;
    std::int16_t status = -1;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.image.version, -100);
    EXPECT_TRUE(ctx.repaired);
    EXPECT_EQ(ctx.image.freeHead, 0xff05u);
    EXPECT_EQ(std::string(ctx.image.header.begin(), ctx.image.header.begin() + 4), "ver ");
    EXPECT_EQ(le::u32(ctx.image.header.data() + 4), 0x00030003u);
    // Only this bit differs from the image that has just loaded with status 0, so the 2 is due to
    // it. A fresh context keeps results of the first load out of the second.
    bytes[176] |= 0x80;
    CheckContext refused;
    DWF_chk_LoadImage(refused, bytes.data(), bytes.size(), status);
    EXPECT_EQ(status, 2);
}

TEST_F(CheckImageTest, TruncatedAndChangedImagesGiveAStatus) {
    const auto sound = olderWithLargeCounts().bytes();
    std::uint32_t seed = 99;
    // A generator with a fixed seed makes each run damage the same bytes, so a failing round can
    // be repeated. The unsigned arithmetic wraps by definition.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        auto bytes = sound;
        // Every third round cuts the image to between 0 and size - 1 bytes, and a round also
        // overwrites up to four bytes. Round 0 is cut only, round 1 changes one byte, and round 10
        // does neither and loads the image intact. The empty check stops a remainder by zero after
        // a cut to nothing. The shift by 9 passes over the low bits, which repeat quickly in a
        // generator of this kind.
        if (round % 3 == 0) bytes.resize(next() % bytes.size());
        for (int i = 0; i < round % 5 && !bytes.empty(); ++i) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next() >> 9);
        CheckContext ctx;
        std::int16_t status = -1;
        DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
        EXPECT_TRUE(status == 0 || status == 1 || status == 2) << status;
        if (status != 0) continue;
        // A damaged image may still load, so the readers must cope with what it holds. Results are
        // ignored: the point is that no position, from 0 to beyond the usual top of 10, and no
        // index up to 63 leads to a read outside the image.
        for (std::uint32_t p = 0; p < 12; ++p) {
            std::uint32_t e = 0, n = 0;
            DWF_chk_ReadRecordHeader(ctx.image, p, e, n);
            DWF_chk_ReadItem(ctx.image, p, next() % 64);
            DWF_chk_ReadReal(ctx.image, p, next() % 64);
        }
    }
}

TEST_F(CheckImageTest, ACheckedSaveReplacesTheFileOnlyAfterASoundCheck) {
    const fs::path file = tmp_.path() / "drawing";
    const auto bytes = olderWithLargeCounts().bytes();
    spit(file, bytes);
    CheckContext ctx;
    std::int16_t status = -1, reads = 0;
    DWF_chk_LoadForCheck(file.c_str(), ctx, status, reads);
    ASSERT_EQ(status, 0);
    DWF_chk_WriteItem(ctx.image, 7, 0, 9);
    // The edit above exists only in memory at this stage. The failed save must report -1 and leave
    // the old bytes on disk, while the context keeps the edit for the second save.
    DWF_chk_SaveChecked(file.c_str(), ctx, 30, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(slurp(file), bytes) << "a failed check leaves the file";
    DWF_chk_SaveChecked(file.c_str(), ctx, 0, status);
    ASSERT_EQ(status, 0);
    const auto saved = slurp(file);
    ASSERT_EQ(saved.size(), bytes.size());
    // Header, counts and two 24-byte entries come to 312 bytes. Data position 8, the first word
    // after the record's header, lies 7 words further on, and its low byte is item 0, now 9.
    EXPECT_EQ(saved[256 + 8 + 48 + 4 * 7], 9);
    std::size_t files = 0;
    for (const auto& f : fs::directory_iterator(tmp_.path())) files += f.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST_F(CheckImageTest, AppendedMembersCountAndAFailedAppendLeavesNoLibrary) {
    const fs::path lib = tmp_.path() / "members.lib";
    std::uint8_t head[256];
    std::memset(head, ' ', sizeof head);
    // The blanks would otherwise read as a part count of 0x2020, or 8224. The length at offset 0
    // is left blank, since the append fills it in, as the check at byte 28 shows.
    le::store<std::uint16_t>(head + 4, 0);  // no parts follow the member
    const auto image = olderWithLargeCounts().bytes();
    ASSERT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), 0);
    ASSERT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), 0);
    const auto bytes = slurp(lib);
    EXPECT_EQ(le::u16(bytes.data()), 2);
    // The library starts with 28 bytes of its own, the member count in the first two, and each
    // member adds a 256-byte head and its image.
    EXPECT_EQ(bytes.size(), 28 + 2 * (256 + image.size()));
    EXPECT_EQ(le::u32(bytes.data() + 28), image.size());
    EXPECT_EQ(DWF_chk_AppendMember((tmp_.path() / "none" / "x.lib").c_str(), head, image.data(), image.size()), -111);
    // A library index reads 10,000 members: a library that counts as many
    // takes no more, and stays as it was.
    auto full = bytes;
    // Only the count changes; the file still holds two members. The refusal therefore has to come
    // from the stored count, not from the size of the file.
    le::store<std::uint16_t>(full.data(), 10000);
    spit(lib, full);
    EXPECT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), kStatusLibraryFull);
    EXPECT_EQ(slurp(lib), full);
    EXPECT_EQ(DWF_cmd_MessageForStatus(kStatusLibraryFull), 56);
    // A file that is no library of members is never appended to.
    spit(lib, image);
    EXPECT_EQ(DWF_chk_AppendMember(lib.c_str(), head, image.data(), image.size()), 1);
    EXPECT_EQ(slurp(lib), image);
}


// A -100 member: the older fixture widened by hand is not needed; a small
// current image with the marker block serves.
std::vector<std::uint8_t> currentImage(std::uint16_t rootNumber) {
    ImageBuilder b;
    b.marker = true;
    b.put({ImageBuilder::pack(6, rootNumber), 0, 0, 0, 0, ImageBuilder::bits(1.0f)});
    b.put({ImageBuilder::pack(3, 2), 0x00050004u, ImageBuilder::bits(2.5f)});
    b.full(3001, 0, 0, 1, 0, 0, 0, 0, 0);
    b.full(2, 1, 5, 7, 0, 0, 0, 0, 0);
    b.counts[0] = 3;
    b.counts[1] = 10;
    b.counts[2] = 3;
    b.counts[3] = 6;
    return b.bytes();
}

// A library member head: the image length at 0, the part count at 4, the
// entry's directory at 14 and its 6-character field at 19, blanks after.
std::vector<std::uint8_t> memberHead(const char* dir, const char* field, std::uint16_t parts) {
    std::vector<std::uint8_t> h(256, ' ');
    std::memset(h.data(), 0, 56);
    le::store<std::uint16_t>(h.data() + 4, parts);
    std::memcpy(h.data() + 14, dir, std::strlen(dir));
    std::memcpy(h.data() + 19, field, std::strlen(field));
    return h;
}

TEST_F(CheckImageTest, LibraryMembersAreCheckedOneByOneIntoTheOutputLibrary) {
    const fs::path in = tmp_.path() / "in.lib", out = tmp_.path() / "out.lib";
    const auto first = currentImage(1), second = currentImage(2);
    // The first member carries one part of 5 bytes after its image.
    std::vector<std::uint8_t> part(256, 0);
    // A part has a 256-byte head of its own with its length at offset 0, so 5 here must equal the
    // number of bytes inserted below.
    le::store<std::uint32_t>(part.data(), 5);
    part.insert(part.end(), {'p', 'a', 'r', 't', '!'});
    ASSERT_EQ(DWF_chk_AppendMember(in.c_str(), memberHead("DIRA", "ABC123", 1).data(), first.data(), first.size(), part), 0);
    ASSERT_EQ(DWF_chk_AppendMember(in.c_str(), memberHead("DIRB", "XYZ", 0).data(), second.data(), second.size()), 0);
    const auto before = slurp(in);

    CheckContext ctx;
    ctx.library = true;
    ctx.path = in.string();
    ctx.outputLibrary = out.string();
    std::int16_t status = -1, reads = 0;
    std::vector<std::string> dirs;
    for (int member = 0; member < 2; ++member) {
        // No path is passed, because in library mode the context names the files and remembers how
        // far the input has been read. Each load takes the next member, and the save after it must
        // come before the next load replaces the image in the context.
        DWF_chk_LoadForCheck(nullptr, ctx, status, reads);
        ASSERT_EQ(status, 0) << member;
        dirs.emplace_back(reinterpret_cast<const char*>(ctx.entry.data() + kEntryDirectoryOffset));
        // Too few records for a check of its own: the member goes out as loaded.
        DWF_chk_SaveChecked(nullptr, ctx, 0, status);
        ASSERT_EQ(status, 0);
    }
    DWF_chk_LoadForCheck(nullptr, ctx, status, reads);
    EXPECT_EQ(status, 3) << "no member left";
    EXPECT_EQ(dirs, (std::vector<std::string>{"DIRA", "DIRB"}));
    EXPECT_EQ(slurp(in), before) << "the input library is only read";
    const auto written = slurp(out);
    EXPECT_EQ(le::u16(written.data()), 2);
    // Comparing whole files also covers the order of the members, the 28 bytes at the start and
    // the 5-byte part of the first member.
    EXPECT_EQ(written, before) << "unchanged members, their heads and parts go out as they came";
}

TEST_F(CheckImageTest, AHostMemberLoadsWithItsEntriesTurnedAndGoesOutAsItCame) {
    // The big-endian fixture's areas behind a host drawing header.
    std::ifstream text(std::string(KV_TEST_DATA) + "/host_image_be.hex");
    std::vector<std::uint8_t> dir, data;
    std::string line;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, area, first, byte;
        s >> name >> area >> first;
        // The third word of each line is read only to step over it. Lines of other names are
        // skipped, and an area other than "dir" counts as data.
        if (name != "big") continue;
        auto& v = area == "dir" ? dir : data;
        while (s >> byte) v.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    // Also catches a fixture file that could not be opened, since the loop then reads nothing. The
    // 288 bytes make six entries of 48, the count expected after the load.
    ASSERT_EQ(dir.size(), 72u * 4);
    std::vector<std::uint8_t> image(424, 0);
    // Writes a word with its highest byte first, as the host image stores it; the shifts run 24,
    // 16, 8, 0. The length in the member head below is little-endian all the same.
    auto be = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    be(0, static_cast<std::uint32_t>(424 + dir.size() + data.size()));
    be(4, 400);
    be(8, 73);
    be(12, 100);
    be(420, 25);
    image.insert(image.end(), dir.begin(), dir.end());
    image.insert(image.end(), data.begin(), data.end());
    std::vector<std::uint8_t> head(128, 0);
    le::store<std::uint32_t>(head.data(), static_cast<std::uint32_t>(image.size()));
    std::memcpy(head.data() + 16, kHostMarker102, 14);
    const fs::path in = tmp_.path() / "host.lib", out = tmp_.path() / "hostout.lib";
    // A host library has no 28 bytes in front: the 128-byte member head is the start of the file,
    // and the output must have the same shape.
    std::vector<std::uint8_t> lib = head;
    lib.insert(lib.end(), image.begin(), image.end());
    spit(in, lib);

    CheckContext ctx;
    ctx.library = true;
    ctx.path = in.string();
    ctx.outputLibrary = out.string();
    std::int16_t status = -1, reads = 0;
    DWF_chk_LoadForCheck(nullptr, ctx, status, reads);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.image.version, -102);
    EXPECT_EQ(ctx.image.entries, 6u);
    CheckEntry e;
    ASSERT_TRUE(DWF_chk_UnpackEntry(ctx.image, 1, e));
    EXPECT_EQ(e.type, 3001);
    EXPECT_EQ(e.record, 1u);
    ASSERT_TRUE(DWF_chk_UnpackEntry(ctx.image, 3, e));
    EXPECT_EQ(e.record, 0u) << "entry 3 is empty";
    // In an empty entry, previous does not name a neighbour but links to the next free entry.
    EXPECT_EQ(e.previous, 0x12345u) << "its next-free position";
    // Every entry packed as it was unpacked leaves the image as it came: each
    // field goes back to its own bytes (the type after the subtype byte).
    for (std::uint32_t k = 1; k <= ctx.image.entries; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(DWF_chk_UnpackEntry(ctx.image, k, e) || e.record == 0);
        DWF_chk_PackEntry(ctx.image, k, e);
    }
    // Since every entry has been repacked, a field put back in the wrong place or byte order would
    // show up in the comparison with the input.
    DWF_chk_SaveChecked(nullptr, ctx, 0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(slurp(out), lib);
}

TEST_F(CheckImageTest, EntriesUnpackAndPackInEveryForm) {
    // The older image: element 2 at position 7 {owner 1, serial 5, record 7}.
    auto bytes = olderWithLargeCounts().bytes();
    CheckContext ctx;
    std::int16_t status = -1;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    ASSERT_EQ(status, 0);
    CheckEntry e;
    ASSERT_TRUE(DWF_chk_UnpackEntry(ctx.image, 2, e));
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.owner, 1u);
    EXPECT_EQ(e.serial, 5u);
    EXPECT_EQ(e.record, 7u);
    // The two sevens are unrelated: position counts through the directory, 1 + 6, and record
    // through the data area, where the first record fills 1 to 6.
    EXPECT_EQ(e.position, 7u);
    EXPECT_FALSE(DWF_chk_UnpackEntry(ctx.image, 3, e));
    // Unpacked again so that the entry packed next does not depend on what the refused call for
    // entry 3 left in e.
    ASSERT_TRUE(DWF_chk_UnpackEntry(ctx.image, 2, e));
    DWF_chk_PackEntry(ctx.image, 2, e);
    std::vector<std::uint8_t> out;
    DWF_chk_StoreImage(ctx, out);
    EXPECT_EQ(out, bytes) << "an entry packed as unpacked is unchanged";
    // Record headers and reals written at their places; none past the top.
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    EXPECT_TRUE(DWF_chk_WriteRecordHeader(ctx.image, 7, 0, 3));
    EXPECT_FALSE(DWF_chk_WriteRecordHeader(ctx.image, 10, 0, 3));
    DWF_chk_WriteReal(ctx.image, 7, 1, -4.0);
    DWF_chk_StoreImage(ctx, out);
    const std::size_t data = 256 + 8 + 48;
    // Position p lies at data + 4 * (p - 1): the header at 7 is word 6, and real 1 of that record,
    // at position 9, is word 8.
    EXPECT_EQ(le::u32(out.data() + data + 4 * 6), ImageBuilder::pack(3, 0));
    EXPECT_EQ(le::f32(out.data() + data + 4 * 8), -4.0f);
}

}  // namespace

namespace {

// An entry of every form packed with every field its own value, and unpacked
// again: each field comes back, both ways round for the flags, and the
// entries beside it keep their bytes.
TEST(CheckEntries, EveryFieldOfEveryFormComesBack) {
    struct Form {
        std::int32_t version;
        std::size_t bytes;
        bool wideRefs;      // references of 32 bits (else 16)
        bool wideCounts;    // owner, serial, previous and next of 32 bits
        bool hostWord;
    };
    const Form forms[] = {{-100, 32, true, false, false}, {-101, 24, false, false, false}, {-102, 48, true, true, true}};
    for (const Form& f : forms)
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::to_string(f.version) + (on ? " flags on" : " flags off"));
            CheckImage im;
            im.version = f.version;
            im.entries = 3;
            // Entry 2 is the one packed, with a neighbour on either side. The 0xEE filling makes a
            // write that strays beyond its own bytes visible.
            im.dir.assign(3 * f.bytes, 0xEE);
            CheckEntry e;
            e.value7 = 0x51;
            e.subtype = 0x12;
            e.type = 0x2345;
            e.hostWord = f.hostWord ? 0x6789 : 0;
            e.attr4 = 0x14;
            e.attr5 = 0x15;
            e.attr6 = 0x16;
            e.attr7 = 0x17;
            // Neighbouring flags get opposite values, and the second round swaps them, so a flag
            // that lands on another's bit, or is never cleared, is noticed.
            e.changed = on;
            e.protect = !on;
            e.flag = on;
            e.mark = !on;
            // Sets a bit above the low 16 only where the form has room for it. A field cut to 16
            // bits would lose it: owner in the -102 form is 0x01000a0b, but 0x0a0b in the others.
            const std::uint32_t wide = f.wideCounts ? 0x01000000u : 0;
            e.owner = wide + 0x0a0b;
            e.serial = wide + 0x0c0d;
            e.previous = wide + 0x5556;
            e.next = wide + 0x6667;
            const std::uint32_t ref = f.wideRefs ? 0x00100000u : 0;
            e.secondary = ref + 0x1112;
            e.record = ref + 0x2223;
            e.backList = ref + 0x3334;
            e.linkList = ref + 0x4445;
            DWF_chk_PackEntry(im, 2, e);
            CheckEntry back;
            ASSERT_TRUE(DWF_chk_UnpackEntry(im, 2, back));
            EXPECT_EQ(back.position, DWF_chk_EntryPosition(im, 2));
            EXPECT_EQ(back.value7, e.value7);
            EXPECT_EQ(back.subtype, e.subtype);
            EXPECT_EQ(back.type, e.type);
            EXPECT_EQ(back.hostWord, e.hostWord);
            EXPECT_EQ(back.attr4, e.attr4);
            EXPECT_EQ(back.attr5, e.attr5);
            EXPECT_EQ(back.attr6, e.attr6);
            EXPECT_EQ(back.attr7, e.attr7);
            EXPECT_EQ(back.changed, e.changed);
            EXPECT_EQ(back.protect, e.protect);
            EXPECT_EQ(back.flag, e.flag);
            EXPECT_EQ(back.mark, e.mark);
            EXPECT_EQ(back.owner, e.owner);
            EXPECT_EQ(back.serial, e.serial);
            EXPECT_EQ(back.secondary, e.secondary);
            EXPECT_EQ(back.record, e.record);
            EXPECT_EQ(back.backList, e.backList);
            EXPECT_EQ(back.linkList, e.linkList);
            EXPECT_EQ(back.previous, e.previous);
            EXPECT_EQ(back.next, e.next);
            for (std::size_t i = 0; i < f.bytes; ++i) {
                ASSERT_EQ(im.dir[i], 0xEE) << "entry 1 byte " << i;
                ASSERT_EQ(im.dir[2 * f.bytes + i], 0xEE) << "entry 3 byte " << i;
            }
            // An empty entry keeps only its next-free reference.
            CheckEntry empty;
            empty.previous = wide + 0x7778;
            DWF_chk_PackEntry(im, 2, empty);
            ASSERT_TRUE(DWF_chk_UnpackEntry(im, 2, back));
            EXPECT_EQ(back.record, 0u);
            EXPECT_EQ(back.previous, empty.previous);
            EXPECT_EQ(back.type, 0);
        }
    // The attribute 127 of the current form is a flag of its own.
    CheckImage im;
    im.version = -102;
    im.entries = 1;
    im.dir.assign(48, 0);
    CheckEntry e;
    // A record other than 0 keeps the entry from counting as empty, and reading 9 back shows that
    // the flag for 127 does not disturb the reference.
    e.record = 9;
    e.attr5 = 127;
    DWF_chk_PackEntry(im, 1, e);
    CheckEntry back;
    ASSERT_TRUE(DWF_chk_UnpackEntry(im, 1, back));
    EXPECT_EQ(back.attr5, 127);
    EXPECT_EQ(back.record, 9u);
    EXPECT_FALSE(DWF_chk_UnpackEntry(im, 2, back)) << "past the entries";
}

}  // namespace
