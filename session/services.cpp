// session/services.cpp — the services the session asks of the program around
// it, and their defaults.
#include "session/services.h"

#include <cstring>
#include <unistd.h>

#include "platform/path.h"

namespace {

// Without a command table no number names a command.
std::int32_t NoCommand(std::int32_t, std::int16_t*) { return -1; }

std::int32_t NoDump(const char*) { return 0; }

// Without a work directory no work file is kept.
void NoWorkFile(const char*, std::string& path, std::int16_t& length) {
    path.clear();
    length = -1;
}

// Nothing can be written: the handle is taken for a bad one.
void NoWrite(const std::int32_t&, const void*, const std::int32_t&, Status& status) { status = 6; }

const char* NoKeyword(std::int16_t, std::int16_t) { return nullptr; }

void NoOptions() {}

void NoGridSpacing(float) {}

// Without the plotting no trace file can be made.
std::int32_t NoTrace(std::int32_t) { return 1; }
std::FILE* NoTraceFile() { return nullptr; }

// Without the drawing files no drawing is current: an empty entry.
void NoEntry(std::uint8_t entry[kSessionEntryBytes]) { std::memset(entry, 0, kSessionEntryBytes); }

// The file's own access bits, through the path layer.
std::int32_t NativeAccess(const char* path, std::int32_t mode) {
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return -120;
    const int how = mode == 2 ? W_OK : mode == 4 ? R_OK : F_OK;
    return ::access(native.c_str(), how) == 0 ? 0 : -102;
}

std::int32_t NoPlot(const PrintRequest&, const std::uint8_t*, const std::int32_t*) { return -1; }

void NoCompositeSizes(float, float, float, float) {}

}  // namespace

SessionServices& SES_services() {
    static SessionServices services{NoCommand,   NoDump,      NoWorkFile, NoWrite,      NoKeyword, NoOptions,
                                    NoGridSpacing, NoTrace,   NoTraceFile, NoEntry,     NativeAccess, NoPlot,
                                    nullptr,     NoCompositeSizes, nullptr, nullptr,
                                    nullptr,     nullptr,     nullptr};
    return services;
}
