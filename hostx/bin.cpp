#include "hostx/bin.h"

#include <cstring>

#include "common/le.h"
#include "files/file.h"
#include "files/head.h"
#include "files/verconv.h"
#include "store/model.h"
#include "platform/decomp.h"

std::int16_t HxDrawingSwitch = 0;
std::string HxDrawingSwitchPath;

namespace {
constexpr std::uint64_t kMemberHeader = 128;
constexpr char kImageVersionText[5] = "img ";  // the version block of a packed image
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

int HX_bin_PackImage(std::vector<std::uint8_t>& image) {
    image.clear();
    const std::int64_t N = CURMODEL.header.elementLimit, H = CURMODEL.header.heapTop;
    if (!CURMODEL.dirBase || !CURMODEL.heapBase || N < 1 || H < 1 || (N - 1) * 8 > CURMODEL.dirSize ||
        H - 1 > CURMODEL.heapSize)
        return 1;
    image.assign(static_cast<std::size_t>(HX_bin_ImageBytes(N, H)), 0);
    std::memcpy(image.data(), kImageVersionText, 4);
    std::memcpy(&image[8], DWF_head_StateBlock(), kHeaderBytes);
    le::store<std::int32_t>(&image[264], static_cast<std::int32_t>(N));
    le::store<std::int32_t>(&image[268], static_cast<std::int32_t>(H));
    le::store<std::int32_t>(&image[272], static_cast<std::int16_t>(CURMODEL.header.elementLimit));
    const std::size_t dirBytes = 32u * static_cast<std::size_t>(N - 1);
    std::memcpy(&image[280], CURMODEL.dirBase, dirBytes);
    std::memcpy(&image[280 + dirBytes], CURMODEL.heapBase, 4u * static_cast<std::size_t>(H - 1));
    return 0;
}

std::int16_t HX_bin_TransferDrawing(int mode, const HxListEntry&, std::uint16_t, std::uint16_t) {
    std::vector<std::uint8_t> out;
    std::int32_t length = 0;
    if (HxDrawingSwitch == 2) {
        // A drawing file named by the switch: written by path; read by path
        // once the library entry list of such a file is read.
        if (mode == 1) return DWF_file_SaveToPath(HxDrawingSwitchPath.c_str(), 8);
        return kDwfNotBuilt;
    }
    if (mode == 1) {
        std::vector<std::uint8_t> image;
        if (HX_bin_PackImage(image) != 0) return 1;
        // The library form goes through the version conversion, which refuses.
        return DWF_ver_Convert(2, -100, image, -102, out, length);
    }
    return DWF_ver_Convert(2, -102, {}, -100, out, length);
}
