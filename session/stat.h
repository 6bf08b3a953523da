// session/stat.h — the status dialog of unattended plotting: a scrolling log,
// labelled text fields, a clock, a busy indicator on green or red, and a
// button that picks a list file to plot next. The spooler opens it, writes
// into it by item number, waits in its loop (SES_stat_Wait) and takes the
// operator's choice from it; the dialog plots nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

// Controls of the dialog.
inline constexpr int kStatLog = 1000;
inline constexpr int kStatClock = 1008;
inline constexpr int kStatOpened = 1010;
inline constexpr int kStatIndicator = 1013;
inline constexpr int kStatChoose = 1;
inline constexpr int kStatPollNow = 2;
inline constexpr int kStatClose = 3;
inline constexpr int kStatTimer = 666;

inline constexpr std::size_t kStatLogBuffer = 8192;
inline constexpr std::size_t kStatLogChunk = 8190;
inline constexpr int kStatFileChars = 256;
// The indicator's colours (0x00BBGGRR): state 0 green, state 1 red.
inline constexpr std::uint32_t kStatIdleColour = 65280;
inline constexpr std::uint32_t kStatBusyColour = 255;

struct StatState {
    int dialog = 0;                   // the open dialog, 0 none
    std::int32_t result = 0;          // 0 none, 1 a file was chosen, 2 button 2
    char chosen[kStatFileChars] = {}; // the file chosen last, offered again
    std::uint8_t indicator = 0;       // the state the indicator shows
    int brushes[2] = {0, 0};          // made at first use
    std::vector<std::size_t> chunks;  // the log chunks of the last item 0 (tests)
};
extern StatState STATDLG;

// What SES_stat_TakeResult hands out.
struct StatResult {
    const char* file = nullptr;
};

// Creates the dialog owned by the main window and writes the opening time:
// its handle (0 when the template is missing).
int SES_stat_Open();
// Writes the text into the item: 0 log (line feeds become CR LF), 1-7 the
// fields 1001-1007, 8 and 9 the fields 1008 and 1009, 10 1011, 11 1012, 12 the
// indicator (busy when the text begins with 'W'), others nothing. 0, or -1 when
// the text is null or no dialog is open.
std::int32_t SES_stat_Update(std::uint32_t item, const char* text);
// The result, cleared; for result 1 the record's file names the chosen file.
std::int32_t SES_stat_TakeResult(StatResult& record);
std::intptr_t SES_stat_DialogProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// The spooler's wait between polls: timer 666 set to seconds and the dialog's
// messages pumped until it ticks (headless: the sleeper of SES_sys_DelaySeconds,
// then the tick). 1 when the dialog was closed (the quit request), else 0.
// Without a dialog it only sleeps.
int SES_stat_Wait(int seconds);
// Closes the dialog if it is open.
void SES_stat_Close();

// The clock of the date and time texts (tests); null restores the real one.
void SES_stat_SetClock(std::time_t (*now)());
void SES_stat_Reset();
