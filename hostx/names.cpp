// hostx/names.cpp — the name list and the overlay names of a drawing file's
// index.
#include "hostx/names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/le.h"
#include "common/types.h"
#include "defaults/install.h"
#include "files/head.h"
#include "files/path.h"
#include "platform/path.h"
#include "store/cp.h"

namespace {
// Finds names in two sources: a text list that pairs numbers with names, and the display list
// record stored in a drawing file. A list lookup puts a stream into the shared nameList, parses it
// line by line up to the first match and then closes it; as there is one nameList, a lookup also
// ends a reading begun with HX_names_Open. The drawing side runs in a fixed order: the header
// gives the table and the record base, the table scan gives a record position, and the record
// gives the names. A failing step ends that chain with 1.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
constexpr std::size_t kNameLine = 254;
constexpr std::size_t kMaxIndexNames = 200;
}  // namespace

// Works by fixed columns: the name in 0 to 19, a separator at 20, the field in 21 to 28, a
// separator at 29 and the number from 30. The outputs are set after the checks have passed, so a
// result of 2 leaves the caller's values as they were.
int HX_names_ParseLine(const std::string& raw, std::string& name, std::int32_t& number, std::string& field) {
    std::string line = raw.substr(0, kNameLine);
    // The list file is opened in binary mode, so a line that ends in CR LF still carries its CR
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 31) return 2;
    if ((line[20] != '/' && line[20] != ' ') || (line[29] != '/' && line[29] != ' ')) return 2;
    std::int32_t n = 0;
    // A digit in column 30 starts a number of at most two digits: "123" there gives 12.
    if (std::isdigit(static_cast<unsigned char>(line[30]))) {
        std::size_t i = 30;
        while (i < line.size() && i < 32 && std::isdigit(static_cast<unsigned char>(line[i])))
            n = n * 10 + (line[i++] - '0');
    } else {
        // Otherwise the text up to the next slash goes to strtol, which skips leading blanks: "
        // 7/" gives 7. Text without a number gives 0, which the range check refuses.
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
    // A variable that is set but empty counts as not set. Its value is used as it stands, while
    // the installed path is first converted by PF_path_ToNative.
    if (const char* e = std::getenv("KVDRAFT_NAMELIST"); e && *e) return e;
    const char* p = kvdtrdv_install_path("hostx\\names.lst");
    std::string native;
    if (!p || PF_path_ToNative(p, native) != 0) return {};
    return native;
}

namespace {

// The name list being read, from HX_names_Open to HX_names_Close.
std::unique_ptr<std::istream> nameList;

// The first name line with the number (mode 1) or the name (mode 2) on the
// open name list.
void searchNameList(int mode, std::string& name, std::int32_t& number, std::string& field, std::int16_t& status) {
    status = 3;
    // A number that is not found therefore returns a blank name, not the caller's old one. Mode 1
    // leaves the field untouched even on a match.
    if (mode == 1) name = std::string(20, ' ');
    std::string wanted = upper(name);
    // Parsed names have exactly 20 upper-case characters, so the wanted name must be brought to
    // that form to compare equal: "abc" becomes "ABC" and 17 blanks.
    wanted.resize(20, ' ');
    std::string n, f;
    std::int32_t k = 0;
    for (int r = HX_names_ReadLine(n, k, f); r != 3; r = HX_names_ReadLine(n, k, f)) {
        if (r != 1) continue;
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

}  // namespace

int HX_names_Open() {
    // Closing first means that a failed open leaves no list at all, and HX_names_ReadLine then
    // returns 3 instead of reading on in an earlier list.
    HX_names_Close();
    auto in = std::make_unique<std::ifstream>(HX_names_Path(), std::ios::binary);
    if (!*in) return 1;
    nameList = std::move(in);
    return 0;
}

int HX_names_ReadLine(std::string& name, std::int32_t& number, std::string& field) {
    std::string line;
    if (!nameList || !std::getline(*nameList, line)) return 3;
    return HX_names_ParseLine(line, name, number, field);
}

void HX_names_Close() { nameList.reset(); }

void HX_names_LookupText(const std::string& text, int mode, std::string& name, std::int32_t& number,
                         std::string& field, std::int16_t& status) {
    nameList = std::make_unique<std::istringstream>(text);
    searchNameList(mode, name, number, field, status);
    HX_names_Close();
}

void HX_names_Lookup(int mode, std::string& name, std::int32_t& number, std::string& field, std::int16_t& status) {
    if (HX_names_Open() != 0) {
        status = 3;
        return;
    }
    searchNameList(mode, name, number, field, status);
    HX_names_Close();
}

namespace {

bool readAt(std::istream& in, std::uint64_t at, void* to, std::size_t n) {
    // An earlier read may have left the fail bit set, and seekg does not move the stream while it
    // is on.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    return in && in.read(static_cast<char*>(to), static_cast<std::streamsize>(n)) &&
           in.gcount() == static_cast<std::streamsize>(n);
}

// The drawing files write the version block "ver " first, then the header,
// four 32-bit counts (the element limit first) and the element directory
// of 32-byte entries (type at byte 2, 32-bit record at 12); the plain form
// has a 16-bit table length and 24-byte entries (record word at 14).
int readIndexHeader(std::istream& in, DrawingIndex& ix) {
    ix = DrawingIndex{};
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return 1;
    ix.size = static_cast<std::uint64_t>(end);
    std::uint8_t mark[4] = {};
    ix.marker = ix.size >= 4 && readAt(in, 0, mark, 4) && std::memcmp(mark, "ver ", 4) == 0;
    ix.offset = ix.marker ? 264 : 256;
    const std::uint64_t header = ix.marker ? 16 : 8;
    if (ix.size < ix.offset + header || !readAt(in, ix.offset, ix.header, header)) return 1;
    if (ix.marker) {
        const std::uint32_t m = le::load<std::uint32_t>(ix.header);
        if (m < 1) return 1;
        // A count of 3 gives 64 table bytes: the table then starts at 264 + 16 = 280 and record
        // position 1 lies at byte 344.
        ix.tableBytes = 32ull * (m - 1);
        ix.entryBytes = 32;
    } else {
        const std::uint16_t n = le::load<std::uint16_t>(ix.header);
        if (n < 1) return 1;  // a table length 0 would give a negative size
        // A length of 13 gives 48 bytes, two entries of 24: the table starts at 256 + 8 = 264 and
        // the records at 312.
        ix.tableBytes = 4ull * n - 4;
        ix.entryBytes = 24;
    }
    ix.table = ix.offset + header;
    // Comparing with the bytes that remain cannot wrap, because the header check has shown that
    // size is at least ix.table.
    if (ix.tableBytes > ix.size - ix.table) return 1;
    ix.base = ix.table + ix.tableBytes;
    return 0;
}

}  // namespace

int HX_idx_OpenIndex(const std::string& path, std::ifstream& file, DrawingIndex& index) {
    // The caller may pass a stream that is already in use, and open fails on a stream that still
    // has a file.
    file.close();
    file.open(path, std::ios::binary);
    if (!file) return 1;
    return readIndexHeader(file, index);
}

int HX_idx_FindEntry(std::int16_t type, std::istream& file, const DrawingIndex& index, std::uint32_t& position) {
    position = 0;
    std::uint8_t entry[32] = {};
    // Needs an index filled by readIndexHeader, since entryBytes is the step of the loop. Bytes at
    // the table's end that do not make a whole entry are passed over.
    for (std::uint64_t e = 0; e + index.entryBytes <= index.tableBytes; e += index.entryBytes) {
        if (!readAt(file, index.table + e, entry, index.entryBytes)) return 1;
        if (le::load<std::int16_t>(entry + 2) != type) continue;
        position = index.marker ? le::load<std::uint32_t>(entry + 12) : le::load<std::uint16_t>(entry + 14);
        return 0;
    }
    return 1;
}

int HX_idx_ReadNames(std::istream& file, std::uint32_t position, const DrawingIndex& index,
                     std::vector<std::string>& names) {
    names.clear();
    // Positions count 32-bit words from 1, so 0 means no record and none can exceed the file's
    // size in words.
    if (position < 1 || position > index.size / 4) return 1;
    const std::uint64_t at = index.base + 4ull * (position - 1);
    std::uint8_t length[2] = {};
    if (at + 2 > index.size || !readAt(file, at, length, 2)) return 1;
    const std::uint16_t words = le::load<std::uint16_t>(length);
    if (words < 1 || at + 4ull * words > index.size) return 1;
    std::vector<std::uint8_t> record(4ull * words);
    if (!readAt(file, at, record.data(), record.size())) return 1;
    // A length of 17 words leaves 16 after the first, so two entries. Their names start at bytes
    // 16 and 48, and the second ends at 68, exactly the record's 4 * 17 bytes.
    std::size_t count = (words - 1) / 8;
    if (count > kMaxIndexNames) count = kMaxIndexNames;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nameAt = 16 + 32 * i;
        if (nameAt + 20 > record.size()) break;
        names.emplace_back(reinterpret_cast<const char*>(&record[nameAt]), 20);
    }
    return 0;
}

int HX_idx_ReadNamesFromImage(const std::vector<std::uint8_t>& image, std::vector<std::string>& names) {
    names.clear();
    std::istringstream in(std::string(image.begin(), image.end()));
    DrawingIndex index;
    std::uint32_t position = 0;
    // FindEntry may run only after the header has been read, as it takes the table's place and
    // entry size from the index.
    if (readIndexHeader(in, index) != 0 || HX_idx_FindEntry(etype::displayList, in, index, position) != 0) return 1;
    return HX_idx_ReadNames(in, position, index, names);
}

int HX_idx_FindNames(const std::uint8_t entry[kDrawingEntryBytes], std::vector<std::string>& names) {
    names.clear();
    if (dwent::word(entry, kEntryOMarkOffset) != 1) return 1;
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return 1;
    std::ifstream file;
    DrawingIndex index;
    std::uint32_t position = 0;
    if (HX_idx_OpenIndex(native, file, index) != 0 || HX_idx_FindEntry(etype::displayList, file, index, position) != 0 ||
        HX_idx_ReadNames(file, position, index, names) != 0)
        return 1;
    // The stored names are converted only here; HX_idx_ReadNames and HX_idx_ReadNamesFromImage
    // hand them out with the bytes of the file.
    for (std::string& n : names) {
        std::int16_t err = 0;
        DWF_cp_Convert(0, DWF_cp_SystemPage(), n.data(), static_cast<std::int32_t>(n.size()), err);
    }
    return 0;
}
