// Maintenance of stored drawings in a drawing directory of the test's own.
#include <gtest/gtest.h>

#include "common/le.h"
#include "files/rec.h"
#include "tests/files/fixture.h"

namespace {

using Maintenance = DrawingFilesTest;

// Runs the maintenance calls on real files below the test drive: reserving, renaming, deleting,
// marking, logging, copying and packing. A test usually builds an entry with entryOf and stores it
// with newAndStore, which must come first because the later calls work on the stored file. State
// and identifier are kept both in the drawing's header and in the directory record, so tests look
// at the file bytes as well as at DWF_dir_FindDrawing. Refusals are checked by comparing a
// snapshot of the files from before and after.
TEST_F(Maintenance, ReserveAndReleaseKeepHeaderAndRecordInStep) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    ASSERT_EQ(DWF_file_ReserveChecked(e, "        ", "smith"), 0);
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 2);
    auto file = slurp(drive_ / "demo" / "000001");
    // The header starts 8 bytes into the file, so its owner field at 10 to 17 is bytes 18 to 25 of
    // the file. The typed "smith" is stored in capitals and padded to 8.
    EXPECT_EQ(std::string(file.begin() + 8 + 10, file.begin() + 8 + 18), "SMITH   ");
    EXPECT_EQ(file[8 + 51], '2');
    std::uint8_t found[kDrawingEntryBytes];
    // Looked up afresh, because the state in e only shows that the caller's entry was updated, not
    // the record.
    ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "BRACKET         A   ", found), 0);
    EXPECT_EQ(dwent::word(found, kEntryStateOffset), 2);
    char owner[8];
    ASSERT_EQ(DWF_head_ReadOwner(found, owner), 0);
    EXPECT_EQ(std::string(owner, 8), "SMITH   ");
    // Opening it needs the owner text; a store over it too.
    char wrong[9] = "JONES   ";
    EXPECT_EQ(DWF_file_OpenDrawing(found, wrong, kWorkModelNumber, 1, 3), 18);
    char right[9] = "SMITH   ";
    EXPECT_EQ(DWF_file_OpenDrawing(found, right, kWorkModelNumber, 1, 3), 0);
    // Written again so that the store does not depend on what the open left in the buffer.
    std::memcpy(right, "SMITH   ", 8);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, right, found), 0) << "the owner stores over a reserved drawing";
    // Storing over the drawing does not release it: the level stays '2'.
    EXPECT_EQ(slurp(drive_ / "demo" / "000001")[8 + 51], '2');
    // Released with the owner text in another case.
    EXPECT_EQ(DWF_file_Release(found, "jones   "), 1);
    // The owner text is compared without regard to case, but another name is refused with 1 and
    // the reservation stays.
    EXPECT_EQ(DWF_file_Release(found, "smith   "), 0);
    file = slurp(drive_ / "demo" / "000001");
    EXPECT_EQ(file[8 + 51], '1');
    ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "BRACKET         A   ", found), 0);
    EXPECT_EQ(dwent::word(found, kEntryStateOffset), 1);
}

TEST_F(Maintenance, RenamingOntoAnExistingIdentifierChangesNothing) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    entryOf(b, "demo", "parts", "SECOND");
    ASSERT_EQ(newAndStore(a), 0);
    ASSERT_EQ(newAndStore(b), 0);
    const auto before = snapshot();
    char second[20];
    std::memcpy(second, b + kEntryIdentifierOffset, 20);
    // The same collision has two statuses: -136 from the plain call and 13 from the checked one.
    EXPECT_EQ(DWF_file_ChangeIdentifier(a, second), -136);
    EXPECT_EQ(DWF_file_ChangeIdentifierChecked(a, second, "        "), 13);
    EXPECT_EQ(snapshot(), before);
    // Twenty characters and a terminator, since the text is also compared as a string below.
    char third[21] = "THIRD               ";
    ASSERT_EQ(DWF_file_ChangeIdentifier(a, third), 0);
    std::uint8_t found[kDrawingEntryBytes];
    EXPECT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), third, found), 0);
    const auto file = slurp(drive_ / "demo" / "000001");
    // The identifier is at 24 to 43 of the header, which is 32 to 51 of the file.
    EXPECT_EQ(std::string(file.begin() + 8 + 24, file.begin() + 8 + 44), third) << "the header follows";
}

// The identifier change and the checked delete work under the directory's
// lock: while another session holds it they change nothing (a reservation is
// not released either), and then they go ahead.
TEST_F(Maintenance, IdentifierChangesAndCheckedDeletesWaitForTheLock) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    entryOf(b, "demo", "parts", "SECOND");
    ASSERT_EQ(newAndStore(a), 0);
    ASSERT_EQ(newAndStore(b), 0);
    // Reserved so that the refused delete below has a reservation it could lose.
    ASSERT_EQ(DWF_file_ReserveChecked(b, "        ", "smith"), 0);
    const auto before = snapshot();
    {
        // Lives only to the end of this block; the calls after it need the lock to be free.
        LockHolder other(locatorOf("demo", "parts"));
        ASSERT_TRUE(other.held());
        char third[21] = "THIRD               ";
        EXPECT_EQ(DWF_file_ChangeIdentifier(a, third), 28);
        EXPECT_EQ(DWF_file_ChangeIdentifierChecked(a, third, "        "), 28);
        EXPECT_EQ(DWF_file_DeleteChecked(b, "SMITH   ", 1), 28);
        auto now = snapshot();
        // The holder's own lock file is in the directory now but was not when the first snapshot
        // was taken, so it is left out of the comparison.
        std::erase_if(now, [](const auto& f) { return f.first.ends_with("kvdraft.lck"); });
        EXPECT_EQ(now, before) << "nothing changed, the reservation kept";
    }
    char third[21] = "THIRD               ";
    EXPECT_EQ(DWF_file_ChangeIdentifier(a, third), 0);
    // The same call as before with the same owner text: only the lock stood in its way.
    EXPECT_EQ(DWF_file_DeleteChecked(b, "SMITH   ", 1), 0);
    std::uint8_t found[kDrawingEntryBytes];
    EXPECT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), third, found), 0);
    // Status 2 says that the directory has no such identifier.
    EXPECT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "SECOND              ", found), 2);
}

TEST_F(Maintenance, DeletingTheLastDrawingRemovesItsDirectoryButNotTheDrive) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "ONLY");
    ASSERT_EQ(newAndStore(a), 0);
    std::int32_t count = 0;
    EXPECT_EQ(DWF_fs_CountDrawingFiles(a, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(DWF_file_DeleteChecked(a, "        ", 1), 0);
    // The last drawing takes its directory with it, but the removal stops below the drive.
    EXPECT_FALSE(fs::exists(drive_ / "demo"));
    EXPECT_TRUE(fs::exists(drive_));
    // A drawing directory holding a file of its own stays, with that file.
    entryOf(a, "demo", "parts", "ONLY");
    ASSERT_EQ(newAndStore(a), 0);
    spit(drive_ / "demo" / "notes.txt", {'x'});
    // The delete still succeeds when the directory has to stay because of a foreign file.
    EXPECT_EQ(DWF_file_DeleteChecked(a, "        ", 1), 0);
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "notes.txt"));
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001"));
}

TEST_F(Maintenance, StateThreeRefusesChangesAndStoresOver) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FROZEN");
    ASSERT_EQ(newAndStore(a), 0);
    std::uint8_t marks[kDrawingEntryBytes];
    std::memcpy(marks, a, sizeof marks);
    // DWF_file_SetMarks takes the wanted marks from a second entry; this one is a copy of the
    // stored entry that differs only in its state.
    dwent::setWord(marks, kEntryStateOffset, 3);
    ASSERT_EQ(DWF_file_SetMarks(a, marks), 0);
    EXPECT_EQ(slurp(drive_ / "demo" / "000001")[8 + 51], '3');
    char owner[8];
    std::memset(owner, ' ', 8);
    std::uint8_t again[kDrawingEntryBytes];
    entryOf(again, "demo", "parts", "FROZEN");
    const auto before = snapshot();
    // Refused although replacing is allowed by the first argument and the owner text is blank, as
    // the drawing's is: state 3 is enough by itself.
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, again), 17);
    EXPECT_EQ(DWF_file_ChangeIdentifierChecked(a, "OTHER               ", owner), 17);
    // The state check answers -133 where the calls above answer 17; both lead to message 33.
    EXPECT_EQ(DWF_rec_CheckState(a, 2), -133);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace

#include "files/log.h"

namespace {

TEST_F(Maintenance, TheLogWritesOnlyInItsModes) {
    const std::string path = (drive_ / "maint.log").string();
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "BRACKET         A   ");
    // Opening in mode 150 succeeds but writes nothing, so not even an empty file appears.
    ASSERT_EQ(DWF_log_Open(path.c_str(), 150), 0);
    DWF_log_Line("not written", 1);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(DWF_log_Open(path.c_str(), 151), 0);
    // Longer than a log line may be: 99 of the 150 characters are kept and a newline makes it 100
    // bytes, which is where the next line starts.
    DWF_log_Line(std::string(150, 'x').c_str(), 1);
    DWF_log_Entry(a, 1, 6, 1);
    // Closed before the file is read, so the check does not depend on when lines reach the disk.
    DWF_log_Close();
    const auto bytes = slurp(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 100), std::string(99, 'x') + "\n");
    // Items: marks, drive, directory, directory file, identifier fields, file name (empty), each with a blank.
    EXPECT_EQ(text.substr(100), "N 1 D: DEMO PARTS ID BRACKET         ,A     \n");
}

}  // namespace

namespace {

TEST_F(Maintenance, CopyingADrawingsFilesAndCopyingOverAFile) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "SOURCE");
    ASSERT_EQ(newAndStore(a), 0);
    spit(drive_ / "demo" / "000001r01", {9, 9});
    entryOf(b, "demo", "parts", "TARGET");
    // The target is never stored, so it has to be given its file name by hand.
    dwent::setText(b, kEntryFileNameOffset, 6, "000007");
    spit(drive_ / "demo" / "000007", {1});
    ASSERT_EQ(DWF_file_CopyParts(a, b), 0);
    // The file already there, a single byte, is replaced by the copy, and the data file follows
    // under the new number.
    EXPECT_EQ(slurp(drive_ / "demo" / "000007"), slurp(drive_ / "demo" / "000001"));
    EXPECT_EQ(slurp(drive_ / "demo" / "000007r01"), (std::vector<std::uint8_t>{9, 9}));
    // With a last argument of 1 an existing target is kept and the answer is -111. A missing
    // source gives -110, and a target on drive Q gives -120.
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\000001", "D:\\demo\\000007", 1), -111) << "keep an existing target";
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\missing", "D:\\demo\\x", 0), -110);
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\000001", "Q:\\x", 0), -120);
    std::int64_t sum = 0;
    DWF_file_DrawingSize(a, sum);
    // The drawing file plus the two bytes of its r01 file; the copies under 000007 do not count.
    EXPECT_EQ(sum, static_cast<std::int64_t>(slurp(drive_ / "demo" / "000001").size() + 2));
    EXPECT_EQ(DWF_file_RemoveParts(a), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001r01"));
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "000001")) << "the drawing file is not a part";
}

}  // namespace

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds stream files and an unpacking target to the drawing fixture. Descriptors opened through
// stream() belong to the fixture, so tests must not close them.
class Packing : public DrawingFilesTest {
protected:
    // A stream file of the test's own, open for reading and writing.
    int stream(const char* name) {
        // Truncated on opening, so a name can be used again within a test, as the loop over
        // damaged streams does with "in".
        const int fd = ::open((tmp_.path() / name).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        fds_.push_back(fd);
        return fd;
    }
    int streamOf(const char* name, const std::vector<std::uint8_t>& bytes) {
        const int fd = stream(name);
        // Writing leaves the position at the end, so the stream is rewound afterwards; unpacking
        // reads from where the descriptor stands.
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::lseek(fd, 0, SEEK_SET);
        return fd;
    }
    std::vector<std::uint8_t> bytesOf(int fd) {
        // Seeking to the end gives the size. The read names its own offset, so the descriptor
        // stays at the end.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
        ::pread(fd, out.data(), out.size(), 0);
        return out;
    }
    // A stored drawing with two parts, packed: the stream's bytes.
    std::vector<std::uint8_t> packedDrawing(std::uint8_t a[kDrawingEntryBytes]) {
        entryOf(a, "demo", "parts", "SOURCE");
        EXPECT_EQ(newAndStore(a), 0);
        spit(drive_ / "demo" / "000001#p2", {1, 2, 3});
        // Numbers 2 and 10 tell the two orders apart: by name "#p10" would come before "#p2", by
        // number it comes after.
        spit(drive_ / "demo" / "000001#p10", {4});
        const int fd = stream("packed");
        EXPECT_EQ(DWF_file_PackDrawing(a, fd), 0);
        return bytesOf(fd);
    }
    // The entry that receives unpacked files: drive D, directory "copy", file name 000005.
    std::uint8_t* target() {
        fs::create_directories(drive_ / "copy");
        entryOf(target_, "copy", "parts", "TARGET");
        dwent::setText(target_, kEntryFileNameOffset, 6, "000005");
        return target_;
    }
    void TearDown() override {
        // Closed before the base class takes down its directories.
        for (int fd : fds_) ::close(fd);
        DrawingFilesTest::TearDown();
    }
    std::vector<int> fds_;
    // A member because target() returns a pointer to it, which must stay valid after the call.
    std::uint8_t target_[kDrawingEntryBytes] = {};
};

TEST_F(Packing, PackHeadAsBytes) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET");
    dwent::setWord(e, kEntryFrameMarkOffset, 1);
    dwent::setWord(e, kEntryStateOffset, 2);
    dwent::setWord(e, kEntryOMarkOffset, 1);
    dwent::setText(e, kEntryFileNameOffset, 6, "000001");
    std::uint8_t head[kPackHeadBytes];
    // Filled with a value other than zero, so any byte that DWF_file_BuildPackHead does not write
    // shows against the zeros expected.
    std::memset(head, 0xEE, sizeof head);
    DWF_file_BuildPackHead(e, 0x01020304, 7, head);
    std::vector<std::uint8_t> expected(256, 0);
    // The image covers bytes 0 to 53 and the other 202 must be zero. Numbers are stored low byte
    // first, so 0x01020304 begins with 0x04. The identifier does not appear in the head.
    const std::uint8_t image[] = {
        0x04, 0x03, 0x02, 0x01,                   // 0 length
        0x07, 0x00,                               // 4 part number
        0x01, 0x00, 0x02, 0x00, 0x01, 0x00,       // 6 plot-frame mark, state, O mark
        'D', 0,                                   // 12 drive
        'd', 'e', 'm', 'o', 0,                    // 14 directory
        'p', 'a', 'r', 't', 's', 0, 0,            // 19 directory-file name
        'k', 'v', 'd', 'r', 'a', 'f', 't', ' ', 'd', 'r', 'a', 'w', 'i', 'n', 'g', ' ', 'p', 'a', 'c', 'k',  // 26
        0x01,                                     // 46 fixed byte
        '0', '0', '0', '0', '0', '1', 0,          // 47 file name
    };
    std::copy(std::begin(image), std::end(image), expected.begin());
    EXPECT_EQ(std::vector<std::uint8_t>(head, head + 256), expected);
}

TEST_F(Packing, PackThenUnpackElsewhereGivesTheSameFiles) {
    std::uint8_t a[kDrawingEntryBytes];
    const auto packed = packedDrawing(a);
    const auto drawing = slurp(drive_ / "demo" / "000001");
    // Each of the three files has a 256-byte head in front of it; the parts add 3 bytes and 1
    // byte.
    ASSERT_EQ(packed.size(), 3 * 256 + drawing.size() + 3 + 1);
    // The drawing file first, then the parts by number.
    EXPECT_EQ(le::u16(packed.data() + 4), 0);
    EXPECT_EQ(le::u32(packed.data()), drawing.size());
    // The second head starts after the first head and the drawing's bytes, and its part number is
    // 4 bytes in.
    EXPECT_EQ(le::u16(packed.data() + 256 + drawing.size() + 4), 2);
    EXPECT_EQ(le::u16(packed.data() + 2 * 256 + drawing.size() + 3 + 4), 10);
    std::int32_t count = 0;
    DWF_fs_CountDrawingFiles(a, count);
    // The count covers the drawing file and both parts, and is what the unpacking is told to
    // expect.
    ASSERT_EQ(count, 3);
    const int in = streamOf("in", packed);
    // Takes write permission from the group and everything from others, so a file created with
    // 0666 ends up as 0640.
    const mode_t mask = ::umask(027);  // a group shares the directory
    ASSERT_EQ(DWF_file_UnpackDrawing(count, in, target()), 0);
    ::umask(mask);
    EXPECT_EQ(slurp(drive_ / "copy" / "000005"), drawing);
    // Unpacked files take the target's number, 000005, and keep their part suffix.
    EXPECT_EQ(slurp(drive_ / "copy" / "000005#p2"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(slurp(drive_ / "copy" / "000005#p10"), (std::vector<std::uint8_t>{4}));
    struct stat st {};
    ASSERT_EQ(::stat((drive_ / "copy" / "000005").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode the umask gives";
    // A file of the drawing's name that no head can name packs nothing.
    spit(drive_ / "demo" / "000001r01", {9});
    const int out = stream("refused");
    EXPECT_EQ(DWF_file_PackDrawing(a, out), 1);
    // The refusal comes before the first write: not even the drawing file, which could be packed,
    // reaches the stream.
    EXPECT_TRUE(bytesOf(out).empty());
}

TEST_F(Packing, DamagedStreamsAndTakenNamesChangeNothing) {
    std::uint8_t a[kDrawingEntryBytes];
    const auto packed = packedDrawing(a);
    const std::size_t second = 256 + le::u32(packed.data());  // the second head
    // Patches a copy, so each case has one kind of damage and the packed bytes stay whole for the
    // later checks.
    auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        auto s = packed;
        std::copy(bytes.begin(), bytes.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
        return s;
    };
    // Offsets are those of the head: 0 length, 4 part number, 14 directory, 19 directory-file
    // name, 26 the fixed text and 47 file name. Adding second moves the damage to the second file,
    // behind a first one that is in order.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut inside the second file", {packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(second + 256 + 1)}},
        {"cut inside the third head", {packed.begin(), packed.end() - 100}},
        {"empty", {}},
        {"length past the end", with(0, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"file name climbing out", with(47, {'.', '.', '/', 'x', 0})},
        {"file name \"..\"", with(second + 47, {'.', '.', 0})},
        {"directory with a slash", with(14, {'a', '/', 'b', 0})},
        {"control in the directory-file name", with(second + 19, {'p', 0x01, 0})},
        {"unterminated file name", with(47, {'0', '0', '0', '0', '0', '1', '2'})},
        {"not a pack head", with(26, {'x'})},
        {"the same part twice", with(second + 4, {0, 0})},
    };
    target();
    // A file that has nothing to do with the stream, so the snapshots also show whether cleaning
    // up takes more than it should.
    spit(drive_ / "copy" / "keep", {5});
    for (const auto& c : cases) {
        const auto before = snapshot();
        const int in = streamOf("in", c.bytes);
        EXPECT_EQ(DWF_file_UnpackDrawing(3, in, target_), 1) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    // A stream that cannot be measured ends short in the copy instead.
    int pipe[2];
    // A pipe cannot be sought, so its length is not known before the copying starts and the
    // shortage shows only on the way.
    ASSERT_EQ(::pipe(pipe), 0);
    const std::size_t cut = second + 256 + 1;
    // Written in full before anything reads, so the bytes must fit in the pipe's buffer. The write
    // end is then closed, without which the reader would wait for more instead of seeing the end.
    ASSERT_EQ(::write(pipe[1], packed.data(), cut), static_cast<ssize_t>(cut));
    ::close(pipe[1]);
    const auto before = snapshot();
    EXPECT_EQ(DWF_file_UnpackDrawing(3, pipe[0], target_), 1);
    ::close(pipe[0]);
    // The drawing file was complete in the stream and only the second file was cut, yet neither
    // may remain.
    EXPECT_EQ(snapshot(), before);
    // A file that exists already is neither replaced nor removed.
    spit(drive_ / "copy" / "000005#p10", {42});
    // The taken name is that of the last file in the stream, so an equal snapshot also means that
    // the two before it were not left behind.
    const auto taken = snapshot();
    const int in = streamOf("in", packed);
    EXPECT_EQ(DWF_file_UnpackDrawing(3, in, target_), 1);
    EXPECT_EQ(snapshot(), taken);
}

}  // namespace
