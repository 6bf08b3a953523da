// session/sys.h — the version line of the program and the small system
// services: the version class, memory figures and a delay in seconds.
//
// Memory figures are bytes in 32-bit words, as their callers keep them: a
// figure above 2^31 - 1 is given as 2^31 - 1 (never as a wrapped negative
// word). SES_sys_MemoryFigures gives the same figures 64 bits wide.
#pragma once

#include <cstdint>

#include "platform/mem.h"

// "<name> 0.1.0 (<day> <Mon> <year>)", or without a name "0.1.0 (...)", from
// the build date. Written into buf (at least kVersionTextBytes) or, when buf is
// null, into a static buffer that the next call overwrites; returns the buffer.
inline constexpr int kVersionTextBytes = 80;
char* SES_sys_FormatVersionText(const char* name, char* buf);
// The same for a given build date ("Mmm dd yyyy", the compiler's form).
char* SES_sys_FormatVersionTextFor(const char* name, const char* date, char* buf);

// Version classes.
inline constexpr int kVersionWin32s = 0;
inline constexpr int kVersionWin95 = 1;
inline constexpr int kVersionNT = 2;
// The class of a version word: bit 31 clear gives 2; otherwise a major version
// (the low byte) above 3 gives 1, else 0.
int SES_sys_VersionClass(std::uint32_t word);
// The class of this system (2: bit 31 of its word is clear), with the major
// and minor version of its kernel into the words given (either may be null).
int SES_sys_GetWindowsVersion(std::int32_t* major = nullptr, std::int32_t* minor = nullptr);

// 100.
int SES_sys_MemoryPercent();
// The available virtual memory of the process in bytes.
std::int32_t SES_sys_FreeMemory();
// 100 into both words (either may be null) and as the result.
std::int32_t SES_sys_MemoryLoad(std::int32_t* value, std::int32_t* value2);
// Load, total physical, total page file, available page file, total virtual
// and available virtual: 0, or -1 when the figures cannot be read (nothing
// written). Null words are skipped.
std::int32_t SES_sys_MemoryStatus(std::int32_t* load, std::int32_t* totalPhysical, std::int32_t* totalPageFile,
                                  std::int32_t* availablePageFile, std::int32_t* totalVirtual,
                                  std::int32_t* availableVirtual);
// The figures in 64 bits: 0, or -1.
int SES_sys_MemoryFigures(PfMemory& m);
// A byte count as a 32-bit word, held at 2^31 - 1.
std::int32_t SES_sys_Saturate(std::uint64_t bytes);
// Replaces the memory query (tests); null restores the real one.
void SES_sys_SetMemoryQuery(int (*query)(PfMemory& m));

// Waits seconds (whole), through the injectable sleeper. Returns 0.
int SES_sys_DelaySeconds(int seconds);
// Replaces the sleeper (tests); null restores the real one.
void SES_sys_SetSleeper(void (*sleeper)(int seconds));
