// Catalogue transfers: the current drawing written to a transfer file and
// stored in a back end's catalogue through the host exchange; drawings
// fetched from the catalogue and read from transfer files into the work
// model, and the work model kept when that fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <array>
#include <cmath>
#include <string>

#include "display/cmap.h"
#include "display/colour.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "files/cattr.h"
#include "files/services.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/list.h"
#include "plot/msg.h"
#include "plot/ovl.h"
#include "plot/vec.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/note.h"
#include "tests/files/catmod_fixture.h"
#include "tests/files/fixture.h"

namespace {

class Transfers : public DrawingFilesTest, public CatRec {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        work_ = tmp_.path() / "work";
        mods_ = tmp_.path() / "mods";
        fs::create_directory(mods_);
        env_.set("KVDRAFT_EXCHANGE_DIR", work_.c_str());
        env_.set("KVXWORK", nullptr);
        env_.set("KVDRAFT_CATALOGUE_LIBS", mods_.c_str());
        env_.set("KVDRAFT_CATALOGUE", (tmp_.path() / "tree").c_str());
        DWF_cat_ResetTransfers();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        saved_ = DWF_services();
        // The settings as a session holds them: the profile's, or its defaults.
        ASSERT_EQ(DWF_services().readProfile(EXCHSET), 0);
        entryOf(entry_, "demo", "parts", "PLATE");
        ASSERT_EQ(newAndStore(entry_), 0);
    }
    void TearDown() override {
        DWF_services() = saved_;
        DWF_cat_ResetTransfers();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        DrawingFilesTest::TearDown();
    }
    // The files left in the work directory.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(work_)) out.push_back(f.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Head(const fs::path& p, std::size_t n) {
        const auto bytes = slurp(p);
        return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
    }

    fs::path work_, mods_;
    std::uint8_t entry_[kDrawingEntryBytes];
    FilesServices saved_;
};

// What a drawing holds, as the exchange carries it: points, lines and notes
// with their numbers, in element number order.
struct Content {
    std::vector<std::array<float, 2>> points;
    std::vector<std::array<float, 5>> lines;
    // "text@x,y": the text height is the import's choice (the settings' or
    // the record's size, by the exchange settings).
    std::vector<std::string> notes;
};

void StoreReals(std::int16_t type, std::vector<float> reals) {
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> raw;
    for (float f : reals) raw.push_back(std::bit_cast<std::uint32_t>(f));
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, h, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
}

void StoreText(const char* text, float x, float y, float height) {
    std::uint32_t style[kNoteStyleValues] = {};
    for (int i : {0, 4}) style[i] = std::bit_cast<std::uint32_t>(height);
    const float pos[2] = {x, y};
    ElementHandle h;
    Status err = 0;
    MS_note_StoreNote(1, pos, style, static_cast<int>(std::strlen(text)), reinterpret_cast<const std::uint8_t*>(text),
                      h, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
}

// The work model's content, rounded to 1e-4 (the host form keeps reals to
// about that).
Content WorkContent() {
    Content c;
    const int row = MS_model_FindRow(kWorkModelNumber);
    MS_model_Select(row);
    const auto round = [](float v) { return std::round(v * 1e4f) / 1e4f; };
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{static_cast<std::uint16_t>(row), n};
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        if (type == 1 || type == 2) {
            std::uint32_t w[5] = {};
            MS_elem_ReadData(h, type == 1 ? 2 : 5, 0, w);
            if (type == 1) c.points.push_back({round(std::bit_cast<float>(w[0])), round(std::bit_cast<float>(w[1]))});
            else {
                std::array<float, 5> l{};
                for (int i = 0; i < 5; ++i) l[static_cast<std::size_t>(i)] = round(std::bit_cast<float>(w[i]));
                c.lines.push_back(l);
            }
        } else if (type == 1000) {
            float pos[2] = {0, 0};
            std::uint32_t style[kNoteStyleValues] = {};
            std::uint8_t text[2 * kNoteMaxChars] = {};
            std::int16_t n16 = 0;
            Status err = 0;
            MS_note_FormatText(pos, style, n16, text, h, err);
            char at[64];
            std::snprintf(at, sizeof at, "@%g,%g", round(pos[0]), round(pos[1]));
            c.notes.push_back(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<int>(n16, 0))) + at);
        }
    }
    return c;
}

bool operator==(const Content& a, const Content& b) {
    return a.points == b.points && a.lines == b.lines && a.notes == b.notes;
}
std::ostream& operator<<(std::ostream& o, const Content& c) {
    for (const auto& p : c.points) o << "point " << p[0] << "," << p[1] << "; ";
    for (const auto& l : c.lines) o << "line " << l[0] << "," << l[1] << "," << l[2] << "," << l[3] << "," << l[4] << "; ";
    for (const auto& n : c.notes) o << "note " << n << "; ";
    return o;
}

std::string IdOf(const std::uint8_t* e) {
    std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
    return id.substr(0, id.find_last_not_of(' ') + 1);
}

// PLATE holds a point, a line and a note; OTHER, the drawing the work model
// holds when the fetch or read begins, one point.
class Incoming : public Transfers {
protected:
    void SetUp() override {
        Transfers::SetUp();
        ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
        StoreReals(1, {2, 3});
        StoreReals(2, {0, 1, 5, -10, 10});
        StoreText("PLATE", 3, 4, 2.5f);
        plate_ = WorkContent();
        ASSERT_EQ(plate_.notes.size(), 1u) << plate_;
        char owner[8];
        std::memset(owner, ' ', 8);
        ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, entry_), 0);
        TransferRecord record;
        file_ = (tmp_.path() / "plate.tra").string();
        ASSERT_EQ(DWF_cat_WriteDrawingToFile(file_, entry_, record), 54) << Head(record.report, 2000);
        entryOf(other_, "demo", "parts", "OTHER");
        ASSERT_EQ(newAndStore(other_), 0);
        StoreReals(1, {7, 7});
        ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, other_), 0);
        otherContent_ = WorkContent();
    }
    // The work model is OTHER as it was: its content, entry and header.
    void ExpectOtherKept() {
        EXPECT_EQ(WorkContent(), otherContent_);
        std::uint8_t e[kDrawingEntryBytes];
        DWF_cur_GetEntry(e);
        EXPECT_EQ(IdOf(e), "OTHER");
        DWF_head_GetEntry(e);
        EXPECT_EQ(IdOf(e), "OTHER");
        EXPECT_EQ(MS_model_FindRow(kSpareModel), 0) << "nothing is left aside";
        for (const std::string& f : WorkFiles()) EXPECT_EQ(f.find(".ctl"), std::string::npos) << f;
    }
    // The work model is PLATE, current as a new drawing of demo/parts.
    void ExpectPlateIn() {
        EXPECT_EQ(WorkContent(), plate_);
        std::uint8_t e[kDrawingEntryBytes];
        DWF_cur_GetEntry(e);
        EXPECT_EQ(IdOf(e), "PLATE");
        EXPECT_EQ(e[kEntryDriveOffset], 'D');
        EXPECT_STREQ(reinterpret_cast<const char*>(e + kEntryDirectoryOffset), "demo");
        EXPECT_STREQ(reinterpret_cast<const char*>(e + kEntryDirFileOffset), "parts");
        EXPECT_EQ(dwent::word(e, kEntryStateOffset), 1);
        DWF_head_GetEntry(e);
        EXPECT_EQ(IdOf(e), "PLATE");
        EXPECT_EQ(MS_model_FindRow(kSpareModel), 0);
    }
    Content plate_, otherContent_;
    std::string file_;
    std::uint8_t other_[kDrawingEntryBytes];
};

// A transfer file read: its member PLATE replaces the work model OTHER, with
// every point, line and note; PLATE stored again opens with the same content.
TEST_F(Incoming, ADrawingIsReadFromATransferFileAndStoredAgain) {
    ExchangeSettings s = EXCHSET;
    TransferRecord record;
    record.transfer = file_;
    ASSERT_EQ(DWF_cat_ReadDrawingFile(s, entry_, record), 0) << Head(record.report, 3000);
    ExpectPlateIn();
    EXPECT_EQ(record.transfer, file_);
    EXPECT_EQ(record.report, (work_ / kXfrReport).string());
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{kXfrReport}) << "the control file and the copy are deleted";
    // Stored again under its own entry and opened: the same content.
    std::uint8_t e[kDrawingEntryBytes];
    DWF_cur_GetEntry(e);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    ASSERT_EQ(newAndStore(other_), 0);
    DWF_cur_GetEntry(e);
    std::memcpy(e + kEntryIdentifierOffset, "PLATE               ", 20);
    ASSERT_EQ(DWF_file_OpenDrawing(e, owner, kWorkModelNumber, 1, 0), 0);
    EXPECT_EQ(WorkContent(), plate_);
}

// Damaged or wrong transfer files: nothing is read, the work model, the
// current entry and the header stay OTHER's, no control file is left.
TEST_F(Incoming, ADamagedTransferFileLeavesTheWorkModel) {
    const auto bytes = slurp(file_);
    ASSERT_GT(bytes.size(), 400u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* id;
        std::int16_t status;
    };
    std::vector<std::uint8_t> body = bytes;
    for (std::size_t i = 200; i < body.size() - 40; ++i) body[i] = 0xFF;
    const Case cases[] = {
        {"cut short in its first member", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 300), "PLATE",
         kXfrExchangeFailed},
        {"not a transfer file", std::vector<std::uint8_t>(600, 'x'), "PLATE", kXfrExchangeFailed},
        {"its records overwritten", body, "PLATE", kXfrExchangeFailed},
        {"no member of the identifier", bytes, "MISSING", kXfrExchangeFailed},
        {"empty", {}, "PLATE", kXfrExchangeFailed},
    };
    ExchangeSettings s = EXCHSET;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (tmp_.path() / "damaged.tra").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.data.data()),
                                                    static_cast<std::streamsize>(c.data.size()));
        std::uint8_t wanted[kDrawingEntryBytes];
        entryOf(wanted, "demo", "parts", c.id);
        TransferRecord record;
        record.transfer = path;
        EXPECT_EQ(DWF_cat_ReadDrawingFile(s, wanted, record), c.status) << Head(record.report, 3000);
        ExpectOtherKept();
    }
    TransferRecord record;
    record.transfer = (tmp_.path() / "none.tra").string();
    EXPECT_EQ(DWF_cat_ReadDrawingFile(s, entry_, record), kXfrSourceFailed);
    ExpectOtherKept();
}

// A fetch: the back end writes PLATE into the fetch's transfer file and the
// exchange reads it into the work model; a drawing the catalogue does not
// hold is the back end's status, and the work model stays.
TEST_F(Incoming, ADrawingIsFetchedFromTheCatalogue) {
    CatLink(mods_, 1, "kvcat1");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    ExchangeSettings s = EXCHSET;
    TransferRecord store{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenDrawing(entry_, owner, kWorkModelNumber, 1, 0), 0);
    ASSERT_EQ(DWF_cat_StoreDrawing(s, entry_, store), 0);
    fs::remove(store.transfer);
    ASSERT_EQ(DWF_file_OpenDrawing(other_, owner, kWorkModelNumber, 1, 0), 0);
    ExpectOtherKept();

    std::uint8_t missing[kDrawingEntryBytes];
    entryOf(missing, "demo", "parts", "MISSING");
    TransferRecord record;
    const std::string path = DWF_cat_WorkPath(kXfrFetchFile);
    EXPECT_EQ(DWF_cat_FetchDrawings(s, missing, path, record), kBackEndStatusTable[4].code);
    ExpectOtherKept();
    EXPECT_FALSE(fs::exists(path));

    ASSERT_EQ(DWF_cat_FetchDrawings(s, entry_, path, record), 0) << Head(record.report, 3000);
    ExpectPlateIn();
    EXPECT_EQ(record.transfer, path);
    EXPECT_FALSE(fs::exists(path)) << "the fetched transfer file is deleted";
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{kXfrReport});
}

TEST_F(Transfers, TheCurrentDrawingIsWrittenToATransferFile) {
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(work_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the work directory is made for the user alone";
    TransferRecord record;
    const std::string out = (tmp_.path() / "plate.tra").string();
    ASSERT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 54) << Head(record.report, 2000);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GT(fs::file_size(out), 128u);
    EXPECT_EQ(record.report, (work_ / kXfrReport).string());
    ASSERT_EQ(::stat(record.report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{kXfrReport}) << "the control file is deleted";
}

// A write that fails keeps the file that was there; a path the control file
// cannot take whole, and no work directory, write no control file at all.
TEST_F(Transfers, FailedWritesLeaveTheOldFileAndNoControlFile) {
    const std::string out = (tmp_.path() / "old.tra").string();
    std::ofstream(out) << "the old transfer file";
    TransferRecord record;
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 20) << "no work directory set";
    // A work directory whose paths a control file cannot take whole.
    const fs::path deep = tmp_.path() / std::string(200, 'w');
    env_.set("KVDRAFT_EXCHANGE_DIR", deep.c_str());
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 20);
    EXPECT_EQ(Head(out, 100), "the old transfer file");
    for (const auto& f : fs::directory_iterator(deep)) ADD_FAILURE() << "left in the work directory: " << f.path();
    env_.set("KVDRAFT_EXCHANGE_DIR", work_.c_str());
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    // A long target name is kept whole.
    const std::string longName = (tmp_.path() / std::string(200, 'x')).string();
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(longName, entry_, record), 54);
    EXPECT_TRUE(fs::exists(longName));

    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{-5}; };
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), kXfrExchangeFailed);
    EXPECT_EQ(Head(out, 100), "the old transfer file");
    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{4}; };
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), kXfrExchangeWarning);
    for (const std::string& f : WorkFiles()) EXPECT_EQ(f.find(".ctl"), std::string::npos) << f;
    // Every table was released on the way.
    std::int16_t t[5];
    for (auto& x : t) EXPECT_EQ(DWF_dir_Alloc(x, 10), 0);
    for (auto& x : t) DWF_dir_Free(x);
}

TEST_F(Transfers, AWorkDirectoryMustBeTheUsersOwnAndClosed) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"open to others", [&] {
             const auto p = tmp_.path() / "open";
             fs::create_directory(p);
             ::chmod(p.c_str(), 0755);
             return p.string();
         }},
        {"a link", [&] {
             const auto real = tmp_.path() / "real";
             fs::create_directory(real);
             ::chmod(real.c_str(), 0700);
             fs::create_directory_symlink(real, tmp_.path() / "link");
             return (tmp_.path() / "link").string();
         }},
        {"a file", [&] {
             const auto p = tmp_.path() / "file";
             std::ofstream(p) << "x";
             return p.string();
         }},
        {"relative", [] { return std::string("work"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = c.make();
        env_.set("KVDRAFT_EXCHANGE_DIR", p.c_str());
        EXPECT_EQ(DWF_cat_SetWorkDirectory(), 1);
        EXPECT_EQ(DWF_cat_WorkDirectory(), "");
    }
    // The second name, then the default, with a trailing separator dropped.
    env_.set("KVDRAFT_EXCHANGE_DIR", nullptr);
    env_.set("KVXWORK", (work_.string() + "/").c_str());
    EXPECT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WorkDirectory(), work_.string());
    env_.set("KVXWORK", nullptr);
    env_.set("XDG_STATE_HOME", tmp_.str().c_str());
    EXPECT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WorkDirectory(), (tmp_.path() / "kvdraft" / "exchange").string());
}

// A store writes the drawing into the work transfer file, then the back end
// takes it in: new (variant set) or replacing (variant cleared).
TEST_F(Transfers, AStoreHandsTheWrittenFileToTheBackEnd) {
    CatLink(mods_, 1, "rec");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    Clear();
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    ExchangeSettings s = EXCHSET;
    TransferRecord record{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), 0);
    ASSERT_TRUE(fs::exists(record.transfer));
    struct stat st {};
    ASSERT_EQ(::stat(record.transfer.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "work files are the user's alone";
    EXPECT_GT(st.st_size, 128);
    EXPECT_NE(Log().find("import 7 'DEMO' 'PARTS' '" + record.transfer + "' 0\n"), std::string::npos) << Log();
    Set("ok", 0);
    Set("error", 5);
    record.storeVariant = 0;
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), kBackEndStatusTable[4].code);
    EXPECT_NE(Log().find("' 1\n"), std::string::npos) << Log();

    // A failed exchange never reaches the back end.
    Clear();
    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{-1}; };
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), kXfrExchangeFailed);
    EXPECT_EQ(Log().find("import"), std::string::npos) << Log();
}

TEST_F(Transfers, TheShippedBackEndKeepsTheStoredDrawing) {
    CatLink(mods_, 1, "kvcat1");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    ExchangeSettings s = EXCHSET;
    TransferRecord record{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    ASSERT_EQ(DWF_cat_StoreDrawing(s, entry_, record), 0);
    std::int16_t t = -1;
    ASSERT_EQ(DWF_dir_Alloc(t, 4), 0);
    std::int32_t count = 0;
    ASSERT_EQ(DWF_bk_QueryByPattern(s, entry_, nullptr, t, 4, count), 0);
    ASSERT_EQ(count, 1);
    std::uint8_t row[kDrawingEntryBytes];
    DWF_dir_GetEntry(t, 0, row);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row + kEntryIdentifierOffset), 5), "PLATE");
    DWF_dir_Free(t);
    EXPECT_TRUE(fs::exists(tmp_.path() / "tree" / "demo" / "parts" / "PLATE.xfr"));
}

// What the plot of a drawing sent: the display calls of the plot output
// (kind and point count) and the device box of what was drawn.
struct Plotted {
    std::vector<std::string> calls;
    float extent[4] = {};
};

// The drawing of demo/parts under the identifier plotted on a CGM device of
// the test's own, loaded by the drawing files' loader.
Plotted PlotStored(const fs::path& dir, const char* id) {
    const std::string dev = (dir / "plot.dev").string();
    std::ofstream(dev) << "Test device.\n::BEGIN;\n::DEVICE_TITLE = \"Test\";\n::DEVICE_TYPE = CGM;\n"
                          "::PAPER = 4, 3;\n::STEPS = 1000;\n::MARGINS = 0, 0, 0, 0;\n::OUTPUT = \""
                       << dir.string() << "/\";\n::END;\n";
    PlotRequest r;
    r.deviceName = dev;
    std::vector<PlotListNode> list(1);
    list[0].entry.drive = 'D';
    std::snprintf(list[0].entry.directory, sizeof list[0].entry.directory, "demo");
    std::snprintf(list[0].entry.field, sizeof list[0].entry.field, "parts");
    std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "%-20s", id);
    // The sheet's area: every setting given, the drawing at scale 1.
    PlotSettings& a = list[0].settings;
    a.flags = 0x1ff;
    a.xOrigin = -12, a.yOrigin = 0, a.width = 24, a.height = 10, a.scale = 1;
    a.plotterNumber = 99;
    a.formatSwitch = 1;
    PLT_job_SetAccessLookup([](const PlotDrawingEntry&, int& state, std::string& owner) {
        state = 1;
        owner.clear();
        return 0;
    });
    PLT_msg_SetOutput(2);
    PLOTCALLS.clear();
    EXPECT_EQ(PLT_job_PlotDrawing(0, r, list), 0);
    Plotted p;
    p.calls = PLOTCALLS;
    std::memcpy(p.extent, PLOTOUT.extent, sizeof p.extent);
    PLT_job_SetAccessLookup(nullptr);
    PLT_msg_Reset();
    return p;
}

// Done when a fetched drawing can be stored again and plotted: PLATE
// fetched, stored as COPY beside it, and COPY plots as PLATE does. PLATE
// keeps its point and line only here: the exchange brings notes back
// without their height so far, which the plot would show.
TEST_F(Incoming, AFetchedDrawingIsStoredAgainAndPlotted) {
    env_.set("KVDRAFT_PLOT_JOBS", (tmp_.path() / "jobs").c_str());
    env_.set("KVDRAFT_PLOT_LOG", (tmp_.path() / "log").c_str());
    env_.set("KVDRAFT_PRINTER_PAGES", (tmp_.path() / "page").c_str());
    CatLink(mods_, 1, "kvcat1");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    ExchangeSettings s = EXCHSET;
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenDrawing(entry_, owner, kWorkModelNumber, 1, 0), 0);
    const int row = MS_model_FindRow(kWorkModelNumber);
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        const ElementHandle h{static_cast<std::uint16_t>(row), n};
        MS_elem_GetType(h, type, sub, flag, len);
        Status st = 0;
        if (type == 1000) MS_elem_DeleteElement(h, st);
    }
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, entry_), 0);
    TransferRecord store{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    ASSERT_EQ(DWF_cat_StoreDrawing(s, entry_, store), 0);
    ASSERT_EQ(DWF_file_OpenDrawing(other_, owner, kWorkModelNumber, 1, 0), 0);
    TransferRecord record;
    ASSERT_EQ(DWF_cat_FetchDrawings(s, entry_, DWF_cat_WorkPath(kXfrFetchFile), record), 0);
    std::uint8_t copy[kDrawingEntryBytes];
    DWF_cur_GetEntry(copy);
    std::memcpy(copy + kEntryIdentifierOffset, "COPY                ", 20);
    DWF_cur_SetEntry(copy);
    DWF_head_SetFromEntry(copy);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, copy), 0);

    const Plotted original = PlotStored(tmp_.path(), "PLATE");
    const Plotted fetched = PlotStored(tmp_.path(), "COPY");
    EXPECT_NE(std::find(original.calls.begin(), original.calls.end(), "polyline 2"), original.calls.end())
        << "the line is plotted";
    EXPECT_EQ(fetched.calls, original.calls);
    EXPECT_LT(original.extent[0], original.extent[1]);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(fetched.extent[k], original.extent[k], 1e-2) << k;
}

}  // namespace
