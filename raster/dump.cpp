#include "raster/dump.h"

namespace {
std::string lastRequest;
std::int32_t count = 0;
}  // namespace

std::int32_t RAS_dump_Request(const char* request) {
    lastRequest = request ? request : "";
    ++count;
    return 0;
}

const std::string& RAS_dump_LastRequest() { return lastRequest; }

std::int32_t RAS_dump_Count() { return count; }

void RAS_dump_Reset() {
    lastRequest.clear();
    count = 0;
}
