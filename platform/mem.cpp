// platform/mem.cpp — the memory figures of the machine and of this process.
#include "platform/mem.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// Gathers the system's RAM and swap counts and this process's address space limit into one record.
// PF_mem_Query fills a local copy and assigns it at the end, after its one failing exit. This
// constant is the address space size used when no limit is set or it cannot be read.
constexpr std::uint64_t kUserSpace = std::uint64_t{1} << 47;

// Bytes this process has mapped (the first field of /proc/self/statm, pages).
std::uint64_t mappedBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int n = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    const long page = ::sysconf(_SC_PAGESIZE);
    // 0 stands for an unreadable figure; the query then reports the whole address space as
    // available.
    return n == 1 && page > 0 ? pages * static_cast<std::uint64_t>(page) : 0;
}

}  // namespace

int PF_mem_Query(PfMemory& m) {
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return -1;
    // sysinfo counts in units of mem_unit bytes; 0 is taken as 1.
    const std::uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    PfMemory out;
    out.totalPhysical = static_cast<std::uint64_t>(si.totalram) * unit;
    out.availablePhysical = static_cast<std::uint64_t>(si.freeram + si.bufferram) * unit;
    if (out.availablePhysical > out.totalPhysical) out.availablePhysical = out.totalPhysical;
    out.totalPageFile = out.totalPhysical + static_cast<std::uint64_t>(si.totalswap) * unit;
    out.availablePageFile = out.availablePhysical + static_cast<std::uint64_t>(si.freeswap) * unit;
    // Rounds down: 8 GiB with 3 available gives 62. No memory gives 0 instead of a division by
    // zero.
    out.load = out.totalPhysical
                   ? static_cast<std::uint32_t>((out.totalPhysical - out.availablePhysical) * 100 / out.totalPhysical)
                   : 0;
    rlimit as {};
    out.totalVirtual = ::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY
                           ? static_cast<std::uint64_t>(as.rlim_cur)
                           : kUserSpace;
    const std::uint64_t mapped = mappedBytes();
    out.availableVirtual = mapped < out.totalVirtual ? out.totalVirtual - mapped : 0;
    m = out;
    return 0;
}
