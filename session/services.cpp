#include "session/services.h"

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

}  // namespace

SessionServices& SES_services() {
    static SessionServices services{NoCommand, NoDump, NoWorkFile, NoWrite, NoKeyword, NoOptions, NoGridSpacing};
    return services;
}
