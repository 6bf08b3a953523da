// A driver library for the tests of the plot driver-library interface: it
// opens the output name of the begin record and writes every record it gets
// there as opcode, length (32-bit little-endian each) and the record bytes,
// so that a test can read the calls back.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
std::FILE* g_out = nullptr;

void put32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    std::fwrite(b, 1, 4, g_out);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void kvdraft_plot_record(std::int32_t op, std::int32_t length,
                                                                            const std::uint8_t* record) {
    if (op == 10000 && length == 512) {
        if (g_out) std::fclose(g_out);
        char name[497];
        std::memcpy(name, record + 16, 496);
        name[496] = 0;
        g_out = std::fopen(name, "wb");
    }
    if (!g_out) return;
    put32(op);
    put32(length);
    std::fwrite(record, 1, static_cast<std::size_t>(length), g_out);
    if (op == 999) {
        std::fclose(g_out);
        g_out = nullptr;
    }
}
