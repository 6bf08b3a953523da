// hostx/msg.cpp — the numbered messages of the exchange and their output to the
// console and the log.
#include "hostx/msg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "defaults/status.h"
#include "hostx/ctl.h"
#include "hostx/job.h"
#include "session/sys.h"

namespace {

// Selects how HX_msg_Format builds the lines of a message. fixed writes text as it stands,
// argument puts the caller's text in place of %s, and twoLines writes text and then second. entry,
// block and header carry no text in the table: their lines come from an HxListEntry, from kBlock,
// or from code in the header case. A new kind needs a case in that switch, otherwise its messages
// write nothing of their own.
enum class Kind { fixed, argument, twoLines, entry, block, header };

// One row of the table. text must be non-null for fixed, argument and twoLines, and second for
// twoLines, because HX_msg_Format uses them there without a null test.
struct MessageText {
    int number;
    Kind kind;
    const char* text;
    const char* second;
};

// The exchange's message table. Numbers below 1000 report errors and
// warnings and are framed; from 1000 on they are report lines.
constexpr MessageText kMessages[] = {
    {1, Kind::fixed, "The current drive is not a drive letter.", nullptr},
    {2, Kind::fixed, "The transfer file cannot be read.", nullptr},
    {3, Kind::fixed, "The drawing store cannot be prepared.", nullptr},
    {4, Kind::argument, "The transfer file %s cannot be opened.", nullptr},
    {5, Kind::argument, "The drawing %s cannot be stored.", nullptr},
    {6, Kind::argument, "The control file %s cannot be opened.", nullptr},
    {7, Kind::twoLines, "The drawing is locked by another user.", "It is left out of this run."},
    {8, Kind::twoLines, "The run cannot go on.", "The drawings after this one are left out."},
    {9, Kind::argument, "The drive %s is full or not ready.", nullptr},
    {10, Kind::fixed, "The code tables cannot be loaded.", nullptr},
    {11, Kind::fixed, "The record buffer is full.", nullptr},
    {12, Kind::fixed, "No control file was named.", nullptr},
    {13, Kind::fixed, "Not enough memory for the run.", nullptr},
    {14, Kind::argument, "The drawing list takes no more entries (%s).", nullptr},
    {15, Kind::argument, "The transfer file is damaged (status %s).", nullptr},
    {16, Kind::argument, "The drawing %s cannot be read.", nullptr},
    {17, Kind::argument, "The log file %s cannot be opened.", nullptr},
    {18, Kind::argument, "The drawing %s is empty.", nullptr},
    {19, Kind::argument, "The drawing %s is too large.", nullptr},
    {20, Kind::fixed, "The drawing has no sheet.", nullptr},
    {21, Kind::fixed, "The control file cannot be closed.", nullptr},
    {22, Kind::fixed, "The drawing store is full.", nullptr},
    {23, Kind::argument, "Statement or line not taken: %s", nullptr},
    {24, Kind::argument, "The run mode %s is none of 1 to 5 and 99.", nullptr},
    {25, Kind::argument, "The control file lacks the statement %s.", nullptr},
    {26, Kind::entry, nullptr, nullptr},
    {27, Kind::argument, "A member header cannot be written to %s.", nullptr},
    {28, Kind::argument, "A member body cannot be written to %s.", nullptr},
    {29, Kind::argument, "The transfer file %s cannot be created.", nullptr},
    {30, Kind::argument, "The file header cannot be written to %s.", nullptr},
    {31, Kind::argument, "The closing record cannot be written to %s.", nullptr},
    {32, Kind::argument, "The transfer file %s cannot be closed.", nullptr},
    {33, Kind::argument, "The display list of %s cannot be read.", nullptr},
    {34, Kind::argument, "The first records of %s cannot be written.", nullptr},
    {35, Kind::block, nullptr, nullptr},
    {999, Kind::argument, "The drawing %s is in use.", nullptr},
    {1000, Kind::header, nullptr, nullptr},
    {1001, Kind::argument, "%s", nullptr},
    {1002, Kind::argument, "%s", nullptr},
    {1003, Kind::argument, "%s", nullptr},
    {1004, Kind::fixed, "------------------------------------------------------------", nullptr},
    {1005, Kind::fixed, "No work was asked of this run.", nullptr},
    {1006, Kind::entry, nullptr, nullptr},
    {1007, Kind::argument, "  member %s", nullptr},
    {1008, Kind::fixed, "The run stops after this drawing.", nullptr},
    {1009, Kind::fixed, "Translation started.", nullptr},
    {1010, Kind::fixed, "Loading the code tables.", nullptr},
    {1011, Kind::argument, "%s", nullptr},
    {1013, Kind::argument, "%s", nullptr},
    {1014, Kind::argument, "%s", nullptr},
    {1015, Kind::argument, "%s", nullptr},
    {1016, Kind::argument, "%s", nullptr},
    {1017, Kind::argument, "%s", nullptr},
    {1018, Kind::argument, "Element not translated: %s", nullptr},
    {1019, Kind::argument, "%s", nullptr},
    {1020, Kind::fixed, "Drawing translated.", nullptr},
    {1021, Kind::fixed, "", nullptr},
    {1022, Kind::fixed, "The drawing has too many levels for a member.", nullptr},
    {1023, Kind::fixed, "The drawing does not fit the record buffer.", nullptr},
    {1024, Kind::fixed, "Listed twice: written once.", nullptr},
    {1025, Kind::argument, "%s", nullptr},
};

// The lines of message 35. The bound 8 must match the number of strings: with fewer initialisers
// the rest would be null pointers, and the loop in HX_msg_Format would hand them to a %s
// conversion.
const char* const kBlock[8] = {
    "The exchange run needs a control file:", "  kvdraft -hxt CONTROLFILE", "Its statements begin with '%';",
    "other lines name drawings.", "The statements %LOGFILE, %ECHOFLAG and %RUNMODE", "are always needed.",
    "See the demo control files", "in the data/hostx directory."};

// A linear search in which the first match wins, so a second row with the same number would never
// be reached. The pointer refers to the constant table and stays valid. A gap gives null: 1012 has
// no row, and HX_msg_Format then writes "Message 1012."
const MessageText* find(int number) {
    for (const auto& m : kMessages)
        if (m.number == number) return &m;
    return nullptr;
}

// One line into the destination; the count of characters or a negative value.
int emit(int destination, std::FILE* stream, const char* line) {
    // Only destination 1 uses stream, and a null stream counts as a failed write, so logging with
    // no log open gives -1 rather than a crash. Other destinations ignore stream. The line is
    // passed as data to "%s\n", so percent signs in it, as in %LOGFILE, come out unchanged.
    if (destination == 1) {
        if (!stream) return -1;
        const int r = std::fprintf(stream, "%s\n", line);
        return r < 0 ? -1 : r;
    }
    return kvdtrdv_log_printf(stderr, "%s\n", line);
}

std::string entryText(const HxListEntry& e) {
    char buf[64];
    // The precisions bound what is read from each field (4, 6 and 20 characters) and the widths
    // blank-fill short ones, so the columns line up. The result is 34 characters and fits buf. A
    // drive of 0 is shown as a blank, since a NUL character there would end the string before the
    // directory.
    std::snprintf(buf, sizeof buf, "%c:%-4.4s %-6.6s %-20.20s", e.drive ? e.drive : ' ', e.directory, e.field, e.id);
    return buf;
}

}  // namespace

// argument is untyped, and number alone decides how it is read: as an HxListEntry for 26 and 1006,
// as a C string for the argument kind. A wrong pairing compiles without complaint. r is
// overwritten by each write, so for a framed message the result is that of the closing frame line.
int HX_msg_Format(int destination, std::FILE* stream, int number, const void* argument) {
    const MessageText* m = find(number);
    const bool framed = number < 1000;
    int r = 0;
    if (framed) {
        r = emit(destination, stream, "************************************************************");
        r = emit(destination, stream, "* host exchange");
    }
    char line[512];
    if (!m && number != 26 && number != 1006) {
        std::snprintf(line, sizeof line, "Message %d.", number);
        r = emit(destination, stream, line);
    } else if (m) {
        switch (m->kind) {
        case Kind::fixed: r = emit(destination, stream, m->text); break;
        case Kind::argument: {
            // A null argument becomes empty text. Only the first %s is replaced, and the text put
            // in is not scanned again, so a %s inside a file name stays as it is. The std::string
            // also leaves the argument free of the 512-character limit of line.
            const char* arg = argument ? static_cast<const char*>(argument) : "";
            std::string text = m->text;
            const auto at = text.find("%s");
            if (at != std::string::npos) text.replace(at, 2, arg);
            r = emit(destination, stream, text.c_str());
            break;
        }
        case Kind::twoLines:
            r = emit(destination, stream, m->text);
            r = emit(destination, stream, m->second);
            break;
        // Nothing is written here; the entry messages get their lines after the switch.
        case Kind::entry: break;
        case Kind::block:
            for (const char* l : kBlock) r = emit(destination, stream, l);
            break;
        case Kind::header: {
            r = emit(destination, stream, "============================================================");
            r = emit(destination, stream, "Host exchange log");
            char version[128] = {};
            r = emit(destination, stream, SES_sys_FormatVersionText("kvdraft", version));
            r = emit(destination, stream, "Drawings are listed with their results below.");
            r = emit(destination, stream, "============================================================");
            break;
        }
        }
    }
    // Both numbers share the "Drawing" line, and 26 adds the reason. As 26 is below 1000 it stands
    // in a frame, while 1006 is a plain report line. With a null argument the entry part is empty.
    if (number == 26 || number == 1006) {
        const std::string e = argument ? entryText(*static_cast<const HxListEntry*>(argument)) : std::string();
        std::snprintf(line, sizeof line, "Drawing %s", e.c_str());
        r = emit(destination, stream, line);
        if (number == 26) r = emit(destination, stream, "is not in its directory and is left out.");
    }
    if (framed) r = emit(destination, stream, "************************************************************");
    return r;
}

// For kSevBoth the log is written first, and the console result replaces the log's only when the
// console is really written. With the echo flag off, the log result is returned. A severity other
// than the three constants writes nothing and gives 0.
int HX_msg_Print(std::int16_t severity, int number, const void* argument) {
    int r = 0;
    if (severity == kSevLog || severity == kSevBoth) r = HX_msg_Format(1, EXCHCTL.log, number, argument);
    if ((severity == kSevConsole || severity == kSevBoth) && EXCHCTL.echo[0] == 'Y' && ExchangeRunMode == 1)
        r = HX_msg_Format(2, nullptr, number, argument);
    return r;
}

namespace {
void valueLine(const char* label, const char* value) {
    // A value line holds at most 79 characters.
    std::string line = label;
    // The label is blank-filled, or cut, to 28 characters and followed by one blank, so values
    // start in column 30. With the limit of 79, at most 50 characters of a value are shown (79 -
    // 29); a longer path loses its end.
    line.resize(28, ' ');
    line += ' ';
    line += value;
    if (line.size() > 79) line.resize(79);
    HX_msg_Print(kSevLog, 1025, line.c_str());
}
}  // namespace

// The mode picks the group of settings: 1 to 3 import, 4 and 5 export. Any other mode except 99
// gets just the heading between two rules.
void HX_job_PrintSettings() {
    const ExchangeControl& c = EXCHCTL;
    if (c.mode == 99) return;
    HX_msg_Print(kSevLog, 1004, nullptr);
    HX_msg_Print(kSevLog, 1025, "Settings of the run");
    if (c.mode >= 1 && c.mode <= 3) {
        valueLine("Mode", c.mode == 1 ? "import from the transfer file" : "import of listed members");
        if (c.mode != 1) valueLine("Transfer file", c.transfer_file);
        valueLine("Drive", c.drive);
        valueLine("Target directory", c.target_directory);
        valueLine("Target field", c.field_defaulted ? "(default)" : c.target_field);
        valueLine("Reading", c.flag_a[0] == '1' ? "full" : "plain");
        valueLine("Check", std::strcmp(c.check_text, "CHECK") == 0 ? "on" : "off");
        // The sense is inverted: a set option switches the test off.
        valueLine("Display-list restart test", c.import_option_b ? "off (%IMPOPB 1)" : "on");
        valueLine("Text size", c.text_size_from_settings ? "from the settings" : "from this file");
        valueLine("Scale", c.scale_text);
        for (const auto& t : c.text_size) valueLine("Text size value", t);
    } else if (c.mode == 4 || c.mode == 5) {
        valueLine("Mode", c.mode == 4 ? "export with texts" : "export into the transfer file");
        if (c.mode == 4) {
            valueLine("Text A", c.mode4_text_a);
            valueLine("Text B", c.mode4_text_b);
        } else {
            valueLine("Transfer file", c.transfer_file);
        }
        valueLine("Release", c.release_text);
        valueLine("Record limit", c.record_limit);
        valueLine("Export flag", c.flag_b[0] == '1' ? "set" : "clear");
        valueLine("Expand overlays", c.expand == 1 ? "yes" : "no");
        valueLine("Note form", c.note_form == 1 ? "short where marked" : "long");
    }
    HX_msg_Print(kSevLog, 1004, nullptr);
}

void HX_log_PrintResult(std::int16_t status) {
    switch (status) {
    case 0: HX_msg_Print(kSevBoth, 1020, nullptr); HX_msg_Print(kSevBoth, 1021, nullptr); break;
    case 1: HX_msg_Print(kSevBoth, 1011, "Drawing translated with warnings."); HX_msg_Print(kSevBoth, 1021, nullptr); break;
    case 2:
        // Numbers from 1000 on get no frame from HX_msg_Format, so the rules around this result
        // are written as separate 1004 messages.
        HX_msg_Print(kSevBoth, 1004, nullptr);
        HX_msg_Print(kSevBoth, 1011, "Drawing not translated.");
        HX_msg_Print(kSevBoth, 1004, nullptr);
        break;
    case 3:
        HX_msg_Print(kSevBoth, 1004, nullptr);
        HX_msg_Print(kSevBoth, 1008, nullptr);
        HX_msg_Print(kSevBoth, 1004, nullptr);
        break;
    default: break;
    }
}

void HX_msg_TellMissing(const char* statement) {
    // Writes straight to standard output, not through HX_msg_Print, so neither the echo flag nor
    // an open log matters. The flush hands the line over at once even when the output is a
    // buffered pipe.
    if (ExchangeRunMode != 1) return;
    std::fprintf(stdout, "kvdraft: the control file lacks the statement %s.\n", statement ? statement : "");
    std::fflush(stdout);
}

void HX_sys_FatalMessage(const char* text) {
    std::fprintf(stderr, "kvdraft host exchange: %s\n", text ? text : "");
}

// std::exit flushes the C streams and destroys static objects, but the local objects of the
// callers are not destroyed, so cleanup that relies on their destructors does not happen.
void HX_sys_FatalExit(const char* text) {
    HX_sys_FatalMessage(text);
    std::exit(1);
}

int HX_log_Close(std::FILE*& stream) {
    if (!stream) return 0;
    const int r = std::fclose(stream);
    // Cleared before the result is tested, because after fclose the stream must not be used again
    // even when closing failed. The caller's pointer is reset through the reference, so a second
    // call returns 0 at the null test.
    stream = nullptr;
    if (r != 0) {
        // Sent to the console only, since the stream just closed can be the log itself. It
        // therefore appears only in run mode 1 with the echo flag 'Y'; the return value 1 reports
        // the failure in every case.
        HX_msg_Print(kSevConsole, 1025, "The log file cannot be closed.");
        HX_msg_Print(kSevConsole, 1025, "The log file cannot be closed.");
        // The interactive wait on a key is left out: a batch run must not block.
        return 1;
    }
    return 0;
}
