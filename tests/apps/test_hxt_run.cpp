// The host-translation run of the built program: a listing of a transfer
// file, an export of a drawing stored here and of one that is not stored,
// a bad control file, and the export of the shipped host library's member.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/cmd.h"
#include "files/head.h"
#include "files/lib.h"
#include "files/verconv.h"
#include "files/wr.h"
#include "hostx/file.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/hostx/snapshot.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HxtRun : public ::testing::Test {
protected:
    // Runs "kvdraft -hxt control [option]" in the scratch directory; the exit code.
    int Exec(const std::string& control, const std::string& driveD = "/nonexistent/drive-d",
             const std::string& option = "") {
        const fs::path dir = tmp_.path();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            const std::string home = "HOME=" + (dir / "home").string();
            const std::string tv = "TVENV=" KV_SOURCE_DIR "/data";
            const std::string log = "KVDRAFT_STATUS_LOG=" + (dir / "status.log").string();
            const std::string drive = "KVDRIVE_D=" + driveD;
            const char* envp[] = {home.c_str(), tv.c_str(), log.c_str(), "KVDRAFT_SETTINGS=/nonexistent/settings",
                                  drive.c_str(), "PATH=/usr/bin:/bin", nullptr};
            const char* argv[] = {KVDRAFT_PATH, "-hxt", control.c_str(), option.empty() ? nullptr : option.c_str(),
                                  nullptr};
            execve(KVDRAFT_PATH, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(tmp_.file(name), std::ios::binary) << text;
    }
    TempDir tmp_;
};

// The hand-written card-image transfer file as bytes.
std::string cardFixture() {
    std::ifstream in(KV_TEST_DATA "/hostx/card.hex");
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string b;
        while (s >> b) out.push_back(static_cast<char>(std::stoul(b, nullptr, 16)));
    }
    return out;
}

TEST_F(HxtRun, ListsTheMembersOfATransferFile) {
    write("demo.xfr", cardFixture());
    write("list.ctl", "%RUNMODE 99\n%LOGFILE list.log\n%ECHOFLAG Y\n%TRANSFER demo.xfr\n%DRIVE C\n");
    EXPECT_EQ(Exec("list.ctl"), 0);
    const std::string log = slurp(tmp_.path() / "list.log");
    EXPECT_NE(log.find("member PLAN-A"), std::string::npos) << log;
    EXPECT_NE(log.find("member PLAN-B"), std::string::npos) << log;
    EXPECT_EQ(log.find("Host exchange log"), std::string::npos) << "no log header in list mode";
}

// Stores a drawing of two points (style 7, colour 0) as BRACKET,A in
// D:DEMO,PARTS under the drive directory given.
void storeBracket(const fs::path& drive) {
    ScopedEnv env;
    env.set("KVDRIVE_D", drive.c_str());
    kvdtrdv_record_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.mainframe_compat = 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
    DWF_head_SetClock([] { return 1773480413LL; });  // the store stamp: 2026-03-14
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    e[kEntryDriveOffset] = 'D';
    dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, "demo");
    dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, "parts");
    std::memcpy(e + kEntryIdentifierOffset, "BRACKET         A   ", 20);
    dwent::setWord(e, kEntryStateOffset, 1);
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    for (float x : {1.0f, 3.0f}) {
        const float p[2] = {x, 2.0f};
        std::int16_t spec[8] = {1, 0, 1, 7, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, reinterpret_cast<const std::uint32_t*>(p), serial, h, st);
        ASSERT_EQ(st, 0);
        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[5] = 0;
        MS_attr_PackDirectoryEntry(h, rec);
    }
    char owner[8];
    std::memset(owner, ' ', 8);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    DWF_head_SetClock(nullptr);
    MS_model_ResetTable();
    DWF_dir_Reset();
}

TEST_F(HxtRun, ExportsAStoredDrawingAsOneMember) {
    const fs::path drive = tmp_.path() / "d";
    fs::create_directories(drive);
    storeBracket(drive);
    if (HasFatalFailure()) return;
    write("export.ctl",
          "%RUNMODE 5\n%LOGFILE export.log\n%ECHOFLAG N\n%TRANSFER bracket.xfr\n%RELEASE 19\n%RECLIMIT 4000\n"
          "%EXPFLAG 1\n%EXPAND 0\n%CARD 1\n%NOTEFORM 1\n%DRIVE D\n%DIRECTORY DEMO PARTS\n"
          "%DWGID: BRACKET         A\n");
    EXPECT_EQ(Exec("export.ctl", drive.string()), 0) << slurp(tmp_.path() / "export.log");
    std::vector<HxMember> members;
    ASSERT_EQ(HX_file_ListMembers((tmp_.path() / "bracket.xfr").c_str(), "????????????????????", 10, members), 0);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].id, "BRACKET         A   ");
    EXPECT_EQ(members[0].field, "PARTS");
    // The body holds both points: class 7, kind 1, three words; host reals
    // 1.0 = 0x41100000, 2.0 = 0x41200000, 3.0 = 0x41300000.
    const std::string file = slurp(tmp_.path() / "bracket.xfr");
    auto word = [&](std::size_t i) {
        return std::uint32_t{static_cast<std::uint8_t>(file[i])} << 24 |
               std::uint32_t{static_cast<std::uint8_t>(file[i + 1])} << 16 |
               std::uint32_t{static_cast<std::uint8_t>(file[i + 2])} << 8 | static_cast<std::uint8_t>(file[i + 3]);
    };
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i + 12 <= file.size(); i += 4)
        if ((word(i) & 0x7FFFFFFFu) == 0x71000003u && word(i + 8) == 0x41200000u) points.push_back(word(i + 4));
    EXPECT_EQ(points, (std::vector<std::uint32_t>{0x41100000u, 0x41300000u}));
    EXPECT_NE(slurp(tmp_.path() / "export.log").find("BRACKET"), std::string::npos);
}

TEST_F(HxtRun, ExportOfADrawingNotStoredLeavesNoFile) {
    EXPECT_EQ(Exec(KV_SOURCE_DIR "/data/hostx/export.ctl"), 4) << "a listed drawing was not written";
    const std::string log = slurp(tmp_.path() / "export.log");
    EXPECT_NE(log.find("BRACKET"), std::string::npos) << log;
    EXPECT_NE(log.find("not in its directory"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(tmp_.path() / "demo.xfr"));
}

TEST_F(HxtRun, BadControlFileExitsOneWritingNothing) {
    write("bad.ctl", "%RUNMODE 7\n%LOGFILE bad.log\n%ECHOFLAG Y\n");
    EXPECT_EQ(Exec("bad.ctl"), 1);
    EXPECT_NE(slurp(tmp_.path() / "stderr.txt").find("run mode 7"), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp_.path() / "bad.log"));
    EXPECT_EQ(Exec("missing.ctl"), 1);
    EXPECT_NE(slurp(tmp_.path() / "stderr.txt").find("missing.ctl cannot be opened"), std::string::npos);
}

// A control file that lacks a statement the run needs ends with exit 1 and
// names the statement on standard output, with the echo flag off too; the
// log says it as well.
TEST_F(HxtRun, AMissingStatementIsNamedOnStandardOutput) {
    struct Case {
        const char* text;
        const char* statement;
    };
    const Case cases[] = {
        {"%RUNMODE 1\n%LOGFILE a.log\n%ECHOFLAG N\n%TRANSFER a.xfr\n%DRIVE D\n%READFLAG 1\n", "%TODIR"},
        {"%RUNMODE 5\n%LOGFILE a.log\n%ECHOFLAG Y\n%DRIVE D\n", "%TRANSFER"},
        {"%RUNMODE 5\n%ECHOFLAG N\n", "%LOGFILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        write("lacking.ctl", c.text);
        EXPECT_EQ(Exec("lacking.ctl"), 1);
        const std::string out = slurp(tmp_.path() / "stdout.txt");
        EXPECT_NE(out.find(std::string("lacks the statement ") + c.statement + "."), std::string::npos) << out;
    }
    EXPECT_NE(slurp(tmp_.path() / "a.log").find("lacks the statement %TRANSFER."), std::string::npos);
}

// The shipped import control file reads demo.xfr into D:IMPT,PARTS: exit 0,
// each member logged, and the drawing opens with the points it was exported with.
TEST_F(HxtRun, ImportsTheExportedDrawingWithTheShippedControlFile) {
    const fs::path drive = tmp_.path() / "d";
    fs::create_directories(drive);
    storeBracket(drive);
    if (HasFatalFailure()) return;
    write("export.ctl",
          "%RUNMODE 5\n%LOGFILE export.log\n%ECHOFLAG N\n%TRANSFER demo.xfr\n%RELEASE 21\n%RECLIMIT 32000\n"
          "%EXPFLAG 1\n%EXPAND 0\n%CARD 2\n%NOTEFORM 1\n%DRIVE D\n%DIRECTORY DEMO PARTS\n"
          "%DWGID: BRACKET         A\n");
    ASSERT_EQ(Exec("export.ctl", drive.string()), 0) << slurp(tmp_.path() / "export.log");
    EXPECT_EQ(Exec(KV_SOURCE_DIR "/data/hostx/import.ctl", drive.string()), 0) << slurp(tmp_.path() / "import.log");
    const std::string log = slurp(tmp_.path() / "import.log");
    EXPECT_NE(log.find("Drawing D:IMPT PARTS  BRACKET         A"), std::string::npos) << log;
    EXPECT_NE(log.find("Drawing translated."), std::string::npos) << log;
    // The drawing opens from IMPT,PARTS and holds the two points.
    ScopedEnv env;
    env.set("KVDRIVE_D", drive.c_str());
    kvdtrdv_record_Reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
    std::uint8_t e[kDrawingEntryBytes];
    DirectoryLocator where;
    where.drive[0] = 'D';
    std::snprintf(where.directory, sizeof where.directory, "IMPT");
    std::snprintf(where.dirFile, sizeof where.dirFile, "PARTS");
    ASSERT_EQ(DWF_dir_FindDrawing(where, "BRACKET         A   ", e), 0);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenDrawing(e, owner, kWorkModelNumber, 1, 0), 0);
    std::vector<float> xs;
    ElementHandle h{}, next{};
    for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(next, type, sub, flag, len);
        if (type != 1) continue;
        std::uint32_t d[2] = {};
        MS_elem_ReadData(next, 2, 0, d);
        xs.push_back(std::bit_cast<float>(d[0]));
    }
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 3.0f}));
    MS_model_ResetTable();
    DWF_dir_Reset();
}

// A damaged member fails the run with exit 4, the message in the log, and
// the drawing already stored under its identifier stays as it was.
TEST_F(HxtRun, DamagedTransferFileExitsFourChangingNoDrawing) {
    const fs::path drive = tmp_.path() / "d";
    fs::create_directories(drive);
    storeBracket(drive);
    if (HasFatalFailure()) return;
    write("export.ctl",
          "%RUNMODE 5\n%LOGFILE export.log\n%ECHOFLAG N\n%TRANSFER demo.xfr\n%RELEASE 21\n%RECLIMIT 32000\n"
          "%EXPFLAG 1\n%EXPAND 0\n%CARD 1\n%NOTEFORM 1\n%DRIVE D\n%DIRECTORY DEMO PARTS\n"
          "%DWGID: BRACKET         A\n");
    ASSERT_EQ(Exec("export.ctl", drive.string()), 0);
    const fs::path stored = drive / "demo" / "000001";
    const std::string before = slurp(stored);
    ASSERT_FALSE(before.empty());
    // The level table's count of levels P becomes 1000.
    std::string file = slurp(tmp_.path() / "demo.xfr");
    const std::size_t p = 20 + 108 + 8;
    file[p] = static_cast<char>(0x43);
    file[p + 1] = static_cast<char>(0x3E);
    file[p + 2] = static_cast<char>(0x80);
    file[p + 3] = 0;
    write("demo.xfr", file);
    write("import.ctl",
          "%RUNMODE 1\n%LOGFILE import.log\n%ECHOFLAG Y\n%TRANSFER demo.xfr\n%DRIVE D\n%TODIR DEMO\n%TOFLD PARTS\n"
          "%READFLAG 1\n%CHECKTEXT NONE\n%IMPSCALE 1.0\n%TSIZE1 3.5\n%TSIZE2 2.6\n%TSIZE3 3.5\n%TSIZE4 5.3\n");
    EXPECT_EQ(Exec("import.ctl", drive.string()), 4);
    const std::string log = slurp(tmp_.path() / "import.log");
    EXPECT_NE(log.find("Member BRACKET         A"), std::string::npos) << log;
    EXPECT_EQ(slurp(stored), before) << "the stored drawing of that identifier is untouched";
}

// The drawing the demo session builds and stores on drive D under
// dir/drawings (BRACKET,A), as the bytes of its file, with its creation and store stamps set to 2026-03-14
// 09:26 (day 73) in the file too: the rest of the file does not change from
// one run to the next.
std::vector<std::uint8_t> demoDrawing(const fs::path& dir) {
    const fs::path drawings = dir / "drawings", work = dir / "work";
    fs::create_directories(drawings);
    fs::create_directories(work);
    const std::string command = "cd " + work.string() + " && env HOME=" + (dir / "home").string() +
                                " KVDRAFT_WORKDIR=" + work.string() +
                                " KVDRAFT_SETTINGS=/nonexistent/settings KVDRAFT_STATUS_LOG=" +
                                (dir / "status.log").string() + " TVENV=" KV_SOURCE_DIR "/data KVDRIVE_D=" +
                                drawings.string() + " " KVDRAFT_PATH " --layer headless --events " KV_SOURCE_DIR
                                "/data/scripts/demo.evs >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::uint8_t> image;
    fs::path stored;
    for (const auto& e : fs::recursive_directory_iterator(drawings)) {
        const std::string n = e.path().filename().string();
        if (!e.is_regular_file() || n.empty() || n[0] < '0' || n[0] > '9') continue;
        // The demo stores other drawings too: its own is BRACKET,A.
        const std::string bytes = slurp(e.path());
        if (bytes.size() < 8 + 24 + 20 || bytes.compare(8 + 24, 20, "BRACKET         A   ") != 0) continue;
        image.assign(bytes.begin(), bytes.end());
        stored = e.path();
    }
    if (image.size() < 280) return {};
    auto put = [&](int at, const char* text) { std::memcpy(&image[8 + at], text, std::strlen(text)); };
    put(hdr::kCreateTime, "0926");
    put(hdr::kCreateDate, "26073 ");
    put(hdr::kStoreDate, "26073 ");
    put(hdr::kStoreTime, "0926");
    std::ofstream(stored, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                  static_cast<std::streamsize>(image.size()));
    return image;
}

// data/hostx/demo.lib is the demo's drawing converted to the host version
// and written as the one member of a host library, byte for byte. Run
// test_apps with KV_WRITE_DATA=1 to write it again after the converter or
// the writer changed.
TEST_F(HxtRun, ShippedHostLibraryIsTheDemoDrawingConverted) {
    const std::vector<std::uint8_t> image = demoDrawing(tmp_.path());
    ASSERT_FALSE(image.empty()) << "the demo stored no drawing";
    // The member entry is made from the drawing's own header.
    DWF_head_ResetState();
    std::memcpy(DWF_head_StateBlock(), &image[8], kHeaderBytes);
    DWF_wr_ResetMemberEntry();
    DWF_ver_ResetBlocks();
    std::vector<std::uint8_t> host;
    std::int32_t length = 0;
    ASSERT_EQ(DWF_ver_Convert(2, kVersionLocal, image, kVersionHost, host, length), 0);
    const fs::path made = tmp_.path() / "demo.lib";
    ASSERT_EQ(DWF_wr_WriteRaw(made.c_str(), host), 0);
    const fs::path shipped = fs::path(KV_SOURCE_DIR) / "data" / "hostx" / "demo.lib";
    if (std::getenv("KV_WRITE_DATA")) fs::copy_file(made, shipped, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(slurp(made) == slurp(shipped)) << "data/hostx/demo.lib differs from the converter's; run test_apps with KV_WRITE_DATA=1";
    // The library indexes one host member: the demo's drawing.
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    ASSERT_EQ(DWF_lib_ReadIndex(shipped.c_str(), table, count, offsets, version), 0);
    EXPECT_EQ(version, kVersionHost);
    ASSERT_EQ(count, 1);
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_dir_GetEntry(table, 0, entry);
    DWF_dir_Free(table);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), 20), "BRACKET         A   ");
}

// The shipped control file with the shipped library: the member is
// converted back, loaded and exported as the transfer file's one member,
// byte for byte the export of the drawing the demo stores.
TEST_F(HxtRun, ExportsTheMemberOfTheShippedHostLibrary) {
    ASSERT_FALSE(demoDrawing(tmp_.path()).empty()) << "the demo stored no drawing";
    std::string direct = slurp(KV_SOURCE_DIR "/data/hostx/library.ctl");
    const std::string library = "%DRIVE C\n%DIRECTORY LIBR PARTS";
    const std::size_t where = direct.find(library);
    ASSERT_NE(where, std::string::npos);
    direct.replace(where, library.size(), "%DRIVE D\n%DIRECTORY DEMO PARTS");
    write("direct.ctl", direct);
    ASSERT_EQ(Exec("direct.ctl", (tmp_.path() / "drawings").string()), 0) << slurp(tmp_.path() / "library.log");
    const std::string stored = slurp(tmp_.path() / "library.xfr");
    fs::remove(tmp_.path() / "library.xfr");
    const int code = Exec(KV_SOURCE_DIR "/data/hostx/library.ctl", "/nonexistent/drive-d",
                          "-xfer=" KV_SOURCE_DIR "/data/hostx/demo.lib");
    const std::string log = slurp(tmp_.path() / "library.log");
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    std::vector<HxMember> members;
    ASSERT_EQ(HX_file_ListMembers((tmp_.path() / "library.xfr").c_str(), "????????????????????", 10, members), 0);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].id, "BRACKET         A   ");
    EXPECT_TRUE(slurp(tmp_.path() / "library.xfr") == stored) << "the library's member exports as the stored drawing";
    // A name the library does not hold fails that drawing.
    std::string other = slurp(KV_SOURCE_DIR "/data/hostx/library.ctl");
    const std::size_t at = other.find("BRACKET         A");
    ASSERT_NE(at, std::string::npos);
    write("other.ctl", other.replace(at, 17, "SHAFT           B").replace(other.find("library.log"), 11, "other.log"));
    EXPECT_EQ(Exec("other.ctl", "/nonexistent/drive-d", "-xfer=" KV_SOURCE_DIR "/data/hostx/demo.lib"), 4);
    const std::string otherLog = slurp(tmp_.path() / "other.log");
    EXPECT_NE(otherLog.find("is not in the library file"), std::string::npos) << otherLog;
}

// The drawings of the demo exported together and imported into a new
// directory: NOTES, DIMS, FILLS and ELLIPSES come back with every element
// of the drawing, their kinds, attributes, geometry and texts (reals within
// 1e-4 of their size), but for what the host records do not carry, named
// in normalize() below.
namespace demo {

// The drawing of identifier id in D:dir,PARTS, as element descriptions.
std::vector<snap::Element> drawing(const fs::path& drive, const char* dir, const char* id) {
    ScopedEnv env;
    env.set("KVDRIVE_D", drive.c_str());
    kvdtrdv_record_Reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
    DWF_cmd_Reset();
    std::uint8_t e[kDrawingEntryBytes];
    DirectoryLocator where;
    where.drive[0] = 'D';
    std::snprintf(where.directory, sizeof where.directory, "%s", dir);
    std::snprintf(where.dirFile, sizeof where.dirFile, "PARTS");
    char name[21];
    std::snprintf(name, sizeof name, "%-20s", id);
    EXPECT_EQ(DWF_dir_FindDrawing(where, name, e), 0) << dir << " " << id;
    char owner[8];
    std::memset(owner, ' ', 8);
    EXPECT_EQ(DWF_file_OpenDrawing(e, owner, kWorkModelNumber, 1, 0), 0) << dir << " " << id;
    auto d = snap::drawing();
    MS_model_ResetTable();
    DWF_dir_Reset();
    return d;
}

}  // namespace demo

TEST_F(HxtRun, TheDemoDrawingsComeBackWithNoFieldLost) {
    const fs::path dir = tmp_.path();
    const fs::path drawings = dir / "drawings", work = dir / "work", share = dir / "share" / "kvdraft" / "demo";
    fs::create_directories(drawings);
    fs::create_directories(work);
    fs::create_directories(share);
    for (const char* f : {"notes.kvd", "fills.kvd"})
        fs::copy_file(fs::path(KV_SOURCE_DIR) / "data" / "demo" / f, share / f);
    const std::string command = "cd " + work.string() + " && env HOME=" + (dir / "home").string() +
                                " KVDRAFT_WORKDIR=" + work.string() +
                                " KVDRAFT_SETTINGS=/nonexistent/settings KVDRAFT_STATUS_LOG=" +
                                (dir / "status.log").string() + " TVENV=" KV_SOURCE_DIR "/data KVDRIVE_D=" +
                                drawings.string() + " " KVDRAFT_PATH " --layer headless --events " KV_SOURCE_DIR
                                "/data/scripts/demo.evs >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const char* ids[] = {"NOTES           A", "DIMS            A", "FILLS           A", "ELLIPSES        A"};
    std::string control =
        "%RUNMODE 5\n%LOGFILE export.log\n%ECHOFLAG N\n%TRANSFER demo.xfr\n%RELEASE 21\n%RECLIMIT 32000\n"
        "%EXPFLAG 1\n%EXPAND 0\n%CARD 2\n%NOTEFORM 1\n%DRIVE D\n%DIRECTORY DEMO PARTS\n";
    for (const char* id : ids) control += std::string("%DWGID: ") + id + "\n";
    write("export.ctl", control);
    ASSERT_EQ(Exec("export.ctl", drawings.string()), 0) << slurp(dir / "export.log");
    ASSERT_EQ(Exec(KV_SOURCE_DIR "/data/hostx/import.ctl", drawings.string()), 0) << slurp(dir / "import.log");
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        auto before = demo::drawing(drawings, "DEMO", id);
        auto after = demo::drawing(drawings, "IMPT", id);
        ASSERT_FALSE(before.empty());
        // Raster images have no host record: the image of FILLS stays behind.
        std::erase_if(before, [](const snap::Element& e) { return e.type == 2005; });
        for (auto* v : {&before, &after})
            for (snap::Element& e : *v) snap::normalizeHostForm(e);
        const auto differences = snap::compare(before, after, 1e-4);
        EXPECT_TRUE(differences.empty()) << snap::lines(differences);
    }
}

}  // namespace
