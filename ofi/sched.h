// ofi/sched.h — two services of the plot job: the plot control file, which
// gets one line per finished plot file ("NAME/  5/001": the name, the copies
// in three places, "001"), and the title-block keywords of a format drawing
// (&DWGID, &DATE, ...), answered while the format drawing is plotted.
#pragma once

#include <cstdint>

struct ScheduleEntry;

namespace ofisched {
inline constexpr int kCopiesOutOfRange = 99;
inline constexpr int kControlFileUnavailable = 80;
inline constexpr int kRetryMs = 5000;
// The control file is tried this often, 5 seconds apart: about a minute.
inline constexpr int kRetries = 12;
}  // namespace ofisched

// Entry n (1..100) of the schedule, or null.
ScheduleEntry* OFI_ofi_Entry(int n);
// The wait between tries of the control file (tests; null: the real wait).
void OFI_ofi_SetSleep(void (*sleep)(int milliseconds));

extern "C" {
// 0 the line was written; 99 copies outside 0..999 (nothing written); 80 the
// control file could not be opened within about a minute; else the write's
// failure.
int OFI_ofi_ScheduleWrite(int entry);
// The keyword in `text` (zero-terminated, read up to 20 characters) is
// replaced by its value (not terminated; text holds at least 20 bytes);
// *length the value's length, 0 for nothing; unchanged for text that is no
// keyword.
int OFI_ofi_fmtovplt(std::int32_t* length, char* text);
// "MM/DD/YY" and "HH:MM", zero-terminated (9 and 6 bytes).
int OFI_ofi_FormatDateTime(char* date, char* time);
}
