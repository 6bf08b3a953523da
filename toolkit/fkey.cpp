// toolkit/fkey.cpp — the function-key bars and the standard keys.
#include "toolkit/fkey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "platform/gwl.h"
#include "toolkit/area.h"
#include "toolkit/hilite.h"
#include "toolkit/keyarea.h"
#include "toolkit/msgarea.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/view.h"

namespace {

// Keeps two bars of key slots, draws the keys as segments in the key area and runs their
// callbacks. Bar 0 fills from the left at -1 and bar 1 from the right at +1, where a fresh state
// puts their edges. A definition stores code and callback and draws the key; drawing fetches the
// label, and a label that is set marks the slot as in use. Rebuilding compares the defaults' mask
// with the one last applied and, on a change, refills bar 0 with standard keys.
FunctionKeyBars Fresh() {
    FunctionKeyBars b;
    b.bars[0].edge = -1;
    b.bars[1].edge = 1;
    return b;
}

// A hair of slack for edges that add up to +1 or -1 exactly.
constexpr float kSlack = 1e-5f;
// The key's face inside its slot: this much of the key width and of the
// area's height stays free at each side.
constexpr float kInsetX = 0.004f;
constexpr float kInsetY = 0.16f;
constexpr float kCellPixels = 16;
// Interface colours of the keys: face, lit face, frame, text, lit text.
constexpr int kFaceColour = 1, kLitFaceColour = 11, kFrameColour = 8, kTextColour = 2, kLitTextColour = 1;

bool GoodBar(std::int32_t bar) { return bar == 0 || bar == 1; }
bool GoodSlot(std::int32_t slot) { return slot >= 1 && slot <= kFkeySlots; }

// Slots count from 1 and the array from 0. Nothing is checked here, so bar and slot must already
// be valid.
FkeySlot& Slot(std::int32_t bar, std::int32_t slot) { return FKEYBARS.bars[bar].slots[slot - 1]; }

InterfaceObject* Area() {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(OBJ_KEY_AREA, rec) == 0 ? rec : nullptr;
}

// The slot's span along the bar, left and right.
void Span(std::int32_t bar, std::int32_t slot, float& left, float& right) {
    // With a width of 0.25, slot 3 spans -0.5 to -0.25 on bar 0 and 0.25 to 0.5 on bar 1.
    const float w = FKEYBARS.width;
    if (bar == 0) {
        left = -1 + static_cast<float>(slot - 1) * w;
        right = left + w;
    } else {
        right = 1 - static_cast<float>(slot - 1) * w;
        left = right - w;
    }
}

std::int32_t Pen(int colour) { return UIT_style_InterfacePen(colour); }

// Draws one key into its bar's segment; the label is read again.
void DrawKey(std::int32_t bar, std::int32_t slot) {
    GwKeepWindow keep;
    InterfaceObject* area = Area();
    FkeySlot& s = Slot(bar, slot);
    // Without a key area the label stays unset, so a defined slot does not count as in use until
    // it is drawn.
    if (!area || s.code < 0) return;
    const char* label = UIT_services().keyLabel(s.code);
    s.label = label ? std::string(label) : std::string();
    GW_win_Select(area->handle);
    float ww = 0, wh = 0;
    GW_win_GetSize(ww, wh);
    float left = 0, right = 0;
    Span(bar, slot, left, right);
    const float x0 = left + kInsetX, x1 = right - kInsetX, y0 = -1 + kInsetY, y1 = 1 - kInsetY;
    const std::int32_t key = UIT_fkey_KeySegment(bar, slot);
    // Each key has its own segment inside the bar's, so it can be replaced alone; hence the two
    // closes at the end.
    GW_seg_Delete(key);
    GW_seg_Open(UIT_fkey_BarSegment(bar));
    GW_seg_Open(key);
    GW_draw_SelectPen(Pen(s.lit ? kLitFaceColour : kFaceColour));
    GW_draw_Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    GW_draw_SelectPen(Pen(kFrameColour));
    GW_draw_Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    std::string text = *s.label;
    float cw = 0, ch = 0;
    GW_draw_TextExtent("M", cw, ch);
    if (ww > 0 && cw > 0) {
        // The window is 2 units wide, so half the span times the pixel width is the key's width in
        // pixels. A span of 0.242 in 800 pixels is 96.8; at 8 per character, less one kept free,
        // 11 characters fit. The lower bound keeps a negative value out of the unsigned size.
        const auto fit = static_cast<std::size_t>(std::max(0.0f, (x1 - x0) / 2 * ww / cw - 1));
        if (text.size() > fit) text.resize(fit);
    }
    // The label stands in the middle of the key, its cell centred in the height.
    float tw = 0, th = 0;
    GW_draw_TextExtent(text, tw, th);
    const float x = ww > 0 ? (x0 + x1) / 2 - tw / ww : x0;
    // Counted in pixels from the top: a height of 32 puts the baseline at 24, so y is -0.5.
    const float baseline = wh > 0 ? (wh + kCellPixels) / 2 : 0;
    const float y = wh > 0 ? 1 - 2 * baseline / wh : y0;
    GW_draw_SelectPen(Pen(s.lit ? kLitTextColour : kTextColour));
    GW_draw_Text(x, y, text);
    GW_seg_Close();
    GW_seg_Close();
}

void EraseKey(std::int32_t bar, std::int32_t slot) {
    GwKeepWindow keep;
    InterfaceObject* area = Area();
    if (!area) return;
    GW_win_Select(area->handle);
    GW_seg_Delete(UIT_fkey_KeySegment(bar, slot));
}

// The standard keys in the order they are defined.
struct StandardKey {
    std::int32_t bit;
    std::int32_t code;
    FkeyCallback run;
};
std::int32_t RunInternal(std::int32_t code, std::int16_t* word) { return UIT_services().internalCommand(code, word); }
std::int32_t RunAux(std::int32_t, std::int16_t*) { return UIT_view_ToggleAux(); }
std::int32_t RunHilite(std::int32_t, std::int16_t*) {
    UIT_hilite_Toggle();
    return 0;
}
std::int32_t RunText(std::int32_t, std::int16_t*) {
    UIT_services().toggleTypedText();
    return 0;
}
// Table order decides slot order: mask 5 asks for codes 1 and 3, which go to slots 1 and 2.
constexpr StandardKey kStandard[] = {
    {1, 1, RunInternal},          {2, 2, RunAux},         {4, 3, RunHilite},       {8, 4, RunText},
    {16, 7, UIT_area_ResetRootView}, {32, 8, UIT_msgarea_Toggle}, {64, 9, UIT_area_HelpKey},
};

}  // namespace

FunctionKeyBars FKEYBARS = Fresh();

std::int32_t UIT_fkey_BarSegment(std::int32_t bar) { return kFkeyBarTag | (bar & 1); }
std::int32_t UIT_fkey_KeySegment(std::int32_t bar, std::int32_t slot) {
    // The bar is in bit 8 and the slot in the low byte, as in barSlot: bar 1, slot 3 adds 0x103.
    return kFkeyKeyTag | (bar & 1) << 8 | (slot & 0xFF);
}

void UIT_fkey_Define(std::int32_t bar, std::int32_t slot, std::int32_t code, FkeyCallback callback,
                     std::int32_t& status, std::int32_t& slotOut) {
    status = FKEY_BAD;
    if (!GoodBar(bar) || slot < 0 || slot > kFkeySlots || !callback) return;
    FunctionKeyBar& b = FKEYBARS.bars[bar];
    const float w = FKEYBARS.width;
    // Slot 0 asks for the slot after the highest one; gaps below it are not filled.
    const std::int32_t s = slot == 0 ? b.highest + 1 : slot;
    const std::int32_t full = bar == 0 ? FKEY_FULL0 : FKEY_FULL1;
    // An automatic slot never goes past the eighth, however narrow the keys.
    if (s > kFkeySlots) {
        status = full;
        return;
    }
    float start = 0;
    if (bar == 0) start = slot == 0 ? b.edge : -1 + static_cast<float>(s - 1) * w;
    else start = slot == 0 ? b.edge : 1 - static_cast<float>(s - 1) * w;
    const float end = bar == 0 ? start + w : start - w;
    if ((bar == 0 && end > 1 + kSlack) || (bar == 1 && end < -1 - kSlack)) {
        status = full;
        return;
    }
    FkeySlot& k = Slot(bar, s);
    if (k.label) {
        status = FKEY_IN_USE;
        return;
    }
    // Only a key that reaches beyond the edge moves it. With a width of 0.25, slot 5 on a fresh
    // bar 0 sets the edge to 0.25 and the highest slot to 5, so the next automatic key takes slot
    // 6.
    if ((bar == 0 && end > b.edge) || (bar == 1 && end < b.edge)) {
        b.edge = end;
        b.highest = static_cast<std::int16_t>(s);
    }
    k.code = code;
    k.callback = callback;
    k.lit = 0;
    k.label.reset();
    DrawKey(bar, s);
    status = FKEY_PLACED;
    slotOut = s;
}

void UIT_fkey_Remove(std::int32_t barSlot, std::int32_t& status) {
    const std::int32_t bar = barSlot >> 8, slot = barSlot & 0xFF;
    status = FKEY_BAD;
    if (!GoodBar(bar) || !GoodSlot(slot)) return;
    FunctionKeyBar& b = FKEYBARS.bars[bar];
    Slot(bar, slot) = FkeySlot{};
    EraseKey(bar, slot);
    // Only removing the highest slot gives space back, and just one width, even if the slot below
    // is empty too.
    if (slot == b.highest) {
        --b.highest;
        b.edge += bar == 0 ? -FKEYBARS.width : FKEYBARS.width;
    }
    status = 0;
}

void UIT_fkey_Clear(std::int32_t bar, std::int32_t& status) {
    status = FKEY_BAD;
    if (!GoodBar(bar)) return;
    FunctionKeyBar& b = FKEYBARS.bars[bar];
    for (std::int32_t s = 1; s <= kFkeySlots; ++s) {
        Slot(bar, s) = FkeySlot{};
        EraseKey(bar, s);
    }
    b.highest = 0;
    b.edge = bar == 0 ? -1.0f : 1.0f;
    status = 0;
}

void UIT_fkey_GetUsed(std::int32_t bar, std::int16_t& status, std::int16_t flags[8]) {
    status = FKEY_BAD;
    if (!GoodBar(bar)) return;
    for (std::int32_t s = 1; s <= kFkeySlots; ++s) flags[s - 1] = Slot(bar, s).label ? 1 : 0;
    status = 0;
}

std::int32_t UIT_fkey_Highlight(std::int32_t bar, std::int32_t code, std::int32_t on) {
    if (!GoodBar(bar)) return -1;
    // The first match wins, and the callback test keeps an empty slot from matching by its code.
    for (std::int32_t s = 1; s <= kFkeySlots; ++s)
        if (Slot(bar, s).code == code && Slot(bar, s).callback) return UIT_fkey_HighlightSlot(bar << 8 | s, on);
    return -1;
}

std::int32_t UIT_fkey_HighlightSlot(std::int32_t barSlot, std::int32_t on) {
    if (barSlot < 0 || barSlot >= 512) return -1;
    const std::int32_t bar = barSlot >> 8, slot = barSlot & 0xFF;
    if (!GoodSlot(slot)) return -1;
    FkeySlot& k = Slot(bar, slot);
    // The state is kept even when the key is not drawn now; a later drawing uses it.
    k.lit = on ? 1 : 0;
    if (k.label) DrawKey(bar, slot);
    GW_draw_Update();
    return 0;
}

void UIT_fkey_Rebuild(std::int32_t force) {
    const std::int32_t mask = DEFAULTS.command_bar_mask;
    const bool changed = mask != FKEYBARS.appliedMask;
    if (changed) {
        std::int32_t status = 0, slot = 0;
        // A changed mask clears both bars, so keys defined elsewhere go too. A standard key that
        // does not fit is left out, as the status is not looked at.
        UIT_fkey_Clear(0, status);
        UIT_fkey_Clear(1, status);
        for (const StandardKey& k : kStandard)
            if (mask & k.bit) UIT_fkey_Define(0, 0, k.code, k.run, status, slot);
    }
    if (changed || force) {
        UIT_keyarea_Relayout(DEFAULTS.fkb_sidebar_placement);
        FKEYBARS.appliedMask = mask;
    }
}

// Goes by callback, not label, so keys defined before the key area existed are drawn and get their
// labels here.
void UIT_fkey_DrawAll() {
    for (std::int32_t bar = 0; bar < 2; ++bar)
        for (std::int32_t s = 1; s <= kFkeySlots; ++s)
            if (Slot(bar, s).callback) DrawKey(bar, s);
}

std::int32_t UIT_fkey_Press(std::int32_t bar, std::int32_t slot, std::int32_t code, std::int16_t* eventWord) {
    if (!GoodBar(bar) || !GoodSlot(slot)) return -1;
    // Copied before the call, so the callback may redefine or remove its own slot while it runs.
    const FkeyCallback run = Slot(bar, slot).callback;
    if (!run) return -1;
    UIT_services().setKeyCall(1);
    run(code, eventWord);
    UIT_services().setKeyCall(0);
    return 0;
}

// Only the record is replaced; key segments already drawn are not erased.
void UIT_fkey_Reset() { FKEYBARS = Fresh(); }
