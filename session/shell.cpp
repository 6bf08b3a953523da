// session/shell.cpp — the state of the main window's shell: the window, its
// title, the button panels and the layout.
#include "session/shell.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/event.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/smenu.h"
#include "toolkit/area.h"
#include "toolkit/keyarea.h"
#include "toolkit/msgarea.h"
#include "session/msg.h"

#include <algorithm>
#include <memory>

// Holds the main window's shell state and runs the two button panels beside and over the drawing
// area. SES_shell_SetLayout lays out the strips for a layout kind and puts the layout panel where
// the screen menus leave room, while SES_shell_ShowMovablePanel opens the second panel at the
// pointer. Both are built by MakePanel, which also registers SES_shell_PanelEvent as their common
// input listener. That listener passes a triggered item to Hit, which hands its codes to
// SHELL.runEntry. SHELL, the panels and the last dropped file are shared state that
// SES_shell_Reset puts back.
ShellState SHELL;

namespace {

// The record stays stored after it has been handed out, so it can be read again until the next
// drop or SES_shell_Reset replaces it.
struct DroppedFile {
    bool stored = false;
    float x = 0, y = 0;
    std::string name;
} dropped;

// The two button panels and the files they were read from.
struct ButtonPanels {
    std::unique_ptr<Panel> layout;
    // SES_shell_SetLayout compares this name with the file the new kind needs, to tell a plain
    // move of the panel from a new read.
    std::string layoutFile;
    std::unique_ptr<Panel> movable;
    // Set at the first attempt even when that fails, so the side file is searched once. The
    // extents hold values only while extentsState is 0.
    bool extentsRead = false;
    std::int32_t extentsState = -1;
    float extents[4] = {};
} panels;

// The movable panel's size in the screen's -1..1 and how it is kept inside.
constexpr float kMovableWidth = 0.36f, kMovableHeight = 0.5f;
constexpr float kPanelPriority = 0.6f;
// A submenu button of this code reads the description its text names.
constexpr std::int32_t kLoadDescriptionCode = 24;

InterfaceObject* Object(std::int32_t id) {
    InterfaceObject* r = nullptr;
    return UIT_obj_Find(id, r) == 0 ? r : nullptr;
}

const char* LayoutFile(std::int32_t kind) { return kind == 3 || kind == 4 ? kLayoutRowFile : kLayoutSideFile; }

void Listen() { SES_input_AddListener(SES_shell_PanelEvent); }

// Both panels share one listener, so it goes only when neither panel is left.
void StopListening() {
    if (!panels.layout && !panels.movable) SES_input_RemoveHandler(SES_shell_PanelEvent);
}

// Makes a panel object of an id over a rectangle of the screen and reads its
// panel from a description; the object stays only when the panel was read.
bool MakePanel(std::int32_t id, const char* file, const float r[4], std::unique_ptr<Panel>& panel) {
    // An object that already exists keeps its rectangle here; the callers set the new one after
    // this returns.
    if (!Object(id)) {
        const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]),
                                         UIT_obj_AttrFloats(objattr::priority, kPanelPriority)};
        if (UIT_obj_Create(id, OBJ_ROOT, 0, 2, attrs, 0) != 0) return false;
    }
    UIT_panel_Free(panel);
    if (UIT_desc_CreatePanel(file, panel, 0, GW_WINDOW_BASE + id, id) != 0 || !panel) {
        // A failed read takes the object away too, even one that was there before, so a panel and
        // its object exist together or not at all.
        UIT_panel_Free(panel);
        UIT_obj_Destroy(id);
        return false;
    }
    UIT_obj_Redraw(id);
    UIT_panel_Show(panel.get(), 1);  // the list windows of its list items
    Listen();
    return true;
}

void DropPanel(std::int32_t id, std::unique_ptr<Panel>& panel) {
    // The panel is freed before StopListening, which looks at the two pointers to decide.
    UIT_panel_Free(panel);
    if (Object(id)) UIT_obj_Destroy(id);
    StopListening();
}

// A triggered button of a panel: its entry, or another description.
std::int32_t Hit(Panel* panel, std::int32_t object, const PanelItem& item, std::int16_t* eventWord) {
    if (item.kind == ITEM_LIST) {
        // A row picked in a list of commands: its code runs as an entry.
        char text[kPanelValueChars + 1] = {};
        std::int32_t code = 0;
        // A negative result means no row is chosen, and then no entry runs.
        if (UIT_panel_GetChoice(panel, item.key, text, sizeof text, &code) >= 0 && SHELL.runEntry)
            SHELL.runEntry(kEntryInternal, code, text, eventWord);
        if (panel == panels.movable.get()) SES_shell_ShowMovablePanel(0);
        return 0;
    }
    const ButtonExt* b = std::get_if<ButtonExt>(&item.ext);
    if (!b) return 0;
    if (b->firstCode == kEntrySubmenu && b->secondCode == kLoadDescriptionCode) {
        const std::string file = b->command;  // the panel goes, and its texts with it
        // The new description goes into the slot that owned the old panel, so object and window
        // stay the same. This branch returns before the hide below, which keeps a movable panel
        // open with its new buttons.
        std::unique_ptr<Panel>& owner = panel == panels.layout.get() ? panels.layout : panels.movable;
        UIT_panel_Free(owner);
        UIT_desc_CreatePanel(file.c_str(), owner, 0, GW_WINDOW_BASE + object, object);
        UIT_obj_Redraw(object);
        return 0;
    }
    // Keys below 100 run nothing, but a hit on them still closes the movable panel.
    if (item.key >= kPanelActionKeys && SHELL.runEntry) SHELL.runEntry(b->firstCode, b->secondCode, b->command.c_str(), eventWord);
    if (panel == panels.movable.get()) SES_shell_ShowMovablePanel(0);
    return 0;
}

}  // namespace

void SES_shell_ShowMovablePanel(std::int32_t on) {
    SHELL.panelShown = on ? 1 : 0;
    if (!on) {
        // Hiding keeps the panel and its object, so the next show only moves them and makes them
        // visible.
        if (Object(kMovablePanelObject)) {
            UIT_panel_Show(panels.movable.get(), 0);
            const ObjectAttribute hide = UIT_obj_AttrByte(objattr::visible, 0);
            UIT_obj_SetAttributes(kMovablePanelObject, 1, &hide);
        }
        return;
    }
    // At the pointer, kept inside the screen.
    float at[2] = {-kMovableWidth / 2, kMovableHeight / 2};
    // Without a raw event, or when its position cannot be mapped, the corner stays at -0.18, 0.25,
    // which centres the panel on the screen.
    RawEvent* raw = nullptr;
    SES_input_GetRawEvent(raw);
    float p[2];
    if (raw && UIT_obj_DeviceToMapped(raw->x, raw->y, p) == 0) {
        at[0] = p[0];
        at[1] = p[1];
    }
    // The point is the panel's top left corner. A pointer at x 0.9 gives 0.64, so the right edge
    // lands on 1; a pointer at y -0.8 gives a top of -0.5 and a bottom of -1.
    const float x0 = std::clamp(at[0], -1.0f, 1.0f - kMovableWidth);
    const float y1 = std::clamp(at[1], -1.0f + kMovableHeight, 1.0f);
    const float r[4] = {x0, y1 - kMovableHeight, x0 + kMovableWidth, y1};
    if (!panels.movable || !Object(kMovablePanelObject)) {
        if (!MakePanel(kMovablePanelObject, kMovablePanelFile, r, panels.movable)) {
            // The flag was set on entry and must be taken back, or the next key press would hide a
            // panel that is not there.
            SHELL.panelShown = 0;
            return;
        }
    }
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]),
                                     UIT_obj_AttrByte(objattr::visible, 1)};
    UIT_obj_SetAttributes(kMovablePanelObject, 2, attrs);
    UIT_obj_Redraw(kMovablePanelObject);
    UIT_panel_Show(panels.movable.get(), 1);
}

std::int32_t SES_shell_PanelEvent(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw) return -1;
    // The key is tested before the panels see the event, so it works while the movable panel is
    // hidden.
    if (raw->kind == RAW_KEY && std::string_view(raw->key) == kMovablePanelKey) {
        SES_shell_ShowMovablePanel(SHELL.panelShown ? 0 : 1);
        return 0;
    }
    // The movable panel is asked first, so it gets the hit where the two overlap.
    const struct {
        Panel* panel;
        std::int32_t object;
    } order[] = {{panels.movable.get(), kMovablePanelObject}, {panels.layout.get(), kLayoutPanelObject}};
    for (const auto& o : order) {
        if (!o.panel) continue;
        // A hidden movable panel still exists and would otherwise take hits.
        if (o.panel == panels.movable.get() && !SHELL.panelShown) continue;
        PanelItem* item = nullptr;
        const std::int32_t r = UIT_panel_FilterEvent(raw, o.panel, item);
        // A negative result means the event is not for this panel; the next one is asked.
        if (r < 0) continue;
        if (r == 1 && item && (item->hitCode == hit::triggered || item->hitCode == hit::picked))
            return Hit(o.panel, o.object, *item, eventWord);
        return 0;
    }
    return -1;
}

std::int32_t SES_shell_GetLayoutExtents(float extents[4]) {
    if (!panels.extentsRead) {
        panels.extentsRead = true;
        if (UIT_desc_OpenFile(DESC_PLACE_INTERFACE, kLayoutSideFile, 0) == 0) {
            DescStatement st;
            while (UIT_menu_ReadStatement(st) != DESC_EXHAUSTED) {
                if (st.keyword != kLayoutExtentsKeyword) continue;
                // Hundredths become -1..1 after clamping: 25 gives -0.5, and 130 is cut to 100 and
                // gives 1. The first matching statement ends the search.
                for (int i = 0; i < 4; ++i)
                    panels.extents[i] = static_cast<float>(std::clamp(st.Arg(static_cast<std::size_t>(i)).number, 0.0, 100.0)) / 50 - 1;
                panels.extentsState = 0;
                break;
            }
            UIT_desc_CloseFile();
        }
    }
    if (panels.extentsState != 0) return -1;
    std::copy(panels.extents, panels.extents + 4, extents);
    return 0;
}

std::int32_t SES_shell_CheckLayoutFiles() {
    // The answer is kept in SHELL, so files that appear later go unnoticed until a reset sets the
    // state back to 2.
    if (SHELL.layoutFiles == 2) {
        bool both = true;
        for (const char* name : {kLayoutSideFile, kLayoutRowFile}) {
            both = both && UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 0) == 0;
            UIT_desc_CloseFile();
        }
        SHELL.layoutFiles = both ? 1 : 0;
    }
    return SHELL.layoutFiles;
}

void SES_shell_StartLayout() {
    const char placement = DEFAULTS.fkb_sidebar_placement;
    if (placement == 2 || SES_shell_CheckLayoutFiles() != 1) return;
    // Placements 1, 3 and 4 are layout kinds themselves; any other value left here, such as 7,
    // becomes kind 0.
    SES_shell_SetLayout(placement == 1 || placement == 3 || placement == 4 ? placement : 0);
    // What the start-up draws next without a window of its own (the busy
    // picture) goes to the root window, under the others, as without the panel.
    GW_win_SelectByName(GW_ROOT_NAME);
}

std::int32_t SES_shell_MovablePanelShown() { return SHELL.panelShown; }

std::int32_t SES_shell_TakeDroppedFile(std::int32_t mode, float point[2], char* name) {
    if (mode == 1) {
        if (!point || !name) return -1;
        dropped.stored = true;
        dropped.x = point[0];
        dropped.y = point[1];
        // At most 256 characters are read, so a longer name is cut and needs no end mark within
        // that length.
        dropped.name.assign(name, strnlen(name, kDroppedNameChars));
        return 0;
    }
    if (mode != 0 || !dropped.stored || !point || !name) return -1;
    point[0] = dropped.x;
    point[1] = dropped.y;
    // The count includes the closing null, so the caller's buffer needs up to 257 bytes.
    std::memcpy(name, dropped.name.c_str(), dropped.name.size() + 1);
    return 0;
}

void SES_shell_SetLayout(std::int32_t kind) {
    if (kind < 0 || kind > 4) return;
    SHELL.layout = kind;
    // The strips and menus are laid out first, because the panel's rectangle is then asked of the
    // menus for the same kind.
    UIT_msgarea_Relayout(kind);
    UIT_area_RelayoutPrompt(kind);
    UIT_smenu_Layout(kind);
    if (kind == 2) {
        DropPanel(kLayoutPanelObject, panels.layout);
        panels.layoutFile.clear();
        return;
    }
    float r[4];
    if (UIT_smenu_GetPanelRect(kind, r) != 0) return;
    const std::string file = LayoutFile(kind);
    // Kinds 0 and 1 share a file, as do 3 and 4: going from 0 to 1 only moves the panel, from 0 to
    // 3 reads the row file.
    if (!panels.layout || !Object(kLayoutPanelObject) || panels.layoutFile != file) {
        if (!MakePanel(kLayoutPanelObject, file.c_str(), r, panels.layout)) return;
        panels.layoutFile = file;
    }
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
    UIT_obj_SetAttributes(kLayoutPanelObject, 1, &a);
    UIT_obj_Redraw(kLayoutPanelObject);
}

void SES_shell_FollowScreen() {
    const std::int32_t kind = SHELL.layout;
    UIT_keyarea_Relayout(kind);
    // SES_shell_SetLayout would also drop the panel for kind 2; here only the strips need their
    // new places.
    if (kind == 2) {
        UIT_msgarea_Relayout(kind);
        UIT_area_RelayoutPrompt(kind);
        UIT_smenu_Layout(kind);
    } else {
        SES_shell_SetLayout(kind);
    }
    UIT_obj_RedrawTree(OBJ_ROOT);
    SES_msg_RedrawLines();
    GW_draw_Update();
}

bool SES_shell_TakeScreenSize(std::int32_t width, std::int32_t height) {
    char text[48];
    std::snprintf(text, sizeof text, "resize %d %d", static_cast<int>(width), static_cast<int>(height));
    // The layer gets the size each time, but a refused or unchanged size leaves SHELL as it was
    // and causes no new layout.
    if (GW_cmd_Send(text) != GW_OK || (width == SHELL.width && height == SHELL.height)) return false;
    SHELL.width = width;
    SHELL.height = height;
    SES_shell_FollowScreen();
    return true;
}

void SES_shell_GetLayout(std::int32_t& kind) { kind = SHELL.layout; }

void SES_shell_ToggleLayout() {
    if (SHELL.layout == 2) return;
    const char placement = DEFAULTS.fkb_sidebar_placement;
    // With placement 3 or 4, kind 3 becomes 4 and 4 becomes 3; a kind from the other pair enters
    // at 4, or at 0 in the branch below.
    if (placement == 3 || placement == 4) SES_shell_SetLayout(SHELL.layout == 4 ? 3 : 4);
    else SES_shell_SetLayout(SHELL.layout == 0 ? 1 : 0);
}

void SES_shell_Reset() {
    UIT_panel_Free(panels.layout);
    UIT_panel_Free(panels.movable);
    panels = ButtonPanels{};
    SES_input_RemoveHandler(SES_shell_PanelEvent);
    // The main loop sets the runner, so it is carried over while the rest returns to its start
    // values.
    const ShellEntryRunner runner = SHELL.runEntry;
    SHELL = {};
    SHELL.runEntry = runner;
    dropped = {};
}
