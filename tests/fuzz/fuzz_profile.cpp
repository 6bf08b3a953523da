// tests/fuzz/fuzz_profile.cpp — the legacy binary profile, read over the
// built-in values: every text field must end within its width.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "defaults/profile.h"
#include "defaults/record.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    static const bool root = (kvfuzz::UseScratchAsRoot(), true);
    (void)root;
    if (kvfuzz::WriteFile("pfpfpfpf.pfp", data, size).empty()) return 0;
    DefaultsRecord r{};
    kvdtrdv_builtin_defaults(&r);
    char path[256];
    if (kvdtrdv_read_profile(0, 'R', path, &r) != 0) return 0;
    // Texts are read raw from the file: each must be ended where the record says.
    const char* texts[] = {r.raster_path, r.access_path, r.access_list, r.dtr_plot_format_map};
    const std::size_t widths[] = {sizeof r.raster_path, sizeof r.access_path, sizeof r.access_list,
                                  sizeof r.dtr_plot_format_map};
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::memchr(texts[i], 0, widths[i]) == nullptr) kvfuzz::Fail("unended profile text");
    }
    return 0;
}
