// The defaults editor plug-in under a test host: the library is loaded by path,
// driven through its four exports with a context record, and the dialog layer
// (shared with the plug-in) answers as an operator would.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/defkvdtr/defkvdtr.h"
#include "defaults/file.h"
#include "defaults/record.h"
#include "platform/path.h"
#include "platform/uifrm.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Drives of the test host, set before the plug-in is loaded (its drive table
// is read once): D has \KVHOME with a defaults file, E has no \KVHOME, F has a
// directory where the file should be.
struct Drives {
    // root is initialised from tmp, so tmp has to stay declared before it.
    TempDir tmp{"kvplugin"};
    ScopedEnv env;
    fs::path root = tmp.path();
    Drives() {
        for (const char* d : {"D", "E", "F"}) {
            fs::create_directories(root / d);
            // A drive letter is mapped to a directory through its variable: KVDRIVE_D names the D
            // directory under the temporary root.
            env.set(std::string("KVDRIVE_") + d, (root / d).c_str());
        }
        fs::create_directories(root / "D" / "KVHOME");
        // A directory that already bears the file's name makes writing the file fail, even though
        // \KVHOME exists.
        fs::create_directories(root / "F" / "KVHOME" / "kvdtr.sys");
        env.set("KVDRAFT_STATUS_LOG", (root / "status.log").c_str());
    }
};

Drives& drives() {
    // Built on first use and kept until the process ends, because the plug-in reads its drive
    // table once and goes on using these directories in every test.
    static Drives d;
    return d;
}

// The pointers stay null when the library cannot be loaded; SetUp checks handle before a test uses
// them.
struct Plugin {
    void* handle = nullptr;
    int (*open)(DefaultsEditorContext*) = nullptr;
    int (*reread)(int, int, DefaultsEditorContext*) = nullptr;
    int (*builtIn)(int, int, DefaultsEditorContext*) = nullptr;
    int (*close)(DefaultsEditorContext*, int, int*) = nullptr;
};

template <typename F>
void bind(void* handle, const char* name, F& fn) {
    void* sym = ::dlsym(handle, name);
    // A failed ASSERT leaves only this function, so a missing export is reported and its pointer
    // stays null.
    ASSERT_NE(sym, nullptr) << name;
    // dlsym returns an object pointer; copying its bytes gives the function pointer without a cast
    // between the two kinds.
    std::memcpy(&fn, &sym, sizeof fn);
}

Plugin& plugin() {
    static Plugin p = [] {
        // The environment has to be in place before dlopen, or the plug-in would see other drives.
        drives();
        Plugin q;
        // RTLD_NOW reports unresolved symbols here and not in the middle of a test; RTLD_LOCAL
        // keeps the plug-in's symbols from serving libraries loaded later.
        q.handle = ::dlopen(DEFKVDTR_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!q.handle) return q;
        bind(q.handle, "kvdtrdv_main", q.open);
        bind(q.handle, "kvdtrdv_reread_defaults", q.reread);
        bind(q.handle, "kvdtrdv_set_defaults", q.builtIn);
        bind(q.handle, "defclose_close_kvdtr", q.close);
        return q;
    }();
    return p;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string field(int win, int id) {
    char b[256];
    EXPECT_EQ(UI_uiapi_GetAttrText(win, id, UI_ATTR_TEXT, b, sizeof b), 0) << id;
    return b;
}

int position(int win, int id) {
    // Stays -1, which is no list position, if the query sets nothing; toggle() uses -1 in the same
    // way.
    int pos = -1, count = 0;
    UI_uiapi_ListGetInfo(win, id, &pos, &count);
    return pos;
}

int toggle(int win, int id) {
    int v = -1;
    UI_uiapi_GetAttr(win, id, UI_ATTR_STATE, &v);
    return v;
}

// The first letter of the drive lists.
char drives0() {
    // The machine may offer drives before D, so the expected letter is looked up in list order and
    // not written into the test.
    for (char l = 'A'; l <= 'Z'; ++l)
        if (!PF_drive_Directory(l).empty()) return l;
    return 0;
}

std::string floatText(float v) {
    // The dialog's fields use the same six decimals: 0.75 reads as "0.750000".
    char b[64];
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

class DefkvdtrHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(plugin().handle, nullptr) << ::dlerror();
        fs::path d = drives().root / "D" / "KVHOME";
        // Only D is emptied, since it is the one drive where a test can leave a file. Tests that
        // expect no file rely on this.
        for (const auto& e : fs::directory_iterator(d)) fs::remove_all(e.path());
        UI_oper_Forget();
        // The host's record has just been forgotten, so newMessages() counts from the start of the
        // test.
        messages_ = 0;
    }
    DefaultsEditorContext context(char drive) {
        DefaultsEditorContext c{};
        c.drive = drive;
        // An arbitrary value that the first dialog test finds again as the window's parent.
        c.parent_window = 0x1234;
        return c;
    }
    void openEditor(DefaultsEditorContext& c) {
        ASSERT_EQ(plugin().open(&c), 0);
        ASSERT_GT(c.window_id, 0);
    }
    int closeEditor(DefaultsEditorContext& c) {
        // A value chosen to stand out: if close returned a code without storing it in status, the
        // comparison below would fail.
        int status = -7;
        int rc = plugin().close(&c, 0, &status);
        EXPECT_EQ(rc, status);
        return rc;
    }
    std::size_t newMessages() const { return UI_oper_Messages().size() - messages_; }
    DefaultsRecord readDrive(char drive) {
        char dir[8];
        std::snprintf(dir, sizeof dir, "%c:", drive);
        char path[256];
        // The path is in lower case while the directory is KVHOME, so the read also needs the
        // platform layer to match names without regard to case.
        std::snprintf(path, sizeof path, "%c:/kvhome/kvdtr.sys", drive);
        DefaultsRecord r{};
        // Keys missing from the file keep their built-in values, as the reader only overwrites
        // what it finds. These are the test program's own functions, since the plug-in does not
        // export its copies.
        kvdtrdv_builtin_defaults(&r);
        EXPECT_EQ(kvdtrdv_read_section(1, drive, path, &r), 0);
        return r;
    }
    std::size_t messages_ = 0;
};

}  // namespace

TEST_F(DefkvdtrHost, ExportsOnlyItsFourEntryPoints) {
    for (const char* hidden : {"kvdtrdv_read_defaults", "kvdtrdv_builtin_defaults", "UI_uiapi_LoadResourceFile",
                               "UI_uifrm_Instance", "defclose_close_file", "DEFAULTS"})
        EXPECT_EQ(::dlsym(plugin().handle, hidden), nullptr) << hidden;
}

TEST_F(DefkvdtrHost, DriveWithoutFileShowsTheBuiltInValues) {
    DefaultsEditorContext c = context('E');
    openEditor(c);
    const int win = c.window_id;
    EXPECT_GT(c.resource_id, 0);
    UiWindowView view = UI_oper_Window(win);
    EXPECT_TRUE(view.initialised);
    EXPECT_FALSE(view.mapped);  // not embedded
    EXPECT_EQ(view.parent, 0x1234);
    int attr = 0;
    UI_uiapi_GetAttr(win, 0, 775, &attr);
    EXPECT_EQ(attr, 2);

    DefaultsRecord b{};
    kvdtrdv_builtin_defaults(&b);
    EXPECT_EQ(field(win, 25), floatText(b.dot_radius));
    EXPECT_EQ(field(win, 27), floatText(b.rectangle_height));
    EXPECT_EQ(field(win, 31), floatText(b.note_vertical_spacing));
    EXPECT_EQ(field(win, 11), "65535");
    EXPECT_EQ(field(win, 12), "10000");
    EXPECT_EQ(field(win, 13), "PN,16,FN, 4");
    EXPECT_EQ(field(win, 14), "PN");
    EXPECT_EQ(position(win, 38), 0);
    EXPECT_EQ(position(win, 40), 1);
    EXPECT_EQ(position(win, 39), 1);
    EXPECT_EQ(position(win, 41), 0);
    EXPECT_EQ(position(win, 42), 0);
    EXPECT_EQ(toggle(win, 54), 1);
    EXPECT_EQ(toggle(win, 16), 0);
    // The drive lists: every drive with a directory; "Current" last.
    auto items = UI_oper_ListItems(win, 52);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "Current");
    // Without a defaults file the drawing drive stands on "Current".
    EXPECT_EQ(position(win, 52), static_cast<int>(items.size()) - 1);
    EXPECT_EQ(position(win, 19), 0);
    // The symbol drive list has the same letters but no "Current" entry, hence one item fewer.
    EXPECT_EQ(UI_oper_ListItems(win, 19).size(), items.size() - 1);

    // Nothing changed: closing asks nothing and writes nothing.
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    EXPECT_EQ(newMessages(), 0u);
    EXPECT_EQ(c.window_id, 0);
    EXPECT_FALSE(UI_oper_Window(win).exists);
    int status = 9;
    // window_id is 0 by now, so close finds no editor and hands back the 9 passed in.
    EXPECT_EQ(plugin().close(&c, 0, &status), 9);  // no editor: the status as it was
}

TEST_F(DefkvdtrHost, RereadAndBuiltInValues) {
    // The name is in upper case here, while the save test finds its file as kvdtr.sys; the editor
    // has to read either spelling.
    std::ofstream(drives().root / "D" / "KVHOME" / "KVDTR.SYS")
        << "[kv_defaults]\ndim_standard=ISO\ngap_code=ADD\ndim_end_cond=SLASH\ndrawing_drive=E\n"
           "symbol_drive=F\nmax_model_size=40000\ndot_radius=0.5\ndim_angle_format=DECIMAL\n";
    DefaultsEditorContext c = context('D');
    c.embedded = 1;
    openEditor(c);
    const int win = c.window_id;
    // An embedded editor is shown at once, unlike the one opened without the flag in the test
    // before.
    EXPECT_TRUE(UI_oper_Window(win).mapped);
    EXPECT_EQ(position(win, 38), 2);
    EXPECT_EQ(position(win, 40), 2);
    EXPECT_EQ(position(win, 39), 8);
    EXPECT_EQ(position(win, 42), 1);
    EXPECT_EQ(field(win, 11), "40000");
    EXPECT_EQ(field(win, 25), "0.500000");
    auto letters = UI_oper_ListItems(win, 52);
    // The letter is compared through the list's text, because its index depends on which drives
    // the machine has.
    EXPECT_EQ(letters[position(win, 52)], "E");
    EXPECT_EQ(UI_oper_ListItems(win, 19)[position(win, 19)], "F");

    // Built-in values replace only what the dialog shows. The file is untouched, which the reread
    // proves by bringing ISO back at position 2.
    EXPECT_EQ(plugin().builtIn(0, 0, &c), 0);
    EXPECT_EQ(position(win, 38), 0);
    EXPECT_EQ(field(win, 11), "65535");
    EXPECT_EQ(plugin().reread(0, 0, &c), 0);
    EXPECT_EQ(position(win, 38), 2);

    // After the reread the dialog matches the file again, so closing has nothing to ask.
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    EXPECT_EQ(newMessages(), 0u);
}

TEST_F(DefkvdtrHost, OperatorChangesAreSavedToTheDrive) {
    DefaultsEditorContext c = context('D');
    openEditor(c);
    const int win = c.window_id;
    ASSERT_EQ(UI_oper_Type(win, 25, "0.75"), 0);
    ASSERT_EQ(UI_oper_Type(win, 66, ""), 0);  // an empty field keeps its value
    ASSERT_EQ(UI_oper_Pick(win, 39, 8), 0);   // SLASH
    ASSERT_EQ(UI_oper_Pick(win, 40, 0), 0);   // no gap
    ASSERT_EQ(UI_oper_Pick(win, 42, 1), 0);   // DECIMAL
    ASSERT_EQ(UI_oper_Pick(win, 52, 0), 0);   // the first drive letter
    ASSERT_EQ(UI_oper_Toggle(win, 16, true), 0);
    ASSERT_EQ(UI_oper_Toggle(win, 5, true), 0);
    ASSERT_EQ(UI_oper_Type(win, 11, "30000"), 0);
    // Eight entries: the list is full, nothing is written behind it.
    ASSERT_EQ(UI_oper_Type(win, 13, "A1, 1,B2, 2,C3, 3,D4, 4,E5, 5,F6, 6,G7, 7,H8, 8"), 0);
    ASSERT_EQ(UI_oper_Type(win, 14, "H8"), 0);
    // The answer has to be waiting before the close, which puts its question and acts on the reply
    // within the one call.
    UI_oper_Answer(UI_BUTTON_YES);
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    ASSERT_EQ(newMessages(), 1u);
    EXPECT_EQ(UI_oper_Messages().back().title, "System Defaults");
    EXPECT_EQ(UI_oper_Messages().back().buttons, UI_BUTTONS_YES_NO_CANCEL);

    const fs::path file = drives().root / "D" / "KVHOME" / "kvdtr.sys";
    ASSERT_TRUE(fs::exists(file));
    // The line breaks on both sides make this match a whole line, not part of a longer key or
    // value.
    EXPECT_NE(fileText(file).find("\ndim_end_cond=SLASH\n"), std::string::npos);
    DefaultsRecord r = readDrive('D');
    DefaultsRecord b{};
    kvdtrdv_builtin_defaults(&b);
    EXPECT_EQ(r.dot_radius, 0.75f);
    // Field 66 was emptied above, and the note height is still the built-in one.
    EXPECT_EQ(r.note_height, b.note_height);
    // List positions are not the stored codes: position 8 is saved as 15, position 0 of the gap
    // list as 4, and position 1 of the angle format as 4.
    EXPECT_EQ(r.dim_end_cond, 15);
    EXPECT_EQ(r.gap_code, 4);
    EXPECT_EQ(r.dim_angle_format, 4);
    EXPECT_EQ(r.drawing_drive, drives0());
    EXPECT_EQ(r.display_arrow_scale, 1);
    EXPECT_EQ(r.show_text_on_callpage, 1);
    EXPECT_EQ(r.max_model_size, 30000);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Entry 2, for example, is "C3" with width 3.
        EXPECT_EQ(r.drawing_id_fields[i].name[0], 'A' + i);
        EXPECT_EQ(r.drawing_id_fields[i].width, i + 1);
    }
    EXPECT_STREQ(r.drawing_id_set_field, "H8");
    // Neither of these two was edited above.
    EXPECT_EQ(r.plot_format_drive, 'C');
    EXPECT_STREQ(r.plot_format_group, "sys");

    // Opened again, the editor shows what was saved; a change below the
    // comparison's tolerance is no change.
    openEditor(c);
    EXPECT_EQ(field(c.window_id, 25), "0.750000");
    EXPECT_EQ(field(c.window_id, 13), "A1, 1,B2, 2,C3, 3,D4, 4,E5, 5,F6, 6,G7, 7,H8, 8");
    ASSERT_EQ(UI_oper_Type(c.window_id, 25, "0.750001"), 0);
    const std::size_t before = newMessages();
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    EXPECT_EQ(newMessages(), before);

    // "Current" stores the current drive.
    openEditor(c);
    auto items = UI_oper_ListItems(c.window_id, 52);
    ASSERT_EQ(UI_oper_Pick(c.window_id, 52, static_cast<int>(items.size()) - 1), 0);
    UI_oper_Answer(UI_BUTTON_YES);
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    // "Current" is stored as the digit character '0', not as a zero byte or the letter of the
    // drive in use.
    EXPECT_EQ(readDrive('D').drawing_drive, '0');
}

TEST_F(DefkvdtrHost, CancelKeepsTheEditorAndNoDiscards) {
    DefaultsEditorContext c = context('D');
    openEditor(c);
    const int win = c.window_id;
    // One change is enough to make closing ask.
    ASSERT_EQ(UI_oper_Pick(win, 38, 4), 0);
    UI_oper_Answer(UI_BUTTON_CANCEL);
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CANCELLED);
    // Cancel leaves the same window open with the change still pending, so the next close asks
    // again.
    EXPECT_EQ(c.window_id, win);
    EXPECT_TRUE(UI_oper_Window(win).exists);
    UI_oper_Answer(UI_BUTTON_NO);
    EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
    // SetUp emptied this directory, so a file found here could only come from this test.
    EXPECT_FALSE(fs::exists(drives().root / "D" / "KVHOME" / "kvdtr.sys"));
}

TEST_F(DefkvdtrHost, FailedWriteIsReportedToTheOperatorAndTheHost) {
    struct Case { const char* name; char drive; };
    const Case cases[] = {{"no \\KVHOME on the drive", 'E'}, {"a directory in place of the file", 'F'}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DefaultsEditorContext c = context(k.drive);
        openEditor(c);
        const int win = c.window_id;
        // Without a change the close would not try to write at all.
        ASSERT_EQ(UI_oper_Type(win, 26, "1.25"), 0);
        const std::size_t before = newMessages();
        UI_oper_Answer(UI_BUTTON_YES);
        // The answers are used in the order given: Yes to the save question, OK to the error
        // message that follows it.
        UI_oper_Answer(UI_BUTTON_OK);
        EXPECT_EQ(closeEditor(c), DEFKVDTR_SAVE_FAILED);
        // Two messages: the save question and the error.
        ASSERT_EQ(newMessages(), before + 2);
        const UiShownMessage& error = UI_oper_Messages().back();
        EXPECT_EQ(error.title, "Error 100");
        EXPECT_NE(error.text.find("could not be written"), std::string::npos);
        // The editor stays open with the operator's value, and closing it
        // again still asks: the file does not hold the change.
        EXPECT_EQ(c.window_id, win);
        EXPECT_EQ(field(win, 26), "1.25");
        UI_oper_Answer(UI_BUTTON_NO);
        EXPECT_EQ(closeEditor(c), DEFKVDTR_CLOSED);
        // The third message is the question asked again by the second close; answering No discards
        // the change without another error.
        EXPECT_EQ(newMessages(), before + 3);
    }
    EXPECT_FALSE(fs::exists(drives().root / "E" / "kvdtr.sys"));
    // The failed save must not create the missing directory as a side effect.
    EXPECT_FALSE(fs::exists(drives().root / "E" / "KVHOME"));
    // Nor may it remove or replace the directory that stands in the file's place.
    EXPECT_TRUE(fs::is_directory(drives().root / "F" / "KVHOME" / "kvdtr.sys"));
}
