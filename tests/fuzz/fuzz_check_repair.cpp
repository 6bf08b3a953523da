// Fuzz target: check and repair of a drawing image of any bytes, taken as a
// work-station image (the buffer form, up to three rounds) and as a host
// image (one check with every report line), and as a library file whose
// members are checked one by one into an output library. Nothing may be read or written
// outside the image, and what a check that succeeded wrote loads again and
// can be checked again.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/chk_repair.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    std::vector<std::uint8_t> image(data, data + size);
    if (DWF_chk_RunCheck(image) == 0) {
        CheckContext again;
        std::int16_t status = -1;
        DWF_chk_LoadImage(again, image.data(), image.size(), status);
        if (status != 0) kvfuzz::Fail("a repaired image does not load");
        DWF_chk_CheckImage(again);
    }
    CheckContext host;
    host.version = -102;
    host.printMode = 2;
    std::int16_t status = -1;
    DWF_chk_LoadImage(host, data, size, status);
    if (status == 0 && DWF_chk_CheckImage(host) == 0) DWF_chk_CheckImage(host);

    const std::string in = kvfuzz::WriteFile("members.lib", data, size);
    const std::string out = kvfuzz::Scratch().file("checked.lib");
    std::remove(out.c_str());
    if (in.empty()) return 0;
    CheckContext lib;
    lib.library = true;
    lib.path = in;
    lib.outputLibrary = out;
    std::int16_t reads = 0;
    for (int member = 0; member < 64; ++member) {
        DWF_chk_LoadForCheck(nullptr, lib, status, reads);
        if (status == 3 || status == -1) break;
        if (status != 0) continue;
        const std::int16_t checked = DWF_chk_CheckImage(lib);
        DWF_chk_SaveChecked(nullptr, lib, checked, status);
    }
    std::remove(out.c_str());
    return 0;
}
