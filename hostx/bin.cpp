#include "hostx/bin.h"

#include "common/le.h"
#include "files/verconv.h"
#include "platform/decomp.h"

std::int16_t HxDrawingSwitch = 0;
std::string HxDrawingSwitchPath;

namespace {
constexpr std::uint64_t kMemberHeader = 128;
// The store addresses at most this many directory entries and data words.
constexpr std::int64_t kMaxEntries = 65535;
constexpr std::int64_t kMaxDataWords = std::int64_t{1} << 26;
}  // namespace

std::int64_t HX_bin_ImageBytes(std::int64_t N, std::int64_t H) { return 244 + 4 * (8 * N + H); }

int HX_bin_ReadLibraryMember(const std::vector<std::uint8_t>& library, std::uint64_t offset,
                             std::vector<std::uint8_t>& image) {
    image.clear();
    const std::uint64_t size = library.size();
    if (offset > size || size - offset < kMemberHeader) return 1;
    // Members of version -102 are big-endian.
    const std::uint8_t* p = &library[offset];
    const std::uint64_t L = std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
    if (L > size - offset - kMemberHeader) return 1;
    image.assign(library.begin() + static_cast<long>(offset + kMemberHeader),
                 library.begin() + static_cast<long>(offset + kMemberHeader + L));
    std::int32_t parameter = 0, expanded = 0;
    if (PF_decomp_Test(image.data(), static_cast<std::int32_t>(image.size()), parameter, expanded) == 0 &&
        expanded != static_cast<std::int32_t>(L)) {
        std::vector<std::uint8_t> out;
        if (PF_decomp_Expand(image.data(), static_cast<std::int32_t>(image.size()), parameter, out) != 0) return 1;
        image.swap(out);
    }
    return 0;
}

int HX_bin_CheckImage(const std::vector<std::uint8_t>& image) {
    if (image.size() < 280) return 1;
    const std::int64_t N = le::load<std::int32_t>(&image[264]);
    const std::int64_t H = le::load<std::int32_t>(&image[268]);
    if (N < 1 || H < 1 || N > kMaxEntries || H > kMaxDataWords) return 1;
    return HX_bin_ImageBytes(N, H) <= static_cast<std::int64_t>(image.size()) ? 0 : 1;
}

std::int16_t HX_bin_TransferDrawing(int mode, const HxListEntry&, std::uint16_t, std::uint16_t) {
    std::vector<std::uint8_t> out;
    std::int32_t length = 0;
    if (HxDrawingSwitch == 2) return kDwfNotBuilt;  // drawing files are not read or written by path yet
    // Both directions go through the version conversion, which refuses.
    return DWF_ver_Convert(2, mode == 1 ? -100 : -102, {}, mode == 1 ? -102 : -100, out, length);
}
