// tests/fuzz/targets.h — the fuzz targets of a test build, all in one program
// (fuzz_corpus): each tests/fuzz/fuzz_<name>.cpp is compiled with its entry
// named kvfuzz_<name>, and the build writes the table of them (targets.cpp
// in the build tree).
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;  // the <name> of fuzz_<name>.cpp
    FuzzEntry entry;
};

extern const FuzzTarget kFuzzTargets[];
extern const std::size_t kFuzzTargetCount;
