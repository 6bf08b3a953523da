// session/formcust.cpp — the menu and panel customisation sub-form and the
// three files it edits.
#include "session/formcust.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <variant>

#include "common/event.h"
#include "defaults/install.h"
#include "platform/gwl.h"
#include "session/form.h"
#include "session/help.h"
#include "session/input.h"
#include "toolkit/desc.h"
#include "toolkit/fsel.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

// All state of the sub-form sits in this one object: the form and window ids, the three file
// paths, the menu tree, the two tables and the flag for unwritten changes. An id of -1 means "not
// open", and the functions below test for that before they touch a panel.
CustomizeFormState CUSTOMFORM;

namespace {

// A short alias for the same object. UIT_form_ResetCustomize assigns a fresh value into the object
// instead of replacing it, so this reference stays valid.
CustomizeFormState& C = CUSTOMFORM;

// Texts of the sub-form.
constexpr const char* kDefaultHint = "Point at an item to see what it does";
// Shown in two places where unwritten changes block the way: on a change of page and on closing
// the form.
constexpr const char* kUnsaved = "There are changes that are not written: Write them, or Drop them";
// The texts with %s are printf formats for MessagePath, which supplies exactly one string
// argument.
constexpr const char* kReadFailed = "%s could not be read: choose another file and Read again";
constexpr const char* kWriteFailed = "%s could not be written: the changes are kept";
constexpr const char* kWritten = "Written to %s";
constexpr const char* kPathTooLong = "The name is too long: at most 255 characters";
constexpr const char* kNotANumber = "Type a whole number";
constexpr const char* kBadCount = "A grid count runs from 1 to 64";
constexpr const char* kNoCell = "Choose a cell in the preview first";
constexpr const char* kNewEntryLabel = "New entry";
constexpr const char* kNewMenuLabel = "New menu";
// The command an entry or cell gets when its type is changed, since the command of the old type no
// longer applies.
constexpr const char* kShortCommand = "-";
constexpr const char* kMenuCommandShown = "(a menu of the bar)";
// Stands on the page for an empty text. Shown puts it in and Typed takes it out again, so it does
// not reach the table.
constexpr const char* kAbsent = "(none)";
constexpr const char* kSeparatorLabel = "-";
constexpr const char* kSeparatorCommand = "";
constexpr const char* kPreviewStyle = "PREVIEW";
// Must stay in lower case: UIT_form_TakeChosenText lowers the end of the chosen name before it
// compares.
constexpr const char* kPictureExtension = ".bmp";
// Compared with half the width and half the height of the preview, so the smallest full extent is
// 0.1.
constexpr float kPreviewMinimum = 0.05f;

// One page of the form: its title, the function that fills it when it is selected, and the
// function that handles an item of it. A null title ends the count of pages in
// UIT_form_OpenCustomize.
struct PageInfo {
    const char* title;
    void (*fill)();
    void (*item)(std::int32_t key);
};

// --- item access ------------------------------------------------------------------------

Panel* Page() { return C.current > 0 ? C.pages[C.current].panel.get() : nullptr; }

std::string Text(std::int32_t key) {
    std::string t;
    UIT_panel_GetItemValue(Page(), key, t);
    return t;
}
void SetText(std::int32_t key, const std::string& t) { UIT_panel_SetItemText(Page(), key, t.c_str()); }
void SetNumber(std::int32_t key, long long v) { SetText(key, std::to_string(v)); }
// The position chosen in a choice item. Callers that use it as an index into a table check for a
// negative result first.
std::int32_t Choice(std::int32_t key) { return UIT_panel_GetChoice(Page(), key, nullptr, 0, nullptr); }
void SetChoice(std::int32_t key, std::int32_t index) { UIT_panel_SelectChoice(Page(), key, index); }

// The text is copied into C.shown first, so the panel is handed a string that outlives the
// caller's buffer, such as the local one in MessagePath. A null text clears the line.
void Message(const char* text) {
    C.shown = text ? text : "";
    UIT_panel_SetItemText(C.frame.get(), cfkey::message, C.shown.c_str());
}
void MessagePath(const char* format, const std::string& path) {
    // snprintf cuts a longer message off at 399 characters. Paths that are typed or chosen are
    // held to kCustomizePathChars before they are stored.
    char m[400];
    std::snprintf(m, sizeof m, format, path.c_str());
    Message(m);
}

// A whole number typed into an item; false (with a message) for another text.
bool ReadWhole(std::int32_t key, std::int32_t& out) {
    const std::string t = Text(key);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value has to be
    // removed before the call.
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    // The whole text must be used up: "12 " gives 12, while "12a" stops at the "a" and is refused.
    // The empty text needs its own test, because strtol returns 0 for it with end already at the
    // terminator. The range test matters where long is wider than 32 bits.
    if (t.empty() || errno != 0 || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        Message(kNotANumber);
        // The edit goes back to the refused item, and out keeps its old value, so the caller has
        // only to return.
        UIT_panel_EditItem(Page(), key);
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

// Entry types by position of the type choice: internal command, library
// command, external program, command recording, separator; position 5 shows
// any other type (a submenu).
constexpr std::int32_t kTypeOfPosition[6] = {0, 1, 3, 2, 5, 4};
// The inverse of kTypeOfPosition. Types 2 and 3 trade places: type 2 is at position 3, and
// kTypeOfPosition[3] is 2 again. Every type without a position of its own falls to 5.
std::int32_t PositionOfType(std::int32_t type) {
    switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    case 5: return 4;
    default: return 5;
    }
}

void SetVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

// A window of its own under parent over a rectangle: its id, or -1.
std::int32_t MakeWindow(std::int32_t parent, const float rect[4]) {
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return -1;
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, rect[0], rect[1], rect[2], rect[3]);
    if (UIT_obj_Create(id, parent, 0, 1, &a, 0) != 0) return -1;
    UIT_obj_Redraw(id);
    return id;
}

// Write and Drop are open only with unwritten changes, Read again and Close only without them. It
// has to run after each change of C.modified, or the frame offers the wrong pair.
void EnableFrame() {
    UIT_panel_EnableItem(C.frame.get(), cfkey::write, C.modified ? 1 : 0);
    UIT_panel_EnableItem(C.frame.get(), cfkey::drop, C.modified ? 1 : 0);
    UIT_panel_EnableItem(C.frame.get(), cfkey::reread, C.modified ? 0 : 1);
    UIT_panel_EnableItem(C.frame.get(), cfkey::close, C.modified ? 0 : 1);
}

// Greys (or enables) every item of the page but its file path and chooser.
void EnablePage(bool on) {
    // Keys 1 and 2 are left alone, so that after a failed read the user can still name or choose
    // another file.
    Panel* p = Page();
    if (!p) return;
    for (const auto& item : p->items)
        if (item->key > 2) UIT_panel_EnableItem(p, item->key, on ? 1 : 0);
}

// --- file chooser and command list ---------------------------------------------------------

enum class Browse { menuFile, tableFile, command, picture };

// Declared ahead because the file chooser and the command list both deliver their result through
// it, while the function it forwards to is defined further down.
void TakeChoice(std::int32_t key, const std::string& text);

// Lets the user choose a file and hands the name to TakeChoice. The text of item key gives the
// start directory, except for pictures, and purpose with type selects the name patterns. If the
// chooser returns anything but 0, the page stays as it was.
void BrowseFile(std::int32_t key, Browse purpose, std::int32_t type) {
    static const char* const menuNames[] = {"Menu files", "All files"};
    static const char* const menuPatterns[] = {"*.mnu", "*.*"};
    static const char* const tableNames[] = {"Table files", "All files"};
    static const char* const tablePatterns[] = {"*.tab", "*.*"};
    static const char* const libraryNames[] = {"Function libraries", "All files"};
    static const char* const libraryPatterns[] = {"*.so", "*.*"};
    static const char* const recordingNames[] = {"Command recordings", "All files"};
    static const char* const recordingPatterns[] = {"*.mac", "*.*"};
    static const char* const programNames[] = {"All files"};
    static const char* const programPatterns[] = {"*.*"};
    static const char* const pictureNames[] = {"Pictures"};
    static const char* const picturePatterns[] = {"*.bmp"};
    const char* const* names = menuNames;
    const char* const* patterns = menuPatterns;
    std::int32_t count = 2;
    std::string start = Text(key);
    switch (purpose) {
    case Browse::menuFile: break;
    case Browse::tableFile: names = tableNames; patterns = tablePatterns; break;
    case Browse::command:
        if (type == 1) {
            names = libraryNames;
            patterns = libraryPatterns;
        } else if (type == 2) {
            names = recordingNames;
            patterns = recordingPatterns;
        } else {
            names = programNames;
            patterns = programPatterns;
            count = 1;
        }
        break;
    case Browse::picture: {
        names = pictureNames;
        patterns = picturePatterns;
        count = 1;
        // The picture item holds a bare name without a directory, so the start comes from the
        // message path of a dummy name, whose last part the cut below removes.
        char dir[kvdtrdv_path_size] = {};
        start = kvdtrdv_message_path(dir, "x") ? dir : "";
        break;
    }
    }
    // The start directory: the text up to its last separator.
    const std::size_t cut = start.find_last_of("/\\");
    // "/a/b/main.mnu" starts in "/a/b". A text without a separator leaves the start empty, and the
    // chooser then gets a null directory.
    start = cut == std::string::npos ? std::string() : start.substr(0, cut);
    // The next event in UIT_form_CustomizeEvent puts the edit back on this item and clears the
    // mark.
    C.reEdit = key;
    FileListing listing;
    std::string chosen;
    if (UIT_fsel_ChooseFile(start.empty() ? nullptr : start.c_str(), names, patterns, patterns[0], count, nullptr,
                            &listing, &chosen) == 0)
        TakeChoice(purpose == Browse::picture ? 9 : (purpose == Browse::command ? 4 : 1), chosen);
}

std::int32_t ListEvent(RawEvent* raw, std::int16_t* result);

// Does nothing when the list is not open, so it may be called from every closing path. The handler
// goes first, so that no event reaches ListEvent while its panel and form are taken down.
void CloseCommandList() {
    if (C.listForm < 0) return;
    SES_input_RemoveHandler(ListEvent);
    UIT_panel_Show(C.listPanel.get(), 0);
    UIT_panel_Free(C.listPanel);
    UIT_obj_Destroy(C.listForm);
    C.listForm = -1;
}

std::int32_t ListClose(std::int32_t) {
    CloseCommandList();
    return 0;
}

// Draws the list form and builds its panel on the first call that finds the id stored in
// C.listForm. Later calls redraw only the frame, because adding the rows again would double them.
std::int32_t ListInit(InterfaceObject* record) {
    if (C.listForm < 0 || record == nullptr) return 0;
    UIT_obj_DrawFrame(record);
    if (C.listPanel) return 0;
    UIT_desc_CreatePanel(kCommandListFile, C.listPanel, 0, GW_WINDOW_BASE + C.listForm, C.listForm);
    if (!C.listPanel) return 0;
    // One line per named command: its name and its code.
    const DescCommandName* rows = nullptr;
    const std::int32_t n = UIT_desc_CommandNames(rows);
    // The choice index is the row number in the command table. ListEvent looks the name up by that
    // same index, so rows must not be skipped or sorted here.
    for (std::int32_t i = 0; i < n && rows && rows[i].name; ++i) {
        char line[96];
        // The name is padded to 24 characters and the code set right in 5, which lines the codes
        // up in a column as long as the names fit.
        std::snprintf(line, sizeof line, "%-24s %5d", rows[i].name, static_cast<int>(rows[i].code));
        UIT_panel_AddChoice(C.listPanel.get(), 1, 0, i, line);
    }
    UIT_panel_Show(C.listPanel.get(), 1);
    return 0;
}

void OpenCommandList() {
    // A single list at a time: a second request while it is open is ignored.
    if (C.listForm >= 0) return;
    C.listForm = UIT_desc_CreateForm(kCommandListFile, OBJ_DRAWING_AREA, ListInit, ListClose, ListEvent);
    if (C.listForm >= 0) UIT_obj_Redraw(C.listForm);
}

// Returns 0 for an event the list has used and -1 for one it has not. UIT_form_CustomizeEvent asks
// here first and passes on only what comes back as -1.
std::int32_t ListEvent(RawEvent* raw, std::int16_t* result) {
    if (raw == nullptr || C.listForm < 0 || !C.listPanel) return -1;
    if (result) *result = 0;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, C.listPanel.get(), item);
    if (r < 0) return -1;
    if (r == 1 && item && item->key == 1) {
        std::int32_t index = -1;
        UIT_panel_GetChoice(C.listPanel.get(), 1, nullptr, 0, &index);
        const DescCommandName* rows = nullptr;
        const std::int32_t n = UIT_desc_CommandNames(rows);
        if (rows && index >= 0 && index < n && rows[index].name) {
            // The name is copied before the list is closed, and the list is gone before the
            // command item (key 4) and the preview are updated.
            const std::string name = rows[index].name;
            CloseCommandList();
            TakeChoice(4, name);
        }
    } else if (r == 1 && item && item->key == 2) {
        CloseCommandList();
    }
    return 0;
}

// --- page 1: the menus -------------------------------------------------------------------

MenuNode* NewNode() {
    // C.nodes owns every node, while the links of the tree are plain pointers. The vector holds
    // pointers to separate objects, so its growth does not move a node. A new node is outside the
    // tree until Link is called.
    try {
        C.nodes.push_back(std::make_unique<MenuNode>());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return C.nodes.back().get();
}

// Null for an empty chain, which Link reads as "put it at the head".
MenuNode* LastOf(MenuNode* first) {
    while (first && first->next) first = first->next;
    return first;
}

// Works on n, its following siblings and all nodes below them. The parent's path must be right
// beforehand: when "File" becomes "Edit", the caller sets that path first and then calls this for
// the first child, giving "Edit/Open".
void RebuildPaths(MenuNode* n) {
    for (; n; n = n->next) {
        n->path = n->parent ? n->parent->path + "/" + n->label : n->label;
        RebuildPaths(n->firstChild);
    }
}

// Puts n behind after, or at the head of the level when after is null. The label must be set
// before the call, because the path is formed from it here; the depth is left to the caller.
void Link(MenuNode* n, MenuNode* parent, MenuNode* after) {
    n->parent = parent;
    // A reference to the head pointer itself, so the same code serves the children of a node and
    // the top level in C.tree.
    MenuNode*& head = parent ? parent->firstChild : C.tree;
    if (!after) {
        n->next = head;
        n->previous = nullptr;
        if (head) head->previous = n;
        head = n;
    } else {
        n->previous = after;
        n->next = after->next;
        if (after->next) after->next->previous = n;
        after->next = n;
    }
    n->path = parent ? parent->path + "/" + n->label : n->label;
}

// Takes n out of its level only. Its children stay attached, its parent pointer is kept, and
// C.nodes still owns it; DeleteNode does the rest.
void Unlink(MenuNode* n) {
    MenuNode*& head = n->parent ? n->parent->firstChild : C.tree;
    if (n->previous) n->previous->next = n->next;
    else head = n->next;
    if (n->next) n->next->previous = n->previous;
    n->previous = n->next = nullptr;
}

void Collect(const MenuNode* n, std::set<const MenuNode*>& out) {
    out.insert(n);
    for (const MenuNode* c = n->firstChild; c; c = c->next) Collect(c, out);
}

// Builds the entries of menu index below parent; a submenu is followed only
// when it is not on the path already and the depth allows it.
void BuildEntries(MenuNode* parent, std::size_t index, std::int32_t depth, std::vector<char>& onPath) {
    const auto& menus = C.menu->menus;
    // Marks the menu as open on the way down from the bar; the mark is taken off at the end. So a
    // menu may appear under two separate entries, but not inside itself: if menu 2 leads to 3 and
    // 3 back to 2, the inner entry for 2 stays without children.
    onPath[index] = 1;
    MenuNode* last = nullptr;
    for (const auto& e : menus[index]->entries) {
        if (!e) continue;
        MenuNode* n = NewNode();
        if (!n) continue;
        n->label = e->label;
        n->command = e->command;
        n->second = e->second;
        n->kind = e->kind;
        n->number = e->value;
        n->flags = e->flags;
        n->depth = depth;
        Link(n, parent, last);
        last = n;
        // At the depth limit the entry keeps its submenu kind but its menu is not opened.
        if (e->kind != kEntrySubmenu || depth >= kCustomizeMenuDepth) continue;
        // The entry names its submenu by number. The first popup menu with that value is the one
        // meant, and the search ends there even if it is already on the path.
        for (std::size_t k = 0; k < menus.size(); ++k)
            if (menus[k] && menus[k]->kind == kMenuPopup && menus[k]->value == e->value) {
                if (!onPath[k]) BuildEntries(n, k, depth + 1, onPath);
                break;
            }
    }
    onPath[index] = 0;
}

// Lists the level of the selected node in item 27. The order is that of the chain, and MenusItem
// counts along the chain to turn a choice back into a node.
void FillSiblings() {
    UIT_panel_RemoveChoice(Page(), 27, 1, 0);
    if (!C.selected) return;
    std::int32_t i = 0, at = 0;
    for (MenuNode* s = C.selected->parent ? C.selected->parent->firstChild : C.tree; s; s = s->next, ++i) {
        UIT_panel_AddChoice(Page(), 27, 0, i, s->label.c_str());
        if (s == C.selected) at = i;
    }
    UIT_panel_SelectChoice(Page(), 27, at);
}

void ShowNode() {
    MenuNode* n = C.selected;
    if (!n) {
        for (std::int32_t k : {6, 4, 26, 8}) SetText(k, "");
        FillSiblings();
        return;
    }
    SetText(6, n->label);
    SetText(4, n->command);
    SetText(26, n->path);
    SetNumber(8, n->number);
    SetChoice(3, PositionOfType(n->kind));
    // Position 0 is a submenu, 1 a menu at the right, 2 anything else.
    SetChoice(28, n->kind == kEntrySubmenu ? 0 : n->kind == kMenuRight ? 1 : 2);
    FillSiblings();
    // A menu of the bar has no type or command to edit, but it has the placement choice of item
    // 28; for an entry it is the other way round.
    const bool top = n->parent == nullptr;
    UIT_panel_EnableItem(Page(), 3, top ? 0 : 1);
    UIT_panel_EnableItem(Page(), 4, top ? 0 : 1);
    UIT_panel_EnableItem(Page(), 28, top ? 1 : 0);
    // Comes last because it overrides the type and command set above. The placeholder text cannot
    // end up in the node, since MenusItem ignores item 4 for a node without a parent.
    if (top) {
        SetChoice(3, 5);
        SetText(4, kMenuCommandShown);
    }
}

// Replaces table and tree by the contents of the file. The old table is gone before the read, so
// after a failure the page holds no menus, is greyed, and is marked readFailed, which keeps
// UIT_form_CustomizeWrite from writing the empty tree.
void ReadMenus() {
    UIT_desc_FreeMenuTable(&C.menu);
    C.menu = UIT_desc_ReadMenuFile(C.paths[0].c_str());
    C.pages[1].readFailed = !C.menu;
    if (!C.menu) {
        UIT_menu_FreeTree();
        EnablePage(false);
        MessagePath(kReadFailed, C.paths[0]);
        return;
    }
    UIT_menu_TableToTree();
    // Has to follow UIT_menu_TableToTree, which clears the selection together with the old nodes.
    C.selected = C.tree;
    EnablePage(true);
    ShowNode();
}

void FillMenus() {
    // Only an empty path gets a default: the menu file in the interface directory if it exists
    // there, otherwise the one in the "sys" platform directory. A path the user has set is kept.
    if (C.paths[0].empty()) {
        std::string dir, path;
        if (GW_query_InterfaceDirectory(dir) == GW_OK && !dir.empty()) {
            std::error_code ec;
            path = dir + "/" + kMenuFileName;
            // The form with an error code does not throw; a directory that cannot be examined
            // counts as one without the file.
            if (!std::filesystem::exists(path, ec)) path.clear();
        }
        if (path.empty())
            if (const char* p = kvdtrdv_platform_path("sys", kMenuFileName)) path = p;
        C.paths[0] = path;
    }
    // The file is read on the first visit only, so coming back to the page keeps the tree. The
    // flag is cleared when the form closes.
    if (!C.pages[1].filled) {
        C.pages[1].filled = true;
        ReadMenus();
    }
    SetText(1, C.paths[0]);
    UIT_panel_EditItem(Page(), 1);
}

// A new node after (or before) the selected one, at its level.
void InsertNode(bool after) {
    MenuNode* s = C.selected;
    MenuNode* n = NewNode();
    if (!n) return;
    MenuNode* parent = s ? s->parent : nullptr;
    n->kind = s ? (s->kind == kEntrySubmenu ? kEntryInternal : s->kind) : kEntryInternal;
    n->number = s ? s->number : 0;
    n->depth = s ? s->depth : 0;
    n->flags = s ? s->flags : 0;
    n->label = parent ? kNewEntryLabel : kNewMenuLabel;
    // For "before", the node goes behind the previous sibling; if there is none, the null puts it
    // at the head. Without any selection it goes to the end of the bar.
    Link(n, parent, s ? (after ? s : s->previous) : LastOf(C.tree));
    if (!parent) {
        // A menu of the bar gets an entry to start with.
        if (MenuNode* child = NewNode()) {
            child->label = kNewEntryLabel;
            child->depth = n->depth + 1;
            child->flags = n->flags;
            Link(child, n, nullptr);
        }
    }
    C.selected = n;
    C.modified = true;
}

void DeleteNode() {
    MenuNode* s = C.selected;
    if (!s) return;
    // The selection moves to the previous sibling, else the next, else the parent, and is null
    // once the tree is empty. This must be settled before Unlink, which clears the sibling
    // pointers.
    MenuNode* next = s->previous ? s->previous : s->next ? s->next : s->parent;
    Unlink(s);
    std::set<const MenuNode*> gone;
    // The whole subtree is collected first, as its links can be followed only while the nodes
    // exist. Erasing them from C.nodes then destroys them, so nothing may use s after that.
    Collect(s, gone);
    std::erase_if(C.nodes, [&gone](const std::unique_ptr<MenuNode>& p) { return gone.count(p.get()) != 0; });
    C.selected = next;
    C.modified = true;
}

// Goes down to the first child. A node without children gets a first one and thereby becomes a
// submenu, which counts as a change; plain descending does not.
void FirstChild() {
    MenuNode* s = C.selected;
    if (!s) return;
    if (!s->firstChild) {
        MenuNode* child = NewNode();
        if (!child) return;
        s->kind = kEntrySubmenu;
        // The label changes, so the path is formed again before the child is linked, because Link
        // builds the child's path from it.
        s->label += kSubmenuMarker;
        s->path = s->parent ? s->parent->path + "/" + s->label : s->label;
        RebuildPaths(s->firstChild);
        child->label = kNewEntryLabel;
        child->depth = s->depth + 1;
        child->flags = s->flags;
        Link(child, s, nullptr);
        C.modified = true;
    }
    C.selected = s->firstChild;
}

// Handles an item of the menu page. Cases that end in break show the selected node afresh through
// ShowNode; those that return leave the items as the user has them.
void MenusItem(std::int32_t key) {
    MenuNode* s = C.selected;
    switch (key) {
    case 1: {
        const std::string t = Text(1);
        // A name that is too long is refused and the item shows the stored path again. An accepted
        // path is only stored: the file is read when the user asks for it.
        if (t.size() > kCustomizePathChars) {
            Message(kPathTooLong);
            SetText(1, C.paths[0]);
        } else {
            C.paths[0] = t;
        }
        return;
    }
    case 2: BrowseFile(1, Browse::menuFile, 0); return;
    case 3: {
        const std::int32_t pos = Choice(3);
        // Position 5 is for display only, since an entry becomes a submenu by getting a child
        // (FirstChild), not by choice.
        if (!s || !s->parent || pos < 0 || pos > 4) break;
        s->kind = kTypeOfPosition[pos];
        s->command = kShortCommand;
        SetChoice(28, 2);
        C.modified = true;
        break;
    }
    case 4:
        if (s && s->parent) {
            s->command = Text(4);
            C.modified = true;
        }
        return;
    case 5:
        if (!s || !s->parent) return;
        // Internal commands are picked from the list of named commands, the other types from
        // files. Both deliver through TakeChoice, which also marks the change.
        if (s->kind == kEntryInternal) OpenCommandList();
        else BrowseFile(4, Browse::command, s->kind);
        return;
    case 6:
        if (!s) return;
        s->label = Text(6);
        s->path = s->parent ? s->parent->path + "/" + s->label : s->label;
        // The paths of all nodes below contain this label.
        RebuildPaths(s->firstChild);
        C.modified = true;
        break;
    case 8: {
        std::int32_t v = 0;
        if (!s || !ReadWhole(8, v)) return;
        s->number = v;
        C.modified = true;
        return;
    }
    case 21: InsertNode(true); break;
    case 22: InsertNode(false); break;
    case 23: DeleteNode(); break;
    case 24:
        if (s && s->parent) C.selected = s->parent;
        break;
    case 25: FirstChild(); break;
    case 27: {
        const std::int32_t at = Choice(27);
        MenuNode* n = s ? (s->parent ? s->parent->firstChild : C.tree) : nullptr;
        // Counts along the siblings as FillSiblings listed them: choice 2 is two steps from the
        // first.
        for (std::int32_t i = 0; n && i < at; ++i) n = n->next;
        if (n) C.selected = n;
        break;
    }
    case 28: {
        if (!s || s->parent) break;
        const std::int32_t pos = Choice(28);
        if (pos == 0) s->kind = kEntrySubmenu;
        else if (pos == 1) s->kind = kMenuRight;
        else if (s->firstChild) s->kind = kEntrySubmenu;
        C.modified = true;
        break;
    }
    default: return;
    }
    ShowNode();
}

// --- pages 2 and 3: the tables -----------------------------------------------------------

std::int32_t TableIndex() { return C.current - 2; }
// Pages 2 and 3 hold tables 0 and 1. On any other page there is no table, and the index must not
// be formed.
SettingsTable* Table() { return C.current >= 2 ? C.tables[TableIndex()].get() : nullptr; }
// The selected cell of the current table, or null without a table or selection. The pointer goes
// into the item vector, so it is no longer valid once the grid is resized or the table read again.
SettingsTableItem* Cell() {
    SettingsTable* t = Table();
    const std::int32_t i = C.current >= 2 ? C.selectedCell[TableIndex()] : -1;
    return t && i >= 0 && i < static_cast<std::int32_t>(t->items.size()) ? &t->items[i] : nullptr;
}

std::string Shown(const std::string& t) { return t.empty() ? kAbsent : t; }
// A typed text, the placeholder of an absent text read as none.
std::string Typed(std::int32_t key) {
    // Without this, leaving the placeholder in place would store "(none)" as the text of the cell.
    const std::string t = Text(key);
    return t == kAbsent ? std::string() : t;
}

// Builds the preview of the current table anew, window included. It runs after every change that
// can be seen in the table, as well as after a change of size or direction.
void BuildPreview() {
    const std::int32_t t = TableIndex();
    SettingsTable* table = Table();
    Panel* page = Page();
    const std::int32_t areaKey = C.current == 2 ? 31 : C.turned ? 42 : 41;
    PanelItem* area = UIT_panel_FindItem(page, areaKey);
    // The old panel goes before the window it was drawn in. Both go before the test below, so a
    // page without a table is left with no old preview.
    UIT_panel_Free(C.previews[t]);
    if (C.previewWindows[t] >= 0) {
        UIT_obj_Destroy(C.previewWindows[t]);
        C.previewWindows[t] = -1;
    }
    if (!table || !area) return;
    // A style file without the preview style draws the preview in the page's
    // own style: the bare defaults draw white labels, unseen on the page.
    PanelStyle style{};
    if (UIT_style_Find(kPreviewStyle, style) != 0) style.body = page->style;
    const std::int32_t size = C.previewSize[t];
    // The description option is shared with other code, so it is saved here and put back at the
    // end. The extent and the panel are both made in between; a return added in that stretch would
    // leave the preview's option set.
    const std::int32_t option = UIT_desc_Option();
    UIT_desc_SetOption(size == 1 ? 4 : size == 2 ? 6 : 2);
    float extent[4] = {};
    UIT_desc_TableExtent(table, 0, C.pages[C.current].window, extent);
    // The preview window: the table's extent centred in the area, the whole
    // area where the extent is below the smallest size.
    float over[4] = {area->rect[0], area->rect[1], area->rect[2], area->rect[3]};
    const float cx = (area->rect[0] + area->rect[2]) / 2, cy = (area->rect[1] + area->rect[3]) / 2;
    const float hw = (extent[2] - extent[0]) / 2, hh = (extent[3] - extent[1]) / 2;
    // The corners may come in either order, hence the absolute values.
    const float aw = std::abs(area->rect[2] - area->rect[0]) / 2, ah = std::abs(area->rect[3] - area->rect[1]) / 2;
    // Width and height are decided separately, and an extent as large as the area also takes the
    // whole area. For an area from 0.0 to 0.8 and an extent 0.4 wide, cx is 0.4 and hw 0.2, so the
    // window runs from 0.2 to 0.6.
    if (hw >= kPreviewMinimum && hw < aw) {
        over[0] = cx - hw;
        over[2] = cx + hw;
    }
    if (hh >= kPreviewMinimum && hh < ah) {
        over[1] = cy - hh;
        over[3] = cy + hh;
    }
    const std::int32_t id = MakeWindow(C.pages[C.current].window, over);
    if (id >= 0) {
        C.previewWindows[t] = id;
        GW_win_Select(GW_WINDOW_BASE + id);
        const bool swap = C.current == 3 && C.turned;
        // The turned view is made by exchanging the counts and the direction flag just for the
        // build: 6 columns by 2 rows are built as 2 by 6. The second exchange restores the table,
        // which is the same object that gets written to the file.
        if (swap) {
            std::swap(table->columns, table->rows);
            table->value1 = table->value1 == 0 ? 1 : 0;
        }
        C.previews[t] = UIT_desc_BuildTablePanel(table, &style.body);
        if (swap) {
            std::swap(table->columns, table->rows);
            table->value1 = table->value1 == 0 ? 1 : 0;
        }
        if (C.previews[t]) {
            C.previews[t]->window = GW_WINDOW_BASE + id;
            C.previews[t]->formId = C.formId;
        }
    }
    UIT_desc_SetOption(option);
}

// Without a selected cell the items show the placeholder, the number 0 and the separator type.
void ShowCell() {
    SettingsTableItem* cell = Cell();
    SetText(6, cell ? Shown(cell->label) : kAbsent);
    SetText(4, cell ? Shown(cell->command) : kAbsent);
    SetText(9, cell ? Shown(cell->second) : kAbsent);
    SetNumber(8, cell ? cell->value : 0);
    SetChoice(3, cell ? PositionOfType(cell->kind) : 4);
}

void ShowTable() {
    SettingsTable* t = Table();
    if (!t) return;
    SetText(16, t->title);
    SetNumber(12, t->width);
    SetNumber(11, t->height);
    SetNumber(14, t->columns);
    SetNumber(13, t->rows);
    // The value is a float but is shown without its fraction: 2.5 appears as 2. The table keeps
    // 2.5 unless this item is edited.
    SetNumber(18, static_cast<long long>(t->cellValue));
    SetChoice(17, C.previewSize[TableIndex()]);
    // Only the second button panel can be turned, so only its page has this item set.
    if (C.current == 3) UIT_panel_SetItemState(Page(), 40, C.turned ? 1 : 0);
    ShowCell();
}

void ReadTable() {
    const std::int32_t t = TableIndex();
    UIT_desc_FreeTable(&C.tables[t]);
    C.tables[t] = UIT_desc_ReadSettingsPanel(C.paths[C.current - 1].c_str());
    C.pages[C.current].readFailed = !C.tables[t];
    // A selection made in the old table could point past the end of the new one.
    C.selectedCell[t] = -1;
    if (!C.tables[t]) {
        UIT_panel_Free(C.previews[t]);
        EnablePage(false);
        MessagePath(kReadFailed, C.paths[C.current - 1]);
        return;
    }
    // Gives the direction flag a known value of 1. The double exchange in BuildPreview restores it
    // only if it starts as 0 or 1.
    C.tables[t]->value1 = 1;
    EnablePage(true);
    ShowTable();
    BuildPreview();
}

void FillTable() {
    const std::int32_t t = TableIndex();
    // A reference, so that the default found below is in C.paths before ReadTable takes the path
    // from there.
    std::string& path = C.paths[C.current - 1];
    if (path.empty()) {
        char b[kvdtrdv_path_size] = {};
        if (kvdtrdv_message_path(b, kCustomizeTableFiles[t])) path = b;
    }
    if (!C.pages[C.current].filled) {
        C.pages[C.current].filled = true;
        ReadTable();
    }
    SetText(1, path);
    UIT_panel_EditItem(Page(), 1);
}

void TableItem(std::int32_t key) {
    SettingsTable* t = Table();
    SettingsTableItem* cell = Cell();
    // The items that edit the selected cell. The check further down stops them when there is none,
    // which is why the cases can use cell without testing it.
    const bool cellItem = key == 3 || key == 4 || key == 5 || key == 6 || key == 8 || key == 9 || key == 10;
    // The path and its chooser are handled before the test for a table, so they work after a
    // failed read.
    if (key == 1) {
        const std::string text = Text(1);
        if (text.size() > kCustomizePathChars) {
            Message(kPathTooLong);
            SetText(1, C.paths[C.current - 1]);
        } else {
            C.paths[C.current - 1] = text;
        }
        return;
    }
    if (key == 2) {
        BrowseFile(1, Browse::tableFile, 0);
        return;
    }
    if (!t) return;
    if (cellItem && !cell) {
        Message(kNoCell);
        return;
    }
    bool rebuild = true;
    std::int32_t v = 0;
    switch (key) {
    case 3: {
        const std::int32_t pos = Choice(3);
        if (pos < 0 || pos > 5) return;
        cell->kind = kTypeOfPosition[pos];
        cell->command = kShortCommand;
        SetText(4, cell->command);
        break;
    }
    case 4: cell->command = Typed(4); break;
    case 5:
        if (cell->kind == kEntryInternal) OpenCommandList();
        else BrowseFile(4, Browse::command, cell->kind);
        return;
    case 6: cell->label = Typed(6); break;
    case 8:
        if (!ReadWhole(8, v)) return;
        cell->value = v;
        break;
    case 9: cell->second = Typed(9); break;
    // The chooser delivers through UIT_form_TakeChosenText, which sets the cell and marks the
    // change only if a file was really chosen; hence the return.
    case 10: BrowseFile(9, Browse::picture, 0); return;
    case 11:
        if (!ReadWhole(11, v)) return;
        t->height = v;
        break;
    case 12:
        if (!ReadWhole(12, v)) return;
        t->width = v;
        break;
    case 13:
    case 14: {
        if (!ReadWhole(key, v)) return;
        // Only one count changes at a time; the other is passed as it stands. A refused count
        // leaves the table as it was, and the item shows the old number again.
        if (UIT_form_ResizePanelGrid(*t, key == 14 ? v : t->columns, key == 13 ? v : t->rows) != 0) {
            Message(kBadCount);
            SetNumber(key, key == 14 ? t->columns : t->rows);
            return;
        }
        C.selectedCell[TableIndex()] = -1;
        ShowCell();
        break;
    }
    case 16: t->title = Text(16); break;
    case 17:
        // A preview option only: the file does not change.
        C.previewSize[TableIndex()] = std::max(Choice(17), 0);
        BuildPreview();
        return;
    case 18:
        if (!ReadWhole(18, v)) return;
        t->cellValue = static_cast<float>(v);
        break;
    case 40:
        // Turning affects the preview alone, so it returns without marking a change.
        if (C.current != 3) return;
        C.turned = UIT_panel_GetItemState(Page(), 40) == 1;
        BuildPreview();
        return;
    default: return;
    }
    // Reached only when the table has been changed: refused input, choosers and preview options
    // have all returned before.
    C.modified = true;
    if (rebuild) BuildPreview();
}

// The index is the page number and also the key of the page's switch in the frame. Entry 0 is the
// frame itself. The two table pages share their functions, which find their own table through
// C.current.
const PageInfo kPages[kCustomizePages] = {
    {"Menus and panels", nullptr, nullptr},
    {"Menu bar", FillMenus, MenusItem},
    {"First button panel", FillTable, TableItem},
    {"Second button panel", FillTable, TableItem},
};

// Creates the window and panel of page n on its first visit, over the area that the frame reserves
// for pages. Returns false if the area, the window or the panel cannot be had.
bool MakePage(std::int32_t n) {
    CustomizePage& p = C.pages[n];
    const PanelItem* area = UIT_panel_FindItem(C.frame.get(), cfkey::pageArea);
    if (!area) return false;
    p.window = MakeWindow(C.formId, area->rect);
    if (p.window < 0) return false;
    // The page's window is the panel's object: the list windows of its list
    // items are placed in it.
    UIT_desc_CreatePanel(kCustomizeFormFile, p.panel, n, GW_WINDOW_BASE + p.window, p.window);
    if (!p.panel) return false;
    // The page has no hint line of its own; UIT_form_CustomizeEvent shows its hints in the frame.
    p.panel->hintKey = 0;
    return true;
}

void TakeChoice(std::int32_t key, const std::string& text) { UIT_form_TakeChosenText(key, text); }

}  // namespace

// --- the tree ---------------------------------------------------------------------------------

void UIT_menu_FreeTree() {
    // Clearing the owner destroys every node, so both pointers into the tree must be dropped with
    // it.
    C.nodes.clear();
    C.tree = C.selected = nullptr;
}

void UIT_menu_TableToTree() {
    UIT_menu_FreeTree();
    if (!C.menu) return;
    const auto& menus = C.menu->menus;
    // One mark per menu, used by BuildEntries to keep menus that refer to each other from
    // recursing without end.
    std::vector<char> onPath(menus.size(), 0);
    MenuNode* last = nullptr;
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const Menu* m = menus[i].get();
        // Popup menus do not stand in the bar; they enter the tree only below an entry that names
        // them.
        if (!m || m->kind == kMenuPopup) continue;
        MenuNode* top = NewNode();
        if (!top) continue;
        top->label = m->title;
        top->command = m->command;
        top->second = m->second;
        top->kind = m->kind;
        top->number = m->value;
        top->flags = m->flags;
        Link(top, nullptr, last);
        last = top;
        BuildEntries(top, i, 1, onPath);
        // A bar menu with entries is held as a submenu in the tree. One placed at the right keeps
        // its kind, since the kind is what records the placement.
        if (top->firstChild && top->kind != kMenuRight) top->kind = kEntrySubmenu;
    }
}

namespace {

// The entries of the nodes from first on into menu m; a node with children
// becomes a further menu (kind 6) numbered by the running count.
void FillMenu(MenuTable& table, Menu& m, const MenuNode* first, std::int32_t& count,
              const std::set<std::int32_t>& taken) {
    for (const MenuNode* n = first; n; n = n->next) {
        auto e = std::make_unique<MenuEntry>();
        e->label = n->label;
        e->second = n->second;
        e->flags = n->flags;
        if (n->firstChild) {
            // The count goes past the numbers the menus of the bar hold, so
            // that an entry names its submenu alone.
            do ++count;
            while (taken.count(count) != 0);
            // With bar menus numbered 1, 2 and 5 the count starts at 3: the first submenu gets 4,
            // the next skips the taken 5 and gets 6. The number the node itself held is not
            // written.
            auto sub = std::make_unique<Menu>();
            sub->title = n->label;
            sub->kind = kMenuPopup;
            sub->value = count;
            sub->command = std::to_string(count);
            sub->flags = n->flags;
            // Entry and submenu carry the same number, as a value and as command text.
            // BuildEntries finds the submenu by that value when the file is read again.
            e->kind = kEntrySubmenu;
            e->value = count;
            e->command = sub->command;
            // Taken before the pointer is moved into the table. The menu stays at its address on
            // the heap, so the reference holds even when the recursion makes the vector grow.
            Menu& ref = *sub;
            table.menus.push_back(std::move(sub));
            FillMenu(table, ref, n->firstChild, count, taken);
        } else {
            e->kind = n->kind;
            e->command = n->command;
            e->value = n->number;
        }
        m.entries.push_back(std::move(e));
    }
    m.entryCount = static_cast<std::int32_t>(m.entries.size());
}

}  // namespace

// Builds a new table from the tree and leaves the tree unchanged. All bar menus come first, in
// order, and the submenus follow behind them; an empty tree gives a table without menus.
std::unique_ptr<MenuTable> UIT_menu_TreeToTable(const MenuNode* tree) {
    auto table = std::make_unique<MenuTable>();
    std::set<std::int32_t> taken;
    std::int32_t count = 0;
    for (const MenuNode* n = tree; n; n = n->next) {
        // Every number of the bar must be known before the first submenu is numbered, so this
        // needs a pass of its own.
        taken.insert(n->number);
        ++count;
    }
    std::vector<Menu*> tops;
    for (const MenuNode* n = tree; n; n = n->next) {
        auto m = std::make_unique<Menu>();
        m->title = n->label;
        m->command = n->command;
        m->value = n->number;
        m->kind = n->kind;
        m->flags = n->flags;
        m->second = n->second;
        // The plain pointers stay good while FillMenu adds submenus to the table, because only the
        // owning pointers move.
        tops.push_back(m.get());
        table->menus.push_back(std::move(m));
    }
    std::size_t i = 0;
    // The count is passed by reference and runs on from one bar menu to the next, so submenu
    // numbers do not repeat within the table.
    for (const MenuNode* n = tree; n; n = n->next, ++i) FillMenu(*table, *tops[i], n->firstChild, count, taken);
    table->menuCount = static_cast<std::int32_t>(table->menus.size());
    return table;
}

// --- the grid --------------------------------------------------------------------------------

std::int32_t UIT_form_ResizePanelGrid(SettingsTable& table, std::int32_t columns, std::int32_t rows) {
    // A refused size returns -1 with the table untouched.
    if (columns < 1 || rows < 1 || columns > kTableGridMax || rows > kTableGridMax) return -1;
    // Cell numbers mean something else in a new grid, so a selection in this table is dropped. A
    // table that is not one of the form's two changes no selection.
    for (int t = 0; t < 2; ++t)
        if (C.tables[t].get() == &table) C.selectedCell[t] = -1;
    // Going from 2 by 6 to 3 by 4 keeps all 12 items in their order, though they come to stand in
    // other columns and rows. Nothing is lost, unlike in the branch below.
    if (columns * rows == table.columns * table.rows) {
        // The same number of cells: the items stay as they are.
        table.columns = columns;
        table.rows = rows;
        return 0;
    }
    std::vector<SettingsTableItem> items(static_cast<std::size_t>(columns * rows));
    std::vector<char> filled(items.size(), 0);
    for (std::size_t i = 0; i < table.items.size() && table.rows > 0; ++i) {
        // Items are stored column by column: a is the column and b the row. With 3 rows, item 4 is
        // column 1, row 1; with 4 rows it moves to 1 * 4 + 1 = 5. Items outside the new grid are
        // dropped.
        const std::int32_t a = static_cast<std::int32_t>(i) / table.rows, b = static_cast<std::int32_t>(i) % table.rows;
        if (a >= columns || b >= rows) continue;
        const std::size_t to = static_cast<std::size_t>(a * rows + b);
        items[to] = std::move(table.items[i]);
        items[to].button = nullptr;
        filled[to] = 1;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!filled[i]) {
            // Cells without an earlier item become separators, so that every place in the grid
            // holds a defined item.
            items[i].kind = kEntrySeparator;
            items[i].label = kSeparatorLabel;
            items[i].command = kSeparatorCommand;
        }
    table.columns = columns;
    table.rows = rows;
    table.items = std::move(items);
    table.itemCount = columns * rows;
    return 0;
}

// --- opening, pages, closing -------------------------------------------------------------------

std::int32_t UIT_form_OpenCustomize(std::int32_t parent, std::int32_t first) {
    // There is one instance of the form; a second request while it is open does nothing.
    if (C.formId >= 0) return 0;
    C.modified = false;
    C.reEdit = 0;
    C.current = 0;
    C.pageCount = 0;
    while (C.pageCount < kCustomizePages && kPages[C.pageCount].title) ++C.pageCount;
    C.parentId = parent;
    C.formId = UIT_desc_CreateForm(kCustomizeFormFile, OBJ_DRAWING_AREA, UIT_form_CustomizeInit,
                                   UIT_form_CloseCustomize, UIT_form_CustomizeEvent);
    if (C.formId < 0) return 0;
    // Pushed only once the form exists; UIT_form_CloseCustomize does the matching pop.
    SES_help_Show(kHelpPush, kCustomizeHelpContext);
    // The parent is hidden only after the form was created, so a failure above leaves it on the
    // screen.
    if (parent >= 0) SetVisible(parent, 0);
    UIT_obj_Redraw(C.formId);
    // The init function opens page 1 when it builds the frame, so only another page needs
    // selecting here.
    if (C.frame && first != C.current) UIT_form_CustomizeSelectPage(first);
    return 0;
}

std::int32_t UIT_form_CustomizeInit(InterfaceObject* record) {
    if (C.formId < 0 || record == nullptr) return 0;
    UIT_obj_DrawFrame(record);
    // The frame is built once. Further calls for the open form just redraw its border.
    if (!C.frame) {
        UIT_desc_CreatePanel(kCustomizeFormFile, C.frame, 0, GW_WINDOW_BASE + C.formId, C.formId);
        if (C.frame) C.frame->hintKey = cfkey::hint;
        UIT_form_CustomizeSelectPage(1);
    }
    return 0;
}

// Switches to page n, creating it on the first visit. A number outside the pages is ignored, and
// unwritten changes block the switch to another page.
void UIT_form_CustomizeSelectPage(std::int32_t n) {
    if (n < 1 || n >= C.pageCount || !C.frame) return;
    if (C.modified && n != C.current) {
        // The click has already moved the switches in the frame, so they are set back to the page
        // that remains.
        UIT_panel_SetItemState(C.frame.get(), C.current, 1);
        UIT_panel_SetItemState(C.frame.get(), n, 0);
        Message(kUnsaved);
        return;
    }
    if (C.current > 0) {
        UIT_panel_SetItemState(C.frame.get(), C.current, 0);
        // Page() goes by C.current, so the old page must be left before the number changes below.
        // Its edit is ended before it is hidden.
        UIT_panel_EndEdit(Page());
        UIT_panel_Show(Page(), 0);
        if (C.pages[C.current].window >= 0) SetVisible(C.pages[C.current].window, 0);
    }
    CustomizePage& p = C.pages[n];
    // Set before the page is made and filled, because the fill functions find their panel, path
    // and table through it.
    C.current = n;
    if (!p.panel && !MakePage(n)) return;
    SetVisible(p.window, 1);
    UIT_panel_Show(p.panel.get(), 1);
    UIT_panel_SetItemState(C.frame.get(), n, 1);
    EnableFrame();
    UIT_panel_SetItemText(C.frame.get(), cfkey::pageTitle, kPages[n].title);
    // Cleared before the page is filled: a read that fails in there puts up its own message, which
    // has to stay.
    Message("");
    UIT_panel_SetItemText(C.frame.get(), cfkey::hint, kDefaultHint);
    kPages[n].fill();
}

Panel* UIT_form_CustomizePagePanel() { return Page(); }

void UIT_form_CustomizeRead() {
    if (C.current == 1) ReadMenus();
    else if (C.current >= 2) ReadTable();
    else return;
    // After a failed read the message about it remains and the flag is left alone; only a
    // successful read counts as a fresh start.
    if (!C.pages[C.current].readFailed) {
        C.modified = false;
        Message("");
    }
}

std::int32_t UIT_form_CustomizeWrite() {
    std::int32_t r = -1;
    const std::string& path = C.paths[C.current > 0 ? C.current - 1 : 0];
    if (C.current == 1) {
        // After a failed read the tree is empty, and writing it would replace the file by one
        // without menus.
        if (C.pages[1].readFailed) return -1;
        const std::unique_ptr<MenuTable> table = UIT_menu_TreeToTable(C.tree);
        r = UIT_desc_WriteMenuFile(path.c_str(), table.get());
    } else if (C.current >= 2) {
        r = UIT_desc_WriteTable(path.c_str(), Table());
    }
    // The flag for changes is still set here, so Write stays open and the user can try again, for
    // example under another name.
    if (r != 0) {
        MessagePath(kWriteFailed, path);
        return -1;
    }
    C.modified = false;
    MessagePath(kWritten, path);
    return 0;
}

// Returns 0 whether it closed the form or not; C.formId tells which. Unwritten changes keep it
// open with a message.
std::int32_t UIT_form_CloseCustomize(std::int32_t) {
    if (C.formId < 0) return 0;
    if (C.modified) {
        Message(kUnsaved);
        return 0;
    }
    CloseCommandList();
    SES_help_Show(kHelpPop);
    // With empty paths the next opening starts from the default files again.
    for (std::string& p : C.paths) p.clear();
    UIT_desc_FreeMenuTable(&C.menu);
    for (auto& t : C.tables) UIT_desc_FreeTable(&t);
    UIT_menu_FreeTree();
    for (auto& p : C.previews) UIT_panel_Free(p);
    SES_input_RemoveHandler(UIT_form_CustomizeEvent);
    for (CustomizePage& p : C.pages) {
        UIT_panel_Show(p.panel.get(), 0);
        UIT_panel_Free(p.panel);
        // Only the ids are forgotten here; the page windows were made under the form, which is
        // destroyed below.
        p.window = -1;
        p.filled = p.readFailed = false;
    }
    UIT_panel_Free(C.frame);
    UIT_obj_Destroy(C.formId);
    // From here on the form counts as closed. UIT_form_CustomizeEvent tests this id after each
    // handler, because the handler may have been the one that closed it.
    C.formId = -1;
    C.current = 0;
    for (std::int32_t& w : C.previewWindows) w = -1;
    for (std::int32_t& s : C.selectedCell) s = -1;
    if (C.parentId >= 0) {
        SetVisible(C.parentId, 1);
        UIT_obj_Redraw(C.parentId);
    }
    C.parentId = -1;
    return 0;
}

// Takes a text chosen in a file chooser or the command list into the item key of the current page:
// 1 the file path, 4 the command, 9 the picture. Returns -1 only for a text that is too long;
// without a node or cell to take it, the text is dropped and the result is 0.
std::int32_t UIT_form_TakeChosenText(std::int32_t key, const std::string& text) {
    if (text.size() > kCustomizePathChars) {
        Message(kPathTooLong);
        return -1;
    }
    if (key == 1) {
        C.paths[C.current > 0 ? C.current - 1 : 0] = text;
        SetText(1, text);
        return 0;
    }
    if (key == 4) {
        if (C.current == 1 && C.selected && C.selected->parent) {
            C.selected->command = text;
        } else if (SettingsTableItem* cell = Cell()) {
            cell->command = text;
            BuildPreview();
        } else {
            return 0;
        }
        C.modified = true;
        SetText(4, text);
        // Needed here because an event used by the command list returns before the frame is
        // updated.
        EnableFrame();
        return 0;
    }
    if (key == 9) {
        SettingsTableItem* cell = Cell();
        if (!cell) return 0;
        std::string name = text;
        const std::size_t cut = name.find_last_of("/\\");
        if (cut != std::string::npos) name.erase(0, cut + 1);
        const std::size_t ext = std::strlen(kPictureExtension);
        // The table holds the bare picture name: "/a/Open.BMP" becomes "Open". A name that is
        // nothing but the extension is kept, as it would otherwise be empty.
        if (name.size() > ext) {
            std::string tail = name.substr(name.size() - ext);
            std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (tail == kPictureExtension) name.resize(name.size() - ext);
        }
        cell->second = name;
        C.modified = true;
        SetText(9, name);
        BuildPreview();
        EnableFrame();
    }
    return 0;
}

// Offers an event to the command list, the frame, the page and the table preview, in that order;
// the first to use it ends the search. Returns 0 for a used event, otherwise -1.
std::int32_t UIT_form_CustomizeEvent(RawEvent* raw, std::int16_t* result) {
    if (raw == nullptr || C.formId < 0) return -1;
    if (result) *result = 0;
    if (C.listForm >= 0 && ListEvent(raw, result) == 0) return 0;
    // The chooser was opened from an item; its edit is taken up again with the first event after
    // that, once only.
    if (C.reEdit) {
        UIT_panel_EditItem(Page(), C.reEdit);
        C.reEdit = 0;
    }
    PanelItem* item = nullptr;
    std::int32_t r = C.frame ? UIT_panel_FilterEvent(raw, C.frame.get(), item) : -1;
    if (r >= 0) {
        if (r == 1 && item) {
            const std::int32_t key = item->key;
            if (key >= 1 && key < C.pageCount) {
                UIT_form_CustomizeSelectPage(key);
            } else if (key == cfkey::close) {
                UIT_form_CloseCustomize(0);
            } else if (key == cfkey::drop) {
                C.modified = false;
            } else if (key == cfkey::write) {
                UIT_form_CustomizeWrite();
            } else if (key == cfkey::reread) {
                UIT_form_CustomizeRead();
            }
        }
        // Close may just have freed the frame, so its items are touched only if the form is still
        // open.
        if (C.formId >= 0) EnableFrame();
        return 0;
    }
    Panel* page = Page();
    const bool hover = raw->kind == RAW_DEVICE && raw->subKind == SUB_SELECT_OTHER;
    // Old hits are cleared first, so that the hovered item found below belongs to this event.
    if (hover && page) UIT_panel_ClearHits(page);
    r = page ? UIT_panel_FilterEvent(raw, page, item) : -1;
    if (r >= 0) {
        if (r == 1 && item && kPages[C.current].item) {
            // The old message goes before the handler runs, so one that the handler puts up stays
            // to be read.
            Message("");
            kPages[C.current].item(item->key);
        } else if (hover && r == 0) {
            // The pointer over a page item: its hint shows in the frame's hint line.
            if (const PanelItem* over = UIT_panel_HoveredItem(page))
                UIT_panel_SetItemText(C.frame.get(), cfkey::hint, over->hint ? over->hint->c_str() : kHintNone);
        }
        if (C.formId >= 0) EnableFrame();
        return 0;
    }
    if (C.current >= 2) {
        Panel* preview = C.previews[TableIndex()].get();
        r = preview ? UIT_panel_FilterEvent(raw, preview, item) : -1;
        if (r >= 0) {
            // The buttons of the preview are numbered from 100: key 103 selects cell 3.
            if (r == 1 && item && item->key >= 100) {
                C.selectedCell[TableIndex()] = item->key - 100;
                ShowCell();
            }
            EnableFrame();
            return 0;
        }
    }
    return -1;
}

void UIT_form_ResetCustomize() {
    // Must come first: with the flag set, closing would refuse and leave the form open.
    C.modified = false;
    if (C.formId >= 0) UIT_form_CloseCustomize(0);
    CloseCommandList();
    SES_input_RemoveHandler(UIT_form_CustomizeEvent);
    for (CustomizePage& p : C.pages) p.panel.reset();
    C.frame.reset();
    C.listPanel.reset();
    for (auto& p : C.previews) p.reset();
    // The ids return to their initial values and what is still owned, such as the tables and
    // nodes, is released with the old state.
    C = CustomizeFormState{};
}
