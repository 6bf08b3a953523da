// hostx/ctl.cpp — the exchange control file: reading its statements and drawing
// lines into the settings of one run, and writing the control files of a run.
#include "hostx/ctl.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "files/dir.h"
#include "files/head.h"
#include "files/path.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/names.h"
#include "platform/file.h"

// Turns a control file into the settings and drawing list of this shared variable, and writes such
// files for later runs. Reading takes two passes: HX_ctl_ReadControlFile stores the log, echo,
// mode and expand statements, and HX_ctl_ReadSettings skips those four, relies on their values and
// takes the rest. The second pass appends drawings to the list, adds the names found in them when
// expansion is on, and ends with HX_ctl_CheckSettings. Drive and directory statements apply to the
// drawing lines after them, which is why the writers repeat them before each drawing.
ExchangeControl EXCHCTL;

namespace {

constexpr int kLineBytes = 80;  // line limit including the line end

// A value that is too long is cut to N - 1 characters without a message, and the field is
// terminated in each case.
template <std::size_t N>
void setText(char (&field)[N], const std::string& v) {
    std::size_t n = v.size() < N - 1 ? v.size() : N - 1;
    std::memcpy(field, v.data(), n);
    field[n] = '\0';
}

// Reads the next line, keeping at most 79 characters; the rest of a longer
// line is dropped. false at the end of the file.
bool readLine(std::FILE* f, std::string& line) {
    line.clear();
    int c = 0;
    // Tells an empty line from the end of the file, and lets a last line without a line end still
    // be returned.
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kLineBytes - 1) line.push_back(static_cast<char>(c));
    }
    // The file is opened in binary mode, so the carriage return of a CR LF line end arrives as a
    // character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

struct Split {
    std::string keyword, value, value2;
};

// Takes the first three words of a line. Words that are not there stay empty, and anything after
// the third is ignored.
Split splitLine(const std::string& line) {
    Split s;
    std::size_t i = 0;
    auto word = [&](std::string& out) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) out.push_back(line[i++]);
    };
    word(s.keyword);
    word(s.value);
    word(s.value2);
    return s;
}

// Compares only the first n characters, so a longer keyword with the same beginning matches too.
// This makes the order of tests matter wherever two keywords begin alike.
bool is(const std::string& keyword, const char* text, std::size_t n) {
    return std::strncmp(keyword.c_str(), text, n) == 0;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Cuts the parts to 4, 6 and 20 characters and drops their trailing blanks.
HxListEntry makeEntry(const std::string& line, char drive, const std::string& dir, const std::string& field) {
    HxListEntry e;
    e.drive = drive;
    setText(e.directory, trimRight(dir.substr(0, 4)));
    setText(e.field, trimRight(field.substr(0, 6)));
    const bool keyword = line.rfind(hxkw::drawing, 0) == 0;
    // The identifier may contain blanks, so it is taken from the raw line and not from the split
    // words. After the keyword it starts at the ninth character, just behind "%DWGID: " as
    // entryLines writes it; a line without the keyword is an identifier as a whole.
    std::string id = keyword ? (line.size() > 8 ? line.substr(8) : std::string()) : line;
    setText(e.id, trimRight(id.substr(0, 20)));
    return e;
}

}  // namespace

// Resets the settings between runs and empties the drawing list with them.
void HX_ctl_ClearSettings() {
    ExchangeControl& c = EXCHCTL;
    const std::int16_t expand = c.expand, exportB = c.export_option_b, importC = c.import_option_c;
    std::FILE* log = c.log;
    c = ExchangeControl{};
    // These three keep their values from an earlier run of the process.
    c.expand = expand;
    c.export_option_b = exportB;
    c.import_option_c = importC;
    // The open log stream is carried over; without this its only pointer here would be lost by the
    // reset.
    c.log = log;
}

// On failure value is 0, so callers may ignore the result where 0 is an acceptable default. Text
// after the digits is not an error: "12abc" gives 12.
int HX_text_ReadInteger(const char* text, std::int32_t& value) {
    value = 0;
    if (!text) return 1;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would look
    // like a failure of this call.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // long can be wider than 32 bits, so its range is checked separately from ERANGE.
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return 1;
    value = static_cast<std::int32_t>(v);
    return 0;
}

// On success the caller owns the stream and must close it; on failure it is null and the message
// has been given.
int HX_ctl_OpenControlFile(const char* path, std::FILE*& stream) {
    stream = path ? std::fopen(path, "rb") : nullptr;
    if (!stream) {
        // Before the echo flag is read the batch run shows it in any case.
        if (!EXCHCTL.echo[0] && ExchangeRunMode == 1) HX_msg_Format(2, nullptr, 6, path ? path : "");
        else HX_msg_Print(kSevConsole, 6, path ? path : "");
        return -1;
    }
    return 0;
}

// A status other than 0 comes from the directory search and is passed on as it is, with overlay 0
// and stored untouched. stored may be null; otherwise it must have room for kDrawingEntryBytes.
int HX_ctl_FindDrawing(const HxListEntry& entry, std::int16_t& overlay, std::uint8_t* stored) {
    overlay = 0;
    DirectoryLocator where;
    where.drive[0] = entry.drive;
    std::snprintf(where.directory, sizeof where.directory, "%s", entry.directory);
    std::snprintf(where.dirFile, sizeof where.dirFile, "%s", entry.field);
    char id[kEntryIdentifierChars + 1];
    HX_text_CopyPadded(id, entry.id, kEntryIdentifierChars);
    std::uint8_t found[kDrawingEntryBytes] = {};
    const std::int16_t s = DWF_dir_FindDrawing(where, id, found);
    if (s != 0) return s;
    overlay = dwent::word(found, kEntryOMarkOffset);
    if (stored) std::memcpy(stored, found, kDrawingEntryBytes);
    return 0;
}

// First pass over the file. lines counts the drawing lines, and found counts those whose drawing
// exists with a mark word of 1.
int HX_ctl_ReadControlFile(const char* path, std::int32_t& lines, std::int32_t& found) {
    lines = 0;
    found = 0;
    std::FILE* f = nullptr;
    if (HX_ctl_OpenControlFile(path, f) != 0) return -1;
    std::string line, drive, dir, field;
    while (readLine(f, line)) {
        const Split s = splitLine(line);
        // Drawing lines may start with '%' as well, so they are kept out of the statement branch
        // and counted below.
        if (!line.empty() && line[0] == '%' && !is(s.keyword, hxkw::drawing, 6)) {
            std::int32_t v = 0;
            if (is(s.keyword, hxkw::log, 7)) setText(EXCHCTL.log_file, s.value);
            else if (is(s.keyword, hxkw::echo, 7)) setText(EXCHCTL.echo, s.value.substr(0, 1));
            else if (is(s.keyword, hxkw::mode, 7)) {
                HX_text_ReadInteger(s.value.c_str(), v);
                // A mode that is not a number or does not fit 16 bits becomes 0; 70000 would
                // otherwise be stored as 4464.
                EXCHCTL.mode = static_cast<std::int16_t>(v < INT16_MIN || v > INT16_MAX ? 0 : v);
            } else if (is(s.keyword, hxkw::expand, 7)) {
                HX_text_ReadInteger(s.value.c_str(), v);
                // Reduced to 1, -1 or 0. HX_ctl_CheckSettings treats -1 as missing in modes 4 and
                // 5.
                EXCHCTL.expand = static_cast<std::int16_t>(v == 1 ? 1 : (v == -1 ? -1 : 0));
            } else if (is(s.keyword, hxkw::drive, 6) && !is(s.keyword, hxkw::directory, 6)) {
                setText(EXCHCTL.drive, s.value.substr(0, 1));
                drive = s.value.substr(0, 1);
            } else if (is(s.keyword, hxkw::directory, 6)) {
                dir = trimRight(s.value);
                field = trimRight(s.value2);
            }
            continue;
        }
        if (line.empty()) continue;
        ++lines;
        // Run mode 3 does no lookups, so found stays 0 there.
        if (ExchangeRunMode != 3) {
            std::int16_t overlay = 0;
            const HxListEntry e = makeEntry(line, drive.empty() ? 0 : drive[0], dir, field);
            if (HX_ctl_FindDrawing(e, overlay) == 0 && overlay == 1) ++found;
        }
    }
    std::fclose(f);
    return 0;
}

// index counts from 1. An index past the end makes the list grow, with default entries in any gap,
// and an index inside it replaces the entry there.
int HX_ctl_PutListEntry(std::vector<HxListEntry>& list, std::int32_t index, const HxListEntry& entry) {
    if (index < 1 || index > 65535) return 1;
    try {
        if (static_cast<std::size_t>(index) > list.size()) list.resize(static_cast<std::size_t>(index));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    list[static_cast<std::size_t>(index) - 1] = entry;
    return 0;
}

// Appends one entry for each name found in the stored drawing. The copies keep the drive,
// directory and field of entry and differ only in the identifier. After a failure part way, count
// holds the entries already added and they stay in the list.
int HX_ctl_ExpandEntry(const HxListEntry& entry, const std::uint8_t* stored, std::int32_t& count) {
    count = 0;
    std::vector<std::string> names;
    if (HX_idx_FindNames(stored, names) != 0) {
        const std::string where = std::string(entry.directory) + "," + entry.field + " " + entry.id;
        HX_msg_Print(kSevBoth, 33, where.c_str());
        return -3;
    }
    for (const std::string& name : names) {
        const std::string id = trimRight(name.substr(0, kEntryIdentifierChars));
        if (id.empty()) continue;  // an empty slot of the display list
        HxListEntry added = entry;
        setText(added.id, id);
        // The new entries go to the end of the list. The caller adds count to its own next index,
        // which keeps both in step.
        const std::int32_t index = static_cast<std::int32_t>(EXCHCTL.list.size()) + 1;
        if (HX_ctl_PutListEntry(EXCHCTL.list, index, added) != 0) {
            HX_msg_Print(kSevBoth, 14, added.id);
            return 1;
        }
        ++count;
    }
    return 0;
}

// Reads the limit again from its text and falls back to the default, so callers get a value in
// range even when no statement has set it.
std::int32_t HX_ctl_RecordLimit() {
    std::int32_t v = 0;
    if (HX_text_ReadInteger(EXCHCTL.record_limit, v) != 0 || v < 256 || v > 65535)
        HX_text_ReadInteger(kHxDefaultRecordLimit, v);
    return v;
}

namespace {
std::int16_t int16Of(const std::string& s) {
    std::int32_t v = 0;
    HX_text_ReadInteger(s.c_str(), v);
    // A number outside 16 bits becomes 0 instead of wrapping: "40000" gives 0, not -25536.
    return static_cast<std::int16_t>(v < INT16_MIN || v > INT16_MAX ? 0 : v);
}

// The record limit must be a number from 256 to 65535: the member layout
// needs 128 words before the records, and the next free word is 16-bit.
void setRecordLimit(const std::string& v) {
    std::int32_t n = 0;
    if (HX_text_ReadInteger(v.c_str(), n) != 0 || n < 256 || n > 65535) {
        setText(EXCHCTL.record_limit, kHxDefaultRecordLimit);
        const std::string text = "Record limit " + v.substr(0, 20) + " not taken; " + kHxDefaultRecordLimit + " used.";
        HX_msg_Print(kSevBoth, 1025, text.c_str());
        return;
    }
    setText(EXCHCTL.record_limit, v);
}
}  // namespace

// Second pass over the file; mode and expand must already hold the values of the first pass.
// Returns -1 when the file cannot be opened, -2 when the list cannot take a drawing or an
// expansion fails, else the result of the check.
int HX_ctl_ReadSettings(const char* path, std::int32_t& count) {
    count = 0;
    std::FILE* f = nullptr;
    if (HX_ctl_OpenControlFile(path, f) != 0) return -1;
    ExchangeControl& c = EXCHCTL;
    std::string line, drive, dir, field;
    std::int32_t next = 1;
    bool anyDrawingLine = false;
    while (readLine(f, line)) {
        const Split s = splitLine(line);
        const std::string& k = s.keyword;
        if (line.empty()) continue;
        if (line[0] == '%' && is(k, hxkw::directory, 6)) {
            // Directory and field change together, so a statement with one word clears the field
            // for the drawing lines after it.
            dir = trimRight(s.value.substr(0, 4));
            field = trimRight(s.value2.substr(0, 6));
            continue;
        }
        if (line[0] != '%' || is(k, hxkw::drawing, 6)) {
            anyDrawingLine = true;
            // Modes 4 and 5 need a complete location. A drawing line that comes before its drive
            // or directory statement is reported and skipped, and it does not count as a drawing.
            if ((c.mode == 4 || c.mode == 5) && (drive.empty() || dir.empty() || field.empty())) {
                HX_msg_Print(kSevBoth, 23, line.c_str());
                continue;
            }
            const HxListEntry e = makeEntry(line, drive.empty() ? 0 : drive[0], dir, field);
            if (HX_ctl_PutListEntry(c.list, next, e) != 0) {
                HX_msg_Print(kSevBoth, 14, e.id);
                std::fclose(f);
                return -2;
            }
            ++next;
            std::int16_t overlay = 0;
            std::uint8_t stored[kDrawingEntryBytes];
            // Only a drawing that is found and has a mark word of 1 is expanded. The names added
            // are not looked up in turn, so expansion goes one level deep.
            if (c.expand == 1 && HX_ctl_FindDrawing(e, overlay, stored) == 0 && overlay == 1) {
                std::int32_t added = 0;
                if (HX_ctl_ExpandEntry(e, stored, added) != 0) {
                    std::fclose(f);
                    return -2;
                }
                next += added;
            }
            continue;
        }
        // The first pass has stored these four; without the skip they would reach the end of the
        // chain and be reported as unknown.
        if (is(k, hxkw::log, 7) || is(k, hxkw::echo, 7) || is(k, hxkw::mode, 7) || is(k, hxkw::expand, 7)) continue;
        if (is(k, hxkw::release, 6)) setText(c.release_text, s.value);
        else if (is(k, hxkw::toDirectory, 6)) {
            // The message only warns: the directory is still taken, cut to 4 characters.
            if (s.value.size() > 4) HX_msg_Print(kSevBoth, 1025, s.value.c_str());
            setText(c.target_directory, s.value.substr(0, 4));
        } else if (is(k, hxkw::toField, 6)) {
            if (s.value.size() > 6) HX_msg_Print(kSevBoth, 1025, s.value.c_str());
            setText(c.target_field, s.value.substr(0, 6));
            c.field_defaulted = 0;
        } else if (is(k, hxkw::readFlag, 7)) setText(c.flag_a, s.value);
        else if (is(k, hxkw::recordLimit, 7)) setRecordLimit(s.value);
        else if (is(k, hxkw::drive, 7)) {
            setText(c.drive, s.value.substr(0, 1));
            drive = s.value.substr(0, 1);
        } else if (is(k, hxkw::transfer, 7)) setText(c.transfer_file, s.value);
        else if (is(k, hxkw::scale, 7)) setText(c.scale_text, s.value);
        else if (is(k, hxkw::exportFlag, 7)) setText(c.flag_b, s.value);
        else if (is(k, hxkw::check, 7)) setText(c.check_text, s.value);
        else if (is(k, hxkw::textSize[0], 7)) setText(c.text_size[0], s.value);
        else if (is(k, hxkw::textSize[1], 7)) setText(c.text_size[1], s.value);
        else if (is(k, hxkw::textSize[2], 7)) setText(c.text_size[2], s.value);
        else if (is(k, hxkw::textSize[3], 7)) setText(c.text_size[3], s.value);
        else if (is(k, hxkw::card, 5)) c.card_image = int16Of(s.value);
        else if (is(k, hxkw::noteForm, 7)) c.note_form = int16Of(s.value);
        else if (is(k, hxkw::importB, 7)) c.import_option_b = int16Of(s.value);
        else if (is(k, hxkw::exportB, 7)) c.export_option_b = int16Of(s.value);
        else if (is(k, hxkw::importC, 7)) c.import_option_c = int16Of(s.value);
        else if (is(k, hxkw::sizeSource, 7)) c.text_size_from_settings = int16Of(s.value);
        else if (is(k, hxkw::textA, 6)) setText(c.mode4_text_a, s.value);
        else if (is(k, hxkw::textB, 6)) setText(c.mode4_text_b, s.value);
        else if (is(k, hxkw::importA, 7)) c.import_option_a = int16Of(s.value) != 0 ? 1 : 0;
        else if (c.echo[0] == 'Y') HX_msg_Print(kSevBoth, 23, k.c_str());
    }
    // The settings are already in memory, so a failed close is reported but does not fail the run.
    if (std::fclose(f) != 0) HX_msg_Print(kSevBoth, 21, nullptr);
    count = next - 1;
    (void)anyDrawingLine;
    // The directory and field passed on are the last ones in the file; drawing lines before them
    // may have used others.
    const int r = HX_ctl_CheckSettings(count, dir.c_str(), field.c_str());
    // Set only after a passed check and limited to 32767, while count keeps the full number.
    if (r == 0) c.drawing_count = static_cast<std::int16_t>(count > INT16_MAX ? INT16_MAX : count);
    return r;
}

// Stops at the first setting that is missing, so one run reports one of them, and each has its own
// negative result. Modes outside 1 to 5 need only the transfer file and the drive.
int HX_ctl_CheckSettings(std::int32_t count, const char* directory, const char* field) {
    const ExchangeControl& c = EXCHCTL;
    auto missing = [](const char* what, int r) {
        HX_msg_Print(kSevBoth, 25, what);
        HX_msg_TellMissing(what);
        return r;
    };
    if (!c.transfer_file[0]) return missing(hxkw::transfer, -5);
    if (!c.drive[0]) return missing(hxkw::drive, -7);
    if (c.mode == 4 || c.mode == 5) {
        if (c.card_image == 0) return missing(hxkw::card, -18);
        if (c.note_form == -1) return missing(hxkw::noteForm, -19);
        if (!c.release_text[0]) return missing(hxkw::release, -20);
        if (!c.record_limit[0]) return missing(hxkw::recordLimit, -21);
        if (!c.flag_b[0]) return missing(hxkw::exportFlag, -22);
        if (c.expand == -1) return missing(hxkw::expand, -28);
        if (c.mode == 4 && !c.mode4_text_a[0]) return missing(hxkw::textA, -23);
        if (c.mode == 4 && !c.mode4_text_b[0]) return missing(hxkw::textB, -24);
        if (!directory || !directory[0]) return missing(hxkw::directory, -25);
        if (!field || !field[0]) return missing("%DIRECTORY (field)", -26);
        if (count == 0) return missing("(a drawing line)", -27);
        return 0;
    }
    if (c.mode >= 1 && c.mode <= 3) {
        if (!c.target_directory[0]) return missing(hxkw::toDirectory, -8);
        if (!c.flag_a[0]) return missing(hxkw::readFlag, -10);
        if (!c.check_text[0]) return missing(hxkw::check, -11);
        if (!c.scale_text[0]) return missing(hxkw::scale, -12);
        // The four text sizes give -13 to -16, which is why the drawing line check after them uses
        // -17.
        for (int i = 0; i < 4; ++i)
            if (!c.text_size[i][0]) return missing(hxkw::textSize[i], -13 - i);
        if (c.mode == 3 && count == 0) return missing("(a drawing line)", -17);
    }
    return 0;
}

namespace {
std::string upperText(std::string s) {
    // toupper is defined only for unsigned char values and EOF, so a character above 127 must be
    // cast first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void entryLines(std::ostringstream& o, const HxListEntry& e) {
    // An entry without a drive is written with drive C. The drive and directory lines come before
    // the identifier because the reader applies them to what follows.
    o << hxkw::drive << ' ' << static_cast<char>(std::toupper(static_cast<unsigned char>(e.drive ? e.drive : 'C')))
      << '\n'
      << hxkw::directory << ' ' << upperText(e.directory) << ' ' << upperText(e.field) << '\n'
      << "%DWGID: " << upperText(e.id) << '\n';
}
}  // namespace

// With list_flag set the mode is 99 and the block of receive settings is left out, since the check
// asks modes 1 to 3 for them but not mode 99.
int HX_ctl_WriteListControl(const std::string& path, const std::string& transfer, const std::string& log,
                            const ExchangeSettings& s, const std::vector<HxListEntry>& list) {
    std::ostringstream o;
    // A receive run takes the listed drawings (mode 3) or, with no list,
    // every member (mode 1).
    o << "% control file written by the drawing catalogue\n"
      << hxkw::mode << (s.list_flag ? " 99" : list.empty() ? " 1" : " 3") << '\n'
      << hxkw::transfer << ' ' << transfer << '\n'
      << hxkw::log << ' ' << log << '\n'
      << hxkw::echo << " N\n"
      << hxkw::readFlag << ' ' << (s.flag_2 ? '1' : '0') << '\n'
      << hxkw::importB << ' ' << s.flag_3 << '\n'
      << hxkw::importC << ' ' << s.flag_4 << '\n'
      << hxkw::importA << ' ' << s.flag_5 << '\n'
      << hxkw::card << ' ' << (s.choice_4 == 2 ? 2 : 1) << '\n'
      << hxkw::toField << ' ' << upperText(s.short_text) << '\n';
    if (!s.list_flag) {
        // The statements every receive run needs; the text sizes are the
        // settings' (no size source statement).
        if (!list.empty()) o << hxkw::toDirectory << ' ' << upperText(list.front().directory) << '\n';
        // Neither value may be left out: the check returns -11 or -12 when its text is empty.
        o << hxkw::check << " NONE\n" << hxkw::scale << " 1.0\n";
        static constexpr const char* kSizes[4] = {"3.5", "2.6", "3.5", "5.3"};
        for (int i = 0; i < 4; ++i) o << hxkw::textSize[i] << ' ' << kSizes[i] << '\n';
    }
    for (const HxListEntry& e : list) entryLines(o, e);
    // The text is complete in memory before the file is touched, so the file is handed over in a
    // single call.
    return PF_file_Replace(path, o.str()) == PF_FILE_OK ? 0 : 1;
}

// Here first is the log file and second the transfer file. kind 1 gives mode 4 and any other kind
// mode 5, the two modes for which the reader demands a full location for each drawing.
int HX_ctl_WriteTransferControl(const std::string& path, const std::string& first, const std::string& second,
                                const HxListEntry& location, int kind, const ExchangeSettings& s,
                                const std::vector<HxListEntry>& list) {
    std::ostringstream o;
    o << "% control file written by the drawing catalogue\n"
      << hxkw::transfer << ' ' << second << '\n'
      << hxkw::log << ' ' << first << '\n'
      << hxkw::echo << " N\n"
      << hxkw::drive << ' '
      << static_cast<char>(std::toupper(static_cast<unsigned char>(location.drive ? location.drive : 'C'))) << '\n'
      << hxkw::mode << (kind == 1 ? " 4" : " 5") << '\n'
      << hxkw::card << ' ' << (s.choice_6 == 1 ? 2 : 1) << '\n';
    // Even positions are written under the first keyword and odd ones under the second, so the
    // four texts alternate between them.
    for (int i = 0; i < 4; ++i) o << (i % 2 ? hxkw::textB : hxkw::textA) << ' ' << upperText(s.name_texts[i]) << '\n';
    o << hxkw::expand << ' ' << s.flag_6 << '\n'
      << hxkw::release << ' ' << (s.flag_9 ? "21" : "19") << '\n'
      << hxkw::noteForm << ' ' << s.flag_8 << '\n'
      << hxkw::exportFlag << ' ' << s.flag_7 << '\n'
      << hxkw::recordLimit << ' ' << kHxDefaultRecordLimit << '\n';
    for (const HxListEntry& e : list) {
        HxListEntry in = e;
        // The directory comes from location for each drawing, while the drive and the identifier
        // stay those of the entry. Working on a copy leaves the caller's list unchanged.
        std::memcpy(in.directory, location.directory, sizeof in.directory);
        if (!location.field[0]) std::memcpy(in.field, e.field, sizeof in.field);
        entryLines(o, in);
    }
    return PF_file_Replace(path, o.str()) == PF_FILE_OK ? 0 : 1;
}
