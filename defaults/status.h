// defaults/status.h — the status window: every diagnostic text of the system.
#pragma once

#include <cstdio>

extern "C" {
int kvdtrdv_status_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kvdtrdv_log_printf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
}
