// hostx/msg.h — numbered messages of the exchange and the log. Severity 150
// goes to the console, 151 to the log, 152 to both; the console only in the
// batch run with the echo flag 'Y'.
#pragma once

#include <cstdint>
#include <cstdio>

struct HxListEntry;

inline constexpr std::int16_t kSevConsole = 150;
inline constexpr std::int16_t kSevLog = 151;
inline constexpr std::int16_t kSevBoth = 152;

// argument: a text for messages with an argument, an HxListEntry for 26 and
// 1006, nothing otherwise. Returns the result of the last write (characters
// written, negative on failure, 0 when nothing was written).
int HX_msg_Print(std::int16_t severity, int number, const void* argument);
// destination 1: into stream; 2: standard error through the status log.
int HX_msg_Format(int destination, std::FILE* stream, int number, const void* argument);
// The settings printout of the run (severity 151); nothing in mode 99.
void HX_job_PrintSettings();
// Result lines of one drawing by its status.
void HX_log_PrintResult(std::int16_t status);
// 0, or 1 after message 1025 twice when closing fails.
int HX_log_Close(std::FILE*& stream);
// In the batch run, one line on standard output naming the statement the
// control file lacks (whatever the echo flag: the run ends on it).
void HX_msg_TellMissing(const char* statement);
// A fixed text, the text and a line end on standard error; the exit form
// then ends the process with exit code 1.
void HX_sys_FatalMessage(const char* text);
[[noreturn]] void HX_sys_FatalExit(const char* text);
