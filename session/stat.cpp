// session/stat.cpp — the status dialog of unattended plotting.
#include "session/stat.h"

#include <cstdio>
#include <cstring>

#include "platform/uidlg.h"
#include "session/dlg.h"
#include "session/sys.h"

// Runs the status dialog of the plot spooler: SES_stat_Open creates it, SES_stat_Update writes
// texts into it and SES_stat_Wait handles its messages between polls. SES_stat_DialogProc leaves
// the operator's wishes in STATDLG.result, which SES_stat_TakeResult hands out and clears.
// STATDLG.dialog ties them together: while it is 0, updates return -1 and waits are plain sleeps.
// A close by the operator sets it to 0 and posts a quit request, which a running SES_stat_Wait
// reports as 1.
StatState STATDLG;

namespace {

// Both formats take the six numbers in the order writeTime passes them, month before day; a
// changed format must keep that order.
constexpr const char* kOpenedFormat = "%02d/%02d/%04d %02d:%02d:%02d";
constexpr const char* kClockFormat = "%02d/%02d/%04d  %02d:%02d:%02d";
constexpr const char* kBusyText = "Plotting";
constexpr const char* kIdleText = "Waiting for plot files";
constexpr const char* kChooserTitle = "Plot a list file";
constexpr const char* kChooserFilter = "Plot list files (*.plt)|*.plt";

std::time_t realNow() { return std::time(nullptr); }
std::time_t (*g_now)() = realNow;

// Local time from struct tm's offsets: tm_mon 0 prints as 01 and tm_year 99 as 1999.
void writeTime(int dialog, int item, const char* format) {
    const std::time_t t = g_now();
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, format, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    UI_dlg_SetText(dialog, item, text);
}

// The log: line feeds become CR LF; the text reaches the control in chunks
// of at most 8,190 bytes, each before the buffer is used again.
void appendLog(const char* text) {
    char buffer[kStatLogBuffer];
    std::size_t n = 0;
    STATDLG.chunks.clear();
    auto flush = [&] {
        buffer[n] = '\0';
        UI_dlg_AppendText(STATDLG.dialog, kStatLog, buffer);
        STATDLG.chunks.push_back(n);
        n = 0;
    };
    auto add = [&](char c) {
        buffer[n++] = c;
        // Stopping at 8,190 leaves room for the terminator. A line feed after 8,189 bytes is
        // split: its CR fills this chunk and its LF starts the next.
        if (n == kStatLogChunk) flush();
    };
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') add('\r');
        add(*p);
    }
    if (n > 0) flush();
}

void setIndicator(const char* text) {
    const std::uint8_t state = text[0] == 'W' ? 1 : 0;
    if (state == STATDLG.indicator) return;
    // The property is set before the text because the colour handler in SES_stat_DialogProc reads
    // it when the control is drawn.
    UI_dlg_SetProp(STATDLG.dialog, kStatIndicator, state);
    UI_dlg_SetText(STATDLG.dialog, kStatIndicator, state ? kBusyText : kIdleText);
    STATDLG.indicator = state;
}

void close(int dialog) {
    UI_dlg_End(dialog, 0);
    UI_dlg_PostQuit();
    STATDLG.dialog = 0;
}

}  // namespace

int SES_stat_Open() {
    const int resource = SES_dlg_Resource();
    if (resource < 0) return 0;
    const int dialog = UI_dlg_Open(resource, kDialogStatus, SES_dlg_MainWindow(), SES_stat_DialogProc, 0);
    if (!dialog) return 0;
    STATDLG.dialog = dialog;
    writeTime(dialog, kStatOpened, kOpenedFormat);
    UI_dlg_SetText(dialog, kStatIndicator, STATDLG.indicator ? kBusyText : kIdleText);
    return dialog;
}

std::int32_t SES_stat_Update(std::uint32_t item, const char* text) {
    if (!text || !STATDLG.dialog || !UI_dlg_IsOpen(STATDLG.dialog)) return -1;
    const int d = STATDLG.dialog;
    // Item 7 reaches field 1007; items 10 and 11 step over 1010, which holds the opening time.
    // Item 8 shares its field with the clock, so the next tick overwrites it.
    if (item == 0) appendLog(text);
    else if (item >= 1 && item <= 9) UI_dlg_SetText(d, 1000 + static_cast<int>(item), text);
    else if (item == 10) UI_dlg_SetText(d, 1011, text);
    else if (item == 11) UI_dlg_SetText(d, 1012, text);
    else if (item == 12) setIndicator(text);
    return 0;
}

std::int32_t SES_stat_TakeResult(StatResult& record) {
    const std::int32_t r = STATDLG.result;
    STATDLG.result = 0;
    // The pointer leads into STATDLG.chosen, so a later choice changes the name behind it. For
    // other results the record stays as it was.
    if (r == 1) record.file = STATDLG.chosen;
    return r;
}

std::intptr_t SES_stat_DialogProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case UI_WM_INITDIALOG:
        UI_dlg_LimitText(dialog, kStatLog, 0);
        SES_dlg_CenterWindow(dialog, UI_dlg_Owner(dialog));
        writeTime(dialog, kStatClock, kClockFormat);
        return 0;
    case UI_WM_TIMER:
        if (wParam == kStatTimer) writeTime(dialog, kStatClock, kClockFormat);
        return 0;
    case UI_WM_COMMAND:
        switch (static_cast<int>(wParam & 0xFFFF)) {
        case kStatChoose:
            // When no file is picked, a result set earlier and not yet taken stays in place.
            if (UI_dlg_ChooseFile(dialog, kChooserTitle, kChooserFilter, STATDLG.chosen, sizeof STATDLG.chosen) == 1)
                STATDLG.result = 1;
            break;
        case kStatPollNow: STATDLG.result = 2; break;
        case kStatClose: close(dialog); break;
        default: break;
        }
        return 1;
    case UI_WM_SYSCOMMAND:
        if (wParam == UI_SC_CLOSE) close(dialog);
        return 0;
    case UI_WM_CTLCOLOREDIT: {
        if (lParam != kStatIndicator) return 0;
        const int state = UI_dlg_GetProp(dialog, kStatIndicator) ? 1 : 0;
        // Each brush is made once and kept in STATDLG for later paints.
        if (!STATDLG.brushes[state]) STATDLG.brushes[state] = UI_dlg_Brush(state ? kStatBusyColour : kStatIdleColour);
        return STATDLG.brushes[state];
    }
    default: return 0;
    }
}

int SES_stat_Wait(int seconds) {
    const int d = STATDLG.dialog;
    if (!d || !UI_dlg_IsOpen(d)) {
        SES_sys_DelaySeconds(seconds);
        return 0;
    }
    // At least one second: 0 or less gives 1,000 ms, 5 gives 5,000 ms.
    UI_dlg_SetTimer(d, kStatTimer, (seconds > 0 ? seconds : 1) * 1000);
    if (!UI_dlg_HasFrontEnd()) {
        SES_sys_DelaySeconds(seconds);
        UI_dlg_Send(d, UI_WM_TIMER, kStatTimer, 0);
        return UI_dlg_TakeQuit() ? 1 : 0;
    }
    for (;;) {
        int timer = 0;
        if (UI_dlg_Wait(d, timer) == UI_WM_QUIT) return 1;
        // Button 2 asks for the next poll at once.
        if (timer == kStatTimer || STATDLG.result == 2) return 0;
    }
}

void SES_stat_Close() {
    if (STATDLG.dialog && UI_dlg_IsOpen(STATDLG.dialog)) UI_dlg_Destroy(STATDLG.dialog);
    STATDLG.dialog = 0;
    // Drops a pending quit request, which would otherwise end the wait of the next dialog.
    UI_dlg_TakeQuit();
}

void SES_stat_SetClock(std::time_t (*now)()) { g_now = now ? now : realNow; }

void SES_stat_Reset() {
    // Must come before the state is wiped, as closing needs the handle in STATDLG.
    SES_stat_Close();
    STATDLG = StatState{};
    g_now = realNow;
}
