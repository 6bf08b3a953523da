// hostx/unit.cpp — numbered units for record-oriented output: attaching files
// and writing records through format texts.
#include "hostx/unit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>


// Drives record-oriented text and direct-access I/O through a shared table of numbered units.
// Opening a unit first fixes its flags and record length, then attaches a stream. A write stores a
// format text, walks a C-style format and the edit descriptors side by side to build the unit's
// record, and sends it out at a newline or a slash. Reads fill the same record buffer from a line
// or a fixed-length block. Failures leave an error number in the unit, which blocks later
// transfers until the unit is reset, while unreadable format texts end the process.
std::array<IoUnit, kUnitCount> UNITTABLE;

namespace {

// While this is false, HX_unit_WriteRecord drops records and reports success. HX_unit_Init sets it
// and HX_unit_Reset clears it.
bool unitsStarted = false;
// Record length of the standard units and of sequential formatted files, and the line limit when a
// unit has no positive length.
constexpr int kFormattedRecord = 256;
constexpr int kEditNumberLimit = 1000;  // a count or width beyond any record
constexpr const char* kFatalPrefix = "kvdraft host exchange: ";

// Compares without regard to case. A null value matches no keyword, so callers handle null or
// empty as the default before they get here.
bool keyword(const char* v, const char* k) { return v && strcasecmp(v, k) == 0; }

// Closes the stream only when the unit owns it, so the process's standard streams survive. The
// assignment also clears name, flags, error and any half-built record.
void detach(IoUnit& u) {
    if (u.owned && u.stream) std::fclose(u.stream);
    u = IoUnit{};
}

}  // namespace

// Takes one descriptor apart: "F10.3" gives letter F, width 10, decimals 3 and repeat 0, as no
// count was written. On false, the position and the descriptor may be partly advanced, so the
// caller must not go on from them.
bool HX_unit_ParseEdit(const std::string& f, std::size_t& i, UnitEdit& e) {
    e = UnitEdit{};
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
        e.repeat = e.repeat * 10 + (f[i++] - '0');
        // Tested after each digit, so a long run of digits stops at the first value above 1000 and
        // cannot overflow the int.
        if (e.repeat > kEditNumberLimit) return false;
    }
    if (i >= f.size()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
    if (std::strchr("AIFEGDL", letter) == nullptr) return false;
    ++i;
    e.letter = letter;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) e.width = e.width * 10 + (f[i++] - '0');
    if (i < f.size() && f[i] == '.') {
        ++i;
        // A point without digits means zero decimals, so "F8." passes the check below, while "F8"
        // keeps -1 and is refused.
        e.decimals = 0;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
            e.decimals = e.decimals * 10 + (f[i++] - '0');
    }
    if (std::strchr("FEGD", letter) && e.decimals < 0) return false;
    if (e.width > 20 && letter != 'A') e.width = 20;
    return true;
}

// Works on the unit's own format position, so each call resumes where the last one stopped. Text
// and blanks met on the way go straight into the record, which keeps them in order with the values
// the caller adds between calls.
bool HX_unit_NextEdit(int unit, UnitEdit& e, bool& fault) {
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    const std::string& f = u.format;
    std::size_t& i = u.formatAt;
    while (i < f.size()) {
        const char c = f[i];
        if (c == ' ' || c == ',' || c == '(') { ++i; continue; }
        // The position stays on the parenthesis, so further calls keep returning false until the
        // position is set back to 0.
        if (c == ')') return false;
        // On the internal unit the write is refused and the record stays as it is, so the text
        // simply continues.
        if (c == '/') { HX_unit_WriteRecord(unit); ++i; continue; }
        if (c == '\'') {
            ++i;
            while (i < f.size()) {
                // A doubled quote inside quoted text stands for one quote: 'it''s' adds it's to
                // the record.
                if (f[i] == '\'' && i + 1 < f.size() && f[i + 1] == '\'') { u.record.push_back('\''); i += 2; continue; }
                if (f[i] == '\'') { ++i; break; }
                u.record.push_back(f[i++]);
            }
            continue;
        }
        // A count before X is its number of blanks; before a letter of data
        // it is the descriptor's repeat count.
        const std::size_t start = i;
        // The count is read ahead only to see whether an X follows. "3X" adds three blanks and a
        // bare "X" adds one.
        int n = 0;
        bool number = false;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
            n = n * 10 + (f[i++] - '0');
            number = true;
            if (n > kEditNumberLimit) { fault = true; return false; }
        }
        if (i >= f.size()) { fault = true; return false; }
        if (std::toupper(static_cast<unsigned char>(f[i])) == 'X') {
            u.record.append(static_cast<std::size_t>(number ? n : 1), ' ');
            ++i;
            continue;
        }
        // The count belongs to a data descriptor, so the position goes back for HX_unit_ParseEdit
        // to read it again: for "2I5" it returns to the 2.
        i = start;
        if (!HX_unit_ParseEdit(f, i, e)) { fault = true; return false; }
        return true;
    }
    return false;
}

namespace {

// Sets text to the right of its field: "123" in width 5 gets two blanks in front, and in width 2
// the field becomes "**". A width of 0 takes the text at its own length.
void putField(IoUnit& u, const std::string& text, int width) {
    if (width <= 0) { u.record += text; return; }
    if (static_cast<int>(text.size()) > width) u.record.append(static_cast<std::size_t>(width), '*');
    else u.record.append(static_cast<std::size_t>(width) - text.size(), ' ').append(text);
}

}  // namespace

void HX_unit_Reset() {
    for (IoUnit& u : UNITTABLE) detach(u);
    unitsStarted = false;
}

void HX_unit_Init() {
    std::FILE* streams[3] = {stdin, stdout, stderr};
    for (int k = 0; k < 3; ++k) {
        // Standard input, output and error land on units 5, 6 and 7. They are not marked as owned,
        // so closing a unit never closes them.
        IoUnit& u = UNITTABLE[static_cast<std::size_t>(5 + k)];
        detach(u);
        u.stream = streams[k];
        u.open = true;
        u.recordLength = kFormattedRecord;
        // Only the two output units read the first character of a record as carriage control.
        u.flags = k > 0 ? unitflag::carriage : 0;
    }
    IoUnit& in = UNITTABLE[kUnitInternal];
    detach(in);
    in.open = true;
    in.kind = 3;
    in.flags = unitflag::internal;
    unitsStarted = true;
}

bool HX_unit_InRange(int unit) { return unit >= 0 && unit < kUnitCount; }
// The internal unit counts as valid even before HX_unit_Init marks it open.
bool HX_unit_IsValid(int unit) { return HX_unit_InRange(unit) && (unit == kUnitInternal || UNITTABLE[static_cast<std::size_t>(unit)].open); }

// Compares names exactly, case included, and gives the lowest matching unit number, or -1 for no
// match or a null name.
int HX_unit_FindByName(const char* name) {
    for (int i = 0; i < kUnitCount; ++i)
        if (UNITTABLE[static_cast<std::size_t>(i)].open && name && UNITTABLE[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

int HX_unit_Open(int unit, const char* name, const char* status, const char* form, const char* access,
                 std::int32_t recordLength) {
    if (!HX_unit_InRange(unit) || unit == kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    // Without a name the unit number makes one: unit 12 uses "unit12.dat".
    std::string file = name && *name ? name : "unit" + std::to_string(unit) + ".dat";
    // A unit already open on the same name is left as it is, and the status, form, access and
    // length of this call are not looked at.
    if (u.open && u.name == file) return 1;
    if (u.open && HX_unit_Close(unit, "KEEP") != 1) return -1;
    // Clears an error left by an earlier failed open, so the unit can be tried again. It must come
    // before the attach, which stores the new name, flags and any new error.
    u = IoUnit{};
    if (HX_unit_Attach(unit, file.c_str(), form, access, recordLength) != 1) return -1;
    // Taken from the attached flags and not from the form argument, because direct access without
    // a form is unformatted too.
    const bool binary = u.flags & unitflag::unformatted;
    std::FILE* f = nullptr;
    if (keyword(status, "OLD")) {
        u.kind = 0;
        f = std::fopen(file.c_str(), binary ? "rb+" : "r+");
        if (!f) u.error = 1;
    } else if (keyword(status, "NEW")) {
        u.kind = 1;
        f = std::fopen(file.c_str(), binary ? "wbx+" : "wx+");  // never over an existing file
        if (!f) u.error = 2;
    } else if (keyword(status, "SCRATCH")) {
        u.kind = 2;
        f = std::tmpfile();
        if (!f) u.error = 3;
    } else if (!status || !*status || keyword(status, "UNKNOWN")) {
        u.kind = 3;
        // Tries an existing file first, so its contents are kept. The second mode empties a file
        // and is used only when the first open fails.
        f = std::fopen(file.c_str(), binary ? "rb+" : "r+");
        if (!f) f = std::fopen(file.c_str(), binary ? "wb+" : "w+");
        if (!f) u.error = 4;
    } else {
        u.error = 5;
    }
    // The error number stays in the unit for the caller, which remains closed.
    if (!f) {
        u.flags = 0;
        u.recordLength = 0;
        return -1;
    }
    u.stream = f;
    u.owned = true;
    u.open = true;
    return 1;
}

// Only records settings and touches no file. The flags are stored after all keywords have been
// accepted, so a refused call leaves the earlier flags and length in place.
int HX_unit_Attach(int unit, const char* name, const char* form, const char* access, std::int32_t recordLength) {
    if (!HX_unit_InRange(unit) || unit == kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    u.name = name ? name : "";
    std::uint32_t flags = 0;
    if (!form || !*form) {
    } else if (keyword(form, "UNFORMATTED")) flags |= unitflag::unformatted;
    else if (!keyword(form, "FORMATTED")) { u.error = 6; return -1; }
    if (access && *access) {
        if (keyword(access, "DIRECT")) {
            flags |= unitflag::direct;
            if (recordLength < 1) { u.error = 7; return -1; }
            if (!form || !*form) flags |= unitflag::unformatted;
        } else if (!keyword(access, "SEQUENTIAL")) { u.error = 8; return -1; }
    }
    const bool binary = flags & unitflag::unformatted;
    u.flags = flags;
    // Direct access with length 80 gives 80, a sequential unformatted unit gives 1, and a
    // sequential formatted unit gives 256.
    u.recordLength = (flags & unitflag::direct) ? recordLength : binary ? 1 : kFormattedRecord;
    u.record.clear();
    return 1;
}

int HX_unit_Close(int unit, const char* status) {
    if (unit < 0 || unit >= kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    if (!u.open) return -1;
    // Without a status only a scratch unit, kind 2, is marked for removal.
    bool remove = u.kind == 2;
    if (status && *status) {
        if (keyword(status, "KEEP")) remove = false;
        else if (keyword(status, "DELETE")) remove = true;
        else { u.error = 23; return -1; }
    }
    if (u.owned && u.stream && std::fclose(u.stream) != 0) {
        // A stream is gone after fclose even when that fails, so the pointer is dropped to keep it
        // from being used again.
        u.stream = nullptr;
        u.error = 21;
        return -1;
    }
    u.stream = nullptr;
    // A scratch file comes from tmpfile, which removes it on closing, so only named files are
    // deleted here. The stream is already closed at this point.
    if (remove && u.kind != 2 && std::remove(u.name.c_str()) != 0) { u.error = 22; return -1; }
    u = IoUnit{};
    return 1;
}

void HX_unit_CloseAll() {
    // Standard units are skipped because they are not owned. One failed close gives a warning and
    // the loop goes on with the remaining units.
    for (int i = 0; i < kUnitInternal; ++i)
        if (UNITTABLE[static_cast<std::size_t>(i)].open && UNITTABLE[static_cast<std::size_t>(i)].owned &&
            HX_unit_Close(i, "KEEP") != 1)
            HX_unit_Warn("a unit could not be closed");
}

int HX_unit_SetFormat(int unit, const char* format) {
    if (!HX_unit_IsValid(unit) || !format) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    while (*format == ' ') ++format;
    // "*" is the list-directed format of sequential transfers.
    const bool listed = format[0] == '*' && std::strspn(format + 1, " ") == std::strlen(format + 1);
    if (*format != '(' && !listed) HX_unit_Fatal("a format text must begin with '(' or be '*'");
    // The list-directed form is stored as a bare "*", without trailing blanks, because
    // HX_unit_Printf compares with exactly that text.
    u.format = listed ? "*" : format;
    u.formatAt = 0;
    return 1;
}

int HX_unit_WriteRecord(int unit) {
    if (!HX_unit_IsValid(unit) || unit == kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    if (!unitsStarted || !u.stream) { u.record.clear(); return 1; }
    if (u.flags & unitflag::direct) {
        // A direct-access record is padded to its length and written as it is.
        std::string rec = u.record.substr(0, static_cast<std::size_t>(u.recordLength));
        // With length 10, "AB" is filled up with eight blanks and a longer record is cut to 10. No
        // line end is added, since seekRecord relies on equal record sizes.
        rec.resize(static_cast<std::size_t>(u.recordLength), ' ');
        u.record.clear();
        if (std::fwrite(rec.data(), 1, rec.size(), u.stream) != rec.size() || std::fflush(u.stream) != 0) {
            u.error = 51;
            return -1;
        }
        return 1;
    }
    std::string out;
    std::string rec = u.record;
    bool lineEnd = true;
    if (u.flags & unitflag::carriage) {
        // The first character is taken off and steers the line: '0' puts an empty line before it,
        // '1' a form feed, and '$' leaves out the line end. Thus "0TOTAL" prints an empty line and
        // then TOTAL. Other characters are removed without further effect.
        const char cc = rec.empty() ? ' ' : rec[0];
        if (!rec.empty()) rec.erase(0, 1);
        if (cc == '$') lineEnd = false;
        else if (cc == '0') out = "\n";
        else if (cc == '1') out = "\f";
    }
    out += rec;
    if (lineEnd) out += '\n';
    // Cleared before the write, so a record that fails is not sent again with the next one.
    u.record.clear();
    if (std::fwrite(out.data(), 1, out.size(), u.stream) != out.size()) {
        u.error = 51;
        return -1;
    }
    return 1;
}

int HX_unit_SetBlank(int unit, const char* keywordText) {
    if (unit < 0 || unit >= kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    if (!u.open || u.error != 0) return -1;
    if (keyword(keywordText, "NULL")) u.flags &= ~unitflag::blankZero;
    else if (keyword(keywordText, "ZERO")) u.flags |= unitflag::blankZero;
    else { u.error = 9; return -1; }
    return 1;
}

namespace {
// The unit of a transfer: open (error 31), formatted (fatal otherwise, as a
// format text on an unformatted unit is a fault of the caller) and, when
// direct is asked, a direct-access unit (error 35).
IoUnit* transferUnit(int unit, bool direct) {
    if (unit < 0 || unit >= kUnitInternal) return nullptr;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    if (!u.open || !u.stream) { u.error = 31; return nullptr; }
    // An earlier error keeps blocking transfers. It goes away only when the unit's entry is reset,
    // as closing or reopening does.
    if (u.error != 0) return nullptr;
    if (direct && !(u.flags & unitflag::direct)) { u.error = 35; return nullptr; }
    return &u;
}
bool seekRecord(IoUnit& u, std::int32_t record) {
    if (record < 1) return false;
    // Record 3 of length 80 starts at byte 160. The seek also lets a stream opened for update
    // change between reading and writing, which C requires.
    const long at = static_cast<long>(record - 1) * u.recordLength;
    return std::fseek(u.stream, at, SEEK_SET) == 0;
}
}  // namespace

int HX_unit_BeginWrite(int unit, const char* format) {
    IoUnit* u = transferUnit(unit, false);
    if (!u) return -1;
    if (u->flags & unitflag::unformatted) HX_unit_Fatal("formatted output on an unformatted unit");
    u->record.clear();
    return HX_unit_SetFormat(unit, format);
}

int HX_unit_BeginWriteDirect(int unit, std::int32_t record, const char* format) {
    IoUnit* u = transferUnit(unit, true);
    if (!u) return -1;
    u->record.clear();
    // Without a format the call only positions the file, and the caller fills the record itself.
    if (format) {
        const char* f = format;
        while (*f == ' ') ++f;
        if (*f == '*') { u->error = 42; return -1; }  // list-directed transfers are sequential
    }
    if (!seekRecord(*u, record)) { u->error = 43; return -1; }
    return format ? HX_unit_SetFormat(unit, format) : 1;
}

int HX_unit_ReadRecord(int unit) {
    if (unit < 0 || unit >= kUnitInternal) return -1;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    u.record.clear();
    if (!u.open || !u.stream) { u.error = 31; return -1; }
    const std::size_t limit = static_cast<std::size_t>(u.recordLength > 0 ? u.recordLength : kFormattedRecord);
    int c = 0;
    while ((c = std::fgetc(u.stream)) != EOF && c != '\n')
        if (u.record.size() < limit) u.record.push_back(static_cast<char>(c));  // the rest of a long line is dropped
    // A last line without a line end is still returned. The end-of-file flag is set by the next
    // call, which finds nothing to read.
    if (c == EOF) {
        if (std::ferror(u.stream)) { u.error = 61; return -1; }
        if (u.record.empty()) { u.flags |= unitflag::endOfFile; return -1; }
    }
    // Drops the carriage return of files with CR LF line ends.
    if (!u.record.empty() && u.record.back() == '\r') u.record.pop_back();
    return 1;
}

int HX_unit_BeginRead(int unit, const char* format) {
    IoUnit* u = transferUnit(unit, false);
    if (!u) return -1;
    if (u->flags & unitflag::unformatted) HX_unit_Fatal("formatted input on an unformatted unit");
    // The format is set before reading, so a null format is refused without using up a line.
    if (HX_unit_SetFormat(unit, format) != 1) return -1;
    return HX_unit_ReadRecord(unit);
}

int HX_unit_BeginReadDirect(int unit, std::int32_t record, const char* format) {
    IoUnit* u = transferUnit(unit, true);
    if (!u) return -1;
    // On an unformatted unit a given format is ignored and the bytes are delivered as read.
    if (format && !(u->flags & unitflag::unformatted)) {
        const char* f = format;
        while (*f == ' ') ++f;
        if (*f == '*') { u->error = 42; return -1; }  // list-directed transfers are sequential
        if (HX_unit_SetFormat(unit, format) != 1) return -1;
    }
    if (!seekRecord(*u, record)) { u->error = 43; return -1; }
    // Read into a separate buffer, so a short record leaves the unit's record empty instead of
    // partly filled.
    std::string rec(static_cast<std::size_t>(u->recordLength), ' ');
    if (std::fread(rec.data(), 1, rec.size(), u->stream) != rec.size()) {
        u->record.clear();
        u->error = 61;
        return -1;
    }
    u->record = rec;
    return 1;
}

bool HX_unit_IsNamed(int unit) {
    return unit >= 0 && unit < kUnitInternal && UNITTABLE[static_cast<std::size_t>(unit)].open &&
           !UNITTABLE[static_cast<std::size_t>(unit)].name.empty();
}

int HX_unit_GetName(int unit, std::string& out) {
    out.clear();
    if (!HX_unit_IsNamed(unit)) return 0;
    out = UNITTABLE[static_cast<std::size_t>(unit)].name;
    return static_cast<int>(out.size()) + 1;
}

void HX_unit_Inquire(int unit, UnitQuery query, std::string& out) {
    // A number outside the table has no flags and so answers like a sequential formatted unit.
    // Whether the unit is open is not checked.
    const std::uint32_t f = HX_unit_InRange(unit) ? UNITTABLE[static_cast<std::size_t>(unit)].flags : 0;
    const bool direct = f & unitflag::direct, unformatted = f & unitflag::unformatted;
    switch (query) {
    case UnitQuery::access: out = direct ? "DIRECT" : "SEQUENTIAL"; break;
    case UnitQuery::blank: out = (f & unitflag::blankZero) ? "ZERO" : "NULL"; break;
    case UnitQuery::form: out = unformatted ? "UNFORMATTED" : "FORMATTED"; break;
    case UnitQuery::direct: out = direct ? "YES" : "NO"; break;
    case UnitQuery::sequential: out = direct ? "NO" : "YES"; break;
    case UnitQuery::formatted: out = unformatted ? "NO" : "YES"; break;
    case UnitQuery::unformatted: out = unformatted ? "YES" : "NO"; break;
    }
}

// Each conversion in cformat takes the next data descriptor of the unit's format text, which
// decides width and decimals. Other characters of cformat, apart from the newline, add nothing.
// The record is not cleared at the start, so calls without a newline build up one record.
int HX_unit_Printf(int unit, const char* cformat, ...) {
    if (!HX_unit_InRange(unit)) return 0;
    IoUnit& u = UNITTABLE[static_cast<std::size_t>(unit)];
    if (!HX_unit_IsValid(unit)) { u.error = 31; return 0; }
    if (u.flags & unitflag::unformatted) { u.error = 36; return 0; }
    if (u.error != 0 || !cformat) return 0;
    if (u.format.empty()) HX_unit_SetFormat(unit, "(A)");
    u.formatAt = 0;
    // List-directed: every value in its own form behind one blank, the
    // record beginning with the blank that carriage control reads.
    const bool listed = u.format == "*";
    va_list ap;
    va_start(ap, cformat);
    int converted = 0;
    bool fault = false;
    for (const char* p = cformat; *p; ++p) {
        if (*p == ' ' || *p == '\t') continue;
        if (*p == '\n') {
            UnitEdit rest;
            // Runs to the end of the format so that quoted text behind the last value still
            // reaches the record. The format position then rests at its end, so a further
            // conversion in the same call finds no descriptor and stops the loop.
            while (!listed && HX_unit_NextEdit(unit, rest, fault)) {}
            if (unit != kUnitInternal) HX_unit_WriteRecord(unit);
            continue;
        }
        if (*p != '%') continue;
        ++p;
        while (*p == 'l' || *p == 'h' || *p == 'L') ++p;
        if (!*p) break;
        UnitEdit e;
        if (listed) {
            u.record += ' ';
            e = UnitEdit{};
            e.letter = *p == 'f' || *p == 'g' ? 'G' : 'A';
        } else if (!HX_unit_NextEdit(unit, e, fault)) {
            break;
        }
        char buf[64];
        switch (*p) {
        case 's': {
            const char* s = va_arg(ap, const char*);
            std::string t = s ? s : "";
            // Strings are cut to the field, so "ABCDE" under A3 gives "ABC" and not the stars a
            // number too wide would get.
            if (e.width > 0 && static_cast<int>(t.size()) > e.width) t.resize(static_cast<std::size_t>(e.width));
            putField(u, t, e.width);
            break;
        }
        case 'c':
            putField(u, std::string(1, static_cast<char>(va_arg(ap, int))), e.width);
            break;
        case 'd':
        case 'i':
            std::snprintf(buf, sizeof buf, "%d", va_arg(ap, int));
            putField(u, buf, e.width);
            break;
        case 'f':
        case 'g':
            // Seven significant digits with trailing zeros kept: 1.5 becomes 1.500000.
            if (listed) std::snprintf(buf, sizeof buf, "%#.7G", va_arg(ap, double));
            else
                std::snprintf(buf, sizeof buf, e.letter == 'E' ? "%.*E" : "%.*f", e.decimals < 0 ? 0 : e.decimals,
                              va_arg(ap, double));
            putField(u, buf, e.width);
            break;
        default: break;
        }
        ++converted;
        // The record is cut to the unit's length and the loop ends before a newline can write it.
        // Error 53 then makes later calls return 0.
        if (static_cast<int>(u.record.size()) > u.recordLength && unit != kUnitInternal) {
            u.record.resize(static_cast<std::size_t>(u.recordLength));
            u.error = 53;
            break;
        }
    }
    va_end(ap);
    // Reported only after va_end, since this call does not return.
    if (fault) HX_unit_FatalAppend(u.format.c_str());
    return converted;
}

void HX_unit_Warn(const char* text) { std::fprintf(stderr, "%s%s\n", kFatalPrefix, text ? text : ""); }

void HX_unit_Fatal(const char* text) {
    HX_unit_Warn(text);
    std::exit(1);
}

void HX_unit_FatalAppend(const char* text) {
    const std::string message = std::string("a format text this unit cannot read: ") +
                                (text ? text : "");
    HX_unit_Fatal(message.c_str());
}

// Key 0 ends the table and so can never be looked up. The first entry with the key wins, and a
// null table counts as empty.
const char* HX_unit_FindFormat(int key, const UnitFormat* table) {
    for (const UnitFormat* f = table; f && f->key != 0; ++f)
        if (f->key == key) return f->text;
    HX_unit_Fatal(("no format text for key " + std::to_string(key)).c_str());
}
