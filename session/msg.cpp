// Numbered messages. The first half is the catalogue: file names, reading one
// record, the section switch, the field layout table and parameter
// substitution. The second half places the texts on the four message lines and
// asks the graphics layer to draw them.
#include "session/msg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "display/cmap.h"
#include "display/dlist.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "session/dlist.h"
#include "session/macro.h"
#include "store/cp.h"
#include "store/text.h"
#include "toolkit/list.h"
#include "toolkit/msgarea.h"
#include "toolkit/obj.h"
#include "toolkit/prompt.h"
#include "toolkit/style.h"

MessageCatalogue MSGCAT;

namespace {

MessageExitHook g_exitHook = nullptr;

// The layer setting that names a message directory of the operator's own.
constexpr const char* kDirectorySetting = "VELDMSG";
constexpr const char* kCommonPart = "common";
constexpr const char* kSectionPart = "sect";
constexpr const char* kFieldSuffix = "-f.msg";
constexpr const char* kLineSuffix = "-l.msg";
constexpr int kLastSection = 999;

constexpr int kMaxParameters = 10;
constexpr int kTextSlotBytes = 21;
constexpr int kTextSlotChars = 20;
// Slots that lie wholly inside the parameter block; a wide field that would
// join slots past them gets nothing from them.
constexpr int kTextSlots = kMessageParameterBytes / kTextSlotBytes;
constexpr int kMaxJoinedSlots = 4;
constexpr int kResultColumns = 79;
// Longest value: the whole parameter block as one text.
constexpr int kValueBytes = kMessageParameterBytes + 2;

// {first column, last column, alignment} for fields 0..6 of each slot; a slot
// is defined when field 1 has a first column. Columns count 1..100.
struct FieldDef {
    std::int8_t first, last, alignment;
};
constexpr FieldDef kLayout[kMessageFieldSlots][kMessageFieldsPerSlot] = {
    {},  // slot 0: none, the whole line
    // 1: the whole line, its halves, centred and right in the whole line, two quarters
    {{1, 79, 1}, {1, 39, 1}, {41, 79, 1}, {1, 79, 2}, {1, 79, 3}, {1, 25, 1}, {27, 52, 1}},
    // 2: four value columns of a readout line and the two right-hand columns
    {{1, 19, 1}, {21, 39, 1}, {41, 59, 1}, {61, 79, 1}, {81, 100, 1}, {61, 79, 3}, {81, 100, 3}},
    // 3: a title column 11..30 in each alignment, and its neighbours
    {{11, 30, 1}, {11, 30, 2}, {11, 30, 3}, {1, 9, 3}, {32, 79, 1}, {11, 30, 4}, {81, 100, 2}},
    // 4: the status fields at the right end of a line: the view's or the
    // container's scale (right-aligned in 61..100) and a name before it
    {{61, 100, 3}, {41, 60, 1}},
};

bool defined(int slot) { return slot >= 0 && slot < kMessageFieldSlots && kLayout[slot][1].first != 0; }

MessageFile& fileFor(std::int16_t family, bool common) {
    if (family == MSG_FIELD) return common ? MSGCAT.fieldCommon : MSGCAT.fieldCurrent;
    return common ? MSGCAT.lineCommon : MSGCAT.lineCurrent;
}

// The directory rule: the layer setting with a separator, else the message
// directory under the installation root. Empty when no path can be built.
std::string cataloguePath(const std::string& name) {
    std::string dir;
    if (GW_query_Setting(kDirectorySetting, dir) == GW_OK && !dir.empty()) return dir + "/" + name;
    char buffer[kvdtrdv_path_size];
    const char* path = kvdtrdv_message_path(buffer, name.c_str());
    return path ? std::string(path) : std::string();
}

// What keeps an open catalogue file from being read as one: "" when it is a
// sequence of whole 164-byte records, each of two 82-byte lines ending in
// CR LF. The file is read through once and left at its start.
std::string layoutProblem(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return "its size cannot be found";
    const long size = std::ftell(file);
    std::rewind(file);
    if (size < 0) return "its size cannot be found";
    if (size == 0) return "it is empty";
    char record[kMessageRecordBytes];
    const long records = size / kMessageRecordBytes;
    for (long k = 1; k <= records; ++k) {
        if (std::fread(record, 1, sizeof record, file) != sizeof record) {
            std::rewind(file);
            return "record " + std::to_string(k) + " cannot be read";
        }
        for (int end : {kMessageTextBytes - 2, kMessageRecordBytes - 2}) {
            if (record[end] != '\r' || record[end + 1] != '\n') {
                std::rewind(file);
                return "record " + std::to_string(k) + " has no line end (CR LF) at byte " + std::to_string(end) +
                       ": records are two lines of 80 characters, each ended by CR LF";
            }
        }
    }
    std::rewind(file);
    if (size % kMessageRecordBytes != 0)
        return "it ends inside record " + std::to_string(records + 1) + ": " + std::to_string(size) +
               " bytes are no whole number of " + std::to_string(kMessageRecordBytes) + "-byte records";
    return {};
}

// A catalogue file that cannot be used is fatal to the session.
std::int16_t refuse(const std::string& first, const std::string& detail, std::int16_t section, std::int16_t n) {
    kvdtrdv_status_printf("%s\n", first.c_str());
    if (!detail.empty()) kvdtrdv_status_printf("  %s\n", detail.c_str());
    kvdtrdv_status_printf("  section %d, message %d\n", section, n);
    kvdtrdv_status_printf("The session cannot go on without its messages.\n");
    ++MSGCAT.openFailures;
    if (g_exitHook) g_exitHook(1);
    return MSG_NO_FILE;
}

std::int16_t openFile(MessageFile& f, std::int16_t family, std::int16_t section, std::int16_t n) {
    const std::string name = SES_msg_FileName(family, section);
    std::string path = name.empty() ? std::string() : cataloguePath(name);
    std::string native;
    std::FILE* file = nullptr;
    if (!path.empty() && PF_path_ToNative(path, native) == 0) file = std::fopen(native.c_str(), "rb");
    if (!file) {
        // A path that could not be built names the setting and the limit.
        const std::string detail =
            path.empty() && !name.empty() ? kvdtrdv_message_path_problem(name.c_str()) : std::string();
        if (path.empty()) path = name.empty() ? "(no file for section " + std::to_string(section) + ")" : name;
        return refuse("Message file cannot be opened: " + path, detail, section, n);
    }
    std::unique_ptr<std::FILE, MessageFileCloser> held(file);
    const std::string problem = layoutProblem(file);
    if (!problem.empty()) return refuse("Message file cannot be used: " + path, problem, section, n);
    f.file = std::move(held);
    f.section = section;
    f.path = path;
    return MSG_FOUND;
}

void closeFile(MessageFile& f) { f = MessageFile{}; }

// An integer as the run-time library reads one from text: leading blanks, a
// sign, digits up to the first other character; saturated to 32 bits.
std::int32_t readDecimal(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    std::int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) v = std::min<std::int64_t>(v * 10 + (*s - '0'), INT32_MAX + 1LL);
    v = negative ? -v : v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// 82 bytes of the file into buf; false when none. A short read is blank-filled.
bool readLine(std::FILE* f, char* buf) {
    std::size_t got = std::fread(buf, 1, kMessageTextBytes, f);
    if (got == 0) return false;
    std::fill(buf + got, buf + kMessageTextBytes, ' ');
    return true;
}

// The decimal value of kinds 1, 5 and 6, ended by ')'.
int formatInteger(std::int64_t v, char* value) {
    std::string s = std::to_string(v) + ")";
    std::memcpy(value, s.data(), s.size());
    return static_cast<int>(s.size());
}

// Characters of slot j up to a NUL and at most 20; slots outside the block are empty.
int slotChars(int j, bool stopAtNul, const char*& chars) {
    if (j < 0 || j >= kTextSlots) return 0;
    chars = reinterpret_cast<const char*>(MSGCAT.parameters) + j * kTextSlotBytes;
    return stopAtNul ? static_cast<int>(::strnlen(chars, kTextSlotChars)) : kTextSlotChars;
}

}  // namespace

std::string SES_msg_FileName(std::int16_t family, std::int16_t section) {
    if (section < 0 || section > kLastSection || (family != MSG_FIELD && family != MSG_LINE)) return {};
    std::string part = section == 0 ? kCommonPart : kSectionPart + std::to_string(section);
    return part + (family == MSG_FIELD ? kFieldSuffix : kLineSuffix);
}

void SES_msg_SetExitHook(MessageExitHook hook) { g_exitHook = hook; }

void SES_msg_ExitProgram(int code) { std::exit(code); }

void SES_msg_SelectSection(std::int16_t section, std::int16_t& status) {
    status = 0;
    closeFile(MSGCAT.fieldCurrent);
    // The section of the mark-and-group tool runs inside another command and
    // goes on reading that command's line messages.
    if (section != kKeepLineFileSection) closeFile(MSGCAT.lineCurrent);
    MSGCAT.section = section;
    for (auto& row : MSGLINE.rows) row[MSGROW_SECTION] = section;
}

void SES_msg_ReadCatalogue(std::int16_t family, const std::int16_t& n, std::int16_t& a, std::int16_t& b,
                           std::int16_t& c, std::int16_t& length, char* text, std::int16_t& status) {
    status = MSG_NOT_FOUND;
    if (n < 1 || !text || (family != MSG_FIELD && family != MSG_LINE)) return;
    const bool common = n > 100;
    const std::int16_t section = common ? 0 : MSGCAT.section;
    const int record = common ? n - 100 : n;
    MessageFile& f = fileFor(family, common);
    if (!f.file) {
        std::int16_t opened = openFile(f, family, section, n);
        if (opened != MSG_FOUND) {
            status = opened;
            return;
        }
    }
    std::FILE* file = f.file.get();
    if (std::fseek(file, static_cast<long>(record - 1) * kMessageRecordBytes, SEEK_SET) != 0) return;
    if (!readLine(file, text)) return;
    text[kMessageTextBytes - 1] = '\0';

    std::int32_t line = readDecimal(text);
    std::int32_t len = 0;
    std::uint16_t layout = 0;
    const char* comma1 = std::strchr(text, ',');
    if (!comma1) return;
    if (family == MSG_FIELD) {
        const char* comma2 = std::strchr(comma1 + 1, ',');
        if (!comma2) return;
        layout = MS_text_ParseHex(comma1 + 1);
        len = readDecimal(comma2 + 1);
    } else {
        len = readDecimal(comma1 + 1);
    }
    // The terminator goes at index length of the 82-byte text: a length
    // outside 0..81 would put it outside the buffer.
    if (len < 0 || len > kMessageTextBytes - 1) return;
    if (!readLine(file, text)) return;
    text[len] = ')';
    std::fill(text + len + 1, text + kMessageTextBytes, ' ');

    length = static_cast<std::int16_t>(len);
    if (family == MSG_FIELD) {
        a = static_cast<std::int16_t>(static_cast<std::int16_t>(layout) >> 4);
        b = static_cast<std::int16_t>(layout & 15);
        c = static_cast<std::int16_t>(line);
    } else {
        a = static_cast<std::int16_t>(line);
    }
    status = MSG_FOUND;
}

void SES_msg_ReadFieldMessage(const std::int16_t& n, std::int16_t& slot, std::int16_t& position,
                              std::int16_t& line, std::int16_t& length, char* text, std::int16_t& status) {
    SES_msg_ReadCatalogue(MSG_FIELD, n, slot, position, line, length, text, status);
}

void SES_msg_ReadLineMessage(const std::int16_t& n, std::int16_t& line, std::int16_t& length, char* text,
                             std::int16_t& status) {
    std::int16_t unusedB = 0, unusedC = 0;
    SES_msg_ReadCatalogue(MSG_LINE, n, line, unusedB, unusedC, length, text, status);
}

void SES_msg_LookupField(std::int16_t slot, std::int16_t position, std::int16_t& first, std::int16_t& last,
                         std::int16_t& alignment, std::int16_t& status) {
    status = MSG_NOT_FOUND;
    if (!defined(slot) || position < 0 || position >= kMessageFieldsPerSlot) return;
    const FieldDef& f = kLayout[slot][position];
    first = f.first;
    last = f.last;
    alignment = f.alignment;
    status = MSG_FOUND;
}

void SES_msg_SubstituteParams(std::int16_t count, std::int16_t kind, const char* text, char* result,
                              std::int16_t& status) {
    status = 0;
    const int n = std::clamp<int>(count, 0, kMaxParameters);
    std::memcpy(result, text, kResultColumns);
    std::fill(result + kResultColumns, result + kMessageResultBytes, ' ');
    const std::uint8_t* block = MSGCAT.parameters;

    for (int i = 0; i < n; ++i) {
        // The field: the first run of '^', else the first run of ')'.
        char* end = result + kResultColumns;
        char marker = '^';
        char* p = std::find(result, end, marker);
        if (p == end) {
            marker = ')';
            p = std::find(result, end, marker);
        }
        if (p == end) return;
        char* q = p;
        while (q + 1 < end && q[1] == marker) ++q;
        const int w = static_cast<int>(q - p) + 1;

        char value[kValueBytes];
        std::fill(value, value + kValueBytes, ' ');
        int len = -1;  // -1: the characters before the value's first ')'
        switch (kind) {
        case 1: formatInteger(le::s16(block + 2 * i), value); break;
        case 5: formatInteger(le::s32(block + 4 * i), value); break;
        case 6: formatInteger(le::u16(block + 2 * i), value); break;
        case 2: {
            char real[kFormatRealSize];
            MS_text_FormatReal(le::f32(block + 4 * i), real);
            std::memcpy(value, real, ::strnlen(real, kFormatRealSize - 1));
            break;
        }
        case 3:
        case 13: {
            const bool kind13 = kind == 13;
            int used = 0;
            if (w <= kTextSlotChars) {
                const char* chars = nullptr;
                used = slotChars(i, false, chars);
                if (used) std::memcpy(value, chars, static_cast<std::size_t>(used));
            } else {
                const int slots = std::min(kMaxJoinedSlots, (w + kTextSlotChars - 1) / kTextSlotChars);
                for (int k = 0; k < slots; ++k) {
                    const char* chars = nullptr;
                    int c = slotChars(i + k, true, chars);
                    if (c) std::memcpy(value + used, chars, static_cast<std::size_t>(c));
                    used += c;
                }
                i += slots;
            }
            if (w > 1) {
                std::int16_t error = 0;
                DWF_cp_Convert(0, 5, value, w - 1, error);
            }
            if (kind13) {
                const char* nul = static_cast<const char*>(std::memchr(value, '\0', static_cast<std::size_t>(used)));
                len = nul ? static_cast<int>(nul - value) : w;
            }
            break;
        }
        case 9: {
            const char* chars = reinterpret_cast<const char*>(block);
            len = static_cast<int>(::strnlen(chars, kMessageParameterBytes));
            std::memcpy(value, chars, static_cast<std::size_t>(len));
            break;
        }
        default: return;
        }
        if (len < 0) {
            const char* close = static_cast<const char*>(std::memchr(value, ')', kValueBytes));
            len = close ? static_cast<int>(close - value) : w;
        }
        const int put = std::min(len, w);
        // A text slot may hold zero bytes before its end; the line never does.
        std::replace_copy(value, value + put, p, '\0', ' ');
        std::fill(p + put, q + 1, ' ');
        if (marker == ')' && w > len) {
            // A ')' field shrinks to its value: what follows moves left.
            char* to = p + len;
            std::memmove(to, q + 1, static_cast<std::size_t>(end - (q + 1)));
            std::fill(end - (w - len), end, ' ');
        }
    }
}


// ---------------------------------------------------------------------------
// Message lines
// ---------------------------------------------------------------------------

MessageLineState MSGLINE;

namespace {

// Toolkit objects whose windows show the messages.
constexpr std::int32_t kPromptArea = 4;   // line messages, and field messages of line 4
constexpr std::int32_t kMessageArea = 6;  // field messages of lines 1..3
constexpr const char* kMessageStyle = "MESSAGE";
constexpr const char* kPromptStyle = "PROMPT";
// Colour slots of the styles: the text colour of field messages; the normal
// and the highlight pair of line-message pieces (text c1/c3, background
// c2/c4). Only the texts are drawn: the layer fills no background.
constexpr int kFieldTextColour = 0;
constexpr int kNormalColour = 0;
constexpr int kHighlightColour = 2;
constexpr int kGapCharacters = 2;  // between lines 1..3 in the prompt row
constexpr int kPieceGapCharacters = 1;  // between the pieces of a line
constexpr float kFallbackCharWidth = 8;
// The frame of a piece in the coloured mode: from this far above the text's
// baseline to this far below it, and this far out on either side (pixels).
constexpr float kFrameAbove = 17, kFrameBelow = 1, kFrameOut = 3;

// Segment keys. A line-message piece carries its message number and piece
// number, so that a pick on it gives back the code 256 x n + k:
//   prompt line L        0x20000000 | L << 24
//   piece k of message n 0x20000000 | L << 24 | (n & 0xFFFF) << 8 | k
//   field line L         0x30000000 | L << 16
//   field piece          0x30000000 | L << 16 | slot << 4 | position
constexpr std::int32_t kPromptTag = 0x20000000;
constexpr std::int32_t kFieldTag = 0x30000000;
std::int32_t promptLineKey(int line) { return kPromptTag | line << 24; }
std::int32_t pieceKey(int line, int n, int k) { return promptLineKey(line) | (n & 0xFFFF) << 8 | (k & 0xFF); }
std::int32_t fieldLineKey(int line) { return kFieldTag | line << 16; }
std::int32_t fieldPieceKey(int line, int slot, int position) {
    return fieldLineKey(line) | (slot & 15) << 4 | (position & 15);
}

struct PieceLayout {
    std::string text;  // as drawn
    float x = 0;       // left end, pixels from the window's left edge
    float width = 0;
    bool shown = true;  // false: cut, the row has no room for it
};
struct LineLayout {
    std::vector<PieceLayout> pieces;
};
LineLayout g_layout[kMessageLines];
int g_promptMode = kMessagePromptColoured;

// The field messages drawn on each line: the piece's segment key and the
// columns (1-based, inclusive) its text covers. A message placed into a
// field removes every message drawn before whose text lies in that field,
// wholly, from the drawing and from the field text: the line never shows
// the rest of an earlier message beside a later one, nor a glyph on another.
struct FieldPiece {
    std::int32_t key = 0;
    int first = 0, last = 0;
};
std::vector<FieldPiece> g_fieldPieces[kMessageLines];

// Selecting an area's window for a message keeps the window that was
// selected before and selects it again when the message is drawn: the
// display goes on drawing where it was.
struct Area {
    GwKeepWindow keep;
    float width = 0;      // pixels
    float height = 0;     // pixels
    float charWidth = 0;  // pixels
};

bool selectArea(std::int32_t id, Area& area) {
    std::int32_t handle = 0;
    if (UIT_obj_GetHandle(id, handle) != 0 || handle == 0) return false;
    if (GW_win_Select(handle) != GW_OK) return false;
    float w = 0, h = 0;
    if (GW_win_GetSize(w, h) != GW_OK || w <= 0) return false;
    float cw = 0, ch = 0;
    GW_draw_TextExtent("M", cw, ch);
    area.width = w;
    area.height = h;
    area.charWidth = cw > 0 ? cw : kFallbackCharWidth;
    return true;
}

float windowX(const Area& area, float px) { return -1 + 2 * px / area.width; }
// Where a line's text stands: lines 1..3 where the message area places them
// (false when the area shows no such line), line 4 in the prompt area's
// first row; the line messages in the prompt area's second row.
bool fieldRowY(int line, float& y) {
    if (line == 4) {
        if (UIT_prompt_RowY(1, y) != 0) y = -0.5f;
        return true;
    }
    return UIT_msgarea_LineY(line, y) == 0;
}
float promptRowY(int line) {
    float y = 0;
    if (UIT_prompt_RowY(2, y) == 0) return y;
    return line == 4 ? -0.5f : 0.4f;
}

// Playback that shows nothing on the message lines.
bool quiet() { return InputMode == -4 || InputMode == -5; }

bool validLine(int line) { return line >= 1 && line <= kMessageLines; }

std::int32_t stylePen(const char* style, int slot) {
    PanelStyle s;
    UIT_style_Find(style, s);
    return s.body.colours[slot];
}

std::string toLayerPage(std::string text) {
    std::int16_t error = 0;
    if (!text.empty()) DWF_cp_Convert(5, 2, text.data(), static_cast<std::int32_t>(text.size()), error);
    return text;
}

bool rowShows(int row, int n) {
    const auto& r = MSGLINE.rows[row];
    return r[MSGROW_SECTION] == r[MSGROW_SHOWN_SECTION] && r[MSGROW_NUMBER] == n;
}

// Pieces of a line-message text: what lies between two '/' characters.
std::vector<std::string> cutPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t slash = text.find('/');
    while (slash != std::string::npos) {
        std::size_t next = text.find('/', slash + 1);
        if (next == std::string::npos) break;
        if (g_promptMode == kMessagePromptColoured) pieces.push_back(text.substr(slash + 1, next - slash - 1));
        else pieces.push_back(text.substr(slash, next - slash));
        slash = next;
    }
    if (g_promptMode == kMessagePromptPlain && !pieces.empty()) pieces.back() += '/';
    return pieces;
}

void drawPiece(int line, int k, bool highlight) {
    const PieceLayout& piece = g_layout[line - 1].pieces[static_cast<std::size_t>(k - 1)];
    Area area;
    if (!selectArea(kPromptArea, area)) return;
    const int n = MSGLINE.rows[line - 1][MSGROW_NUMBER];
    const std::int32_t key = pieceKey(line, n, k);
    GW_seg_Open(promptLineKey(line));
    GW_seg_Delete(key);
    if (!piece.shown) {
        GW_seg_Close();
        return;
    }
    GW_seg_Open(key);
    const bool coloured = g_promptMode == kMessagePromptColoured;
    DSP_cmap_SetPen(0, stylePen(kPromptStyle, coloured && highlight ? kHighlightColour : kNormalColour));
    const float y = promptRowY(line);
    GW_draw_Text(windowX(area, piece.x), y, piece.text);
    // Each option stands in a frame of its own, so that a person sees where
    // one ends and the next begins.
    if (coloured && area.height > 0) {
        const float base = (1 - y) / 2 * area.height;
        const float x0 = windowX(area, piece.x - kFrameOut), x1 = windowX(area, piece.x + piece.width + kFrameOut);
        const float top = 1 - 2 * std::max(base - kFrameAbove, 0.0f) / area.height;
        const float bottom = 1 - 2 * std::min(base + kFrameBelow, area.height - 1) / area.height;
        GW_draw_Polyline({{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}, {x0, top}});
    }
    GW_seg_Close();
    GW_seg_Close();
    // In the plain mode the layer marks the highlighted piece itself.
    if (!coloured && highlight) {
        char option[40];
        std::snprintf(option, sizeof option, "highlight 0x%X", static_cast<unsigned>(key));
        GW_win_SetOptions(option);
    }
}

// Deletes line's segment and draws its pieces anew where the layout puts them.
void drawLine(int line) {
    Area area;
    if (!selectArea(kPromptArea, area)) return;
    GW_seg_Delete(promptLineKey(line));
    const auto& pieces = g_layout[line - 1].pieces;
    for (std::size_t k = 1; k <= pieces.size(); ++k)
        drawPiece(line, static_cast<int>(k), MSGLINE.rows[line - 1][MSGROW_PIECE] == static_cast<int>(k));
}

float leftStart(const Area& area) { return area.charWidth; }

// Places lines 1..3 on the prompt row, each after the nearest line before it
// that shows something, up to the prompt line (line 4, laid out from the
// right). Where they do not all fit, line 1 - a command's outer options,
// which the steps shown on lines 2 and 3 do not take - gives up its place
// while the row is full; a piece that still passes the limit is cut: it is
// not drawn and cannot be picked. Nothing is drawn over another text. The
// lines whose places changed are drawn again, and line changed always.
void arrangeRow(const Area& area, int changed) {
    std::vector<PieceLayout> before[3];
    for (int row = 0; row < 3; ++row) before[row] = g_layout[row].pieces;
    const auto& four = g_layout[3].pieces;
    const float gap = kPieceGapCharacters * area.charWidth, lineGap = kGapCharacters * area.charWidth;
    const float limit = four.empty() ? area.width - area.charWidth : four.front().x - lineGap;
    // Lays the lines out (line 1 left out unless withFirst): the right end
    // of the last piece.
    auto place = [&](bool withFirst) {
        float start = leftStart(area), end = 0;
        for (int row = 0; row < 3; ++row) {
            auto& pieces = g_layout[row].pieces;
            const bool shown = row != 0 || withFirst;
            float x = start;
            for (auto& p : pieces) {
                p.x = x;
                p.shown = shown;
                x += p.width + gap;
            }
            MSGLINE.rightEnd[row] = 0;
            if (!shown || pieces.empty()) continue;
            end = pieces.back().x + pieces.back().width;
            start = MSGLINE.rightEnd[row] = end + lineGap;
        }
        return end;
    };
    const bool others = !g_layout[1].pieces.empty() || !g_layout[2].pieces.empty();
    if (place(true) > limit && others && !g_layout[0].pieces.empty()) place(false);
    for (int row = 0; row < 3; ++row)
        for (auto& p : g_layout[row].pieces)
            if (p.x + p.width > limit) p.shown = false;
    for (int line = 1; line <= 3; ++line) {
        const auto& now = g_layout[line - 1].pieces;
        const auto& was = before[line - 1];
        bool same = now.size() == was.size();
        for (std::size_t k = 0; same && k < now.size(); ++k)
            same = now[k].x == was[k].x && now[k].shown == was[k].shown && now[k].text == was[k].text;
        if (line == changed || !same) drawLine(line);
    }
}

// Lays out and draws line message n (its first length characters of text) on line.
void layOutAndDraw(int line, const std::string& text) {
    Area area;
    if (!selectArea(kPromptArea, area)) return;
    auto& pieces = g_layout[line - 1].pieces;
    pieces.clear();
    for (std::string& t : cutPieces(toLayerPage(text))) {
        float w = 0, h = 0;
        GW_draw_TextExtent(t, w, h);
        pieces.push_back({std::move(t), 0, w});
    }
    if (line == 4) {
        const float gap = kPieceGapCharacters * area.charWidth;
        float total = 0;
        for (const auto& p : pieces) total += p.width + gap;
        float x = area.width - area.charWidth - (pieces.empty() ? 0 : total - gap);
        for (auto& p : pieces) {
            p.x = x;
            x += p.width + gap;
        }
        drawLine(line);
    }
    arrangeRow(area, line);
}

void clearLineState(int row) {
    auto& r = MSGLINE.rows[row];
    r[MSGROW_SHOWN_SECTION] = r[MSGROW_NUMBER] = r[MSGROW_LINE] = r[MSGROW_PIECE] = 0;
    MSGLINE.shownNumber[row] = MSGLINE.shownLength[row] = MSGLINE.highlighted[row] = 0;
    std::memset(MSGLINE.lineText[row], ' ', kMessageColumns);
    MSGLINE.lineText[row][kMessageColumns] = '\0';
    g_layout[row].pieces.clear();
}

void blankField(int row) {
    std::memset(MSGLINE.fieldText[row], ' ', kMessageColumns);
    MSGLINE.fieldText[row][kMessageColumns] = '\0';
}

std::FILE* g_echo = nullptr;
std::string g_echoed[2][kMessageLines];  // [0] field texts, [1] line messages, as last echoed

void echoLine(int family, int row) {
    if (!g_echo || row < 0 || row >= kMessageLines) return;
    const char* src = family == 0 ? MSGLINE.fieldText[row] : MSGLINE.lineText[row];
    std::string text(src, ::strnlen(src, kMessageColumns));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text == g_echoed[family][row]) return;
    g_echoed[family][row] = text;
    std::fprintf(g_echo, "%s %d: %s\n", family == 0 ? "line" : "prompt", row + 1, text.c_str());
    std::fflush(g_echo);
}

// Draws columns [first, last] of line's field text (its trailing blanks
// left out, cut at the window's right edge) into the open segment.
void drawFieldColumns(int line, const Area& area, float y, int first, int last) {
    const char* field = MSGLINE.fieldText[line - 1];
    while (last >= first && field[last - 1] == ' ') --last;
    if (last < first) return;
    const float x = static_cast<float>(first - 1) * area.charWidth;
    const int fit = static_cast<int>((area.width - x) / area.charWidth);
    if (fit <= 0) return;
    std::string out = toLayerPage(std::string(field + first - 1, static_cast<std::size_t>(last - first + 1)));
    if (static_cast<int>(out.size()) > fit) out.resize(static_cast<std::size_t>(fit));
    GW_draw_Text(windowX(area, x), y, out);
}

// Removes the messages of line other than key whose text lies in columns
// [first, last], from the field text and the drawing.
void removeOverlapped(int line, std::int32_t key, int first, int last, bool draw) {
    auto& pieces = g_fieldPieces[line - 1];
    char* field = MSGLINE.fieldText[line - 1];
    for (auto it = pieces.begin(); it != pieces.end();) {
        if (it->key == key || it->last < first || it->first > last) {
            ++it;
            continue;
        }
        std::memset(field + it->first - 1, ' ', static_cast<std::size_t>(it->last - it->first + 1));
        if (draw) GW_seg_Delete(it->key);
        it = pieces.erase(it);
    }
}

void forgetFieldPiece(int line, std::int32_t key) {
    auto& pieces = g_fieldPieces[line - 1];
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [key](const FieldPiece& p) { return p.key == key; }),
                 pieces.end());
}

}  // namespace

void SES_msg_SetEcho(std::FILE* out) {
    g_echo = out;
    for (auto& family : g_echoed)
        for (auto& t : family) t.clear();
}

void SES_msg_SetPromptMode(int mode) { g_promptMode = mode == kMessagePromptPlain ? mode : kMessagePromptColoured; }

std::int32_t SES_msg_PieceCode(std::int32_t key) {
    if ((key & 0x70000000) != kPromptTag) return -1;
    const int line = key >> 24 & 7;
    const int k = key & 0xFF;
    if (!validLine(line) || k == 0) return -1;
    return static_cast<std::int32_t>(static_cast<std::int16_t>(key >> 8 & 0xFFFF)) * 256 + k;
}

void SES_msg_Show(std::int16_t n) { SES_msg_GetText(n, 0, 0); }

void SES_msg_GetText(const std::int16_t& n, std::int16_t count, std::int16_t kind) {
    MSGCAT.shownNumber = n;
    MSGCAT.shownCount = count;
    MSGCAT.shownKind = kind;
    ++MSGCAT.shown;
    if (DisplayTarget == 1) return;

    char text[kMessageTextBytes];
    std::int16_t slot = 0, position = 0, line = 0, length = 0, status = 0;
    SES_msg_ReadFieldMessage(n, slot, position, line, length, text, status);
    if (status != MSG_FOUND || !validLine(line)) return;

    std::int16_t first = 1, last = 79, alignment = 1;
    SES_msg_LookupField(slot, position, first, last, alignment, status);
    if (status != MSG_FOUND) {
        first = 1;
        last = 79;
        alignment = 1;
        slot = 0;
    }
    first = std::clamp<std::int16_t>(first, 1, kMessageColumns);
    last = std::clamp<std::int16_t>(last, first, kMessageColumns);

    char shown[kMessageResultBytes];
    int len = length;
    const char* source = text;
    const bool withParameters = count >= 1 && count <= kMaxParameters;
    if (kind == 9 || withParameters) {
        SES_msg_SubstituteParams(count, kind, text, shown, status);
        source = shown;
        if (kind == 13) {
            len = kResultColumns + 1;
            for (int k = 0; k <= kResultColumns; ++k)
                if (shown[k] == ')') len = k;
        } else {
            len = MS_text_FindCloseParen(shown);
        }
        // Message 41 is a sentence whose value ends it: its own period goes.
        if (withParameters && n == 41 && len > 0 && shown[len - 1] == '.') --len;
    }
    len = std::min(len, last - first + 1);

    std::int16_t start = 0, end = 0;
    if (alignment >= 1 && alignment <= 3) {
        MS_text_AlignInField(first, last, alignment, len, start, end);
    } else {
        start = first;
        end = last;
        slot = 0;
    }
    char* field = MSGLINE.fieldText[line - 1];
    if (field[0] == '\0') blankField(line - 1);
    std::memset(field + first - 1, ' ', static_cast<std::size_t>(last - first + 1));
    const std::int32_t key = fieldPieceKey(line, slot, position);
    const bool draw = !quiet();
    Area area;
    const bool drawable = draw && selectArea(line == 4 ? kPromptArea : kMessageArea, area);
    removeOverlapped(line, key, first, last, drawable);
    std::memcpy(field + start - 1, source, static_cast<std::size_t>(std::min(len, kMessageColumns - start + 1)));
    // The columns the text covers, its trailing blanks left out.
    int covered = std::min<int>(end, kMessageColumns);
    while (covered >= start && field[covered - 1] == ' ') --covered;
    forgetFieldPiece(line, key);
    if (covered >= start) g_fieldPieces[line - 1].push_back({key, start, covered});

    const int drawn = std::min<int>(end, kMessageColumns) - start + 1;
    std::memcpy(MSGLINE.drawnText, field + start - 1, static_cast<std::size_t>(std::max(drawn, 0)));
    MSGLINE.drawnText[std::max(drawn, 0)] = '\0';
    echoLine(0, line - 1);

    if (!drawable) return;
    GW_seg_Delete(key);
    float y = 0;
    if (!fieldRowY(line, y) || covered < start) return;
    GW_seg_Open(fieldLineKey(line));
    GW_seg_Open(key);
    DSP_cmap_SetPen(0, stylePen(kMessageStyle, kFieldTextColour));
    drawFieldColumns(line, area, y, start, covered);
    GW_seg_Close();
    GW_seg_Close();
}

void SES_msg_RedrawLines() {
    if (quiet()) return;
    // The options are laid out again for the prompt area's width in pixels.
    for (int line = 1; line <= kMessageLines; ++line) {
        const int row = line - 1;
        if (g_layout[row].pieces.empty() || MSGLINE.shownNumber[row] == 0) continue;
        const int length = std::clamp<int>(MSGLINE.shownLength[row], 0, kMessageColumns);
        layOutAndDraw(line, std::string(MSGLINE.lineText[row], static_cast<std::size_t>(length)));
    }
    for (int line = 1; line <= kMessageLines; ++line) {
        Area area;
        if (!selectArea(line == 4 ? kPromptArea : kMessageArea, area)) continue;
        GW_seg_Delete(fieldLineKey(line));
        float y = 0;
        if (!fieldRowY(line, y)) continue;
        const char* field = MSGLINE.fieldText[line - 1];
        const int end = static_cast<int>(::strnlen(field, kMessageColumns));
        auto& pieces = g_fieldPieces[line - 1];
        // The pieces as they were placed, unless the text was put back
        // from elsewhere: then the whole line is one piece.
        bool known = true;
        for (int c = 1; c <= end && known; ++c) {
            if (field[c - 1] == ' ') continue;
            known = std::any_of(pieces.begin(), pieces.end(),
                                [c](const FieldPiece& p) { return p.first <= c && c <= p.last; });
        }
        if (!known) {
            pieces.clear();
            int last = end;
            while (last > 0 && field[last - 1] == ' ') --last;
            if (last > 0) pieces.push_back({fieldPieceKey(line, 0, 0), 1, last});
        }
        for (const FieldPiece& p : pieces) {
            GW_seg_Open(fieldLineKey(line));
            GW_seg_Open(p.key);
            DSP_cmap_SetPen(0, stylePen(kMessageStyle, kFieldTextColour));
            drawFieldColumns(line, area, y, p.first, p.last);
            GW_seg_Close();
            GW_seg_Close();
        }
    }
}

void SES_msg_ClearLine(std::int16_t line) {
    if (!validLine(line)) return;
    blankField(line - 1);
    echoLine(0, line - 1);
    g_fieldPieces[line - 1].clear();
    Area area;
    if (selectArea(line == 4 ? kPromptArea : kMessageArea, area)) GW_seg_Delete(fieldLineKey(line));
}

void SES_msg_ErasePiece(std::int16_t n) {
    char text[kMessageTextBytes];
    std::int16_t slot = 0, position = 0, line = 0, length = 0, status = 0;
    SES_msg_ReadFieldMessage(n, slot, position, line, length, text, status);
    if (status != MSG_FOUND) return;
    std::int16_t first = 0, last = 0, alignment = 0;
    SES_msg_LookupField(slot, position, first, last, alignment, status);
    if (status != MSG_FOUND || line < 1 || line > 3) return;
    forgetFieldPiece(line, fieldPieceKey(line, slot, position));
    Area area;
    if (selectArea(kMessageArea, area)) GW_seg_Delete(fieldPieceKey(line, slot, position));
}

void SES_msg_ShowOnLine(std::int16_t n, std::int16_t piece) {
    if (DisplayTarget == 1) return;
    char text[kMessageTextBytes];
    std::int16_t line = 0, length = 0, status = 0;
    SES_msg_ReadLineMessage(n, line, length, text, status);
    if (status != MSG_FOUND || !validLine(line)) return;
    const int row = line - 1;
    const int shownChars = std::min<int>(length, kMessageColumns);
    MSGLINE.shownNumber[row] = n;
    MSGLINE.shownLength[row] = length;
    MSGLINE.highlighted[row] = piece;
    std::memset(MSGLINE.lineText[row], ' ', kMessageColumns);
    std::memcpy(MSGLINE.lineText[row], text, static_cast<std::size_t>(shownChars));
    MSGLINE.lineText[row][kMessageColumns] = '\0';
    echoLine(1, row);

    auto& r = MSGLINE.rows[row];
    if (rowShows(row, n)) {
        if (piece != r[MSGROW_PIECE]) SES_msg_SetHighlight(n, piece);
        return;
    }
    if (n >= 100) r[MSGROW_SECTION] = r[MSGROW_SHOWN_SECTION] = 100;
    else r[MSGROW_SHOWN_SECTION] = r[MSGROW_SECTION];
    r[MSGROW_NUMBER] = n;
    r[MSGROW_LINE] = line;
    r[MSGROW_PIECE] = piece;
    r[MSGROW_LENGTH] = length;
    if (quiet()) {
        g_layout[row].pieces.clear();
        return;
    }
    layOutAndDraw(line, std::string(text, static_cast<std::size_t>(length)));
}

void SES_msg_Erase(std::int16_t n) {
    if (n == 0) {
        for (float& e : MSGLINE.rightEnd) e = 0;
        for (int row = 0; row < kMessageLines; ++row) {
            clearLineState(row);
            echoLine(1, row);
        }
        Area area;
        if (selectArea(kPromptArea, area))
            for (int line = 1; line <= kMessageLines; ++line) GW_seg_Delete(promptLineKey(line));
        return;
    }
    char text[kMessageTextBytes];
    std::int16_t line = 0, length = 0, status = 0;
    SES_msg_ReadLineMessage(n, line, length, text, status);
    if (status != MSG_FOUND || !validLine(line)) return;
    const int row = line - 1;
    if (MSGLINE.rows[row][MSGROW_NUMBER] != n) return;
    clearLineState(row);
    echoLine(1, row);
    Area area;
    const bool drawn = selectArea(kPromptArea, area);
    if (drawn) GW_seg_Delete(promptLineKey(line));
    if (line <= 3) MSGLINE.rightEnd[row] = 0;
    if (drawn) arrangeRow(area, 0);
}

void SES_msg_SetHighlight(std::int16_t n, std::int16_t piece) {
    int row = 0;
    while (row < kMessageLines && !rowShows(row, n)) ++row;
    if (row == kMessageLines) return;
    auto& r = MSGLINE.rows[row];
    if (r[MSGROW_PIECE] == piece) return;
    const auto line = static_cast<std::int16_t>(row + 1);
    // Counted from the text: quiet play-back lays nothing out.
    const int length = std::clamp<int>(MSGLINE.shownLength[row], 0, kMessageColumns);
    const int count = static_cast<int>(cutPieces(std::string(MSGLINE.lineText[row], static_cast<std::size_t>(length))).size());
    if (r[MSGROW_PIECE] >= 1 && r[MSGROW_PIECE] <= count)
        SES_msg_NormalPiece(line, static_cast<std::int16_t>(r[MSGROW_PIECE]));
    if (piece == 0) r[MSGROW_PIECE] = MSGLINE.highlighted[row] = 0;
    if (piece >= 1 && piece <= count) {
        SES_msg_HighlightPiece(line, piece);
        r[MSGROW_PIECE] = MSGLINE.highlighted[row] = piece;
    }
}

void SES_msg_HighlightPiece(std::int16_t line, std::int16_t piece) {
    if (quiet() || !validLine(line) || piece < 1 || piece > static_cast<int>(g_layout[line - 1].pieces.size())) return;
    drawPiece(line, piece, true);
}

void SES_msg_NormalPiece(std::int16_t line, std::int16_t piece) {
    if (quiet() || !validLine(line) || piece < 1 || piece > static_cast<int>(g_layout[line - 1].pieces.size())) return;
    drawPiece(line, piece, false);
    if (g_promptMode == kMessagePromptPlain) {
        char option[40];
        std::snprintf(option, sizeof option, "normal 0x%X",
                      static_cast<unsigned>(pieceKey(line, MSGLINE.rows[line - 1][MSGROW_NUMBER], piece)));
        GW_win_SetOptions(option);
    }
}

MessageLinesKept SES_msg_KeepLines() {
    MessageLinesKept kept;
    for (int row = 0; row < kMessageLines; ++row) {
        for (const FieldPiece& p : g_fieldPieces[row]) kept.pieces[row].push_back({p.key, p.first, p.last});
        std::memcpy(kept.fieldText[row], MSGLINE.fieldText[row], sizeof kept.fieldText[row]);
        kept.shownNumber[row] = static_cast<std::int16_t>(MSGLINE.rows[row][MSGROW_NUMBER]);
        kept.highlighted[row] = static_cast<std::int16_t>(MSGLINE.rows[row][MSGROW_PIECE]);
    }
    return kept;
}

void SES_msg_ShowKeptLines(const MessageLinesKept& kept) {
    SES_msg_Erase(0);
    for (int row = 0; row < kMessageLines; ++row) {
        std::memcpy(MSGLINE.fieldText[row], kept.fieldText[row], sizeof MSGLINE.fieldText[row]);
        MSGLINE.fieldText[row][kMessageColumns] = '\0';
        g_fieldPieces[row].clear();
        for (const auto& p : kept.pieces[row]) g_fieldPieces[row].push_back({p[0], p[1], p[2]});
        echoLine(0, row);
    }
    SES_msg_RedrawLines();
    for (int row = 0; row < kMessageLines; ++row)
        if (kept.shownNumber[row] != 0) SES_msg_ShowOnLine(kept.shownNumber[row], kept.highlighted[row]);
}

void SES_msg_ClearAll() {
    SES_msg_Erase(0);
    for (std::int16_t line = 1; line <= 3; ++line) SES_msg_ClearLine(line);
}

void SES_msg_Reset() {
    MSGCAT = MessageCatalogue{};
    MSGLINE = MessageLineState{};
    for (auto& l : g_layout) l.pieces.clear();
    for (auto& p : g_fieldPieces) p.clear();
    g_promptMode = kMessagePromptColoured;
    SES_msg_SetEcho(nullptr);
}

std::int32_t SES_msg_ShowInputPrompt(std::int16_t mode) {
    SES_dlist_Window(mode);
    // The display-list workers read the flag to refresh the list in place of
    // the drawing; a window that could not open leaves it clear.
    DISPLIST.promptList = DLISTWIN.open;
    return 0;
}

std::int32_t SES_msg_RefreshPromptList(const std::int16_t& n) {
    if (!DLISTWIN.open) return 0;
    if (n <= 0) return SES_dlist_RefreshWindow();
    // Entry n is list row n - 1; a row off the page is left alone.
    return UIT_list_DrawRow(DLISTWIN.listId, n - 1);
}
