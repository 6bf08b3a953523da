// hostx/bin.cpp — binary drawing transfer between the model store and a library
// file or a drawing file.
#include "hostx/bin.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/le.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/dir.h"
#include "files/head.h"
#include "files/lib.h"
#include "files/ver.h"
#include "files/verconv.h"
#include "files/wr.h"
#include "hostx/msg.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/tol.h"
#include "platform/decomp.h"
#include "session/start.h"

// Set together with the path by HX_bin_TakeSwitch and read by HX_bin_TransferDrawing. 2 hands the
// work to the DWF_file_ calls; with other values the transfer converts a packed image itself.
std::int16_t HxDrawingSwitch = 0;
std::string HxDrawingSwitchPath;

namespace {
// Bytes that stand before a member's data in a library; the first four hold the data length L.
constexpr std::uint64_t kMemberHeader = 128;
constexpr char kImageVersionText[5] = "ver ";  // the version block of a packed image
// The store addresses at most this many directory entries and data words.
constexpr std::int64_t kMaxEntries = 65535;
// With both limits met, the size of an image stays below 2^31, so N and H can be used in 32-bit
// arithmetic after HX_bin_CheckImage.
constexpr std::int64_t kMaxDataWords = std::int64_t{1} << 26;
}  // namespace

// An image is 280 fixed bytes, then N - 1 directory entries of 32 bytes, then H - 1 data words of
// 4. N and H are each one more than the count stored, which is why the constant is 244. For N = 3
// and H = 11: 280 + 64 + 40 = 384, and 244 + 4 * (24 + 11) = 384.
std::int64_t HX_bin_ImageBytes(std::int64_t N, std::int64_t H) { return 244 + 4 * (8 * N + H); }

// Takes one member out of a library held in memory, expanding it if it is packed. Returns 0, or 1
// when the member does not lie inside the library or cannot be expanded; after 1 the image may
// still hold the packed bytes.
int HX_bin_ReadLibraryMember(const std::vector<std::uint8_t>& library, std::uint64_t offset,
                             std::vector<std::uint8_t>& image) {
    image.clear();
    const std::uint64_t size = library.size();
    // offset > size has to be tested first: the numbers are unsigned, so size - offset would wrap
    // to a huge value and pass.
    if (offset > size || size - offset < kMemberHeader) return 1;
    // The member length stands in the head as the library files write it.
    const std::uint64_t L = le::u32(&library[offset]);
    if (L > size - offset - kMemberHeader) return 1;
    image.assign(library.begin() + static_cast<long>(offset + kMemberHeader),
                 library.begin() + static_cast<long>(offset + kMemberHeader + L));
    std::int32_t parameter = 0, expanded = 0;
    // An expanded length equal to L counts as data that is not packed, and the bytes are kept as
    // read.
    if (PF_decomp_Test(image.data(), static_cast<std::int32_t>(image.size()), parameter, expanded) == 0 &&
        expanded != static_cast<std::int32_t>(L)) {
        std::vector<std::uint8_t> out;
        if (PF_decomp_Expand(image.data(), static_cast<std::int32_t>(image.size()), parameter, out) != 0) return 1;
        image.swap(out);
    }
    return 0;
}

// Returns 0 when the image is long enough for the N and H it states, otherwise 1. Extra bytes at
// the end are accepted. HX_bin_LoadImage relies on this before it copies by those numbers.
int HX_bin_CheckImage(const std::vector<std::uint8_t>& image) {
    // 280 is the fixed part, so the words at 264, 268 and 272 can be read from here on.
    if (image.size() < 280) return 1;
    const std::int64_t N = le::load<std::int32_t>(&image[264]);
    const std::int64_t H = le::load<std::int32_t>(&image[268]);
    if (N < 1 || H < 1 || N > kMaxEntries || H > kMaxDataWords) return 1;
    return HX_bin_ImageBytes(N, H) <= static_cast<std::int64_t>(image.size()) ? 0 : 1;
}

// Builds the image from the current model: version text at 0, levels at 4, the state block at 8, N
// at 264, H at 268, the free entry at 272, directory at 280, data words after it. HX_bin_LoadImage
// reads the same layout, so the two must change together.
int HX_bin_PackImage(std::vector<std::uint8_t>& image) {
    image.clear();
    const std::int64_t N = CURMODEL.header.elementLimit, H = CURMODEL.header.heapTop;
    // Directory size is counted in 4-byte words, 8 to an entry, hence (N - 1) * 8. The test keeps
    // the two copies below inside the store's blocks.
    if (!CURMODEL.dirBase || !CURMODEL.heapBase || N < 1 || H < 1 || (N - 1) * 8 > CURMODEL.dirSize ||
        H - 1 > CURMODEL.heapSize)
        return 1;
    image.assign(static_cast<std::size_t>(HX_bin_ImageBytes(N, H)), 0);
    std::memcpy(image.data(), kImageVersionText, 4);
    le::store<std::uint32_t>(&image[4], DWF_ver_StampLevels());
    std::memcpy(&image[8], DWF_head_StateBlock(), kHeaderBytes);
    le::store<std::int32_t>(&image[264], static_cast<std::int32_t>(N));
    le::store<std::int32_t>(&image[268], static_cast<std::int32_t>(H));
    le::store<std::int32_t>(&image[272], static_cast<std::int32_t>(CURMODEL.header.nextFree));
    const std::size_t dirBytes = 32u * static_cast<std::size_t>(N - 1);
    std::memcpy(&image[280], CURMODEL.dirBase, dirBytes);
    std::memcpy(&image[280 + dirBytes], CURMODEL.heapBase, 4u * static_cast<std::size_t>(H - 1));
    return 0;
}

namespace {
// The library file of switch mode 1, read once per process and kept open.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct Library {
    bool read = false;
    std::int16_t status = 0;  // of reading its index
    std::int16_t version = 0;
    std::vector<std::array<std::uint8_t, kDrawingEntryBytes>> entries;
    std::vector<std::int64_t> offsets;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::uint64_t size = 0;
};
Library& library() {
    static Library lib;
    return lib;
}

// Compares a stored identifier, padded with blanks or zeros, with id, which ends at a zero or at
// the full field length. "AB" matches "AB" followed by blanks or zeros, but not "ABC", where 'C'
// meets the blank that stands for id's end.
bool sameIdentifier(const std::uint8_t* stored, const char* id) {
    for (int i = 0; i < kEntryIdentifierChars; ++i) {
        const char a = static_cast<char>(stored[kEntryIdentifierOffset + i]);
        const char b = id[i] == 0 ? ' ' : id[i];
        if ((a == 0 ? ' ' : a) != b) return false;
        if (id[i] == 0) {
            for (int k = i + 1; k < kEntryIdentifierChars; ++k) {
                const char c = static_cast<char>(stored[kEntryIdentifierOffset + k]);
                if (c != ' ' && c != 0) return false;
            }
            return true;
        }
    }
    return true;
}

// Reads the index and opens the file on the first call; later calls return the kept status, a
// failure included, until HX_bin_ResetLibrary is called.
std::int16_t openLibrary(Library& lib) {
    if (lib.read) return lib.status;
    lib.read = true;
    std::int16_t table = 0;
    std::int32_t count = 0;
    lib.status = DWF_lib_ReadIndex(HxDrawingSwitchPath.c_str(), table, count, lib.offsets, lib.version);
    // An index that ends in an error but gave some entries is still used, and its status is
    // cleared.
    if (lib.status == 0 || count > 0) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::array<std::uint8_t, kDrawingEntryBytes> e{};
            DWF_dir_GetEntry(table, i, e.data());
            lib.entries.push_back(e);
        }
        // Keeps offsets and entries the same length, so an index found in one is valid in the
        // other.
        lib.offsets.resize(lib.entries.size());
        lib.status = 0;
    }
    if (table != 0) DWF_dir_Free(table);
    // -105 is passed on, as it is also the status for a file that cannot be opened; other failures
    // become kHxBadLibrary.
    if (lib.status != 0) return lib.status = lib.status == -105 ? lib.status : kHxBadLibrary;
    lib.file.reset(std::fopen(HxDrawingSwitchPath.c_str(), "rb"));
    if (!lib.file) return lib.status = -105;
    if (std::fseek(lib.file.get(), 0, SEEK_END) != 0) return lib.status = -105;
    const long end = std::ftell(lib.file.get());
    // If the end cannot be told, size 0 makes readMember refuse every member.
    lib.size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    return 0;
}

// The member at offset read from the open library: its head, then L bytes
// bounded by the file. 0, or 1 for a member the file does not hold.
int readMember(Library& lib, std::int64_t offset, std::vector<std::uint8_t>& image) {
    image.clear();
    if (offset < 0 || static_cast<std::uint64_t>(offset) > lib.size ||
        lib.size - static_cast<std::uint64_t>(offset) < kMemberHeader)
        return 1;
    std::uint8_t head[kMemberHeader];
    if (std::fseek(lib.file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, lib.file.get()) != sizeof head)
        return 1;
    const std::uint64_t L = le::u32(head);
    // Tested before the image is sized, so a wrong length cannot ask for more memory than the file
    // has bytes.
    if (L > lib.size - static_cast<std::uint64_t>(offset) - kMemberHeader) return 1;
    image.assign(static_cast<std::size_t>(L), 0);
    if (L > 0 && std::fread(image.data(), 1, image.size(), lib.file.get()) != image.size()) {
        image.clear();
        return 1;
    }
    // Members of a library with another version are returned as stored, without the packing test.
    if (lib.version != -102) return 0;
    std::int32_t parameter = 0, expanded = 0;
    if (PF_decomp_Test(image.data(), static_cast<std::int32_t>(image.size()), parameter, expanded) == 0 &&
        expanded != static_cast<std::int32_t>(L)) {
        std::vector<std::uint8_t> out;
        if (PF_decomp_Expand(image.data(), static_cast<std::int32_t>(image.size()), parameter, out) != 0) return 1;
        image.swap(out);
    }
    return 0;
}
}  // namespace

// Assigning a new Library closes the open file and clears the read mark. It is needed after a
// change of path, since openLibrary does not compare paths.
void HX_bin_ResetLibrary() { library() = Library{}; }

// Clears the earlier choice, then scans the arguments. If several switches with a value are given,
// the last one wins; one without a value is skipped.
void HX_bin_TakeSwitch(int argc, char** argv) {
    HxDrawingSwitch = 0;
    HxDrawingSwitchPath.clear();
    // Only a switch given after the control file counts: the control file
    // itself, an existing file, would read as a library path.
    for (int i = 2; i < argc && argv; ++i) {
        if (!argv[i] || argv[i][0] != '-') continue;
        int kind = 0;
        const char* v = SES_start_ClassifyOption(argv[i], kind);
        if (!v || !*v || (kind != OPT_LIBRARY && kind != OPT_TRANSFER)) continue;
        HxDrawingSwitch = kind == OPT_TRANSFER ? 1 : 2;
        HxDrawingSwitchPath = v;
    }
}

// Replaces model by the one in the image and fills entry from the new state block. Returns 0, or 1
// on failure. The old model survives a failure once it has been set aside; if the spare number is
// already taken, it is deleted at once and cannot be given back.
std::int16_t HX_bin_LoadImage(const std::vector<std::uint8_t>& image, std::uint16_t model, std::uint16_t role,
                              std::uint8_t entry[kDrawingEntryBytes]) {
    if (HX_bin_CheckImage(image) != 0) return 1;
    const std::int32_t N = le::load<std::int32_t>(&image[264]);
    const std::int32_t H = le::load<std::int32_t>(&image[268]);
    const std::int32_t freeHead = le::load<std::int32_t>(&image[272]);
    if (freeHead < 1 || freeHead > N) return 1;
    // The target model stays, set aside under the spare number, until the
    // new one is known to fit; a model that cannot be made gives it back.
    const int oldRow = MS_model_FindRow(model);
    const std::uint16_t oldRole = MS_model_GetKind(oldRow);
    bool aside = false;
    if (oldRow != 0) {
        if (MS_model_FindRow(kSpareModel) == 0) {
            MS_model_Row(oldRow)->number = kSpareModel;
            aside = true;
        } else if (MS_model_Delete(model) != 0) {
            return 1;
        }
    }
    // Removes a half-made new model first, so that its number is free for the old one, then
    // restores number, role and selection. It returns 1 in either case, so callers can return its
    // result directly.
    auto giveBack = [&] {
        if (MS_model_FindRow(model) != 0) MS_model_Delete(model);
        if (!aside) return std::int16_t{1};
        MS_model_Row(oldRow)->number = model;
        MS_model_SetRole(model, oldRole, 0);
        MS_model_Select(oldRow);
        MS_model_ViewStateSlots(2, oldRow);
        return std::int16_t{1};
    };
    std::uint16_t row = 0;
    if (MS_model_OpenFromFile(model, role, static_cast<std::uint32_t>(8 * N), static_cast<std::uint32_t>(H), row) != 0)
        return giveBack();
    MS_model_InitFixedElements(0, 1);
    // Checks the blocks really obtained against the image before the old model is dropped and the
    // copies are made.
    if (8 * static_cast<std::int64_t>(N - 1) > CURMODEL.dirSize || H - 1 > CURMODEL.heapSize) return giveBack();
    if (aside) MS_model_Delete(kSpareModel);
    const std::size_t dirBytes = 32u * static_cast<std::size_t>(N - 1);
    std::memcpy(CURMODEL.dirBase, &image[280], dirBytes);
    std::memcpy(CURMODEL.heapBase, &image[280 + dirBytes], 4u * static_cast<std::size_t>(H - 1));
    ModelHeader& h = CURMODEL.header;
    // N fits 16 bits because HX_bin_CheckImage refuses more than 65535.
    h.elementLimit = static_cast<std::uint16_t>(N);
    h.nextFree = static_cast<std::uint16_t>(freeHead);
    h.heapTop = static_cast<std::uint32_t>(H);
    h.subContainer = 0;
    MS_model_SwapHeader(1, row);
    std::memcpy(DWF_head_StateBlock(), &image[8], kHeaderBytes);
    const std::uint8_t* hd = DWF_head_StateBlock();
    DWF_head_GetEntry(entry);
    dwent::setWord(entry, kEntryFrameMarkOffset, hd[hdr::kFrameMark] == 'P' ? 1 : 0);
    dwent::setWord(entry, kEntryOMarkOffset, hd[hdr::kOMark] == 'O' ? 1 : 0);
    // Levels '2' and '3' give 2 and 3; any other character gives 1.
    dwent::setWord(entry, kEntryStateOffset,
                   hd[hdr::kLevel] == '2' ? 2 : hd[hdr::kLevel] == '3' ? 3 : 1);
    MS_model_ViewStateSlots(1, row);
    // The name is packed in one number, low byte first, and has no closing zero: 0x4241 would give
    // 'A', 'B'.
    char name[2] = {static_cast<char>(kFirstContainerName & 0xFF), static_cast<char>(kFirstContainerName >> 8)};
    ElementHandle first{};
    Status err = 0;
    MS_cont_FindByName(1, name, first, err);
    if (err == 0) MS_cont_SetCurrent(first);
    float scale = 1.0f;
    MS_model_GetScale(scale);
    MS_tol_SetScale(scale);
    return 0;
}

std::int16_t HX_bin_TransferDrawing(int mode, const HxListEntry& entry, std::uint16_t model, std::uint16_t role) {
    std::vector<std::uint8_t> out;
    std::int32_t length = 0;
    if (HxDrawingSwitch == 2) {
        if (mode == 1) return DWF_file_SaveToPath(HxDrawingSwitchPath.c_str(), 8);
        // A drawing file: the entry's place in its list, loaded by path.
        Library& lib = library();
        const std::int16_t s = openLibrary(lib);
        if (s != 0) return s;
        for (std::size_t i = 0; i < lib.entries.size(); ++i)
            if (sameIdentifier(lib.entries[i].data(), entry.id))
                return DWF_file_LoadByPath(HxDrawingSwitchPath.c_str(), static_cast<int>(i), nullptr, 0, model, role);
        return -1;
    }
    if (mode == 1) {
        std::vector<std::uint8_t> image;
        if (HX_bin_PackImage(image) != 0) return 1;
        // The model's size words are put back whatever the conversion does.
        const ModelHeader kept = CURMODEL.header;
        const std::int16_t s = DWF_ver_Convert(2, -100, image, -102, out, length);
        CURMODEL.header = kept;
        if (s != 0) return s;
        // An empty result with status 0 ends the export as a success with no file written; on
        // loading, the same result is a failure.
        if (out.empty()) return 0;
        return DWF_wr_WriteRaw(HxDrawingSwitchPath.c_str(), out);
    }
    Library& lib = library();
    const std::int16_t s = openLibrary(lib);
    if (s != 0) return s;
    std::size_t at = lib.entries.size();
    // The loop stops at the first match, so of duplicate identifiers the earliest entry is used;
    // at stays equal to the entry count when none matches.
    for (std::size_t i = 0; i < lib.entries.size() && at == lib.entries.size(); ++i)
        if (sameIdentifier(lib.entries[i].data(), entry.id)) at = i;
    if (at == lib.entries.size()) return -1;
    std::vector<std::uint8_t> image;
    if (readMember(lib, lib.offsets[at], image) != 0) return kHxBadLibrary;
    // The store keeps its model until the conversion has given an image to
    // replace it with.
    const std::int16_t c = DWF_ver_Convert(2, -102, image, -100, out, length);
    if (c != 0) return c;
    if (out.empty()) return 1;
    // HX_bin_LoadImage needs a place for the entry it builds; that copy is dropped, because the
    // library's own entry becomes the current one.
    std::uint8_t stored[kDrawingEntryBytes] = {};
    const std::int16_t loaded = HX_bin_LoadImage(out, model, role, stored);
    if (loaded != 0) return loaded;
    // The current drawing is the library's member, as an opened drawing is
    // its file's: the export's description names its directory file.
    DWF_cur_SetEntry(lib.entries[at].data());
    return 0;
}
