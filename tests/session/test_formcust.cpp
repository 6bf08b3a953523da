// The menu and panel customisation sub-form, driven as the operator drives
// it: pages chosen on the frame, items pressed, typed into and chosen, the
// files written and read back. The installation root is a scratch copy of
// the shipped data, so writes never touch the repository.
#include "session/formcust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "defaults/install.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/form.h"
#include "session/input.h"
#include "session/start.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toggle_look.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace fs = std::filesystem;

namespace {

// Drives the form through the global CUSTOMFORM. The helpers that touch only that global are
// static; those that need a file of the scratch root are not. Presses, typed text and picks all
// end in Offer, so a test goes through the same event entry as the running program and then
// inspects CUSTOMFORM or the files on disk.
class CustomizeFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Layer, object tree, descriptions, input and both forms are global state. They are reset
        // here as well as in TearDown, so a test does not depend on what ran before it in the same
        // process.
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        UIT_form_ResetDefaults();
        UIT_form_ResetCustomize();
        RunMode = 0;
        // A scratch installation root holding the shipped descriptions, the
        // menu file and the two table files.
        const fs::path data = KV_SOURCE_DIR "/data";
        // Creating veldmsg also creates sysWIN above it. The copies below need both, because
        // copy_file does not make missing directories.
        fs::create_directories(root_.path() / "sysWIN" / "veldmsg");
        fs::copy(data / "sysWIN" / "uid", root_.path() / "sysWIN" / "uid", fs::copy_options::recursive);
        fs::copy_file(data / "sysWIN" / "kvmenu.mnu", root_.path() / "sysWIN" / "kvmenu.mnu");
        for (const char* t : kCustomizeTableFiles)
            fs::copy_file(data / "sysWIN" / "veldmsg" / t, root_.path() / "sysWIN" / "veldmsg" / t);
        // Set before any form opens, because the paths the form reads and writes are derived from
        // the environment. This is what keeps the writes inside root_.
        env_.set("TVENV", root_.str().c_str());
        env_.set("VELDMSG", nullptr);
        env_.set("XDG_CONFIG_HOME", root_.file("config").c_str());
        kvdtrdv_builtin_defaults(&DEFAULTS);
        // The object tree needs a root and a drawing area before a form can be opened. A fatal
        // failure here makes the test framework skip the test body but still run TearDown.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    }
    void TearDown() override {
        UIT_form_ResetCustomize();
        UIT_form_ResetDefaults();
        RunMode = 0;
        kvdtrdv_record_Reset();
        SES_input_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    std::string MenuFile() const { return (root_.path() / "sysWIN" / "kvmenu.mnu").string(); }
    // t counts the tables from 0, while the pages showing them start at 2: table 0 belongs to page
    // 2 and table 1 to page 3.
    std::string TableFile(int t) const {
        return (root_.path() / "sysWIN" / "veldmsg" / kCustomizeTableFiles[t]).string();
    }
    // A file that cannot be opened reads as an empty string, so comparing two such results would
    // also succeed.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens on page 1 with the menu file given (the shipped one by default).
    void Open(const std::string& menu = "") {
        // The path has to be in place before the form opens, because opening already reads the
        // file. An empty argument leaves paths[0] untouched.
        if (!menu.empty()) CUSTOMFORM.paths[0] = menu;
        ASSERT_EQ(UIT_form_OpenCustomize(-1, 1), 0);
        ASSERT_GE(CUSTOMFORM.formId, OBJ_FIRST_FORM);
        ASSERT_TRUE(CUSTOMFORM.frame);
        ASSERT_EQ(CUSTOMFORM.current, 1);
    }
    // Hands one event to the form and returns its answer. The event is taken by value so that
    // callers can pass a temporary, and the word the form may fill in is dropped.
    static std::int32_t Offer(RawEvent raw) {
        std::int16_t word = 0;
        return UIT_form_CustomizeEvent(&raw, &word);
    }
    // PressPanelItem only works out the raw event that would press the item; nothing happens in
    // the form until Offer passes it on. The assertions here leave just this helper, so after a
    // failure the calling test still runs on.
    static void Press(Panel* panel, std::int32_t key) {
        ASSERT_NE(panel, nullptr);
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*panel, key, raw)) << key;
        Offer(raw);
    }
    // Frame and page number their items separately: key 2 on the frame is the toggle of page 2,
    // while key 2 on a page is an item of that page.
    static void Frame(std::int32_t key) { Press(CUSTOMFORM.frame.get(), key); }
    static void Item(std::int32_t key) { Press(UIT_form_CustomizePagePanel(), key); }
    static void Type(std::int32_t key, const std::string& text) {
        Panel* page = UIT_form_CustomizePagePanel();
        ASSERT_NE(UIT_panel_FindItem(page, key), nullptr) << key;
        // The item must be in edit before the text arrives, and the value is taken over only by
        // the enter that follows. The tests count on the typed text replacing the old value, so
        // "Mine" gives exactly "Mine".
        UIT_panel_EditItem(page, key);
        Offer(TextEvent(text.c_str()));
        Offer(KeyEvent("enter"));
    }
    // Chooses row of a choice (cycle) or list item as the pointer does.
    static void Choose(std::int32_t key, std::int32_t row) {
        Panel* page = UIT_form_CustomizePagePanel();
        PanelItem* item = UIT_panel_FindItem(page, key);
        ASSERT_NE(item, nullptr) << key;
        // A list is on the page already and can be picked from at once. Any other choice has to
        // open its popup first, and the window handed to the pick is read from the item after
        // that. Rows count from 0.
        if (item->kind == ITEM_LIST) {
            UIT_panel_ListPick(row, nullptr, std::get<ChoiceList>(item->ext).listWindow);
        } else {
            ASSERT_EQ(UIT_panel_OpenCyclePopup(page, item), 0);
            UIT_panel_CyclePick(row, nullptr, std::get<ChoiceList>(item->ext).listWindow);
        }
        // The pick is made outside the event path, so a wake event is offered afterwards to let
        // the form act on it.
        RawEvent wake;
        wake.kind = RAW_SPECIAL5;
        Offer(wake);
    }
    static std::string Shown(std::int32_t key) {
        std::string t;
        UIT_panel_GetItemValue(UIT_form_CustomizePagePanel(), key, t);
        return t;
    }
    static std::vector<std::string> TopLabels() {
        std::vector<std::string> out;
        for (const MenuNode* n = CUSTOMFORM.tree; n; n = n->next) out.push_back(n->label);
        return out;
    }
    // Counts direct children only; grandchildren are reached through firstChild of each child.
    static std::int32_t Children(const MenuNode* n) {
        std::int32_t c = 0;
        for (const MenuNode* k = n->firstChild; k; k = k->next) ++c;
        return c;
    }
    void WriteMenu(const std::string& path, const std::string& body) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read straight afterwards.
        std::ofstream(path) << "MENU_BAR;\n" << body << "END_MENUS;\n";
    }

    // Declared before env_ and therefore destroyed after it, so the directory outlives the object
    // holding the variables that point into it.
    TempDir root_;
    ScopedEnv env_;
};

// Menus of two tables compared as the menu bar uses them.
void ExpectSameMenus(const MenuTable& a, const MenuTable& b) {
    // Fatal, unlike the comparisons below, because the loop indexes b by the size of a. The entry
    // counts are asserted for the same reason.
    ASSERT_EQ(a.menus.size(), b.menus.size());
    for (std::size_t i = 0; i < a.menus.size(); ++i) {
        const Menu& x = *a.menus[i];
        const Menu& y = *b.menus[i];
        SCOPED_TRACE(x.title);
        EXPECT_EQ(x.title, y.title);
        EXPECT_EQ(x.value, y.value);
        EXPECT_EQ(x.kind, y.kind);
        ASSERT_EQ(x.entries.size(), y.entries.size());
        for (std::size_t k = 0; k < x.entries.size(); ++k) {
            EXPECT_EQ(x.entries[k]->label, y.entries[k]->label);
            EXPECT_EQ(x.entries[k]->kind, y.entries[k]->kind);
            EXPECT_EQ(x.entries[k]->value, y.entries[k]->value);
            EXPECT_EQ(x.entries[k]->flags, y.entries[k]->flags);
            EXPECT_EQ(x.entries[k]->second, y.entries[k]->second);
        }
    }
}

TEST_F(CustomizeFormTest, TheShippedMenuFileReadsAndWritesBackTheSame) {
    Open();
    EXPECT_EQ(CUSTOMFORM.paths[0], kvdtrdv_platform_path("sys", kMenuFileName)) << "the file the menu bar reads";
    // Read before anything is written, since the form writes to this same path and the shipped
    // contents would otherwise be lost as a reference.
    const std::unique_ptr<MenuTable> before = UIT_desc_ReadMenuFile(MenuFile().c_str());
    ASSERT_TRUE(before);
    // Equal counts mean that the shipped file has no popup groups: those would be in the table but
    // not among the top labels.
    ASSERT_EQ(TopLabels().size(), before->menus.size());
    for (std::size_t i = 0; i < before->menus.size(); ++i) EXPECT_EQ(TopLabels()[i], before->menus[i]->title);
    EXPECT_EQ(Shown(6), "&File");
    ASSERT_EQ(UIT_form_CustomizeWrite(), 0);
    const std::unique_ptr<MenuTable> after = UIT_desc_ReadMenuFile(MenuFile().c_str());
    ASSERT_TRUE(after);
    // The menus of the bar become menus with entries (kind 4); the right-hand one stays 7.
    for (auto& m : before->menus) m->kind = m->kind == kMenuRight ? kMenuRight : kEntrySubmenu;
    ExpectSameMenus(*before, *after);
    // Written again unchanged, the text is the same.
    const std::string once = Slurp(MenuFile());
    // The comparison is with the first written text, not the shipped one, whose layout may differ
    // while its menus are equal. A second read and write must then change nothing.
    UIT_form_CustomizeRead();
    ASSERT_EQ(UIT_form_CustomizeWrite(), 0);
    EXPECT_EQ(Slurp(MenuFile()), once);
}

TEST_F(CustomizeFormTest, SubmenusAreRenumberedInTreeOrderAndLongLabelsKeptWhole) {
    const std::string longLabel(255, 'L');
    const std::string path = root_.file("sub.mnu");
    // A SUBMENU entry finds its POPUP group by number: "More" carries 40 and leads to S40. The
    // file lists S30 before S40 although A, the first menu, uses 40, so file order and tree order
    // differ and the renumbering can be told apart from plain copying.
    WriteMenu(path, "GROUP \"A\", INTERNAL, \"1\", 0, \"\";\n"
                    "  ENTRY \"" + longLabel + "\", INTERNAL, \"18\", 6, \"hint\";\n"
                    "  ENTRY \"More\", SUBMENU, \"40\", 6, \"\";\n"
                    "ENDGRP;\n"
                    "GROUP \"B\", INTERNAL, \"2\", 0, \"\";\n"
                    "  ENTRY \"Deeper\", SUBMENU, \"30\", 6, \"\";\n"
                    "ENDGRP;\n"
                    "GROUP \"S30\", POPUP, \"30\", 0, \"\";\n"
                    "  ENTRY \"In 30\", INTERNAL, \"35\", 6, \"\";\n"
                    "ENDGRP;\n"
                    "GROUP \"S40\", POPUP, \"40\", 0, \"\";\n"
                    "  ENTRY \"In 40\", INTERNAL, \"36\", 6, \"\";\n"
                    "ENDGRP;\n");
    Open(path);
    ASSERT_EQ(TopLabels(), (std::vector<std::string>{"A", "B"})) << "popups are no menus of the bar";
    const MenuNode* a = CUSTOMFORM.tree;
    ASSERT_EQ(Children(a), 2);
    EXPECT_EQ(a->firstChild->label, longLabel);
    // The path is longer than the label, 2 + 255 = 257 characters, and must not be cut either.
    EXPECT_EQ(a->firstChild->path, "A/" + longLabel);
    ASSERT_EQ(Children(a->firstChild->next), 1);
    EXPECT_EQ(a->firstChild->next->firstChild->label, "In 40");
    // Depth counts from 0 at the bar: A is 0, "More" is 1, "In 40" is 2.
    EXPECT_EQ(a->firstChild->next->firstChild->depth, 2);

    ASSERT_EQ(UIT_form_CustomizeWrite(), 0);
    const std::unique_ptr<MenuTable> back = UIT_desc_ReadMenuFile(path.c_str());
    ASSERT_TRUE(back);
    // The two bar menus come first, then one popup group for each submenu in the tree.
    ASSERT_EQ(back->menus.size(), 4u);
    // Tree order: A's submenu first, then B's; numbered after the bar's 1 and 2.
    EXPECT_EQ(back->menus[2]->title, "More");
    EXPECT_EQ(back->menus[2]->value, 3);
    EXPECT_EQ(back->menus[2]->kind, kMenuPopup);
    EXPECT_EQ(back->menus[2]->entries[0]->label, "In 40");
    EXPECT_EQ(back->menus[3]->value, 4);
    EXPECT_EQ(back->menus[3]->entries[0]->label, "In 30");
    EXPECT_EQ(back->menus[0]->entries[1]->kind, kEntrySubmenu);
    // The entry has to carry the new number of its group, or the link breaks: 40 became 3 for
    // "More" and 30 became 4 for "Deeper".
    EXPECT_EQ(back->menus[0]->entries[1]->value, 3);
    EXPECT_EQ(back->menus[1]->entries[0]->value, 4);
    EXPECT_EQ(back->menus[0]->entries[0]->label, longLabel) << "a read then write keeps the label whole";
    EXPECT_EQ(back->menus[0]->entries[0]->second, "hint");
}

TEST_F(CustomizeFormTest, ACyclicMenuFileEnds) {
    const std::string path = root_.file("cycle.mnu");
    // Two loops in one file. Group 9 names itself through "Self", and it names group 8 through
    // "Back", whose "Again" leads to 9 once more. The reader has to stop at a group that is
    // already on the path from the bar down to the entry.
    WriteMenu(path, "GROUP \"A\", INTERNAL, \"1\", 0, \"\";\n"
                    "  ENTRY \"Loop\", SUBMENU, \"9\", 6, \"\";\n"
                    "ENDGRP;\n"
                    "GROUP \"S9\", POPUP, \"9\", 0, \"\";\n"
                    "  ENTRY \"Self\", SUBMENU, \"9\", 6, \"\";\n"
                    "  ENTRY \"Back\", SUBMENU, \"8\", 6, \"\";\n"
                    "ENDGRP;\n"
                    "GROUP \"S8\", POPUP, \"8\", 0, \"\";\n"
                    "  ENTRY \"Again\", SUBMENU, \"9\", 6, \"\";\n"
                    "ENDGRP;\n");
    Open(path);
    ASSERT_EQ(TopLabels(), (std::vector<std::string>{"A"}));
    const MenuNode* loop = CUSTOMFORM.tree->firstChild;
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(Children(loop), 2);
    EXPECT_EQ(Children(loop->firstChild), 0) << "a submenu naming itself is not followed";
    const MenuNode* back = loop->firstChild->next;
    ASSERT_EQ(Children(back), 1);
    EXPECT_EQ(Children(back->firstChild), 0) << "nor one naming a menu on its path";
    // The tree needs five nodes: A, Loop, Self, Back and Again. The bound leaves room for one
    // more, while following either loop would soon pass it.
    EXPECT_LE(CUSTOMFORM.nodes.size(), 6u);
}

TEST_F(CustomizeFormTest, EditingTheTree) {
    Open();
    // This pointer, like mine and first below, is kept across insertions and deletions, so the
    // test relies on the remaining nodes staying at their addresses while the tree is edited.
    const MenuNode* file = CUSTOMFORM.tree;
    const std::int32_t entries = Children(file);
    const std::size_t menus = TopLabels().size();
    // Down to the first entry of File; a new one after it copies its kind and number.
    Item(25);
    ASSERT_EQ(CUSTOMFORM.selected, file->firstChild);
    EXPECT_EQ(Shown(26), "&File/&Drawing files");
    Item(21);
    EXPECT_TRUE(CUSTOMFORM.modified);
    EXPECT_EQ(Children(file), entries + 1);
    ASSERT_EQ(CUSTOMFORM.selected, file->firstChild->next);
    // 18 is the number of the entry that was selected when item 21 was pressed.
    EXPECT_EQ(CUSTOMFORM.selected->number, 18);
    Type(6, "Mine");
    Type(8, "104");
    EXPECT_EQ(CUSTOMFORM.selected->path, "&File/Mine");
    EXPECT_EQ(CUSTOMFORM.selected->number, 104);
    Type(8, "lots");
    // Refused input leaves the old value in place and puts a message into CUSTOMFORM.shown.
    EXPECT_EQ(CUSTOMFORM.selected->number, 104) << "not a number";
    EXPECT_FALSE(CUSTOMFORM.shown.empty());
    // Type positions store their codes: program 3, recording 2, separator 5.
    for (const auto& [position, type] : std::vector<std::pair<int, int>>{{2, 3}, {3, 2}, {4, 5}, {1, 1}, {0, 0}}) {
        // Rows and codes differ from row 2 on: row 2 stores 3, row 3 stores 2 and row 4 stores 5.
        // Code 4, the submenu, is not among the rows, since an entry becomes one through item 25.
        // The last pair puts the entry back to type 0 for the steps below.
        Choose(3, position);
        EXPECT_EQ(CUSTOMFORM.selected->kind, type) << position;
    }
    // Item 25 on an entry without children: a submenu with exactly one child, its label marked.
    MenuNode* mine = CUSTOMFORM.selected;
    // Item 25 goes down to the first child when there is one, as at the start of this test, and
    // makes one when there is none.
    Item(25);
    EXPECT_EQ(mine->kind, kEntrySubmenu);
    EXPECT_EQ(mine->label, std::string("Mine") + kSubmenuMarker);
    EXPECT_EQ(Children(mine), 1);
    EXPECT_EQ(CUSTOMFORM.selected, mine->firstChild);
    // The child's path is built from the parent's path after the marker was added, so both have to
    // change together.
    EXPECT_EQ(CUSTOMFORM.selected->path, mine->path + "/" + CUSTOMFORM.selected->label);
    // Deleting the only child selects the parent.
    Item(23);
    EXPECT_EQ(CUSTOMFORM.selected, mine);
    EXPECT_EQ(Children(mine), 0);
    // Insert before, then delete: the previous sibling becomes selected.
    Item(22);
    // The siblings now run first, new entry, mine. With a previous sibling present, deleting the
    // new one selects first rather than the parent, which is chosen only when no sibling is left.
    ASSERT_EQ(CUSTOMFORM.selected->next, mine);
    const MenuNode* first = file->firstChild;
    Item(23);
    EXPECT_EQ(CUSTOMFORM.selected, first);
    // The list of siblings chooses one, by its place among them.
    Choose(27, 1);
    EXPECT_EQ(CUSTOMFORM.selected, first->next);
    Choose(27, 0);
    EXPECT_EQ(CUSTOMFORM.selected, first);
    Choose(27, 2);
    EXPECT_EQ(CUSTOMFORM.selected, first->next->next);
    // A top-level menu greys type and command; a new one comes with an entry.
    Item(24);
    EXPECT_EQ(CUSTOMFORM.selected, file);
    EXPECT_EQ(UIT_panel_FindItem(UIT_form_CustomizePagePanel(), 3)->disabled, 1);
    EXPECT_EQ(UIT_panel_FindItem(UIT_form_CustomizePagePanel(), 4)->disabled, 1);
    // Item 21 adds at the level of the selected node, so with File selected it makes a new menu on
    // the bar instead of an entry.
    Item(21);
    EXPECT_EQ(TopLabels().size(), menus + 1);
    EXPECT_EQ(CUSTOMFORM.selected, file->next);
    EXPECT_EQ(Children(CUSTOMFORM.selected), 1);
    Choose(28, 1);
    EXPECT_EQ(CUSTOMFORM.selected->kind, kMenuRight);
}

TEST_F(CustomizeFormTest, UnsavedChangesHoldThePageAndTheForm) {
    Open();
    Item(21);
    ASSERT_TRUE(CUSTOMFORM.modified);
    EXPECT_EQ(UIT_panel_FindItem(CUSTOMFORM.frame.get(), cfkey::close)->disabled, 1);
    EXPECT_EQ(UIT_panel_FindItem(CUSTOMFORM.frame.get(), cfkey::write)->disabled, 0);
    Frame(2);
    EXPECT_EQ(CUSTOMFORM.current, 1) << "page 1 stays shown";
    // The press is aimed at the toggle of page 2, so the refusal also has to leave the toggles
    // showing page 1.
    EXPECT_EQ(UIT_panel_GetItemState(CUSTOMFORM.frame.get(), 1), 1);
    EXPECT_EQ(UIT_panel_GetItemState(CUSTOMFORM.frame.get(), 2), 0);
    // Called directly rather than through the greyed close item, since the refusal has to come
    // from the form itself.
    UIT_form_CloseCustomize(0);
    EXPECT_GE(CUSTOMFORM.formId, 0) << "closing is refused";
    EXPECT_NE(CUSTOMFORM.shown.find("not written"), std::string::npos);
    // Taken after the edit, yet still the shipped text, because item 21 changes only the tree in
    // memory.
    const std::string before = Slurp(MenuFile());
    Frame(cfkey::drop);
    EXPECT_FALSE(CUSTOMFORM.modified);
    EXPECT_EQ(Slurp(MenuFile()), before) << "dropping writes nothing";
    Frame(2);
    EXPECT_EQ(CUSTOMFORM.current, 2);
    Frame(cfkey::close);
    EXPECT_EQ(CUSTOMFORM.formId, -1);
}

TEST_F(CustomizeFormTest, AnEntryAddedShowsInTheNextMenuBar) {
    Open();
    Item(25);
    Item(21);
    Type(6, "&Units");
    Type(8, "104");
    Frame(cfkey::write);
    EXPECT_FALSE(CUSTOMFORM.modified);
    EXPECT_NE(CUSTOMFORM.shown.find("Written"), std::string::npos);
    Frame(cfkey::close);
    ASSERT_EQ(CUSTOMFORM.formId, -1);
    // The next session reads the file the menu bar reads.
    const std::unique_ptr<MenuTable> bar = UIT_desc_ReadMenuFile(kvdtrdv_platform_path("sys", kMenuFileName));
    ASSERT_TRUE(bar);
    const Menu& file = *bar->menus[0];
    ASSERT_GE(file.entries.size(), 2u);
    // The new entry went in after the first one, so it stands at index 1.
    EXPECT_EQ(file.entries[1]->label, "&Units");
    EXPECT_EQ(file.entries[1]->value, 104);
    EXPECT_EQ(file.entries[1]->flags, 6) << "offered as its neighbour is";
}

TEST_F(CustomizeFormTest, ADamagedOrUnwritableFileKeepsTheChanges) {
    const std::string damaged = root_.file("damaged.mnu");
    // The text lacks the MENU_BAR and END_MENUS lines that WriteMenu puts around a body, so the
    // read fails.
    std::ofstream(damaged) << "GROUP \"no table\";\n";
    Open(damaged);
    // pages is indexed by page number, while paths counts from 0: page 1 uses paths[0].
    EXPECT_TRUE(CUSTOMFORM.pages[1].readFailed);
    EXPECT_NE(CUSTOMFORM.shown.find(damaged), std::string::npos) << CUSTOMFORM.shown;
    // The same pointer is used again after the reread below, so reading another file must update
    // this panel and not replace it.
    Panel* page = UIT_form_CustomizePagePanel();
    EXPECT_EQ(UIT_panel_FindItem(page, 21)->disabled, 1);
    EXPECT_EQ(UIT_panel_FindItem(page, 1)->disabled, 0);
    EXPECT_EQ(UIT_panel_FindItem(page, 2)->disabled, 0);
    // A write here would put an empty tree over a file whose contents were never taken in.
    EXPECT_EQ(UIT_form_CustomizeWrite(), -1) << "nothing read, nothing written";
    EXPECT_EQ(Slurp(damaged), "GROUP \"no table\";\n");
    // Another path and Read again.
    Type(1, MenuFile());
    Frame(cfkey::reread);
    EXPECT_FALSE(CUSTOMFORM.pages[1].readFailed);
    EXPECT_EQ(UIT_panel_FindItem(page, 21)->disabled, 0);
    // A file that cannot be written: the changes stay unsaved.
    Item(21);
    // Set directly and not typed, so the tree and its unsaved change stay as they are. The write
    // must then fail because the directory does not exist.
    CUSTOMFORM.paths[0] = root_.file("no/such/dir/kvmenu.mnu");
    EXPECT_EQ(UIT_form_CustomizeWrite(), -1);
    EXPECT_TRUE(CUSTOMFORM.modified);
    EXPECT_NE(CUSTOMFORM.shown.find("could not be written"), std::string::npos);
    // A chosen name over 255 characters is refused, never cut.
    const std::string kept = CUSTOMFORM.paths[0];
    EXPECT_EQ(UIT_form_TakeChosenText(1, "/" + std::string(300, 'n')), -1);
    EXPECT_EQ(CUSTOMFORM.paths[0], kept);
    // 256 characters is one more than the longest name accepted, and typing goes through the same
    // limit as choosing.
    Type(1, std::string(256, 'x'));
    EXPECT_EQ(CUSTOMFORM.paths[0], kept);
}

TEST_F(CustomizeFormTest, TheCommandListGivesAnInternalEntryItsCommand) {
    static const DescCommandName names[] = {{"LINES", 2401}, {"CIRCLES", 2402}, {nullptr, 0}};
    // The count of 3 includes the closing row without a name; the list stops at that row and shows
    // two lines.
    UIT_desc_SetCommandNames(names, 3);
    Open();
    Item(25);  // the first entry of File, an internal command
    ASSERT_EQ(CUSTOMFORM.selected->kind, kEntryInternal);
    Item(5);
    ASSERT_GE(CUSTOMFORM.listForm, 0) << "the command list opens";
    PanelItem* list = UIT_panel_FindItem(CUSTOMFORM.listPanel.get(), 1);
    ASSERT_NE(list, nullptr);
    const ChoiceList& rows = std::get<ChoiceList>(list->ext);
    ASSERT_EQ(rows.count, 2) << "one line per named command, up to the first without a name";
    // rfind with position 0 tests only the start of the text, so the line has to begin with the
    // name.
    EXPECT_EQ(rows.first->text.value().rfind("LINES", 0), 0u);
    EXPECT_NE(rows.first->text.value().find("2401"), std::string::npos);
    UIT_panel_ListPick(1, nullptr, rows.listWindow);
    RawEvent wake;
    wake.kind = RAW_SPECIAL5;
    Offer(wake);
    EXPECT_EQ(CUSTOMFORM.listForm, -1) << "choosing a line closes the list";
    // The entry stores the command's name, not its number 2402.
    EXPECT_EQ(CUSTOMFORM.selected->command, "CIRCLES");
    EXPECT_EQ(Shown(4), "CIRCLES");
    EXPECT_TRUE(CUSTOMFORM.modified);
    UIT_desc_SetCommandNames(nullptr, 0);
}

TEST_F(CustomizeFormTest, GridResizeKeepsCellsInPlace) {
    SettingsTable t;
    t.columns = 2;
    t.rows = 3;
    t.itemCount = 6;
    t.items.resize(6);
    for (int i = 0; i < 6; ++i) t.items[i].label = "c" + std::to_string(i);
    // Cells are stored column by column, at index column * rows + row. Going from 2 to 3 columns
    // with 3 rows therefore leaves c0 to c5 at their indexes and adds the new column as 6 to 8.
    ASSERT_EQ(UIT_form_ResizePanelGrid(t, 3, 3), 0);
    ASSERT_EQ(t.items.size(), 9u);
    EXPECT_EQ(t.itemCount, 9);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.items[i].label, "c" + std::to_string(i));
    for (int i = 6; i < 9; ++i) {
        EXPECT_EQ(t.items[i].kind, kEntrySeparator) << i;
        EXPECT_LE(t.items[i].label.size(), 1u);
        EXPECT_LE(t.items[i].command.size(), 1u);
    }
    // Dropping the third row moves indexes: c2, c5 and old cell 8 go, the columns become c0 c1, c3
    // c4 and two separators, so c3 moves from index 3 to 2.
    ASSERT_EQ(UIT_form_ResizePanelGrid(t, 3, 2), 0);
    ASSERT_EQ(t.items.size(), 6u);
    const char* kept[] = {"c0", "c1", "c3", "c4", "", ""};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.items[i].label, kept[i]) << i;
    EXPECT_EQ(t.items[4].kind, kEntrySeparator) << "old index 6, a separator added before";
    EXPECT_EQ(t.rows, 2);
    // Zero and 65 are refused in either direction, and the refusal must leave the table unchanged.
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{0, 2}, {2, 0}, {65, 1}, {1, 65}})
        EXPECT_EQ(UIT_form_ResizePanelGrid(t, c, r), -1) << c << "x" << r;
    EXPECT_EQ(t.items.size(), 6u);
}

TEST_F(CustomizeFormTest, ATableEditedWrittenAndReadBack) {
    Open();
    Frame(2);
    ASSERT_EQ(CUSTOMFORM.current, 2);
    char shipped[kvdtrdv_path_size];
    EXPECT_EQ(CUSTOMFORM.paths[1], kvdtrdv_message_path(shipped, kCustomizeTableFiles[0])) << "in the message directory";
    ASSERT_TRUE(CUSTOMFORM.tables[0]);
    EXPECT_EQ(Shown(16), "Drawing");
    // Item 14 holds the columns and item 13 the rows, so the shipped first table is 2 by 3.
    EXPECT_EQ(Shown(14), "2");
    EXPECT_EQ(Shown(13), "3");
    ASSERT_TRUE(CUSTOMFORM.previews[0]);
    // A cell item without a cell chosen says so.
    Type(6, "x");
    EXPECT_FALSE(CUSTOMFORM.modified);
    // The preview's second button chooses cell 1.
    Press(CUSTOMFORM.previews[0].get(), 101);
    // The button's key is 100 plus the cell index; cell 1 is the second row of the first column.
    ASSERT_EQ(CUSTOMFORM.selectedCell[0], 1);
    EXPECT_EQ(Shown(6), "Settings");
    EXPECT_EQ(Shown(4), "104");
    Type(6, "Units");
    // Row 3 stores code 2, the same mapping as on the menu page. With that type, item 4 below
    // takes a file name where it held the number 104.
    Choose(3, 3);
    EXPECT_EQ(CUSTOMFORM.tables[0]->items[1].kind, 2);
    Type(4, "units.mac");
    Type(14, "3");
    // The index of a cell can mean another place once the grid has changed, so the choice is not
    // carried over.
    EXPECT_EQ(CUSTOMFORM.selectedCell[0], -1) << "a resize clears the chosen cell";
    ASSERT_TRUE(CUSTOMFORM.modified);
    Frame(cfkey::write);
    EXPECT_FALSE(CUSTOMFORM.modified);
    const std::unique_ptr<SettingsTable> back = UIT_desc_ReadSettingsPanel(TableFile(0).c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->columns, 3);
    EXPECT_EQ(back->rows, 3);
    ASSERT_EQ(back->items.size(), 9u);
    EXPECT_EQ(back->items[1].label, "Units");
    EXPECT_EQ(back->items[1].kind, 2);
    EXPECT_EQ(back->items[1].command, "units.mac");
    EXPECT_EQ(back->items[0].label, "Drawing files");
    // The added column holds cells 6 to 8. Cells 0 and 1 keep their indexes because the number of
    // rows is unchanged.
    EXPECT_EQ(back->items[7].kind, kEntrySeparator);
    // Page 3 reads the second table and turns its preview.
    Frame(3);
    ASSERT_EQ(CUSTOMFORM.current, 3);
    ASSERT_TRUE(CUSTOMFORM.tables[1]);
    EXPECT_EQ(CUSTOMFORM.tables[1]->columns, 4);
    Item(40);
    EXPECT_TRUE(CUSTOMFORM.turned);
    EXPECT_EQ(CUSTOMFORM.tables[1]->columns, 4) << "turned only while the preview is built";
    EXPECT_TRUE(CUSTOMFORM.previews[1]);
    EXPECT_FALSE(CUSTOMFORM.modified) << "a preview option is no change of the file";
}

TEST_F(CustomizeFormTest, TheDefaultsFormOpensItAndIsHiddenMeanwhile) {
    RunMode = 1;
    // Replaces the form's exit hook with one that does nothing, so a call through it leaves the
    // test process running.
    DEFAULTSFORM.exit = [](int) {};
    UIT_form_OpenDefaults();
    ASSERT_GE(DEFAULTSFORM.formId, 0);
    RawEvent raw;
    UIT_form_DefaultsSelectPage(2);
    ASSERT_TRUE(PressPanelItem(*UIT_form_PagePanel(), 127, raw));
    std::int16_t word = 0;
    // Sent to the defaults form directly, because Offer speaks only to the customisation form.
    UIT_form_DefaultsEvent(&raw, &word);
    ASSERT_GE(CUSTOMFORM.formId, 0);
    EXPECT_EQ(CUSTOMFORM.parentId, DEFAULTSFORM.formId);
    InterfaceObject* parent = nullptr;
    ASSERT_EQ(UIT_obj_Find(DEFAULTSFORM.formId, parent), 0);
    EXPECT_EQ(parent->visible, 0);
    // The defaults form takes no event meanwhile, not even its quit key.
    RawEvent quit = KeyEvent("escape");
    // -1 is the answer for an event not taken; the form also has to be still open afterwards.
    EXPECT_EQ(UIT_form_DefaultsEvent(&quit, &word), -1);
    EXPECT_GE(DEFAULTSFORM.formId, 0);
    Frame(cfkey::close);
    EXPECT_EQ(CUSTOMFORM.formId, -1);
    ASSERT_EQ(UIT_obj_Find(DEFAULTSFORM.formId, parent), 0);
    EXPECT_EQ(parent->visible, 1);
    RunMode = 0;
    UIT_form_ResetDefaults();
}

// The frame's page toggles as the picture shows them: every indicator spans
// its item's box whether on or off, and exactly the shown page's looks marked.
void ExpectOnlyShownPageMarked(const Panel& frame, std::initializer_list<std::int32_t> keys, std::int32_t shown) {
    // The shown page's look is taken first, because every other toggle in the loop is compared
    // with it.
    const ToggleLook marked = LookOfToggle(frame, shown);
    ASSERT_TRUE(marked.drawn);
    std::vector<std::int32_t> unmarked;
    for (std::int32_t k : keys) {
        SCOPED_TRACE(k);
        const ToggleLook look = LookOfToggle(frame, k);
        ASSERT_TRUE(look.drawn);
        // The lookup wants a non-const panel; the item found is only read.
        const PanelItem* item = UIT_panel_FindItem(const_cast<Panel*>(&frame), k);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(look.box[i], item->rect[i], 1e-5f) << "the indicator keeps its size";
        EXPECT_EQ(item->state, k == shown ? 1 : 0);
        if (k == shown) continue;
        EXPECT_NE(look.pens, marked.pens) << "an unmarked toggle looks unlike the shown page's";
        // The first unmarked toggle becomes the pattern for the rest, so its own comparison below
        // holds trivially and the later ones carry the check.
        if (unmarked.empty()) unmarked = look.pens;
        EXPECT_EQ(look.pens, unmarked) << "every other page's toggle looks alike";
    }
}

TEST_F(CustomizeFormTest, OnlyTheShownPagesToggleLooksMarked) {
    Open();
    ExpectOnlyShownPageMarked(*CUSTOMFORM.frame, {1, 2, 3}, 1);
    // Starting from page 1, this goes 1 to 2, 2 to 3, 3 to 1 and 1 to 3, covering moves in both
    // directions. It ends on page 3, where the refused change below begins.
    for (std::int32_t page : {2, 3, 1, 3}) {
        SCOPED_TRACE(page);
        Frame(page);
        ASSERT_EQ(CUSTOMFORM.current, page);
        ExpectOnlyShownPageMarked(*CUSTOMFORM.frame, {1, 2, 3}, page);
    }
    // A page change refused for unsaved changes keeps the shown page's mark.
    Type(16, "Changed");
    ASSERT_TRUE(CUSTOMFORM.modified);
    Frame(1);
    ASSERT_EQ(CUSTOMFORM.current, 3);
    ExpectOnlyShownPageMarked(*CUSTOMFORM.frame, {1, 2, 3}, 3);
}

TEST_F(CustomizeFormTest, ThePreviewsDrawTheCellLabelsReadably) {
    // With the shipped style file and with none: a cell's label is drawn as
    // text in the preview, in the page's text pen, never in its background.
    fs::copy_file(KV_SOURCE_DIR "/data/sysWIN/kvstyle.sty", root_.path() / "sysWIN" / "kvstyle.sty");
    for (const bool styles : {true, false}) {
        SCOPED_TRACE(styles ? "shipped style file" : "no style file");
        // Styles are global and SetUp does not clear them. They are emptied, and in the first
        // round loaded, before the form opens, so that its panels are built with the styles under
        // test.
        UIT_style_FreeAll();
        if (styles) {
            ASSERT_EQ(UIT_desc_ReadStyles("standard"), 0);
            PanelStyle preview;
            ASSERT_EQ(UIT_style_Find("PREVIEW", preview), 0) << "the shipped file has the preview style";
        }
        Open();
        // The cast holds because the tests draw into the headless layer, which records primitives
        // that can be looked up.
        const auto& layer = static_cast<const HeadlessLayer&>(GW_layer_Get());
        for (std::int32_t page : {2, 3}) {
            SCOPED_TRACE(page);
            Frame(page);
            const Panel* preview = CUSTOMFORM.previews[page - 2].get();
            ASSERT_NE(preview, nullptr);
            const StyleBody& pageStyle = UIT_form_CustomizePagePanel()->style;
            int labels = 0;
            for (const auto& item : preview->items) {
                if (item->kind != ITEM_BUTTON || item->labelString.empty()) continue;
                SCOPED_TRACE(item->labelString);
                const HeadlessLayer::Segment* seg = layer.FindSegment(item->label);
                ASSERT_NE(seg, nullptr) << "the label is drawn";
                ASSERT_EQ(seg->primitives.size(), 1u);
                const HeadlessLayer::Primitive& text = seg->primitives[0];
                EXPECT_EQ(text.kind, HeadlessLayer::PrimitiveKind::text);
                EXPECT_EQ(text.text, item->labelString);
                // Asks the layer which pen the text ends up shown in, rather than reading a pen
                // from the style, so the check covers what is really drawn.
                const std::int32_t pen = layer.ShownPen(item->label, text);
                EXPECT_NE(pen, pageStyle.colours[0]) << "not in the page's background";
                EXPECT_EQ(pen, pageStyle.colours[1]) << "in the page's text pen";
                ++labels;
            }
            // The count keeps the loop from passing without having checked anything: five of the
            // first table's six cells have a label, and four cells of the second.
            EXPECT_EQ(labels, page == 2 ? 5 : 4) << "every labelled cell of the shipped tables";
        }
        // Closing lets the next round build the form anew under the other styles.
        Frame(cfkey::close);
        ASSERT_EQ(CUSTOMFORM.formId, -1);
    }
    // TearDown does not free the styles itself, so they are emptied here before another test runs.
    UIT_style_FreeAll();
}

}  // namespace

