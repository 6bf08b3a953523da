#include "hostx/names.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/le.h"
#include "defaults/install.h"
#include "files/head.h"
#include "files/path.h"
#include "platform/path.h"
#include "store/cp.h"

namespace {
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
constexpr std::size_t kNameLine = 254;
constexpr std::size_t kMaxIndexNames = 200;
constexpr std::size_t kMaxIndexFileBytes = std::size_t{1} << 30;  // no drawing file is larger
}  // namespace

int HX_names_ParseLine(const std::string& raw, std::string& name, std::int32_t& number, std::string& field) {
    std::string line = raw.substr(0, kNameLine);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 31) return 2;
    if ((line[20] != '/' && line[20] != ' ') || (line[29] != '/' && line[29] != ' ')) return 2;
    std::int32_t n = 0;
    if (std::isdigit(static_cast<unsigned char>(line[30]))) {
        std::size_t i = 30;
        while (i < line.size() && i < 32 && std::isdigit(static_cast<unsigned char>(line[i])))
            n = n * 10 + (line[i++] - '0');
    } else {
        const std::size_t slash = line.find('/', 30);
        const std::string t = line.substr(30, slash == std::string::npos ? std::string::npos : slash - 30);
        n = static_cast<std::int32_t>(std::strtol(t.c_str(), nullptr, 10));
    }
    if (n < 1 || n > 98) return 2;
    name = upper(line.substr(0, 20));
    field = upper(line.substr(21, 8));
    number = n;
    return 1;
}

std::string HX_names_Path() {
    if (const char* e = std::getenv("KVDRAFT_NAMELIST"); e && *e) return e;
    const char* p = kvdtrdv_install_path("hostx\\names.lst");
    std::string native;
    if (!p || PF_path_ToNative(p, native) != 0) return {};
    return native;
}

void HX_names_LookupText(const std::string& text, int mode, std::string& name, std::int32_t& number,
                         std::string& field, std::int16_t& status) {
    status = 3;
    if (mode == 1) name = std::string(20, ' ');
    std::string wanted = upper(name);
    wanted.resize(20, ' ');
    std::istringstream in(text);
    std::string line, n, f;
    std::int32_t k = 0;
    while (std::getline(in, line)) {
        if (HX_names_ParseLine(line, n, k, f) != 1) continue;
        if (mode == 1 && k == number) {
            name = n;
            status = 0;
            return;
        }
        if (mode == 2 && n == wanted) {
            number = k;
            field = f;
            status = 0;
            return;
        }
    }
}

void HX_names_Lookup(int mode, std::string& name, std::int32_t& number, std::string& field, std::int16_t& status) {
    std::ifstream in(HX_names_Path(), std::ios::binary);
    if (!in) {
        status = 3;
        return;
    }
    std::ostringstream all;
    all << in.rdbuf();
    HX_names_LookupText(all.str(), mode, name, number, field, status);
}

int HX_idx_ReadNamesFromImage(const std::vector<std::uint8_t>& img, std::vector<std::string>& names) {
    names.clear();
    const std::size_t size = img.size();
    // The drawing files write the version block "ver " first, then the
    // header, four 32-bit counts (the element limit first) and the element
    // directory of 32-byte entries (type at byte 2, 32-bit record at 12).
    const bool marker = size >= 4 && img[0] == 'v' && img[1] == 'e' && img[2] == 'r' && img[3] == ' ';
    const std::size_t offset = marker ? 264 : 256;
    const std::size_t header = marker ? 16 : 8;
    if (size < offset + header) return 1;
    std::size_t tableBytes = 0, entryBytes = 0, typeAt = 0;
    if (marker) {
        const std::uint32_t m = le::load<std::uint32_t>(&img[offset]);
        if (m < 1) return 1;
        tableBytes = 32ull * (m - 1);
        entryBytes = 32;
        typeAt = 2;
    } else {
        const std::uint16_t n = le::load<std::uint16_t>(&img[offset]);
        if (n < 1) return 1;  // a table length 0 would give a negative size
        tableBytes = 4ull * n - 4;
        entryBytes = 24;
        typeAt = 2;
    }
    const std::size_t table = offset + header;
    if (tableBytes > size - table) return 1;
    std::size_t position = 0;
    bool found = false;
    for (std::size_t e = 0; e + entryBytes <= tableBytes; e += entryBytes) {
        const std::uint8_t* p = &img[table + e];
        if (le::load<std::int16_t>(p + typeAt) == 3200) {
            position = marker ? le::load<std::uint32_t>(p + 12) : le::load<std::uint16_t>(p + 14);
            found = true;
            break;
        }
    }
    if (!found || position < 1 || position > size / 4) return 1;
    const std::size_t base = table + tableBytes;
    const std::size_t at = base + 4 * (position - 1);
    if (at + 2 > size) return 1;
    const std::uint16_t words = le::load<std::uint16_t>(&img[at]);
    if (words < 1 || at + 4ull * words > size) return 1;
    std::size_t count = (words - 1) / 8;
    if (count > kMaxIndexNames) count = kMaxIndexNames;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nameAt = at + 16 + 32 * i;
        if (nameAt + 20 > at + 4ull * words) break;
        names.emplace_back(reinterpret_cast<const char*>(&img[nameAt]), 20);
    }
    return 0;
}

int HX_idx_FindNames(const std::uint8_t entry[kDrawingEntryBytes], std::vector<std::string>& names) {
    names.clear();
    if (dwent::word(entry, kEntryOMarkOffset) != 1) return 1;
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return 1;
    std::ifstream in(native, std::ios::binary);
    if (!in) return 1;
    std::vector<std::uint8_t> image;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (image.size() + static_cast<std::size_t>(in.gcount()) > kMaxIndexFileBytes) return 1;
        image.insert(image.end(), chunk, chunk + in.gcount());
    }
    if (HX_idx_ReadNamesFromImage(image, names) != 0) return 1;
    for (std::string& n : names) {
        std::int16_t err = 0;
        DWF_cp_Convert(0, DWF_cp_SystemPage(), n.data(), static_cast<std::int32_t>(n.size()), err);
    }
    return 0;
}
