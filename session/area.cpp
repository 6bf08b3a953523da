// session/area.cpp — the message area: the small form that shows a text of
// several lines and its buttons.
#include "session/area.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "defaults/install.h"
#include "display/colour.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "session/input.h"
#include "session/services.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/pick.h"

// Keeps one message area for the whole program, with all its state in this object. Showing a text
// either redraws the open area or creates a form whose display callback, SES_area_Draw, builds the
// panel and draws the lines. Input reaches SES_area_Event, which calls the caller's callback and,
// depending on the mode, closes the area. Closing resets the mode and the callback, so both have
// to be set again before each opening, while the answer and the last text stay readable.
MessageAreaForm AREAFORM;

namespace {

// The missing-file text is exactly 28 characters; the file name follows it.
constexpr char kMissing[] = "Information text not found: ";
static_assert(sizeof kMissing - 1 == 28);

constexpr const char* kEndQuestion = "End the drafting session?";
// The segment of the text lines, in the area's window.
constexpr std::int32_t kTextSegment = 0x5D000001;
constexpr float kTextMargin = 0.03f;
constexpr int kTextPen = 0;  // interface colour of the text

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The description variant of a mode: 0 for modes 0 and 1, 1 for 2 and 3, 2 for 4.
std::int32_t VariantOf(std::int32_t mode) { return mode <= 1 ? 0 : mode <= 3 ? 1 : 2; }

// Longer results are cut to kAreaPrintfChars, and vsnprintf still terminates them.
std::int32_t ShowFormatted(const char* format, va_list args) {
    if (!format) return -1;
    char text[kAreaPrintfChars + 1];
    std::vsnprintf(text, sizeof text, format, args);
    return SES_area_Show(text);
}

}  // namespace

std::int32_t SES_area_Show(const char* text) {
    MessageAreaForm& a = AREAFORM;
    if (!text) return -1;
    // Recorded before anything can fail, so the last text and the count also cover a text whose
    // form could not be made.
    a.last = text;
    ++a.shown;
    if (a.windowId >= 0) {
        a.text = text;
        SES_area_DrawText();
        return 0;
    }
    if (a.mode < 0 || a.mode >= kAreaModes) return -1;
    a.text = text;
    const std::int32_t id =
        UIT_desc_CreateForm(kAreaFiles[a.mode], OBJ_DRAWING_AREA, SES_area_Draw, SES_area_Close, SES_area_Event);
    if (id < 0) {
        a.text.clear();
        return -1;
    }
    a.answer = -1;
    // Must be set before the redraw, since SES_area_Draw and SES_area_DrawText do nothing while
    // windowId is negative.
    a.windowId = id;
    UIT_obj_Redraw(id);
    return 0;
}

std::int32_t SES_area_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::int32_t r = ShowFormatted(format, args);
    va_end(args);
    return r;
}

std::int32_t SES_area_PrintfEx(std::int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::int32_t r = ShowFormatted(format, args);
    va_end(args);
    return r;
}

std::int32_t SES_area_ShowMode(const char* text, std::int32_t mode) {
    // A mode picks one of five descriptions: any other is refused.
    if (mode < 0 || mode >= kAreaModes) return -1;
    // An open area keeps its mode, because its panel and the handling of its buttons depend on it.
    if (AREAFORM.windowId < 0) AREAFORM.mode = mode;
    return SES_area_Show(text);
}

// Counts characters of the input, and line feeds already in the text do not restart the count.
// With n = 3, "abcdef" becomes "abc", a line feed, "def" and a final line feed.
std::int32_t SES_area_ShowWrapped(const char* text, std::int32_t n) {
    if (!text || n <= 0) return -1;
    std::string wrapped;
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length && wrapped.size() < kAreaWrappedChars; ++i) {
        wrapped += text[i];
        if ((i + 1) % static_cast<std::size_t>(n) == 0 && wrapped.size() < kAreaWrappedChars) wrapped += '\n';
    }
    return SES_area_Show(wrapped.c_str());
}

std::int32_t SES_area_SetMode(std::int32_t mode) {
    if (mode != 0 && mode != 1) return -1;
    AREAFORM.mode = mode;
    return 0;
}

AreaCallback SES_area_SetCallback(AreaCallback callback) {
    AREAFORM.callback = callback;
    return callback;
}

AreaCallback SES_area_Callback() { return AREAFORM.callback; }

std::int32_t SES_area_GetAnswer() { return AREAFORM.answer; }

// On a closed area this returns at once and leaves a mode or callback already set for the next
// opening untouched. Otherwise editing ends before the panel it works on is freed.
std::int32_t SES_area_Close(std::int32_t) {
    MessageAreaForm& a = AREAFORM;
    if (a.windowId < 0) return 0;
    a.text.clear();
    UIT_panel_EndEdit(a.panel.get());
    SES_input_RemoveHandler(SES_area_Event);
    UIT_obj_Destroy(a.windowId);
    a.windowId = -1;
    UIT_panel_Free(a.panel);
    a.callback = nullptr;
    a.mode = 0;
    a.status = 0;
    return 0;
}

std::int32_t SES_area_AskEnd() {
    if (AREAFORM.windowId < 0) AREAFORM.mode = 2;
    return SES_area_Show(kEndQuestion);
}

std::int32_t SES_area_ShowStatus(const char* text) {
    MessageAreaForm& a = AREAFORM;
    if (!text) return -1;
    if (text[0] == '\0') {
        a.last.clear();
        if (a.windowId >= 0 && a.status) SES_area_Close(0);
        return 0;
    }
    if (a.windowId < 0) {
        a.mode = 1;
        const std::int32_t r = SES_area_Show(text);
        // Set only when this call opened the area, so an empty status text later does not close an
        // area that was opened for something else.
        a.status = a.windowId >= 0;
        return r;
    }
    return SES_area_Show(text);
}

std::int32_t SES_area_Draw(InterfaceObject* record) {
    MessageAreaForm& a = AREAFORM;
    if (record == nullptr || a.windowId < 0) return 0;
    UIT_obj_DrawFrame(record);
    // The panel is built anew at each draw; the text follows because SES_area_DrawText looks up
    // its rectangle in that panel.
    UIT_panel_Free(a.panel);
    UIT_desc_CreatePanel(kAreaFiles[a.mode], a.panel, VariantOf(a.mode), GW_WINDOW_BASE + a.windowId, a.windowId);
    SES_area_DrawText();
    return 0;
}

void SES_area_DrawText() {
    MessageAreaForm& a = AREAFORM;
    if (a.windowId < 0 || a.mode == 2 || !a.panel) return;
    const PanelItem* item = UIT_panel_FindItem(a.panel.get(), kAreaTextKey);
    if (item == nullptr || GW_win_Select(GW_WINDOW_BASE + a.windowId) != GW_OK) return;
    const std::string text = a.text.substr(0, kAreaPrintfChars);
    const float height = item->rect[3] - item->rect[1];
    // Line feeds plus 2 is the number of lines plus 1, which leaves a gap below the last line.
    // Three lines in a height of 0.8 get a spacing of 0.2 and sit 0.2, 0.4 and 0.6 below the top.
    const float spacing = height / static_cast<float>(std::count(text.begin(), text.end(), '\n') + 2);
    // The lines share one segment, so deleting it removes the previous text before the new one is
    // drawn.
    GW_seg_Delete(kTextSegment);
    GW_seg_Open(kTextSegment);
    std::int32_t pen = 0;
    DSP_colour_InterfacePen(kTextPen, pen);
    GW_draw_SelectPen(pen);
    std::size_t from = 0;
    for (int k = 0; from <= text.size(); ++k) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        // An empty line draws nothing, but k still advances, so it keeps its space.
        if (end > from)
            GW_draw_Text(item->rect[0] + kTextMargin, item->rect[3] - static_cast<float>(k + 1) * spacing,
                         text.substr(from, end - from));
        from = end + 1;
    }
    GW_seg_Close();
}

std::int32_t SES_area_Event(RawEvent* raw, std::int16_t* result) {
    MessageAreaForm& a = AREAFORM;
    if (raw == nullptr || a.windowId < 0) return 1;
    if (a.mode == 1) {
        // The callback runs before the close, which clears it.
        if (a.callback) a.callback(raw, result, 1);
        SES_area_Close(0);
        return 1;  // the event goes on to the other handlers
    }
    if (result) *result = 0;
    PanelItem* item = nullptr;
    if (!a.panel || UIT_panel_FilterEvent(raw, a.panel.get(), item) != 1 || item == nullptr) return 1;
    // The key is read before the panel is freed.
    const std::int32_t key = item->key;
    // Copied because the callback may close the area, which sets the mode back to 0; the tests
    // below need the mode the button was pressed in.
    const std::int32_t mode = a.mode;
    if (a.callback) a.callback(raw, result, mode == 0 ? 0 : key);
    if (mode == 0) {
        SES_area_Close(0);
        a.answer = key;
    } else if (mode == 2) {
        SES_area_Close(0);
        // The session ends only after the area is closed, and only if that service is installed.
        if (key == 0 && SES_services().endSession) SES_services().endSession();
    }
    return 0;
}

const std::string& SES_area_Text() { return AREAFORM.last; }

std::int32_t SES_area_Shown() { return AREAFORM.shown; }

void SES_area_Reset() {
    SES_area_Close(0);
    // Repeated here because SES_area_Close returns early when no area is open.
    SES_input_RemoveHandler(SES_area_Event);
    AREAFORM.panel.reset();
    AREAFORM = MessageAreaForm{};
}

void SES_area_ShowInfoText(std::int32_t n) {
    if (UIT_pick_PendingClass() != -1 || SES_input_ModalActive()) return;
    char buffer[kInfoTextBytes];
    SES_area_ReadInfoText(n, kInfoTextBytes, buffer);
    SES_area_Show(buffer);
}

void SES_area_ReadInfoText(std::int32_t n, std::int32_t size, char* buffer) {
    if (!buffer || size <= 0) return;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    char name[16];
    std::snprintf(name, sizeof name, "info%d.txt", static_cast<int>(n));
    const char* path = kvdtrdv_platform_path("sys", name);
    std::string native;
    std::unique_ptr<std::FILE, FileCloser> f;
    if (path && PF_path_ToNative(path, native) == 0) f.reset(std::fopen(native.c_str(), "rb"));
    // A file that opens but is empty gives an empty text, not the missing-file message.
    if (f) {
        std::fread(buffer, 1, static_cast<std::size_t>(size - 1), f.get());
        return;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s%s", kMissing, path ? path : name);
}
