// files/xset.cpp — the exchange settings instance and its form.
#include "files/xset.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/event.h"
#include "platform/gwl.h"
#include "files/bkw.h"
#include "files/catcmd.h"
#include "files/services.h"
#include "session/help.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "session/start.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"

// Runs the exchange settings form, whose items edit the one live settings object directly while a
// backup from the opening allows a way back. Events pass through DWF_xset_OnEvent, which looks for
// the closing keyword, then for text typed into a secret field, then offers the event to the main
// panel and last to the current page. Page items go to itemEvent, which stores the value and marks
// the form changed. Typed text items are also queued and taken again when the page is left,
// applied, saved or closed. While the form is marked changed, a close request is answered with a
// status line.
ExchangeSettings EXCHSET;
ExchangeForm XSETFORM;

void DWF_xset_ResetSettings() { EXCHSET = ExchangeSettings{}; }

namespace {

// A reference, so assigning to F, as the reset does, replaces the content of XSETFORM itself.
ExchangeForm& F = XSETFORM;

// Status texts.
constexpr const char* kDefaultsLoaded = "The exchange's defaults are shown.";
constexpr const char* kApplied = "The settings are applied.";
constexpr const char* kUnsaved = "The settings are changed: apply, save or cancel them first.";
constexpr const char* kBadFactor = "The unit factor must be a number above 0.";
constexpr const char* kHint = "Enter completes a field and moves to the next.";

// A text field of the settings: its item, place, width and form.
struct TextField {
    std::int32_t key;
    // A function instead of an address, so one table row serves whichever settings object is
    // passed in.
    char* (*place)(ExchangeSettings&);
    std::size_t width;  // characters, without the terminating NUL
    bool upper;
    bool secret;        // shown as '*', never written anywhere
    std::int32_t next;  // the item the cursor moves to
};
char* hostText(ExchangeSettings& s) { return s.host_name; }
// The index is a template argument because a plain function pointer in the table cannot carry one.
template <int I>
char* workText(ExchangeSettings& s) { return s.work[I]; }
char* factorText(ExchangeSettings& s) { return s.choice_6_text; }
template <int I>
char* sizeText(ExchangeSettings& s) { return s.name_texts[I]; }
char* shortText(ExchangeSettings& s) { return s.short_text; }

// The cursor follows next, not the order of keys: 903 leads to 909 and from there back to 904, and
// 908 closes the ring at 901. The sizes circle among 1008 to 1011, and 1105 returns to itself.
constexpr TextField kFields[] = {
    {901, hostText, 20, false, false, 902},      {902, workText<0>, 20, true, false, 903},
    {903, workText<1>, 20, true, true, 909},     {909, workText<2>, 20, true, true, 904},
    {904, workText<3>, 20, true, true, 905},     {905, workText<4>, 20, true, true, 906},
    {906, workText<5>, 20, true, true, 907},     {907, workText<6>, 20, true, true, 908},
    {908, workText<7>, 20, true, true, 901},     {1007, factorText, 8, false, false, 1008},
    {1008, sizeText<0>, 8, false, false, 1009},  {1009, sizeText<1>, 8, false, false, 1010},
    {1010, sizeText<2>, 8, false, false, 1011},  {1011, sizeText<3>, 8, false, false, 1008},
    {1105, shortText, 5, false, false, 1105},
};

// Null means the item is no text field; the event routine relies on this to tell a click that
// starts an edit from one that sets a choice.
const TextField* fieldOf(std::int32_t key) {
    for (const TextField& f : kFields)
        if (f.key == key) return &f;
    return nullptr;
}

// Unit choices of items 1001-1006.
constexpr std::int16_t kUnitOfItem[6] = {0, 1, 3, 2, 4, 5};
// The one choice offered by the items whose factor comes from the typed text instead of a
// constant.
constexpr std::int16_t kUnitOther = 5;

// Flags of pages 2 and 3 by item.
std::int16_t* flagOf(std::int32_t key, ExchangeSettings& s) {
    // The page routines dereference the result for 1012 to 1015 and 1106 to 1108 without a test,
    // so those keys must keep a case here.
    switch (key) {
    case 1012: return &s.flag_6;
    case 1013: return &s.flag_4;
    case 1014: return &s.flag_7;
    case 1015: return &s.flag_8;
    case 1106: return &s.flag_2;
    case 1107: return &s.flag_3;
    case 1108: return &s.flag_10;
    default: return nullptr;
    }
}

struct PageRow {
    std::int32_t help;
    std::int32_t selector;
    const char* title;
    std::int32_t firstField;
};
// Pages 1 to 3; rows 4 and 5 are kept empty.
constexpr PageRow kPageTable[kXsetPages + 1] = {
    {0, 0, "", 0},
    {kXsetHelpContext + 1, 1, "Back end and connection", xskey::kHost},
    {kXsetHelpContext + 2, 2, "Units and sizes", xskey::kSizeFirst},
    {kXsetHelpContext + 3, 3, "Exchange options", xskey::kShortText},
    {0, 0, "", 0},
    {0, 0, "", 0},
};

// Null before the first page is shown, and also when the current page's panel could not be made.
Panel* page() { return F.page > 0 ? F.pages[F.page].panel.get() : nullptr; }

void setStatus(const std::string& text) {
    F.status = text;
    UIT_panel_SetItemText(F.main.get(), xskey::kStatus, text.c_str());
}

void enableClose() { UIT_panel_EnableItem(F.main.get(), xskey::kClose, F.changed ? 0 : 1); }

// Stops at the width, so a field filled to its last character is read correctly even without a
// zero.
std::string stored(const char* place, std::size_t width) { return std::string(place, strnlen(place, width)); }

// What an item shows of the settings' text: a secret as one '*' a character.
std::string shownText(const TextField& f, ExchangeSettings& s) {
    const std::string t = stored(f.place(s), f.width);
    return f.secret ? std::string(t.size(), '*') : t;
}

// Clears width + 1 bytes first, so a shorter text leaves nothing of the old one behind and the
// terminator is in place; the settings array must be at least that long. For a width of 5, abcdefg
// is kept as abcde.
void putText(const TextField& f, ExchangeSettings& s, std::string t) {
    if (t.size() > f.width) t.resize(f.width);
    if (f.key == 901)
        while (!t.empty() && t.back() == ' ') t.pop_back();
    if (f.upper)
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char* p = f.place(s);
    std::memset(p, 0, f.width + 1);
    std::memcpy(p, t.data(), t.size());
}

// A whole number text: its value, else NaN.
double numberOf(const char* text) {
    // strtod sets errno on a range error but does not clear it, so an old value would make a good
    // number look bad.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || errno != 0) return std::nan("");
    while (*end == ' ') ++end;
    // Blanks after the number are accepted, anything else is not: "2.5 " gives 2.5, while "2.5in"
    // and "inf" give NaN.
    return *end == '\0' && std::isfinite(v) ? v : std::nan("");
}

// v in at most width characters, with as many digits as fit.
std::string formatSize(double v, std::size_t width) {
    char b[64];
    // Drops one digit at a time until the text fits. One twelfth in 8 characters fails with 8, 7
    // and 6 digits and is returned with 5 as 0.083333.
    for (int digits = 8; digits >= 1; --digits) {
        std::snprintf(b, sizeof b, "%.*g", digits, v);
        if (std::strlen(b) <= width) return b;
    }
    return std::string(b).substr(0, width);
}

void showPage1() {
    Panel* p = page();
    for (const TextField& f : kFields)
        if (f.key < 1000) UIT_panel_SetItemText(p, f.key, shownText(f, EXCHSET).c_str());
    // A back end picked but not yet applied is shown in preference to the one in the settings.
    const std::int16_t b = F.chosen ? F.chosen : EXCHSET.backend;
    UIT_panel_SetItemState(p, b == 2 ? xskey::kBackEnd2 : xskey::kBackEnd1, 1);
}

void enableUnits() {
    // A set flag_5 locks this whole key range; chooseUnit tests the flag as well, so a unit event
    // does not get past the lock.
    for (std::int32_t k = xskey::kUnitFirst; k <= xskey::kSizeLast; ++k)
        UIT_panel_EnableItem(page(), k, EXCHSET.flag_5 ? 0 : 1);
}

void showPage2() {
    Panel* p = page();
    // A choice outside 0 to 5 matches no item and leaves the unit items as they are.
    for (int i = 0; i < 6; ++i)
        if (kUnitOfItem[i] == EXCHSET.choice_6) UIT_panel_SetItemState(p, xskey::kUnitFirst + i, 1);
    for (const TextField& f : kFields)
        if (f.key >= 1007 && f.key <= 1011) UIT_panel_SetItemText(p, f.key, shownText(f, EXCHSET).c_str());
    for (std::int32_t k = 1012; k <= 1015; ++k) UIT_panel_SetItemState(p, k, *flagOf(k, EXCHSET) ? 1 : 0);
    UIT_panel_SetItemState(p, EXCHSET.flag_5 ? xskey::kLocked : xskey::kUnlocked, 1);
    enableUnits();
}

void showPage3() {
    Panel* p = page();
    if (EXCHSET.choice_4 >= 0 && EXCHSET.choice_4 <= 3)
        UIT_panel_SetItemState(p, xskey::kChoiceFirst + EXCHSET.choice_4, 1);
    UIT_panel_SetItemText(p, xskey::kShortText, shownText(*fieldOf(xskey::kShortText), EXCHSET).c_str());
    for (std::int32_t k = 1106; k <= 1108; ++k) UIT_panel_SetItemState(p, k, *flagOf(k, EXCHSET) ? 1 : 0);
}

void markChanged() {
    F.changed = true;
    enableClose();
}

// The unit choice c: the four sizes rescaled from the old factor to the new
// one. A choice whose factor is not a number above 0 is refused.
void chooseUnit(std::int16_t c) {
    if (EXCHSET.flag_5) return;
    // Both factors are worked out before the choice and its text are overwritten below, since
    // choice 5 reads its factor from that text.
    const double from = DWF_xset_UnitFactor(EXCHSET.choice_6, EXCHSET.choice_6_text);
    const double to = DWF_xset_UnitFactor(c, EXCHSET.choice_6_text);
    if (to <= 0) {
        F.errorItem = xskey::kFactor;
        setStatus(kBadFactor);
        UIT_panel_EditItem(page(), xskey::kFactor);
        return;
    }
    // A size of 12 going from choice 0 to choice 3 becomes 12 / 1 * 25.4 = 304.8. When the old
    // factor is unusable (0), the sizes stay as they are and the new choice is still taken.
    if (from > 0 && from != to) {
        for (int i = 0; i < 4; ++i) {
            const double v = numberOf(EXCHSET.name_texts[i]);
            if (std::isnan(v)) continue;  // a size that is no number stays as it is
            const std::string t = formatSize(v / from * to, 8);
            std::memset(EXCHSET.name_texts[i], 0, sizeof EXCHSET.name_texts[i]);
            std::memcpy(EXCHSET.name_texts[i], t.data(), t.size());
        }
    }
    EXCHSET.choice_6 = c;
    // The fixed factor is also written as text, so a later change to choice 5 starts from it:
    // coming from choice 3 it finds 25.4 and leaves the sizes alone.
    if (c != kUnitOther) {
        const std::string t = formatSize(to, 8);
        std::memset(EXCHSET.choice_6_text, 0, sizeof EXCHSET.choice_6_text);
        std::memcpy(EXCHSET.choice_6_text, t.data(), t.size());
    }
    showPage2();
    markChanged();
}

// Takes a text item's value; the unit factor must be a number above 0.
// Returns false (and names the error item) when it cannot be taken.
bool takeText(const TextField& f, const std::string& value) {
    if (f.key == xskey::kFactor) {
        char t[16] = {};
        // Cut to the field's width as putText will do, so the number tested is the number kept. On
        // refusal the old factor stays in the settings.
        std::snprintf(t, sizeof t, "%s", value.substr(0, f.width).c_str());
        const double v = numberOf(t);
        if (std::isnan(v) || v <= 0) {
            F.errorItem = f.key;
            setStatus(kBadFactor);
            return false;
        }
    }
    putText(f, EXCHSET, value);
    return true;
}

// The item routine of the current page for an event on key; without an
// event (validation) the item's shown text is taken again.
void itemEvent(std::int32_t key, const PanelItem* item, bool typed) {
    Panel* p = page();
    if (key == xskey::kBackEnd1 || key == xskey::kBackEnd2) {
        // The choice is just noted here; the back end is selected when the settings are applied.
        F.chosen = static_cast<std::int16_t>(key == xskey::kBackEnd1 ? 1 : 2);
        markChanged();
        return;
    }
    if (key >= xskey::kUnitFirst && key <= xskey::kUnitOther) {
        // Items and choices run in different orders: the third unit item gives choice 3 and the
        // fourth gives choice 2.
        chooseUnit(kUnitOfItem[key - xskey::kUnitFirst]);
        return;
    }
    if (key == xskey::kLocked || key == xskey::kUnlocked) {
        EXCHSET.flag_5 = static_cast<std::int16_t>(key == xskey::kLocked ? 1 : 0);
        enableUnits();
        markChanged();
        return;
    }
    if (key >= xskey::kChoiceFirst && key < xskey::kChoiceFirst + 4) {
        EXCHSET.choice_4 = static_cast<std::int16_t>(key - xskey::kChoiceFirst);
        markChanged();
        return;
    }
    // The flag follows the state the item already has after the event; without an item it is
    // cleared.
    if (std::int16_t* flag = flagOf(key, EXCHSET)) {
        *flag = static_cast<std::int16_t>(item && item->state ? 1 : 0);
        markChanged();
        return;
    }
    const TextField* f = fieldOf(key);
    if (!f) return;
    // The item shows asterisks, so reading it back as other fields are read would store those in
    // place of the secret.
    if (f->secret) {
        // Secrets are taken as they are typed; Enter moves on.
        if (typed) UIT_panel_EditItem(p, f->next);
        return;
    }
    std::string value;
    UIT_panel_GetItemValue(p, key, value);
    // A refused value sends the cursor back to the item and still counts as a change, which keeps
    // the form from closing.
    if (!takeText(*f, value)) {
        UIT_panel_EditItem(p, key);
        markChanged();
        return;
    }
    // The item shows what was kept (cut, upper-cased).
    UIT_panel_SetItemText(p, key, shownText(*f, EXCHSET).c_str());
    markChanged();
    // Validation calls with typed false while it walks this very list; adding to it then would
    // invalidate the walk.
    if (typed) {
        std::vector<std::int32_t>& pending = F.pages[F.page].pending;
        if (std::find(pending.begin(), pending.end(), key) == pending.end()) pending.push_back(key);
        UIT_panel_EditItem(p, f->next);
    }
}

// A secret typed into its item: kept in the settings only. The journal's
// record of the event and every copy of the text in the input layer lose it.
void takeSecret(const TextField& f, RawEvent* raw) {
    // The event's length is clamped to the text buffer, and the copy ends at an earlier zero if
    // there is one.
    const std::size_t n = static_cast<std::size_t>(std::clamp(raw->textLength, 0, kRawTextBytes));
    putText(f, EXCHSET, std::string(raw->text, strnlen(raw->text, n)));
    SES_jrnl_ForgetPendingText();
    std::memset(raw->text, 0, sizeof raw->text);
    raw->textLength = 0;
    // The event may be RAWEVT itself or a separate copy; in the second case the global one has to
    // be cleared as well.
    if (raw != &RAWEVT) {
        std::memset(RAWEVT.text, 0, sizeof RAWEVT.text);
        RAWEVT.textLength = 0;
    }
    INPTEXT.fill(0);
    std::memset(INPEVT.text, 0, sizeof INPEVT.text);
    INPEVT.textLength = 0;
    UIT_services().clearEchoBuffer(1);
    UIT_panel_SetItemText(page(), f.key, shownText(f, EXCHSET).c_str());
    markChanged();
    UIT_panel_EditItem(page(), f.next);
}

void restoreBackup() {
    EXCHSET = F.backup;
    // What the items show is no longer to be taken.
    for (ExchangeFormPage& p : F.pages) p.pending.clear();
    // The selected back end is held outside the settings object, so restoring the object alone
    // would not switch it back.
    if (EXCHSET.backend >= 1 && EXCHSET.backend <= 2 && DWF_bk_Current() != EXCHSET.backend)
        DWF_bk_Select(EXCHSET.backend);
    F.chosen = 0;
}

// Apply up to validation: the chosen back end becomes the settings' one.
bool applySettings() {
    EXCHSET.reserved_word = -1;
    // The choice enters the settings just when its selection returns 1. Otherwise the old back end
    // stays there, and validation goes ahead all the same.
    if (F.chosen != 0 && DWF_bk_Select(F.chosen) == 1) EXCHSET.backend = F.chosen;
    return DWF_xset_ValidatePage() == 0;
}

void reinitialise() {
    // While loading is set, DWF_xset_ValidatePage returns 0 at once, so no item is taken back
    // during the refresh.
    F.loading = true;
    DWF_xset_InitPage(F.page);
    F.loading = false;
}

void setVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

// Gives the page its own object, laid over the page area of the main panel. The object is recorded
// before the panel is made, so closing can still hide it if the panel fails.
bool makePage(std::int32_t n) {
    ExchangeFormPage& p = F.pages[n];
    const PanelItem* area = UIT_panel_FindItem(F.main.get(), xskey::kPageArea);
    if (!area) return false;
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return false;
    const ObjectAttribute a =
        UIT_obj_AttrFloats(objattr::rect, area->rect[0], area->rect[1], area->rect[2], area->rect[3]);
    if (UIT_obj_Create(id, F.formId, 0, 1, &a, 0) != 0) return false;
    p.window = id;
    UIT_obj_Redraw(id);
    UIT_desc_CreatePanel(kXsetForm, p.panel, n, GW_WINDOW_BASE + id, F.formId);
    if (!p.panel) return false;
    p.panel->hintKey = 0;
    return true;
}

std::int32_t drawForm(InterfaceObject* record) {
    // The form's number is stored after its creation returns, so a draw during creation does
    // nothing; DWF_xset_OpenForm then asks for a redraw, which builds the main panel and page 1.
    if (F.formId < 0 || record == nullptr) return 0;
    UIT_obj_DrawFrame(record);
    if (!F.main) {
        UIT_desc_CreatePanel(kXsetForm, F.main, 0, GW_WINDOW_BASE + F.formId, F.formId);
        if (F.main) F.main->hintKey = xskey::kHint;
        DWF_xset_ShowPage(1);
        enableClose();
    }
    return 0;
}

bool typedKeyword(const RawEvent& raw) {
    const std::size_t n = std::strlen(kXsetKeyword);
    // Compares the beginning alone, so a longer text that starts with the keyword counts too.
    return raw.kind == RAW_TEXT && raw.textLength >= static_cast<std::int32_t>(n) &&
           std::strncmp(raw.text, kXsetKeyword, n) == 0;
}

}  // namespace

double DWF_xset_UnitFactor(std::int16_t choice, const char* factorText) {
    switch (choice) {
    case 0: return 1.0;
    case 1: return 1.0 / 12.0;
    case 2: return 2.54;
    case 3: return 25.4;
    case 4: return 0.0254;
    // Reached by choice 5 and any unknown choice. A missing, unreadable or non-positive text gives
    // 0, which callers must test before dividing.
    default: {
        char t[16] = {};
        std::snprintf(t, sizeof t, "%.8s", factorText ? factorText : "");
        const double v = numberOf(t);
        return std::isnan(v) || v <= 0 ? 0 : v;
    }
    }
}

std::int32_t DWF_xset_OpenForm(const std::uint8_t* entry) {
    // A second call while the form is open keeps the first backup, so cancelling still leads to
    // the values of the first opening.
    if (F.formId >= 0) return 0;
    F.backup = EXCHSET;
    if (entry) std::memcpy(F.entry, entry, sizeof F.entry);
    F.changed = F.saved = F.loading = F.keywordClose = false;
    F.errorItem = 0;
    F.chosen = 0;
    F.page = 0;
    F.status.clear();
    // The form is first placed in the drawing area; if that fails, it is tried once more under the
    // root object.
    F.formId = UIT_desc_CreateForm(kXsetForm, OBJ_DRAWING_AREA, drawForm, DWF_xset_RequestClose, DWF_xset_OnEvent);
    if (F.formId < 0)
        F.formId = UIT_desc_CreateForm(kXsetForm, OBJ_ROOT, drawForm, DWF_xset_RequestClose, DWF_xset_OnEvent);
    if (F.formId < 0) return -1;
    // Pushed once the form exists and popped in DWF_xset_CloseForm, which keeps the help contexts
    // balanced.
    SES_help_Show(kHelpPush, kXsetHelpContext);
    UIT_obj_Redraw(F.formId);
    return 0;
}

void DWF_xset_InitPage(std::int32_t n) {
    if (n < 1 || n > 3 || !F.pages[n].panel) return;
    F.pages[n].pending.clear();
    if (n == 1) showPage1();
    else if (n == 2) showPage2();
    else showPage3();
}

void DWF_xset_ShowPage(std::int32_t n) {
    if (n < 1 || n > 3 || !F.main) return;
    // The page being left is checked first; a refused value keeps it on show with the cursor in
    // the faulty item.
    if (DWF_xset_ValidatePage() != 0) return;
    if (F.page > 0) {
        UIT_panel_SetItemState(F.main.get(), kPageTable[F.page].selector, 0);
        UIT_panel_EndEdit(page());
        if (F.pages[F.page].window >= 0) setVisible(F.pages[F.page].window, 0);
    }
    // Set before the panel is made and filled, because page() looks the panel up through it.
    F.page = n;
    // A page is built at its first showing and then kept, hidden or shown, until the form closes.
    if (!F.pages[n].panel && !makePage(n)) return;
    setVisible(F.pages[n].window, 1);
    UIT_panel_SetItemText(F.main.get(), xskey::kTitle, kPageTable[n].title);
    setStatus("");
    UIT_panel_SetItemText(F.main.get(), xskey::kHint, kHint);
    UIT_panel_SetItemState(F.main.get(), kPageTable[n].selector, 1);
    DWF_xset_InitPage(n);
    // Typing goes into the page's first text item (and the keyword reaches
    // the form) while the form is open.
    UIT_panel_EditItem(page(), kPageTable[n].firstField);
    SES_help_Show(kHelpSetContext, kPageTable[n].help);
}

std::int32_t DWF_xset_ValidatePage() {
    if (F.loading || F.page <= 0) return 0;
    F.errorItem = 0;
    // Stops at the first refused item. The keys stay queued afterwards and are cleared when the
    // page is filled anew, the backup is restored or the form closes.
    for (std::int32_t key : F.pages[F.page].pending) {
        itemEvent(key, UIT_panel_FindItem(page(), key), false);
        if (F.errorItem) break;
    }
    // A factor read from the profile or left by an earlier edit is checked
    // too: sizes are divided by it.
    if (!F.errorItem && F.page == 2 && EXCHSET.choice_6 == kUnitOther &&
        DWF_xset_UnitFactor(EXCHSET.choice_6, EXCHSET.choice_6_text) <= 0) {
        F.errorItem = xskey::kFactor;
        setStatus(kBadFactor);
    }
    if (F.errorItem) {
        UIT_panel_EditItem(page(), F.errorItem);
        // Marks the form changed even if nothing new was typed, so the Close item stays disabled
        // while a value is refused.
        markChanged();
        return -1;
    }
    return 0;
}

std::int32_t DWF_xset_RequestClose(std::int32_t) {
    if (F.formId < 0) return 0;
    if (F.changed) {
        setStatus(kUnsaved);
        // In run mode 1 the first keyword on a changed form gets the status line and clears the
        // mark, so a second one closes the form. Outside that mode the mark stays.
        if (RunMode == 1 && F.keywordClose) F.changed = false;
        F.keywordClose = false;
        return 0;
    }
    F.keywordClose = false;
    return DWF_xset_CloseForm();
}

std::int32_t DWF_xset_CloseForm() {
    if (F.formId < 0) return 0;
    SES_help_Show(kHelpPop);
    // The result is not looked at: the form closes even if a value is refused.
    DWF_xset_ValidatePage();
    if (RunMode != 1) UIT_panel_EndEdit(page());
    SES_input_RemoveHandler(DWF_xset_OnEvent);
    if (F.page > 0 && F.pages[F.page].window >= 0) setVisible(F.pages[F.page].window, 0);
    // Panels go while their windows are there (freeing one selects its window).
    for (ExchangeFormPage& p : F.pages) {
        UIT_panel_Free(p.panel);
        p.window = -1;
        p.pending.clear();
    }
    UIT_panel_Free(F.main);
    UIT_obj_Destroy(F.formId);
    // This value tells the other routines that the form is closed: events are then turned away
    // with -1 and a new opening is allowed.
    F.formId = -1;
    F.page = 0;
    // The defaults editor (run mode 1) never runs the catalogue command.
    if (RunMode != 1) DWF_cat_SettingsClosed();
    return 0;
}

std::int32_t DWF_xset_OnEvent(RawEvent* raw, std::int16_t* classWord) {
    if (raw == nullptr || F.formId < 0) return -1;
    if (classWord) *classWord = 0;
    // Tested ahead of the secret fields, so the keyword also works while one of them is being
    // edited.
    if (typedKeyword(*raw)) {
        if (!F.saved) restoreBackup();
        F.keywordClose = true;
        DWF_xset_RequestClose(0);
        return 0;
    }
    Panel* p = page();
    // Text for a secret field is taken here, before either panel's filter gets the event.
    if (raw->kind == RAW_TEXT && p && p->editKey != 0) {
        const TextField* f = fieldOf(p->editKey);
        if (f && f->secret) {
            takeSecret(*f, raw);
            return 0;
        }
    }
    PanelItem* item = nullptr;
    // Before the first draw there is no main panel; -1 then lets the event fall through to the
    // page test below.
    const std::int32_t r = F.main ? UIT_panel_FilterEvent(raw, F.main.get(), item) : -1;
    if (r >= 0) {
        if (r == 1 && item) {
            const std::int32_t key = item->key;
            if (key >= 1 && key <= 3) DWF_xset_ShowPage(key);
            switch (key) {
            case xskey::kDefaults:
                DWF_services().profileDefaults(EXCHSET);
                reinitialise();
                markChanged();
                setStatus(kDefaultsLoaded);
                break;
            case xskey::kApply:
                if (applySettings()) {
                    F.saved = true;
                    // Cleared after applying, since taking the queued items again marks the form
                    // as changed.
                    F.changed = false;
                    setStatus(kApplied);
                }
                break;
            case xskey::kLoad: {
                const std::string path = DWF_services().profilePath();
                if (path.empty() || ::access(path.c_str(), R_OK) != 0 ||
                    DWF_services().readProfile(EXCHSET) != 0) {
                    setStatus("The profile " + path + " cannot be read.");
                    break;
                }
                EXCHSET.reserved_word = -1;
                // Loading switches the back end at once, unlike picking it on page 1; Cancel
                // switches it back through the backup.
                if (EXCHSET.backend >= 1 && EXCHSET.backend <= 2) DWF_bk_Select(EXCHSET.backend);
                F.chosen = EXCHSET.backend;
                reinitialise();
                markChanged();
                setStatus("Read from the profile " + path + ".");
                break;
            }
            case xskey::kCancel:
                // The backup dates from the opening of the form, so Cancel also undoes settings
                // applied or saved since then in memory; the profile is not rewritten. Clearing
                // the mark next lets the close go through.
                restoreBackup();
                F.changed = false;
                DWF_xset_RequestClose(0);
                break;
            case xskey::kSave: {
                // Nothing is written to the profile when an item is refused; the form then stays
                // changed with the error on show.
                if (!applySettings()) break;
                const std::string path = DWF_services().profilePath();
                if (DWF_services().writeProfile(EXCHSET) == 0) {
                    F.saved = true;
                    F.changed = false;
                    setStatus("Saved in the profile " + path + ".");
                } else {
                    setStatus("The profile " + path + " cannot be written.");
                }
                break;
            }
            case xskey::kClose:
                // After an apply or a save the settings are kept as they are; without either, the
                // opening values come back.
                if (!F.saved) restoreBackup();
                DWF_xset_RequestClose(0);
                break;
            case xskey::kHelp: SES_help_Show(kHelpContext); break;
            default: break;
            }
        }
        // A button may just have closed the form and freed its main panel, hence the test.
        if (F.formId >= 0) enableClose();
        return 0;
    }
    if (!p) return r;
    const std::int32_t pr = UIT_panel_FilterEvent(raw, p, item);
    if (pr < 0 || item == nullptr) return pr;
    const bool isText = raw->kind == RAW_TEXT;
    if (pr == 1 || isText) {
        // A device event on a text item opens it for editing; the value is taken later, when the
        // text event arrives.
        const bool startsEdit = raw->kind == RAW_DEVICE && fieldOf(item->key) != nullptr;
        if (startsEdit) UIT_panel_EditItem(p, item->key);
        else itemEvent(item->key, item, true);
    }
    if (F.changed) UIT_panel_EnableItem(F.main.get(), xskey::kClose, 0);
    return 0;
}

// Tears the form down without the normal close: no validation, no help pop, no catalogue call, and
// the settings stay as they stand.
void DWF_xset_ResetForm() {
    for (ExchangeFormPage& p : F.pages) UIT_panel_Free(p.panel);
    UIT_panel_Free(F.main);
    if (F.formId >= 0) {
        SES_input_RemoveHandler(DWF_xset_OnEvent);
        UIT_obj_Destroy(F.formId);
    }
    F = ExchangeForm{};
}
