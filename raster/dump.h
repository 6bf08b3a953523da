// raster/dump.h — screen dumps: the window image written as an image file.
// Not built yet: the request is kept, nothing is written.
#pragma once

#include <cstdint>
#include <string>

// Writes the window image as the request text asks. Returns 0.
std::int32_t RAS_dump_Request(const char* request);
// The requests made since the reset, for tests.
const std::string& RAS_dump_LastRequest();
std::int32_t RAS_dump_Count();
void RAS_dump_Reset();
