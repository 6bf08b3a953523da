// The note text search dialogue of command 23: typed search and
// replacement texts, the search menus, the hits shown one by one or all
// at once (marked), replacing in one hit, the rest or all shown hits.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <string>

#include "commands/inquire/cmd23.h"
#include "commands/inquire/txt.h"
#include "display/ext.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/atext.h"
#include "store/mat.h"
#include "store/memb.h"
#include "store/scan.h"
#include "store/services.h"
#include "store/tol.h"
#include "store/view.h"

namespace {

enum : std::int16_t {
    kMsgPromptFirst = 10,  // 10..25: the prompts of the search step
    kMsgNotWhileReplacing = 26,
    kMsgPastLast = 28,
    kMsgHitInNote = 29,
    kMsgHitInDetail = 30,
    kMsgNoHits = 32,
    kMsgNotFound = 33,
    kMsgNoNextHit = 34,
    kMsgPropertyHit = 35,
    kMsgReplaceSetAll = 36,
    kMsgReplaceSetOne = 37,
    kMsgReplaceNoneAll = 38,
    kMsgReplaceNoneOne = 39,
    kMsgRefused = 41,
    kMsgReplaced = 42,
    kMsgStoreFull = 43,
    kMsgAllShownReplaced = 44,
    kMsgReplaceRest = 45,
    kMsgRestReplaced = 46,
    kMsgTooManyHits = 47,
    kMsgStateText = 51,
    kMsgStateReplacement = 52,
    kMsgStateEmptyReplacement = 53,
    kMsgStateWholeWords = 54,
    kMsgStateAnyPart = 55,
    kMsgStateKey = 56,
    kMsgStateHits = 57,
    kMsgStateNoText = 58,
    kMsgNoProperties = 59,
};

enum : std::int16_t { kMenuAction = 4, kMenuEnd = 13 };
enum : std::int16_t { kStepSearch = 2, kStepReplace = 3, kStepRest = 5 };

constexpr std::uint16_t kMaskDialogue = 0x5e00;  // locator, text, no data, key, command

// What the dialogue keeps beside the search state.
struct Dialogue {
    std::int16_t action = 1;        // menu 4: 1 search, 2 replace
    bool actionChanged = false;     // the operator chose another action than the first
    bool keyChecked = false;        // property mode: the key was confirmed
    std::uint16_t markedElement = 0;  // the hit shown marked one at a time
    SavedView view;                  // the window's view before the search
    // The marker group shown with all hits: the numbered item and its circles.
    ElementHandle group;
    std::uint16_t markers[kHitMax] = {};
    int markerCount = 0;
};
Dialogue g_dlg;

float TextHeight() {
    const float h = TEXTDEFAULTS.slots[0].height;
    return h > 0 && std::isfinite(h) ? h : 3.0f * DrawingScale;
}

// The extents of the hit rows' elements (all, or only row index), widened
// by the text height; false when none has extents.
bool HitBox(int index, float box[4]) {
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
    w.visibility = 2;
    float m[16];
    MS_mat_SetIdentity(m);
    ExtentBox b;
    for (int i = 0; i < TEXTSEARCH.count; ++i) {
        if (index >= 0 && i != index) continue;
        if (index < 0 && TEXTSEARCH.hits[i].handled) continue;
        DSP_ext_AddElement(w, m, ElementHandle{static_cast<std::uint16_t>(w.modelRow), TEXTSEARCH.hits[i].element}, b);
    }
    if (!(b.xmin <= b.xmax) || !(b.ymin <= b.ymax)) return false;
    const float th = TextHeight();
    box[0] = b.xmin - th * kHitBoxWidthFactor;
    box[1] = b.ymin - th * kHitBoxHeightFactor;
    box[2] = b.xmax + th * kHitBoxWidthFactor;
    box[3] = b.ymax + th * kHitBoxHeightFactor;
    return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
}

// Deletes the marker group and its circles.
void DropMarkers() {
    Status st = 0;
    if (g_dlg.group.number != 0) MS_elem_DeleteElement(g_dlg.group, st);
    for (int i = 0; i < g_dlg.markerCount; ++i)
        MS_elem_DeleteElement(ElementHandle{g_dlg.group.model, g_dlg.markers[i]}, st);
    g_dlg.group = {};
    g_dlg.markerCount = 0;
}

ElementHandle HitElement(int index) {
    return ElementHandle{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), TEXTSEARCH.hits[index].element};
}

std::string TypedText() {
    int n = INPEVT.textLength;
    if (n > kEventTextChars) n = kEventTextChars;
    if (n < 0) n = 0;
    std::string t(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(n));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

void Unmark(std::uint16_t element) {
    if (element == 0) return;
    const ElementHandle h{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), element};
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (type != 0 && flag == 2) MS_elem_SetMarkFlag(1, h);
}

void ShowMenus() {
    SES_msg_ShowOnLine(kMenuAction, g_dlg.action);
    SES_msg_ShowOnLine(TEXTSEARCH.menu, 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
}

// The search menu follows the flags.
void UpdateMenu() {
    const std::int16_t menu = INQ_txt_MenuNumber();
    if (menu == TEXTSEARCH.menu) return;
    SES_msg_Erase(TEXTSEARCH.menu);
    TEXTSEARCH.menu = menu;
    SES_msg_ShowOnLine(menu, 0);
}

// Line ends of the search text back to the marker character and the other
// way, when the mode changes between notes and properties.
void ConvertLineEnds(bool toMarkers) {
    for (char& c : TEXTSEARCH.text) {
        if (toMarkers && c == kLineEnd) c = kLineBreakMarker;
        else if (!toMarkers && c == kLineBreakMarker) c = kLineEnd;
    }
}

void ShowCurrent() {
    if (TEXTSEARCH.highlightAll) INQ_txt_ShowAllHits();
    else INQ_txt_ShowHit();
}

// Runs the search for the state's text or key and shows the result.
void RunSearch() {
    INQ_txt_HideHits();
    const int n = INQ_txt_Search();
    TEXTSEARCH.found = n > 0;
    if (TEXTSEARCH.overflow) SES_msg_Show(kMsgTooManyHits);
    if (n == 0) {
        SES_msg_Show(kMsgNotFound);
        return;
    }
    ShowCurrent();
}

void ShowPrompt() {
    const TextSearch& s = TEXTSEARCH;
    const bool all = s.highlightAll;
    std::int16_t msg = 0;
    if (s.step == kStepReplace) {
        const bool set = s.replacementSet || s.emptyReplacement;
        msg = set ? (all ? kMsgReplaceSetAll : kMsgReplaceSetOne) : (all ? kMsgReplaceNoneAll : kMsgReplaceNoneOne);
    } else if (s.step == kStepRest) {
        msg = kMsgReplaceRest;
    } else if (s.propertyMode) {
        if (!g_dlg.keyChecked) msg = s.keyMode ? (all && s.found ? 10 : 11) : (all && s.found ? 12 : 13);
        else msg = s.keyMode ? (all ? 14 : 15) : (all ? 17 : 18);
    } else if (!s.found) {
        msg = 20;
    } else if (!g_dlg.actionChanged) {
        msg = all ? 21 : 20;
    } else {
        msg = all ? 24 : 25;
    }
    SES_msg_Show(msg);
}

std::int16_t StoreFull() {
    SES_msg_Show(kMsgStoreFull);
    std::int16_t ev = 0;
    SES_input_Wait(SES_input_ClassBit(EV_COMMAND), ev);
    return EV_COMMAND;
}

// Typed text of the search step.
void TypedSearch() {
    TextSearch& s = TEXTSEARCH;
    const std::string typed = TypedText();
    bool empty = false;
    if (s.propertyMode && s.keyMode) {
        std::int16_t count = 0, value = 0, end = 0;
        SES_num_ReadIntegers(1, count, &value, end);
        if (count < 1) return;
        s.propertyKey = value < 0 ? kNoPropertyKey : value;
    } else {
        s.text = INQ_txt_PrepareTyped(typed, false, empty);
        // Property texts hold no line ends: the marker stays itself.
        if (s.propertyMode) ConvertLineEnds(true);
    }
    RunSearch();
}

}  // namespace

std::int16_t INQ_txt_MenuNumber() {
    const TextSearch& s = TEXTSEARCH;
    std::int16_t menu = s.highlightAll ? 8 : 7;
    if (!s.wholeWord) menu = static_cast<std::int16_t>(menu - 2);
    if (s.propertyMode) menu = static_cast<std::int16_t>(menu + 4);
    return menu;
}

void INQ_view_SaveAndFit(SavedView& saved, const float box[4], double least, double most) {
    double w = 0, h = 0, scale = 0, centre[2] = {0, 0};
    MS_view_GetWindowScale(w, h, scale, centre);
    if (!saved.saved) {
        saved.centre[0] = centre[0];
        saved.centre[1] = centre[1];
        saved.scale = scale;
        saved.saved = true;
    }
    if (!(scale > 0)) return;  // no graphics window to fit
    MS_view_FitScale(box, w, h, scale);
    scale = std::clamp(scale, least, most);
    const float middle[2] = {static_cast<float>((double{box[0]} + box[2]) / 2),
                             static_cast<float>((double{box[1]} + box[3]) / 2)};
    MS_services().setViewCentre(middle);
    MS_services().setViewScale(scale);
}

void INQ_view_Restore(SavedView& saved) {
    if (!saved.saved) return;
    if (saved.scale > 0) {
        const float centre[2] = {static_cast<float>(saved.centre[0]), static_cast<float>(saved.centre[1])};
        MS_services().setViewCentre(centre);
        MS_services().setViewScale(saved.scale);
    }
    saved = {};
}

void INQ_txt_HideHits() {
    DropMarkers();
    Unmark(g_dlg.markedElement);
    g_dlg.markedElement = 0;
    for (int i = 0; i < TEXTSEARCH.count; ++i) Unmark(TEXTSEARCH.hits[i].element);
}

void INQ_txt_ShowHit() {
    TextSearch& s = TEXTSEARCH;
    Unmark(g_dlg.markedElement);
    g_dlg.markedElement = 0;
    if (s.current < 1 || s.current > s.count) {
        SES_msg_Show(kMsgPastLast);
        return;
    }
    const TextHit& hit = s.hits[s.current - 1];
    const ElementHandle h = HitElement(s.current - 1);
    float box[4];
    if (HitBox(s.current - 1, box)) INQ_view_SaveAndFit(g_dlg.view, box, 1.0, kViewScaleHighest);
    MS_elem_SetMarkFlag(2, h);
    g_dlg.markedElement = hit.element;
    SES_msg_Show(s.propertyMode ? kMsgPropertyHit : hit.position == 0 ? kMsgHitInDetail : kMsgHitInNote);
}

void INQ_txt_ShowAllHits() {
    Unmark(g_dlg.markedElement);
    g_dlg.markedElement = 0;
    DropMarkers();
    float box[4];
    if (HitBox(-1, box)) INQ_view_SaveAndFit(g_dlg.view, box, 1.0, kViewScaleHighest);
    double w = 0, h = 0, scale = 0, centre[2] = {0, 0};
    MS_view_GetWindowScale(w, h, scale, centre);
    const float radius = static_cast<float>(TextHeight() * (scale > 0 ? scale : 1.0) * kHitMarkerFactor);
    ElementHandle circles[kHitMax];
    for (int i = 0; i < TEXTSEARCH.count; ++i) {
        const TextHit& hit = TEXTSEARCH.hits[i];
        if (hit.handled) continue;
        MS_elem_SetMarkFlag(2, HitElement(i));
        // A circle at the hit's reference point, kept in the marker group.
        const float c[5] = {hit.x, hit.y, radius, 0.0f, static_cast<float>(2 * std::numbers::pi)};
        std::uint32_t data[5];
        std::memcpy(data, c, sizeof data);
        std::int16_t spec[8] = {2002, 5, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle made;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, made, st);
        if (st != 0) break;
        circles[g_dlg.markerCount] = made;
        g_dlg.markers[g_dlg.markerCount++] = made.number;
    }
    if (g_dlg.markerCount == 0) return;
    std::uint16_t serial = 0;
    Status st = 0;
    MS_elem_StoreEmptyElement(3012, 0, 16, serial, g_dlg.group, st);
    if (st == 0) MS_memb_SetMembers(g_dlg.group, g_dlg.markerCount, 0, circles, st);
    if (g_dlg.group.number == 0) g_dlg.group.model = circles[0].model;
}

void INQ_txt_ShowState() {
    const TextSearch& s = TEXTSEARCH;
    if (s.propertyMode && s.keyMode) {
        const std::int16_t key = s.propertyKey;
        MS_msg_ShowMessageWords(kMsgStateKey, 1, &key);
    } else if (s.text.empty()) {
        SES_msg_Show(kMsgStateNoText);
    } else {
        MS_msg_ShowMessageText(kMsgStateText, s.text.c_str());
    }
    if (s.emptyReplacement) SES_msg_Show(kMsgStateEmptyReplacement);
    else if (s.replacementSet) MS_msg_ShowMessageText(kMsgStateReplacement, s.replacement.c_str());
    SES_msg_Show(s.wholeWord ? kMsgStateWholeWords : kMsgStateAnyPart);
    if (s.found) {
        const std::int16_t counts[3] = {s.count, s.handled, s.current};
        MS_msg_ShowMessageWords(kMsgStateHits, 3, counts);
    }
}

void INQ_txt_MenuChoice(std::int16_t item) {
    TextSearch& s = TEXTSEARCH;
    switch (item) {
    case 1:  // next hit
        if (!INQ_txt_NextHit()) {
            SES_msg_Show(kMsgNoNextHit);
            Unmark(g_dlg.markedElement);
            g_dlg.markedElement = 0;
            return;
        }
        if (!s.highlightAll) INQ_txt_ShowHit();
        return;
    case 2:  // all hits at once, or one at a time
        s.highlightAll = !s.highlightAll;
        UpdateMenu();
        if (!s.highlightAll) {
            INQ_txt_HideHits();
            s.current = 0;
            INQ_txt_NextHit();
            if (s.found) INQ_txt_ShowHit();
        } else if (s.found) {
            INQ_txt_ShowAllHits();
        }
        return;
    case 3:  // back to the first hit
        s.current = 0;
        if (INQ_txt_NextHit() && !s.highlightAll) INQ_txt_ShowHit();
        return;
    case 4: {  // end this search
        INQ_txt_HideHits();
        SES_msg_Erase(s.menu);
        INQ_txt_ResetSearch();
        g_dlg.keyChecked = false;
        SES_msg_ShowOnLine(s.menu, 0);
        return;
    }
    case 5:  // the whole-word rule, and the same text again
        s.wholeWord = !s.wholeWord;
        UpdateMenu();
        if (!s.text.empty() || (s.propertyMode && s.keyMode)) RunSearch();
        return;
    case 6:  // notes or property records
        if (s.step == kStepReplace || s.step == kStepRest) {
            SES_msg_Show(kMsgNotWhileReplacing);
            return;
        }
        if (!s.propertyMode && !INQ_txt_HasProperties()) {
            SES_msg_Show(kMsgNoProperties);
            return;
        }
        INQ_txt_HideHits();
        s.propertyMode = !s.propertyMode;
        ConvertLineEnds(s.propertyMode);
        s.count = s.handled = s.current = 0;
        s.found = false;
        g_dlg.keyChecked = false;
        UpdateMenu();
        return;
    default: return;
    }
}

std::int16_t INQ_txt_ReplaceAllShown() {
    TextSearch& s = TEXTSEARCH;
    s.current = 0;
    INQ_txt_NextHit();
    int replaced = 0, refused = 0;
    const Status st = INQ_txt_ReplaceRest(replaced, refused);
    if (st != 0) return StoreFull();
    INQ_txt_ShowAllHits();
    const std::int16_t n = static_cast<std::int16_t>(replaced);
    MS_msg_ShowMessageWords(kMsgAllShownReplaced, 1, &n);
    return 0;
}

std::int16_t INQ_txt_ReplaceStep(std::int16_t cls) {
    TextSearch& s = TEXTSEARCH;
    if (s.step == kStepRest) {
        s.step = kStepReplace;
        if (cls != EV_NODATA) return 0;
        int replaced = 0, refused = 0;
        const Status st = INQ_txt_ReplaceRest(replaced, refused);
        if (st != 0) return StoreFull();
        const std::int16_t n = static_cast<std::int16_t>(replaced);
        MS_msg_ShowMessageWords(kMsgRestReplaced, 1, &n);
        Unmark(g_dlg.markedElement);
        g_dlg.markedElement = 0;
        return 0;
    }
    if (cls == EV_TEXT) {
        bool empty = false;
        s.replacement = INQ_txt_PrepareTyped(TypedText(), true, empty);
        s.emptyReplacement = empty;
        s.replacementSet = !empty && !s.replacement.empty();
        return 0;
    }
    if (cls == EV_LOCATOR && s.highlightAll) {
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float p[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, p);
        for (int i = 0; i < s.count; ++i)
            if (!s.hits[i].handled && s.hits[i].element == h.number) {
                s.current = static_cast<std::int16_t>(i + 1);
                break;
            }
        return 0;
    }
    if (cls != EV_NODATA) return 0;
    if (s.count == 0 || s.current < 1) {
        SES_msg_Show(kMsgNoHits);
        return 0;
    }
    if (!s.replacementSet && !s.emptyReplacement) return 0;
    if (s.highlightAll) return INQ_txt_ReplaceAllShown();
    const std::uint16_t element = s.hits[s.current - 1].element;
    const Status st = INQ_txt_ReplaceOne();
    if (st == 1) {
        SES_msg_Show(kMsgRefused);
        return 0;
    }
    if (st != 0) return StoreFull();
    SES_msg_Show(kMsgReplaced);
    // The rewritten note stays marked until the next hit is shown.
    Unmark(g_dlg.markedElement);
    MS_elem_SetMarkFlag(2, ElementHandle{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), element});
    g_dlg.markedElement = element;
    if (s.current >= 1) {
        INQ_txt_ShowHit();
        s.step = kStepRest;
    }
    return 0;
}

std::int16_t INQ_txt_HandleEvent(std::int16_t cls) {
    TextSearch& s = TEXTSEARCH;
    if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) {
        INQ_txt_HideHits();
        return EV_COMMAND;
    }
    if (cls == EV_FKEY) {
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (s.step == kStepRest) s.step = kStepReplace;
        if (group == kMenuEnd) {
            INQ_txt_HideHits();
            return EV_FKEY;
        }
        if (group == kMenuAction) {
            if (item == 2 && s.propertyMode) {
                SES_msg_Show(kMsgNotWhileReplacing);
            } else if (item == 1 || item == 2) {
                if (item == 1 && s.propertyMode) g_dlg.keyChecked = true;
                if (item != g_dlg.action) g_dlg.actionChanged = true;
                g_dlg.action = item;
                s.step = item == 1 ? kStepSearch : kStepReplace;
                SES_msg_SetHighlight(kMenuAction, item);
            }
        } else if (group == s.menu) {
            INQ_txt_MenuChoice(item);
        }
        return 0;
    }
    if (s.step == kStepReplace || s.step == kStepRest) return INQ_txt_ReplaceStep(cls);
    if (cls == EV_TEXT) {
        TypedSearch();
    } else if (cls == EV_NODATA && s.propertyMode) {
        s.keyMode = !s.keyMode;
        s.count = s.handled = s.current = 0;
        s.found = false;
    }
    return 0;
}

std::int16_t INQ_fn23_TextSearch() {
    MS_scan_PushPop(1);
    MS_scan_SetClasses(5, 6, 7, 0, 0, 0, 0, 0, 0);
    INQ_txt_ResetSearch();
    g_dlg = {};
    SES_msg_Erase(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    ShowMenus();
    std::int16_t result = 0;
    while (result == 0) {
        SES_msg_SetHighlight(kMenuAction, g_dlg.action);
        std::int16_t ev = 0;
        INQ_txt_ShowState();
        ShowPrompt();
        SES_input_Wait(kMaskDialogue, ev);
        const std::int16_t cls = ev == SES_EVENT_ENDED ? SES_EVENT_ENDED : static_cast<std::int16_t>(INPEVT.cls);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        result = INQ_txt_HandleEvent(cls);
    }
    INQ_txt_HideHits();
    INQ_view_Restore(g_dlg.view);
    SES_msg_Erase(0);
    INQ_txt_ResetSearch();
    MS_scan_PushPop(2);
    return result == EV_COMMAND ? EV_COMMAND : 0;
}
