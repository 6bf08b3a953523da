/*
 * Checks the byte channel of the store and the reader of recorded input events. The channel keeps
 * one current handle between calls: create or open sets it, read, write and seek work on it and
 * report through a status word, and close gives it up. The event reader uses a handle of its own,
 * RECORDER.fileHandle, and every read goes on where the last one stopped. Its results are spread
 * over the output parameters, RECORDER, the last recorded event and the program's input event, so
 * both fixtures reset the global state around each test.
 */
#include "store/io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/rec.h"
#include "tests/store/program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class Channel : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = tmp_.file("channel.dat");
        MS_io_Reset();
    }
    // Only a positive handle is closed: 0 means nothing is open and -1 is left by a failed open.
    // The reset then clears either value for the next test.
    void TearDown() override {
        Status st = 0;
        if (MS_io_GetHandle() > 0) MS_io_Close(nullptr, 0, st);
        MS_io_Reset();
    }
    // The name as callers pass it: a field longer than the name, not terminated.
    std::string field() const { return path_ + "XXXX"; }
    // The length leaves out the four X characters of field(), so a callee that ignored it would
    // work on a different file name.
    std::int16_t len() const { return static_cast<std::int16_t>(path_.size()); }
    TempDir tmp_;
    std::string path_;
};

// After writing ten bytes and seeking to 4, a read of 4 gives "4567" and leaves the place at 8.
// The next read asks for 8 bytes and gets the 2 that are left, which is status 102 with the count
// at 2. A read that finds nothing more gives 100.
TEST_F(Channel, CreateWriteSeekReadAndStatusWords) {
    std::string f = field();
    Status st = 9;
    MS_io_CreateHidden(f.data(), len(), st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(f, path_ + "XXXX");  // the caller's field is not terminated in place
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const char data[] = "0123456789";
    MS_io_Write(data, 10, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(MS_io_LastCount(), 10);

    std::int32_t pos = 0;
    MS_io_Seek(0, 4, pos, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pos, 4);

    char buf[16] = {};
    MS_io_Read(buf, 4, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(buf, 4), "4567");
    MS_io_Read(buf, 8, st);  // only "89" is left
    EXPECT_EQ(st, 102);
    EXPECT_EQ(MS_io_LastCount(), 2);
    MS_io_Read(buf, 8, st);
    EXPECT_EQ(st, 100);

    // Origin 2 counts from the end, so -1 in a ten-byte file lands on 9.
    MS_io_Seek(2, -1, pos, st);
    EXPECT_EQ(pos, 9);
    // Origin 1 counts from the current place: 9 - 20 is before the start of the file, so the seek
    // fails and the position comes back as -1.
    MS_io_Seek(1, -20, pos, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(pos, -1);
    // 3 is none of the origins 0, 1 and 2 and is refused in the same way.
    MS_io_Seek(3, 0, pos, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(pos, -1);

    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(MS_io_GetHandle(), 0);
}

// The second create writes nothing, so a size of 0 shows that the three bytes of the first round
// were dropped when the file was created again.
TEST_F(Channel, CreateEmptiesAnExistingFile) {
    std::string f = field();
    Status st = 0;
    MS_io_CreateHidden(f.data(), len(), st);
    MS_io_Write("abc", 3, st);
    MS_io_Close(nullptr, 0, st);
    MS_io_CreateHidden(f.data(), len(), st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(fs::file_size(path_), 0u);
}

// No file exists under the name yet. Open does not create one: it sets the handle to -1, which
// stays distinct from the 0 of a channel that was never opened.
TEST_F(Channel, OpenFallsBackToReadOnlyAndFailsWithMinusOne) {
    std::string f = field();
    Status st = 0;
    MS_io_Open(f.data(), len(), st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(MS_io_GetHandle(), -1);
    // A close after a failed open tries the close and keeps the handle.
    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(MS_io_GetHandle(), -1);
    MS_io_Reset();

}

// A name that cannot be opened for writing is opened for reading; writes then
// fail. A directory is refused for writing even to root.
TEST_F(Channel, OpenFallsBackToReadingWhenWritingIsRefused) {
    const std::string dir = tmp_.file("folder");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    Status st = 9;
    // POSIX refuses to open a directory for writing but allows it for reading, so a status of 0
    // here can only come from the second, read-only attempt.
    MS_io_Open(dir.c_str(), static_cast<std::int16_t>(dir.size()), st);
    ASSERT_EQ(st, 0);
    EXPECT_GT(MS_io_GetHandle(), 0);
    // The access mode is asked from the system itself, so the check does not depend on what the
    // channel reports.
    EXPECT_EQ(::fcntl(MS_io_GetHandle(), F_GETFL) & O_ACCMODE, O_RDONLY);
    MS_io_Write("x", 1, st);
    EXPECT_EQ(st, -1);
}

TEST_F(Channel, AReadOnlyFileIsOpenedForReading) {
    // Permission bits do not hold root back, so the first attempt to open for writing would
    // succeed and the fallback would not run.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file: the directory case covers the fallback";
    std::string f = field();
    Status st = 9;
    MS_io_CreateHidden(f.data(), len(), st);
    MS_io_Close(nullptr, 0, st);
    ::chmod(path_.c_str(), 0400);
    MS_io_Open(f.data(), len(), st);
    ASSERT_EQ(st, 0);
    MS_io_Write("x", 1, st);
    EXPECT_EQ(st, -1);
}

// Handle 0 means that nothing is open, yet 0 is also the descriptor of standard input. A close
// that passed it on to the system would take standard input away from the whole test process;
// F_GETFD returns -1 for a closed descriptor.
TEST_F(Channel, CloseWithNothingOpenClosesNothing) {
    Status st = 9;
    MS_io_SetHandle(0);
    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(::fcntl(0, F_GETFD), -1);  // standard input is still open
}

// --- Recorded events ---------------------------------------------------------------

// One event line of a recording: sequence, 7 blanks, four 5-column numbers,
// and for a text a blank and the text.
std::string eventLine(int seq, int kind, int code, int v1, int v2, const char* text = nullptr) {
    char b[64];
    // With numbers of at most five digits the part before the text is 5 + 7 + 4 * 5 = 32
    // characters long, so a text starts at offset 33. The widths are minimums: a longer number
    // would push the later columns to the right.
    std::snprintf(b, sizeof b, "%05d       %5d%5d%5d%5d", seq, kind, code, v1, v2);
    std::string line = b;
    if (text) line += std::string(" ") + text;
    return line + "\n";
}

// A substitution row: sequence (5), name (6), first and second text (30 each).
std::string rowLine(int seq, const char* name, const char* text1, const char* text2) {
    char b[128];
    // The texts are left-justified and blank-filled, which gives 5 + 6 + 30 + 30 = 71 characters.
    // A name of more than 6 characters would shift both texts out of their columns.
    std::snprintf(b, sizeof b, "%05d%-6s%-30s%-30s", seq, name, text1, text2);
    return std::string(b) + "\n";
}

// Feeds MS_io_ReadMarkedRecords from a file written by the test. RECORDER is global, so it is
// reset before and after each test, and its descriptor is closed before the reset forgets it.
class RecordedEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SES_rec_Reset();
        path_ = tmp_.file("recorded.txt");
    }
    void TearDown() override {
        if (RECORDER.fileHandle > 0) ::close(RECORDER.fileHandle);
        SES_rec_Reset();
    }
    // May be called several times in one test: the previous recording is closed first, and the new
    // one is read from its start.
    void open(const std::string& body) {
        if (RECORDER.fileHandle > 0) ::close(RECORDER.fileHandle);
        { std::ofstream(path_, std::ios::binary) << body; }
        // The stream above is already destroyed here, so the whole body has been written out
        // before the file is opened for reading.
        RECORDER.fileHandle = static_cast<std::int16_t>(::open(path_.c_str(), O_RDONLY));
        ASSERT_GT(RECORDER.fileHandle, 0);
    }
    // The starting values are ones the reader is not expected to deliver, so an output it leaves
    // alone can be recognised; an end of 9 means that the call did nothing.
    struct Read { std::int16_t kind = -7, code = -7, v1 = -7, v2 = -7, end = 9; };
    static Read next() {
        Read r;
        MS_io_ReadMarkedRecords(r.kind, r.code, r.v1, r.v2, r.end);
        return r;
    }
    TempDir tmp_;
    std::string path_;
    storetest::ProgramStandIn program;
};

// The 8888 line announces two rows. The row with number 3 belongs to the event line with sequence
// 3, while the row with number 9 matches no line and is merely kept. The text L="W" is therefore
// completed with the row's first text to L="W"=2.5.
TEST_F(RecordedEvents, SubstitutionBlockIsAppliedToItsLine) {
    open(eventLine(1, 4, 32, 0, 0) + eventLine(1, 8888, 0, 2, 0) + rowLine(3, "WIDTH", "2.5", "") +
         rowLine(9, "\"PT\"", "P1", "Q") + eventLine(3, 2, 13, 5, 0, "L=\"W\"") + eventLine(4, 2, 13, 3, 0, "L=5") +
         eventLine(5, 9999, 2, 0, 0));
    Read r = next();
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.code, 32);
    EXPECT_EQ(RECORDER.sequence, 1);

    // One call passes over the 8888 line and both rows and delivers the event behind them, which
    // is why the sequence jumps from 1 to 3.
    r = next();
    ASSERT_EQ(r.end, 0);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.code, 13);
    EXPECT_EQ(RECORDER.sequence, 3);
    ASSERT_EQ(RECORDER.entryCount, 2);
    EXPECT_EQ(RECORDER.entries[0].flag, 1);
    EXPECT_EQ(RECORDER.entries[0].value, 3);
    EXPECT_EQ(std::string(RECORDER.entries[1].name, 6), "\"PT\"  ");
    // Every field of both rows, blank-filled to its width.
    EXPECT_EQ(std::string(RECORDER.entries[0].name, 6), "WIDTH ");
    EXPECT_EQ(std::string(RECORDER.entries[0].text1, 30), "2.5" + std::string(27, ' '));
    EXPECT_EQ(std::string(RECORDER.entries[0].text2, 30), std::string(30, ' '));
    EXPECT_EQ(std::string(RECORDER.entries[1].text1, 30), "P1" + std::string(28, ' '));
    EXPECT_EQ(std::string(RECORDER.entries[1].text2, 30), "Q" + std::string(29, ' '));
    EXPECT_EQ(RECORDER.entries[1].flag, 1);
    EXPECT_EQ(RECORDER.entries[1].value, 9);
    const std::string composed = "L=\"W\"=2.5";
    const RecordedEvent& e = MS_io_LastRecordedEvent();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.text), static_cast<std::size_t>(e.length)), composed);
    // The program's event gets one blank after the text and counts it: the composed text has 9
    // characters, textLength is 10. The recorded event keeps the length of 9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program->event.text), composed.size() + 1), composed + " ");
    EXPECT_EQ(program->event.textLength, static_cast<std::int32_t>(composed.size() + 1));
    EXPECT_EQ(program->textCopy[0], 'L');

    r = next();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program->event.text), 4), "L=5 ") << "no row for line 4";
    // The 9999 record ends the reading with 1, and its kind and code are still delivered.
    r = next();
    EXPECT_EQ(r.end, 1);
    EXPECT_EQ(r.kind, 9999);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(next().end, 1) << "the end of the file";
}

TEST_F(RecordedEvents, PeekingGivesTheNextEventAndLeavesThePlace) {
    // A substitution block before the event is passed over; the reading goes
    // on from where it was, so the event read next is the one peeked.
    open(eventLine(1, 8888, 0, 1, 0) + rowLine(3, "W", "2.5", "") + eventLine(3, 2, 13, 4, 0, "L=1;") +
         eventLine(4, 4, 32, 0, 0) + eventLine(5, 9999, 2, 0, 0));
    std::int16_t kind = -1, code = -1, value = -1;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(code, 13);
    EXPECT_EQ(value, 4);
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value)) << "twice: the same";
    EXPECT_EQ(kind, 2);
    Read r = next();
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.code, 13);
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, value));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(code, 32);
    EXPECT_EQ(value, 0);
    r = next();
    EXPECT_EQ(r.kind, 4);
    // At the end record, at the end of the file and with no file: false and
    // the outputs left alone.
    kind = code = value = -1;
    EXPECT_FALSE(MS_io_PeekRecordedEvent(kind, code, value));
    EXPECT_EQ(kind, -1);
    // This read consumes the end record, so the peek after it meets the end of the file instead.
    EXPECT_EQ(next().end, 1);
    EXPECT_FALSE(MS_io_PeekRecordedEvent(kind, code, value));
    // A block whose rows are cut short is no event.
    open(eventLine(1, 8888, 0, 3, 0) + rowLine(2, "A", "1", ""));
    EXPECT_FALSE(MS_io_PeekRecordedEvent(kind, code, value));
    ::close(RECORDER.fileHandle);
    RECORDER.fileHandle = 0;
    EXPECT_FALSE(MS_io_PeekRecordedEvent(kind, code, value));
    EXPECT_EQ(kind, -1);
}

// An end of 1 is a regular end and 2 is a line that does not fit the layout. The short text, for
// example, announces 9 characters and brings 3.
TEST_F(RecordedEvents, LinesOutsideTheLayoutEndTheReading) {
    struct Case { const char* what; std::string body; std::int16_t end; };
    const Case cases[] = {
        {"an empty file", "", 1},
        {"the end byte", "\x1a", 1},
        {"a kind outside 0..5", eventLine(1, 7, 0, 0, 0), 2},
        {"a text shorter than announced", eventLine(1, 2, 13, 9, 0, "abc"), 2},
        {"a number that is none", "00001           2   1x    5    0 short\n", 2},
        {"a block cut short", eventLine(1, 8888, 0, 3, 0) + rowLine(2, "A", "1", ""), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        EXPECT_EQ(next().end, c.end);
    }
    ::close(RECORDER.fileHandle);
    RECORDER.fileHandle = 0;
    // With handle 0 the reader returns before it touches its outputs, so end keeps its starting
    // value of 9.
    EXPECT_EQ(next().end, 9) << "no recording file: nothing happens";
}

}  // namespace
