#include "defaults/status.h"

#include <cstdarg>

// Until the status window exists, its texts go to the standard error stream.
int kvdtrdv_status_printf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    return 0;
}

int kvdtrdv_log_printf(std::FILE* stream, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stream == stdout ? stderr : stream, format, ap);
    va_end(ap);
    return 0;
}
