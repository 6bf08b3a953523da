// session/sys.h — the version line of the program.
#pragma once

// "<name> 0.1.0 (<day> <Mon> <year>)", or without a name "0.1.0 (...)", from
// the build date. Written into buf (at least kVersionTextBytes) or, when buf is
// null, into a static buffer that the next call overwrites; returns the buffer.
inline constexpr int kVersionTextBytes = 80;
char* SES_sys_FormatVersionText(const char* name, char* buf);
// The same for a given build date ("Mmm dd yyyy", the compiler's form).
char* SES_sys_FormatVersionTextFor(const char* name, const char* date, char* buf);
