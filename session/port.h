// session/port.h — printer and serial ports, and the small system calls the
// plot output needs. "LPT1".."LPT9" is a pipe into the print spooler `lp`
// (queue from the setting KVDRAFT_LPT<n>, else the default queue), started
// with an argument vector and no shell; its exit status is checked at close.
// "COM1".."COM9" is the terminal device named by the setting KVDRAFT_COM<n>.
#pragma once

#include <cstddef>

// A handle (0 or more), or -1 when the port cannot be opened.
int SES_port_Open(const char* name);
// Bytes written, -1 on failure.
int SES_port_Write(int handle, const void* data, std::size_t n);
// 0, or non-zero when the close failed or the spooler reported a failure.
int SES_port_Close(int handle);

// Waits seconds (whole), through the injectable sleeper.
void SES_sys_DelaySeconds(int seconds);
// Replaces the sleeper (tests); null restores the real one.
void SES_sys_SetSleeper(void (*sleeper)(int seconds));
// The system's version class: 2 (a 32-bit system with processes of its own).
int SES_sys_GetWindowsVersion();
