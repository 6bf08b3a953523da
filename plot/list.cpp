// plot/list.cpp — plot requests, the plot settings block and plot list files.
#include "plot/list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include "common/le.h"
#include "defaults/install.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "plot/dev.h"

namespace {

// Matched against names as they stand in the directory, and PLT_dev_ListFiles drops names with
// capitals, so a list file must end in lower-case .plt to be found.
constexpr const char* kSpoolPattern = "*.plt";

// Writes the float's bit pattern low byte first by shifting, so the bytes are the same whatever
// the machine's byte order. 1.0f has the bits 3F800000 and is stored as 00 00 80 3F.
void putFloat(std::uint8_t* p, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Each byte is widened to 32 bits before its shift, so the top byte cannot run into a sign bit.
// The copy through memcpy takes over the bits without a numeric conversion.
float getFloat(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Fills exactly n characters, with blanks where the line ends early, and then a terminating zero,
// so out needs n + 1 bytes. Trailing blanks stay part of the field. The casts to unsigned char
// keep bytes above 127 valid for toupper and tolower.
void copyField(char* out, std::size_t n, const std::string& line, std::size_t from, bool upper) {
    for (std::size_t i = 0; i < n; ++i) {
        char c = from + i < line.size() ? line[from + i] : ' ';
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
        out[i] = c;
    }
    out[n] = 0;
}

// The text runs up to the first control character, which drops the line end but also all that
// follows a tab. Leading blanks stay, and a column past the end gives an empty string.
std::string textFrom(const std::string& line, std::size_t column) {
    std::string t = column < line.size() ? line.substr(column) : "";
    std::size_t cut = 0;
    while (cut < t.size() && static_cast<unsigned char>(t[cut]) >= ' ') ++cut;
    return t.substr(0, cut);
}

}  // namespace

// The block is a fixed layout of 60 bytes that PLT_set_Unpack reads back at the same offsets, so
// the two must change together. Bytes 2, 3 and 20 to 23 belong to no field and stay zero from the
// memset. Height comes before width here, though their flag bits run the other way.
void PLT_set_Pack(const PlotSettings& s, std::uint8_t out[60]) {
    std::memset(out, 0, 60);
    put16(out + 0, s.flags);
    putFloat(out + 4, s.rotation);
    putFloat(out + 8, s.xOrigin);
    putFloat(out + 12, s.yOrigin);
    putFloat(out + 16, s.scale);
    putFloat(out + 24, s.auxFactor);
    putFloat(out + 28, s.height);
    putFloat(out + 32, s.width);
    // Signed values go through their unsigned 16-bit pattern: -2 is stored as FE FF and comes back
    // as -2.
    put16(out + 36, static_cast<std::uint16_t>(s.formatSwitch));
    put16(out + 38, static_cast<std::uint16_t>(s.plotterNumber));
    std::memcpy(out + 40, s.plotterName, 19);
    out[59] = 0;
}

PlotSettings PLT_set_Unpack(const std::uint8_t in[60]) {
    PlotSettings s;
    s.flags = get16(in);
    s.rotation = getFloat(in + 4);
    s.xOrigin = getFloat(in + 8);
    s.yOrigin = getFloat(in + 12);
    s.scale = getFloat(in + 16);
    s.auxFactor = getFloat(in + 24);
    s.height = getFloat(in + 28);
    s.width = getFloat(in + 32);
    s.formatSwitch = static_cast<std::int16_t>(get16(in + 36));
    s.plotterNumber = static_cast<std::int16_t>(get16(in + 38));
    std::memcpy(s.plotterName, in + 40, 19);
    // The block is not relied on to end the name: at most 19 characters are taken and the zero is
    // set here.
    s.plotterName[19] = 0;
    return s;
}

// Only fields whose flag is set in over replace those of base; a value in over without its flag is
// ignored. With base flags 0x009 (rotation, scale) and over flags 0x018 (scale, width), rotation
// stays, scale and width come from over, and the result carries 0x019.
PlotSettings PLT_set_Merge(const PlotSettings& base, const PlotSettings& over) {
    PlotSettings r = base;
    const std::uint16_t f = over.flags;
    if (f & 0x001) r.rotation = over.rotation;
    if (f & 0x002) r.xOrigin = over.xOrigin;
    if (f & 0x004) r.yOrigin = over.yOrigin;
    if (f & 0x008) r.scale = over.scale;
    if (f & 0x010) r.width = over.width;
    if (f & 0x020) r.height = over.height;
    if (f & 0x040) r.formatSwitch = over.formatSwitch;
    // One flag covers both number and name, so the two always come from the same side.
    if (f & 0x080) {
        r.plotterNumber = over.plotterNumber;
        std::memcpy(r.plotterName, over.plotterName, sizeof r.plotterName);
    }
    if (f & 0x100) r.auxFactor = over.auxFactor;
    r.flags = static_cast<std::uint16_t>(base.flags | f);
    return r;
}

namespace {

// Why a line that is no directive is no drawing line either (empty when it
// is one): its columns, as the drawing line lays them out, counted from 1.
std::string notADrawingLine(const std::string& raw, char mark) {
    // The length is tested first because the tests below index up to column 35. Of several wrong
    // columns, only the first is named.
    if (raw.size() < 37) return "it is shorter than a drawing line (36 characters and the line end)";
    if (raw[1] != ' ') return "column 2 must be blank (the drive is one letter)";
    if (raw[6] != ' ') return "column 7 must be blank (a drawing directory has at most 4 letters, in columns 3 to 6)";
    if (raw[13] != ' ') return "column 14 must be blank (a directory file has at most 6 letters, in columns 8 to 13)";
    if (raw[34] != ' ') return "column 35 must be blank (an identifier has at most 20 characters, in columns 15 to 34)";
    if (mark != 'n' && mark != 'o' && mark != ' ') return "column 36 must be n (a new sheet), o (an overlay) or blank";
    return "";
}

// An empty string counts as blank too. The reader uses this to pass over blank lines without
// reporting them.
bool blankLine(const std::string& raw) {
    return std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

// Returns 0 once the file is read to its end, even if no line gave a drawing; -1 if it cannot be
// opened or a new sheet has no device. The outputs are reset before the open, so a failure leaves
// nothing from an earlier call. Rejected lines do not change the result; they are only reported,
// and only if the caller passes a vector.
int PLT_dev_ReadListFile(const char* path, PlotRequest& request, std::vector<PlotListNode>& list,
                         std::vector<std::string>* rejected) {
    request = PlotRequest{};
    list.clear();
    if (rejected) rejected->clear();
    std::FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f) return -1;
    PlotSettings current;
    char piece[256];
    std::string line;
    bool ok = true;
    int number = 0;  // the line being read, counted from 1
    auto handle = [&](const std::string& raw) {
        ++number;
        std::string low = raw;
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!raw.empty() && raw[0] == '#') {
            // A value that is no finite number (nan, inf) sets nothing.
            double value = std::strtod(raw.size() > 6 ? raw.c_str() + 6 : "", nullptr);
            // The number is read from column 7 on, so "#tpa  90" with two blanks gives 90, but
            // "#tpa 90" gives 0. Text that is no number also reads as 0 and does set the field.
            // The bound of 1e30 keeps the later conversion to float within range.
            const bool finite = std::isfinite(value) && std::fabs(value) < 1e30;
            if (!finite) value = 0;
            // The clamp comes before the cast because a double outside the 16-bit range has no
            // defined conversion.
            if (finite && low.rfind("#tpfs", 0) == 0) current.formatSwitch = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0)), current.flags |= 0x040;
            else if (low.rfind("#tpfn", 0) == 0) {
                std::snprintf(current.plotterName, sizeof current.plotterName, "%.19s", textFrom(raw, 6).c_str());
                current.flags |= 0x080;
            } else if (finite && low.rfind("#tpns", 0) == 0) current.auxFactor = static_cast<float>(value), current.flags |= 0x100;
            else if (finite && low.rfind("#tpa", 0) == 0) current.rotation = static_cast<float>(value), current.flags |= 0x001;
            else if (finite && low.rfind("#tpx", 0) == 0) current.xOrigin = static_cast<float>(value), current.flags |= 0x002;
            else if (finite && low.rfind("#tpy", 0) == 0) current.yOrigin = static_cast<float>(value), current.flags |= 0x004;
            else if (finite && low.rfind("#tps", 0) == 0) current.scale = static_cast<float>(value), current.flags |= 0x008;
            else if (finite && low.rfind("#tpw", 0) == 0) current.width = static_cast<float>(value), current.flags |= 0x010;
            else if (finite && low.rfind("#tph", 0) == 0) current.height = static_cast<float>(value), current.flags |= 0x020;
            else if (low.rfind("#p", 0) == 0) request.deviceName = textFrom(raw, 2);
            else if (low.rfind("#c", 0) == 0) {
                // Read bounded (the job lowers it to what the device makes).
                const long n = std::strtol(raw.c_str() + 2, nullptr, 10);
                // A count that is negative or no number becomes 0.
                request.copies = static_cast<std::int32_t>(std::clamp(n, 0L, 1000000L));
            }
            else if (low.rfind("#d", 0) == 0) request.jobText = textFrom(raw, 2);
            // Lines starting with # end here, known directive or not, so an unknown one acts as a
            // comment and is not reported.
            return;
        }
        // A drawing line: 37 characters with its line end, blanks at 1, 6, 13 and 34.
        const char mark = low.size() > 35 ? low[35] : ' ';
        if (const std::string why = notADrawingLine(raw, mark); !why.empty()) {
            if (rejected && !blankLine(raw)) {
                // The line as it reads, its control characters shown as '?', cut at 80.
                std::string text;
                for (char c : raw) {
                    if (c == '\n' || c == '\r') break;
                    if (text.size() == 80) break;
                    text += static_cast<unsigned char>(c) < ' ' || c == 127 ? '?' : c;
                }
                rejected->push_back("line " + std::to_string(number) + " plots nothing: " + why + ": \"" + text + "\"");
            }
            return;
        }
        PlotListNode node;
        // A blank mark gives role 0 like n, but such a node keeps default settings and asks for no
        // device.
        node.entry.role = mark == 'o' ? 1 : 0;
        node.entry.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(raw[0])));
        copyField(node.entry.directory, 4, raw, 2, false);
        copyField(node.entry.field, 6, raw, 7, false);
        copyField(node.entry.id, 20, raw, 14, true);
        if (mark == 'n') {
            // The device belongs to the whole request, not to a sheet: the default is looked up
            // only while none is named, and a later #p line still replaces it.
            if (request.deviceName.empty()) {
                const char* dflt = C_regist_GetKey("KVDRAFT_PLOT_DEVICE");
                if (!dflt || !*dflt) {
                    ok = false;
                    return;
                }
                request.deviceName = dflt;
            }
            // The sheet gets a copy of the settings gathered so far. They are not reset
            // afterwards, so a scale given before the first sheet holds for later sheets until
            // another directive changes it, and directives below a sheet's line do not touch that
            // sheet.
            node.settings = current;
        }
        list.push_back(node);
    };
    while (ok && std::fgets(piece, sizeof piece, f)) {
        line += piece;
        const bool complete = !line.empty() && line.back() == '\n';
        // The file's last line may lack its line end; the end-of-file test lets it through to be
        // handled.
        if (!complete && !std::feof(f) && line.size() < 255) continue;
        handle(line);
        line.clear();
    }
    if (ok && !line.empty()) handle(line);
    std::fclose(f);
    if (!ok) {
        // A missing device fails the whole file, so sheets read before it are dropped rather than
        // plotted in part.
        list.clear();
        return -1;
    }
    return 0;
}

// Returns the number of names, or -1 when the directory cannot be opened or nothing matches, so
// never 0. Each name carries the directory in front.
int PLT_dev_ListFiles(const char* directory, const char* pattern, int sort, std::vector<std::string>& names) {
    names.clear();
    if (!directory || !pattern) return -1;
    DIR* d = ::opendir(directory);
    if (!d) return -1;
    while (const dirent* e = ::readdir(d)) {
        // With no flags given, a leading period is matched by * like any other character.
        if (::fnmatch(pattern, e->d_name, 0) != 0) continue;
        std::string name = e->d_name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != e->d_name) continue;  // a lower-cased path must name the same file on Linux
        names.push_back(std::string(directory) + "/" + name);
    }
    ::closedir(d);
    if (names.empty()) return -1;
    // The order is by bytes, not by number: 10.plt comes before 9.plt. Without sort, the order is
    // whatever the directory yields.
    if (sort) std::sort(names.begin(), names.end());
    return static_cast<int>(names.size());
}

// Finds the first list file in sorted order that is not in skip, whose entries must have the form
// directory/name to match. With a.plt and b.plt present and the first skipped, it gives b.plt. On
// -1, name is left as it was.
int PLT_dev_FirstListFile(const char* directory, std::string& name, const std::vector<std::string>& skip) {
    std::vector<std::string> names;
    if (PLT_dev_ListFiles(directory, kSpoolPattern, 1, names) < 0) return -1;
    for (const std::string& n : names)
        if (std::find(skip.begin(), skip.end(), n) == skip.end()) {
            name = n;
            return 0;
        }
    return -1;
}

namespace {

int listDefinitions(const char* subdirectory, std::vector<DefinitionPair>& pairs) {
    pairs.clear();
    char buffer[kvdtrdv_short_path_size];
    const char* dir = kvdtrdv_drive_path(0, subdirectory, buffer);
    std::string native;
    if (!dir || PF_path_ToNative(dir, native) != 0) return -1;
    return PLT_dev_ListDefinitionsIn(native.c_str(), pairs);
}

}  // namespace

// The setting wins, then XDG_CONFIG_HOME, then HOME, with /tmp as the last resort. The directory
// is not created or checked here.
std::string PLT_dev_UserDirectory() {
    const char* set = C_regist_GetKey(kUserDeviceSetting);
    std::string dir = set && *set ? std::string(set) : std::string();
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        // A relative value is ignored and the search goes on with HOME, so the result does not
        // depend on the working directory.
        if (xdg && *xdg == '/') {
            dir = std::string(xdg) + "/kvdraft/plot";
        } else {
            const char* home = std::getenv("HOME");
            dir = std::string(home && *home ? home : "/tmp") + "/.config/kvdraft/plot";
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// A name with a slash or backslash is taken as a path and returned unchanged. A bare name is
// looked for in the user's directory first, so a readable file there takes the place of the
// installed definition of the same name.
std::string PLT_dev_DefinitionPath(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
    // An empty name or a dot name would lead to a directory, which can pass the access test, so
    // these go straight to the installed path.
    if (!name.empty() && name != "." && name != "..") {
        const std::string own = PLT_dev_UserDirectory() + "/" + name;
        if (::access(own.c_str(), R_OK) == 0) return own;
    }
    char buffer[kvdtrdv_short_path_size];
    const char* p = kvdtrdv_drive_path(0, ("plot\\" + name).c_str(), buffer);
    return p ? std::string(p) : name;
}

// Gives the definitions in path order. Returns -1 both when no file matches and when none of the
// matching files qualifies.
int PLT_dev_ListDefinitionsIn(const char* native, std::vector<DefinitionPair>& pairs) {
    pairs.clear();
    std::vector<std::string> names;
    if (!native || PLT_dev_ListFiles(native, kDefinitionPattern, 1, names) < 0) return -1;
    for (const std::string& n : names) {
        // Only type and description are read, on a scratch device.
        OutputDevice scratch{};
        scratch.definitionPath = n;
        // A file that cannot be probed or names no device type is left out without failing the
        // list; a missing description only leaves that text empty.
        if (PLT_dev_ProbeDefinition(&scratch) != 0 || !scratch.deviceType) continue;
        pairs.push_back({n, scratch.description.value_or("")});
    }
    return pairs.empty() ? -1 : 0;
}

int PLT_dev_ListDefinitions(std::vector<DefinitionPair>& pairs) { return listDefinitions(kDefinitionDirectory, pairs); }
int PLT_dev_ListDefinitions2(std::vector<DefinitionPair>& pairs) { return listDefinitions(kDefinitionDirectory2, pairs); }

// Returns -1 for a list that was already empty, so a second call on the same list reports -1 and
// does no harm.
int PLT_dev_FreeDefinitionList(std::vector<DefinitionPair>& pairs) {
    const bool empty = pairs.empty();
    pairs.clear();
    pairs.shrink_to_fit();
    return empty ? -1 : 0;
}
