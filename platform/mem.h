// platform/mem.h — the memory figures of the machine and of this process, in
// bytes, 64 bits wide.
//
// Physical memory is the machine's RAM; the page file is RAM and swap
// together (what may be committed); the virtual figures are those of this
// process's address space: its limit (RLIMIT_AS, else the 47-bit user space of
// the machine) and what of it is not mapped yet.
#pragma once

#include <cstdint>

struct PfMemory {
    std::uint32_t load = 0;  // per cent of physical memory in use
    std::uint64_t totalPhysical = 0, availablePhysical = 0;
    std::uint64_t totalPageFile = 0, availablePageFile = 0;
    std::uint64_t totalVirtual = 0, availableVirtual = 0;
};

// 0, or -1 when the figures cannot be read (m left as it was).
int PF_mem_Query(PfMemory& m);
