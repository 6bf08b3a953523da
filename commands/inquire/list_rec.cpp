// commands/inquire/list_rec.cpp — the list mode's recordings: names, descriptions, markers, and
// writing and reading recording files.
#include "commands/inquire/list_rec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds the text of a recording file and takes it apart again, and checks what the operator types
// for it. Markers typed while recording collect in RECORDING, and INQ_list_WriteRecording later
// joins them with the description, the name, a stamp and the work file's data.
// INQ_list_ReadRecording and INQ_list_RewriteIndex find the parts again by fixed columns, so the
// widths in the writing and reading code must change together. RECORDING must be filled before a
// write, because only the work file, the path and the stamp are passed in.
RecordingState RECORDING;

namespace {

// Characters a recording name may not hold, and the device names it may not be.
constexpr const char* kForbidden = "\"*+,./:;<=>?[\\]|' ";
constexpr const char* kReserved3[4] = {"CON", "PRN", "AUX", "NUL"};
constexpr const char* kReserved4[5] = {"COM1", "COM2", "LPT1", "LPT2", "LPT3"};
constexpr const char* kEmptyText = "-";

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Cuts as well as pads, so the columns after the field stay in place: with n = 6, LENGTH01 becomes
// LENGTH and LEN gets three blanks.
std::string Field(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The line of text starting at pos (without its end), pos moved past it;
// a line longer than the reader looks is cut there.
bool NextLine(const std::string& text, std::size_t& pos, std::string& line) {
    if (pos >= text.size()) return false;
    const std::size_t limit = std::min(text.size(), pos + kRecordingLineSkip);
    std::size_t end = text.find('\n', pos);
    // From pos 0, a line ending at 520 is still whole. One ending at 600 is cut to 520 characters
    // and pos becomes 601, so its tail is not taken for the next line.
    if (end == std::string::npos || end > limit) {
        line = text.substr(pos, limit - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        return true;
    }
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    return true;
}

// Reads n columns starting at from, counted from 0. A missing, blank, overlong or non-numeric
// field gives -1, which callers clamp to 0 for counts and positions.
int Number(const std::string& line, std::size_t from, std::size_t n) {
    if (line.size() < from) return -1;
    const std::string f = Trim(line.substr(from, n));
    if (f.empty() || f.find_first_not_of("0123456789-") != std::string::npos || f.size() > 6) return -1;
    return std::atoi(f.c_str());
}

// The marker index of record type 8888 and its rows (nothing without markers).
std::string IndexText(const std::vector<RecordingMarker>& all) {
    std::string out;
    const std::size_t markers = std::min<std::size_t>(all.size(), kRecordingMarkersMax);
    if (markers == 0) return out;
    char index[16];
    // The leading blank puts the type at index 1-5 and the count at 6-10, where the readers call
    // Number.
    std::snprintf(index, sizeof index, " %5d%5d", kMarkerIndexType, static_cast<int>(markers));
    out += index;
    out += '\n';
    for (std::size_t i = 0; i < markers; ++i) {
        const RecordingMarker& m = all[i];
        char pos[8];
        std::snprintf(pos, sizeof pos, "%5d", static_cast<int>(m.position));
        // Widths 5 + 6 + 30 + 30 put the name at index 5, the comment at 11 and the expression at
        // 41. Names that differ only after six characters read back alike.
        out += pos + Field(m.name, 6) + Field(m.comment, 30) + Field(m.expression, 30) + '\n';
    }
    return out;
}

// Writes text to a temporary file beside path, checks the write and the
// close, and renames it over path: 0, 13 the file cannot be made, 1 a write,
// close or rename failed (path unchanged).
int ReplaceFile(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 13;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may reach the disk only at the close, so a full disk can show up here; the
    // rename has to wait for both results.
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

void INQ_list_ResetRecording() { RECORDING = RecordingState{}; }

int INQ_list_CheckName(const std::string& raw) {
    std::string name = raw;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name.size() > static_cast<std::size_t>(kRecordingNameChars)) return 1;
    // The cast keeps characters above 127 from counting as below 32. A zero character must fail
    // that first test, since strchr would match it with the list's terminator.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr(kForbidden, c) != nullptr) return 1;
    const std::string up = Upper(name);
    if (up.size() == 3)
        for (const char* r : kReserved3)
            if (up == r) return 1;
    if (up.size() == 4)
        for (const char* r : kReserved4)
            if (up == r) return 1;
    return 0;
}

int INQ_list_SplitTypedName(const std::string& typed, int width, std::string& name, std::string& description) {
    // PART1/first try gives the name PART1 and the result 5. Only the first separator counts;
    // without one the whole text is the name and the description stays blank. The name's length
    // and characters are not checked here.
    const std::size_t sep = typed.find(kRecordingSeparator);
    name = Trim(typed.substr(0, sep));
    description.assign(static_cast<std::size_t>(std::max(width, 0)), ' ');
    if (sep != std::string::npos) {
        const std::string rest = typed.substr(sep + 1, static_cast<std::size_t>(std::max(width, 0)));
        description.replace(0, rest.size(), rest);
    }
    return static_cast<int>(name.size());
}

bool INQ_list_DefineMarker(const std::string& line, std::int16_t position) {
    const std::size_t q1 = line.find('"');
    if (q1 == std::string::npos) return false;
    const std::size_t q2 = line.find('"', q1 + 1);
    if (q2 == std::string::npos) return false;
    // Searching after the closing quote lets a name contain an equals sign; a comment cannot,
    // because the first one after the name starts the expression.
    const std::size_t eq = line.find('=', q2 + 1);
    if (eq == std::string::npos) return false;
    if (RECORDING.markers.size() >= static_cast<std::size_t>(kRecordingMarkersMax)) return false;
    RecordingMarker m;
    m.position = position;
    m.name = line.substr(q1 + 1, std::min<std::size_t>(q2 - q1 - 1, 10));
    // "LEN" @ length = 25.4 gives the comment length and the expression 25.4. An @ after the
    // equals sign belongs to the expression.
    const std::size_t at = line.find('@', q2 + 1);
    std::string comment = at != std::string::npos && at < eq ? Trim(line.substr(at + 1, eq - at - 1)) : "";
    std::string expression = Trim(line.substr(eq + 1));
    m.comment = comment.empty() ? kEmptyText : comment.substr(0, 20);
    m.expression = expression.empty() ? kEmptyText : expression.substr(0, 30);
    RECORDING.markers.push_back(m);
    return true;
}

int INQ_list_WriteRecording(const std::string& path, const std::string& workFile, const std::string& stamp) {
    // The header is 30 + 18 + 12 = 60 characters, so the stamp starts at index 48. Padding or
    // cutting each field keeps it there whatever the name's length.
    std::string out = Field(RECORDING.description, kRecordingDescriptionChars);
    out += Field(RECORDING.currentName, 18);  // columns 31-48
    out += Field(stamp, 12);
    out += '\n';
    out += IndexText(RECORDING.markers);
    // The recorded data: the work file after its first line, to the end character.
    const std::size_t first = workFile.find('\n');
    // A work file without a line end adds no data; one without the end character is taken to its
    // last byte.
    if (first != std::string::npos) {
        const std::size_t end = workFile.find(kRecordingEnd, first + 1);
        out.append(workFile, first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
    }
    return ReplaceFile(path, out);
}

int INQ_list_RewriteIndex(const std::string& path, const std::string& file, const std::vector<RecordingMarker>& markers) {
    // The header line as it stands, with its line end.
    const std::size_t headerEnd = file.find('\n');
    if (headerEnd == std::string::npos || headerEnd > static_cast<std::size_t>(kRecordingLineSkip)) return 2;
    std::size_t pos = headerEnd + 1;
    std::string header = file.substr(0, headerEnd);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    // Only a saved recording's header (a 12-digit stamp in 49-60) is followed
    // by an index; the recorder's own files are not changed.
    if (header.size() < 60 || header.find_first_not_of("0123456789", 48) < 60) return 2;
    // The old index and as many rows as a reader takes (at most 50).
    std::size_t rest = pos;
    std::string index;
    // rest runs ahead while pos waits on the line after the header. Only a confirmed index moves
    // pos, so a file without one keeps its first recorded line.
    if (NextLine(file, rest, index) && Number(index, 1, 5) == kMarkerIndexType) {
        const int count = std::clamp(Number(index, 6, 5), 0, kRecordingMarkersMax);
        std::string row;
        // The condition does the skipping and stops early at the end of the file. An unreadable
        // count is clamped to 0, so only the index line is dropped.
        for (int i = 0; i < count && NextLine(file, rest, row); ++i) {
        }
        pos = rest;
    }
    return ReplaceFile(path, file.substr(0, headerEnd + 1) + IndexText(markers) + file.substr(pos));
}

// Empty text returns false with markers cleared but description and stamp untouched. A file
// without an index is still valid and returns true with no markers.
bool INQ_list_ReadRecording(const std::string& file, std::string& description, std::string& stamp,
                            std::vector<RecordingMarker>& markers) {
    markers.clear();
    std::size_t pos = 0;
    std::string header;
    if (!NextLine(file, pos, header)) return false;
    description = Field(header.substr(0, std::min<std::size_t>(header.size(), kRecordingDescriptionChars)),
                        kRecordingDescriptionChars);
    stamp = header.size() > 48 ? header.substr(48, 12) : std::string();
    const std::size_t indexAt = pos;
    std::string index;
    if (!NextLine(file, pos, index) || Number(index, 1, 5) != kMarkerIndexType) {
        pos = indexAt;
        return true;
    }
    // However many the index claims, the table holds 50 and the file what it holds.
    const int claimed = Number(index, 6, 5);
    const int count = std::clamp(claimed, 0, kRecordingMarkersMax);
    for (int i = 0; i < count; ++i) {
        std::string line;
        if (!NextLine(file, pos, line)) break;
        RecordingMarker m;
        const int p = Number(line, 0, 5);
        // An unreadable position becomes 0, and 99999 becomes 32767 to fit the 16-bit field.
        m.position = static_cast<std::int16_t>(std::clamp(p, 0, 32767));
        const auto part = [&](std::size_t from, std::size_t n) {
            // substr throws when it starts past the end, so a short row yields empty strings for
            // the fields it lacks.
            return line.size() > from ? Trim(line.substr(from, n)) : std::string();
        };
        m.name = part(5, 6);
        m.comment = part(11, 30);
        m.expression = part(41, 30);
        markers.push_back(m);
    }
    return true;
}

std::string INQ_list_LibraryRow(const std::string& fileName, const std::string& header, bool detailed) {
    std::string row(79, ' ');
    std::string name = fileName.substr(0, 8);
    const std::size_t dot = fileName.find('.');
    // PART1.REC gives PART1. The name never exceeds eight characters, so the replacement keeps the
    // row at 79.
    if (dot != std::string::npos && dot < 9) name = fileName.substr(0, dot);
    row.replace(0, name.size(), name);
    const std::string desc = header.substr(0, std::min<std::size_t>(header.size(), kRecordingDescriptionChars));
    row.replace(20, desc.size(), desc);
    if (detailed && header.size() >= 60) {
        const std::string d = header.substr(48, 12);
        if (d.find_first_not_of("0123456789") == std::string::npos) {
            // The stamp has the year first, the row the month: 240131093005 becomes 01-31-24
            // 09:30:05, 17 characters over 17 blanks.
            const std::string when = d.substr(2, 2) + "-" + d.substr(4, 2) + "-" + d.substr(0, 2) + " " +
                                     d.substr(6, 2) + ":" + d.substr(8, 2) + ":" + d.substr(10, 2);
            row.replace(55, when.size(), when);
        }
    }
    return row;
}
