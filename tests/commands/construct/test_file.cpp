// The file services of the construction commands on real descriptors: the
// checked write's statuses, the directory-list search, the pattern search
// and the record lines of the command recording as bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/construct/file.h"
#include "commands/construct/rec.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

TEST(CheckedWrite, StatusesOfRealDescriptors) {
    TempDir dir;
    const char data[100] = {};
    Status st = -1;
    // All written.
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    CON_file_WriteChecked(fd, data, 100, st);
    EXPECT_EQ(st, 0);
    ::close(fd);
    EXPECT_EQ(ReadAll(dir.file("out")).size(), 100u);
    // A closed descriptor is a bad handle.
    CON_file_WriteChecked(fd, data, 100, st);
    EXPECT_EQ(st, 6);
    // A descriptor open for reading only is refused access.
    const int ro = ::open(dir.file("out").c_str(), O_RDONLY);
    ASSERT_GE(ro, 0);
    CON_file_WriteChecked(ro, data, 100, st);
    EXPECT_EQ(st, 5);
    ::close(ro);
}

// Runs body in a child process (limits and signals stay there) and returns
// the value (0..255) it exits with.
template <class F>
int InChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body() & 0xff);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

TEST(CheckedWrite, AFullMediumIsAShortWriteAndOtherErrorsKeepTheirNumber) {
    TempDir dir;
    const std::string path = dir.file("limited");
    // The file-size limit stops the write after 10 of 100 bytes.
    const int shortWrite = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char data[100] = {};
        Status st = 0;
        CON_file_WriteChecked(fd, data, 100, st);
        return static_cast<int>(st);
    });
    EXPECT_EQ(shortWrite, 100);
    // A pipe without a reader: minus the error number minus 1000.
    const int broken = InChild([] {
        ::signal(SIGPIPE, SIG_IGN);
        int p[2];
        if (::pipe(p) != 0) return 1;
        ::close(p[0]);
        Status st = 0;
        CON_file_WriteChecked(p[1], "abc", 3, st);
        return st == -1000 - EPIPE ? 0 : 1;
    });
    EXPECT_EQ(broken, 0);
}

TEST(SearchPath, TheFirstDirectoryHoldingTheFileWins) {
    TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b"), none = dir.file("none");
    std::filesystem::create_directory(a);
    std::filesystem::create_directory(b);
    Touch(a + "/plot.cfg");
    Touch(b + "/plot.cfg");
    Touch(b + "/only.cfg");
    std::string full = "old";
    EXPECT_EQ(CON_file_SearchPath(1, full, none + ";" + a + ";" + b, "plot"), 1);
    EXPECT_EQ(full, a + "/plot.cfg");
    // The name ends at its first blank; an entry ending in '/' takes no other.
    EXPECT_EQ(CON_file_SearchPath(1, full, a + "/;" + b + "/", "only trailing words"), 1);
    EXPECT_EQ(full, b + "/only.cfg");
    EXPECT_EQ(CON_file_SearchPath(1, full, a, "missing"), 1);
    EXPECT_EQ(full, "");
    // A '$' entry has no value and is searched as it stands.
    EXPECT_EQ(CON_file_SearchPath(1, full, "$HOME/x;" + b, "only"), 1);
    EXPECT_EQ(full, b + "/only.cfg");
    // Other modes: whether a directory of the list exists.
    EXPECT_EQ(CON_file_SearchPath(0, full, none + ";" + b, ""), 0);
    EXPECT_EQ(CON_file_SearchPath(0, full, none + ";;" + none + "2", ""), 1);
}

TEST(FindFiles, PatternSearchInNameOrder) {
    TempDir dir;
    Touch(dir.file("b.dwg"), "12345");
    Touch(dir.file("a.dwg"), "1");
    Touch(dir.file("c.txt"));
    std::filesystem::create_directory(dir.file("d.dwg"));
    FindEntry e;
    Status st = -1;
    CON_file_FindFirst(e, dir.str() + "/*.dwg", 0, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(e.name, "a.dwg");
    EXPECT_EQ(e.size, 1u);
    const std::uint16_t date = e.date, time = e.time;
    EXPECT_NE(date, 0);
    CON_file_FindNext(e, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(e.name, "b.dwg");
    EXPECT_EQ(e.size, 5u);
    EXPECT_EQ(e.date, date);
    EXPECT_EQ(e.time, time);
    CON_file_FindNext(e, st);
    EXPECT_EQ(st, 18) << "the directory is not taken without its attribute";
    EXPECT_EQ(e.name, "b.dwg") << "the end leaves the entry";
    CON_file_FindFirst(e, dir.str() + "/*.dwg", 0x10, st);
    CON_file_FindNext(e, st);
    CON_file_FindNext(e, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(e.name, "d.dwg");
    CON_file_FindFirst(e, dir.str() + "/missing/*", 0, st);
    EXPECT_EQ(st, 3);
    CON_file_ResetSearch();
}

class RecordLines : public ::testing::Test {
protected:
    void SetUp() override {
        CON_rec_Reset();
        fd_ = ::open(dir_.file("rec").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd_, 0);
        RECORDLINES.handle = fd_;
        std::fill(RECORDLINES.buffer, RECORDLINES.buffer + 32, '9');
    }
    void TearDown() override {
        ::close(fd_);
        CON_rec_Reset();
    }
    std::string Written() { return ReadAll(dir_.file("rec")); }
    static std::string Head(const std::string& keyword) {
        return std::string(32, '9') + keyword + std::string(16 - keyword.size(), ' ');
    }
    TempDir dir_;
    int fd_ = -1;
};

TEST_F(RecordLines, KeywordsFieldsAndTerminators) {
    struct Case {
        std::int16_t kind, code;
        std::string line;
    };
    const Case cases[] = {
        {4, 28, Head("POSITION") + "\r\n"},
        {0, 1, Head("POSITION") + "\r\n"},
        {4, 32, Head("NODATA") + "\r\n"},
        {4, 521, Head("TEXT") + "PAUSE\r\n"},
        {3, 7, Head("LOCATE") + "\r\n"},
        {9999, 3, Head("END") + "\r\n"},
        {4, 600, ""},
        {5, 0, ""},
    };
    std::string all;
    for (const Case& c : cases) {
        Status st = 77;
        CON_rec_WriteRecordLine(c.kind, c.code, 0, st);
        EXPECT_EQ(st, c.line.empty() ? 77 : 0) << c.kind << "/" << c.code;
        all += c.line;
    }
    EXPECT_EQ(Written(), all);
}

// The keyword of each record kind and code, as the record lines take it.
TEST(RecordKeywords, ByKindAndCode) {
    const struct {
        std::int16_t kind, code;
        const char* word;  // nullptr: no record
    } cases[] = {
        {4, 28, "POSITION"}, {4, 2000, "POSITION"}, {0, 1, "POSITION"}, {4, 32, "NODATA"}, {4, 100, "COMMAND"},
        {4, 511, "COMMAND"}, {2, 0, "TEXT"},        {4, 521, "TEXT"},   {3, 0, "KEYMACRO"}, {3, 7, "LOCATE"},
        {9999, 0, "END"},    {4, 512, nullptr},     {4, 600, nullptr},  {5, 0, nullptr},    {0, 2, nullptr},
    };
    for (const auto& c : cases) {
        const char* got = CON_rec_Keyword(c.kind, c.code);
        if (c.word == nullptr) {
            EXPECT_EQ(got, nullptr) << c.kind << "/" << c.code;
        } else {
            ASSERT_NE(got, nullptr) << c.kind << "/" << c.code;
            EXPECT_STREQ(got, c.word) << c.kind << "/" << c.code;
        }
    }
}

TEST_F(RecordLines, LongTypedTextGoesOnInPieces) {
    // 650 characters and the end mark: two pieces of 300 with the
    // continuation mark, then 50.
    std::string text;
    for (int i = 0; i < 650; ++i) text += static_cast<char>('a' + i % 26);
    RECORDLINES.text = text + ")";
    Status st = 1;
    CON_rec_WriteRecordLine(2, 13, 0, st);
    EXPECT_EQ(st, 0);
    const std::string want = Head("TEXT") + text.substr(0, 300) + "&\r\n" + text.substr(300, 300) + "&\r\n" +
                             text.substr(600) + "\r\n";
    EXPECT_EQ(Written(), want);
}

TEST_F(RecordLines, KeyMacrosAreWrittenOnceWhenDue) {
    RECORDLINES.macros[1] = {12, 5, "!cmd1"};
    RECORDLINES.macros[2] = {13, 0, ""};  // no text: not written
    RECORDLINES.flags = kRecordFlagKeyRecords;
    CON_rec_WriteKeyMacros();
    EXPECT_EQ(Written(), "") << "not due";
    RECORDLINES.flags |= kRecordFlagMacrosDue;
    CON_rec_WriteKeyMacros();
    const std::string head = std::string(12, ' ') + "    3    0   12    5" + "KEYMACRO        ";
    EXPECT_EQ(Written(), head + "!cmd1\r\n");
    EXPECT_FALSE(RECORDLINES.flags & kRecordFlagMacrosDue);
    CON_rec_WriteKeyMacros();
    EXPECT_EQ(Written(), head + "!cmd1\r\n") << "the flag was cleared";
    // Without the key-record flag (and outside a step playback) a key's
    // macro line is not written.
    RECORDLINES.flags = 0;
    Status st = 0;
    CON_rec_WriteRecordLine(3, 0, 12, st);
    EXPECT_EQ(Written(), head + "!cmd1\r\n");
}

TEST_F(RecordLines, TheRecorderWritesItsBufferAndTrailer) {
    std::memcpy(RECORDLINES.buffer + 32, "ABC", 3);
    EXPECT_EQ(CON_file_WriteRecorder(35), 0);
    EXPECT_EQ(CON_file_WriteRecorder(0), 0);
    EXPECT_EQ(Written(), std::string(32, '9') + "ABC\r\n");
    EXPECT_EQ(CON_file_RecordMessageLine(0), 0);
    EXPECT_EQ(Written().size(), 37u) << "message 0 writes nothing";
}

}  // namespace
