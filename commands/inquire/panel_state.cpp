// The element inquiry panel's state and edits, apart from the form that
// shows them: loading an element with the directory words the panel shows,
// typed values, the table's pages, stepping along the chain, writing back
// and printing the listing.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/inquire/panel.h"
#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"

// Keeps one shared record, INQPANEL, holding the element handle, a copy of its attributes and
// payload, the table's first row and the print settings. A reload fills the copy from the store,
// typed values change the copy, and nothing goes back until INQ_panel_StoreElement is called.
// Setting the model or number, or stepping along the chain, reloads at once, so edits not yet
// stored are lost. Table rows are addressed as first row plus row on the panel, both when a cell
// is edited and when its texts are made.
InquiryPanelState INQPANEL;

namespace {

// A whole number typed into an item: false when the text is not one.
bool ReadNumber(const char* text, long long& out) {
    if (!text) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" reads as 16, "010" as 8 and "10" as 10.
    out = std::strtoll(text, &end, 0);
    if (end == text || errno != 0) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

}  // namespace

void INQ_panel_ResetState() { INQPANEL = InquiryPanelState{}; }

void INQ_panel_Reload() {
    InquiryPanelState& p = INQPANEL;
    // The copy is emptied before the handle is tested, so an empty handle or a failed load leaves
    // zero attributes and one zero word, never the words of the element shown before.
    std::fill(std::begin(p.attributes), std::end(p.attributes), std::int16_t{0});
    p.payload.assign(1, 0u);
    p.length = 1;
    if (p.handle.model == 0 || p.handle.number == 0) return;
    std::vector<std::uint32_t> words;
    if (!INQ_panel_LoadElement(p.handle, p.attributes, words)) {
        std::fill(std::begin(p.attributes), std::end(p.attributes), std::int16_t{0});
        return;
    }
    const std::int32_t n = p.handle.number;
    // The directory steps 16 words, or 8 double words, per element number. For n = 2 this reads
    // word 21 and double words 13, 12, 15 and 16; of each double word only the low half is kept.
    p.attributes[8] = static_cast<std::int16_t>(MS_dir_ReadWord(16 * n - 11));
    p.attributes[13] = static_cast<std::int16_t>(MS_dir_ReadDword(8 * n - 3) & 0xffffu);
    p.attributes[14] = static_cast<std::int16_t>(MS_dir_ReadDword(8 * n - 4) & 0xffffu);
    p.attributes[15] = static_cast<std::int16_t>(MS_dir_ReadDword(8 * n - 1) & 0xffffu);
    p.attributes[16] = static_cast<std::int16_t>(MS_dir_ReadDword(8 * n) & 0xffffu);
    p.payload = words;
    // The length is a 16-bit number, so a longer payload is cut to 32767 here; the words beyond it
    // stay in the copy but can't be shown, edited or stored.
    p.length = static_cast<std::int16_t>(std::min<std::size_t>(words.size(), 32767));
}

// The key tells which item was typed into: 1 and 2 the handle, 10 to 17 the first eight
// attributes, 1005 the print file's name, and from 101 on the table's cells. The result is 0
// whether the value was taken or refused.
int INQ_panel_ApplyValue(int key, const char* text) {
    InquiryPanelState& p = INQPANEL;
    long long v = 0;
    if (key == 1 || key == 2) {
        if (!ReadNumber(text, v) || v < 0 || v > 0xffff) return 0;
        (key == 1 ? p.handle.model : p.handle.number) = static_cast<std::uint16_t>(v);
        INQ_panel_Reload();
        p.firstRow = 0;
        return 0;
    }
    if (key >= 10 && key <= 17) {
        // Values above 32767 keep their bits and become negative in the 16-bit attribute: 65535 is
        // held as -1. A typed negative number is refused.
        if (ReadNumber(text, v) && v >= 0 && v <= 0xffff) p.attributes[key - 10] = static_cast<std::int16_t>(v);
        return 0;
    }
    if (key == 1005) {
        // A single space turns printing to a file off; other text, even empty, becomes the file's
        // name.
        if (text && std::strcmp(text, " ") == 0) {
            p.printToFile = false;
            p.nameBuffer[0] = ' ';
            p.nameBuffer[1] = '\0';
        } else if (text) {
            std::strncpy(p.nameBuffer, text, kPrintNameChars);
            // strncpy writes no terminator when the text fills the count, so it is set here; a
            // longer name is cut.
            p.nameBuffer[kPrintNameChars] = '\0';
            p.printToFile = true;
        }
        return 0;
    }
    if (key < 101 || key > 100 + 3 * kPanelRows) return 0;
    // The cells are numbered along each row, three to a row: key 105 gives k = 4, which is row 1,
    // column 1.
    const int k = key - 101, row = k / 3, column = k % 3;
    const long long index = static_cast<long long>(p.firstRow) + row;
    if (column == 0) {
        if (!ReadNumber(text, v)) return 0;
        // A typed index comes to stand in the row it was typed into: 20 typed in row 3 makes 17
        // the first row. The limits below keep the first row between 0 and the length.
        long long first = v - row;
        if (first > p.length) first = p.length - 1;
        if (first < 0) first = 0;
        p.firstRow = static_cast<std::int32_t>(first);
        return 0;
    }
    // Only a word the copy holds is written: a blank row, or a first row at
    // the length, shows no word to change.
    if (index < 0 || index >= p.length || index >= static_cast<long long>(p.payload.size())) return 0;
    if (column == 1) {
        // The range takes signed and unsigned spellings of the same 32 bits: -1 and 4294967295
        // both store 0xffffffff.
        if (ReadNumber(text, v) && v >= -2147483648LL && v <= 0xffffffffLL)
            p.payload[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(v);
        return 0;
    }
    // Text that does not fit the word's shape leaves the word as it was, because the parser writes
    // only after the whole text has passed.
    INQ_panel_ParseDword(p.attributes, static_cast<int>(index), p.payload.data(), p.length, text);
    return 0;
}

void INQ_panel_PageForward() {
    InquiryPanelState& p = INQPANEL;
    // The page moves only if the new first row still shows a word, so the last page stays where it
    // is.
    if (p.firstRow + kPanelRows < p.length) p.firstRow += kPanelRows;
    if (p.firstRow > p.length - 1) p.firstRow = p.length;
}

void INQ_panel_PageBack() {
    InquiryPanelState& p = INQPANEL;
    if (p.firstRow > 0) p.firstRow -= kPanelRows;
    // A typed index can leave the first row off a page boundary, so a step back may pass 0 and is
    // stopped there.
    if (p.firstRow < 0) p.firstRow = 0;
}

void INQ_panel_StepChain(bool next) {
    InquiryPanelState& p = INQPANEL;
    const std::int32_t n = p.handle.number;
    // The links to the next and previous elements are words 16n - 4 and 16n - 5, that is 44 and 43
    // for n = 3. A link of 0 empties the handle's number, and the reload then shows an empty
    // panel.
    p.handle.number = n > 0 ? MS_dir_ReadWord(16 * n - (next ? 4 : 5)) : 0;
    INQ_panel_Reload();
}

void INQ_panel_StoreElement() {
    InquiryPanelState& p = INQPANEL;
    if (p.handle.model == 0 || p.handle.number == 0) return;
    MS_attr_PackDirectoryEntry(p.handle, p.attributes);
    // The shorter of the length and the payload's size is written, so the store never reads past
    // the end of the copy.
    if (p.length > 0 && !p.payload.empty())
        MS_elem_WriteData(p.handle, std::min<int>(p.length, static_cast<int>(p.payload.size())), 0, p.payload.data());
}

void INQ_panel_Print() {
    InquiryPanelState& p = INQPANEL;
    // Append mode keeps earlier listings in the file. If the file can't be opened the listing goes
    // to stdout, which must not be closed below.
    std::FILE* file = p.printToFile ? std::fopen(p.nameBuffer, "a") : nullptr;
    INQ_panel_FormatElement(file ? file : stdout, p.handle, p.attributes, p.payload.data(), p.length, 0);
    if (file) std::fclose(file);
}

void INQ_panel_RowTexts(int r, std::string& index, std::string& raw, std::string& meaning) {
    const InquiryPanelState& p = INQPANEL;
    const long long i = static_cast<long long>(p.firstRow) + r;
    // A single space stands for a blank cell, and a row beyond the payload returns with all three
    // texts blank.
    index = raw = meaning = " ";
    if (r < 0 || r >= kPanelRows || i < 0 || i >= p.length || i >= static_cast<long long>(p.payload.size())) return;
    index = std::to_string(i);
    raw = std::to_string(p.payload[static_cast<std::size_t>(i)]);
    char text[kDwordTextBytes] = {};
    // A word whose element type has no known shape still shows its index and raw value; only its
    // meaning is blank.
    meaning = INQ_panel_FormatDword(p.attributes, static_cast<int>(i), p.payload.data(), p.length, text) ? text : " ";
}
