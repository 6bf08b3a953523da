// toolkit/tpad.h — the text-input panel: an on-screen line editor for the
// typed-text session. A line of up to 255 16-bit codes shown in 60 character
// cells with a cursor; cursor movement, deletion, insert and overwrite; a
// character palette of 84 keys per page filled from the key file of a font;
// the font list of the text configuration file; two optional character-set
// tables that map typed printable characters to 16-bit codes. Confirming
// hands the line over as the text of the current text event.
//
// Commands are the texts of string events (the names below); a text of one
// character enters that character. The panel's forms are the descriptions
// "tpadwide" and "tpadsmall" (data/sysWIN/uid).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/event.h"

inline constexpr int kPadCodes = 256;
inline constexpr int kPadMaxLength = 255;
inline constexpr int kPadCells = 60;
inline constexpr int kPaletteKeys = 84;
inline constexpr int kFontNameChars = 16;
inline constexpr int kCharsetEntries = 95;

// Command names (string events).
inline constexpr const char* kPadRubout = "BACK_SPACE";      // delete before the cursor
inline constexpr const char* kPadRubout2 = "RUB_OUT";
inline constexpr const char* kPadLeft = "CURSOR_LEFT";
inline constexpr const char* kPadRight = "CURSOR_RIGHT";
inline constexpr const char* kPadHome = "HOME";
inline constexpr const char* kPadEnd = "ENDL";
inline constexpr const char* kPadInsert = "INSM";            // toggles insert mode
inline constexpr const char* kPadDelete = "DELCH";           // delete at the cursor
inline constexpr const char* kPadFocus = "FONT_FIELD";       // toggles the line focus
inline constexpr const char* kPadControl = "CONTROL";        // "CONTROL-R": the control key R
inline constexpr const char* kPadSpace = "SPACE_";
inline constexpr const char* kPadComma = "COMMA_";
inline constexpr const char* kPadDollar = "$$";
inline constexpr const char* kPadConfirm = "ENTER_LINE";     // hands the line over
inline constexpr const char* kPadCutToEnd = "CUT_TO_END";

// Panel items.
inline constexpr std::int32_t PAD_ITEM_FONT = 50;
inline constexpr std::int32_t PAD_ITEM_CHARSET = 70;
inline constexpr std::int32_t PAD_ITEM_FONT_HINT = 80;
inline constexpr std::int32_t PAD_ITEM_KEYFILE = 90;
inline constexpr std::int32_t PAD_ITEM_TOTAL = 100;
inline constexpr std::int32_t PAD_ITEM_SWITCH = 110;
inline constexpr std::int32_t PAD_ITEM_HELP = 120;
inline constexpr std::int32_t PAD_ITEM_FIRST_KEY = 1001;
inline constexpr std::int32_t PAD_ITEM_LIST_UP = 1100, PAD_ITEM_LIST_DOWN = 1101;
inline constexpr std::int32_t PAD_ITEM_PAGE_BACK = 1102, PAD_ITEM_PAGE_NEXT = 1103;
inline constexpr std::int32_t PAD_ITEM_MOVE_DOWN = 1104, PAD_ITEM_MOVE_UP = 1105;

// The font name that means no characters, and the key-file records of the
// text configuration file the panel starts with.
inline constexpr const char* kPadNoFont = "NONE";
inline constexpr const char* kPadStartFont = "STANDARD";   // key of the first current font
inline constexpr const char* kPadPaletteFont = "SYMBOLS";  // key of the palette's font
// The code families of key files and their character-set files.
inline constexpr const char* kPadFamilyA = "WIDECODE";  // table file 4, mode 5
inline constexpr const char* kPadFamilyB = "LATINEXT";  // table file 5, mode 4
inline constexpr const char* kCharsetFile4 = "charset4.txt";
inline constexpr const char* kCharsetFile5 = "charset5.txt";

struct TextPadLine {
    std::uint16_t codes[kPadCodes] = {};  // places beyond the length are 0
    std::int32_t length = 0;
    std::int32_t cursor = 0;
    std::int32_t firstShown = 0;
    std::int32_t cursorCell = 0;
    std::int32_t insertMode = 1;
    std::int32_t modified = 0;
};

struct CharacterSetTable {
    std::uint16_t codes[kCharsetEntries] = {};  // entry i: the code of character 32 + i
};

struct TextPadState {
    TextPadLine line;
    std::int32_t window = -1;      // the form's id, -1 when not open
    std::int32_t shown = 0;
    std::int32_t compact = 0;
    std::int32_t openedOnce = 0;
    std::int32_t lineFocus = 1;    // 0 while the font-name field is edited
    std::int32_t fontNumber = -1;
    std::string fontName;          // 16 characters, blank-padded, upper case
    std::int32_t savedNumber = -1;
    std::string savedName;
    std::vector<std::uint16_t> palette;  // the codes of the current font
    std::int32_t page = 1;
    std::string keyFile;           // shown on item 90
    std::int32_t fontList = -1;    // list window id, -1 when closed
    std::int32_t charsetMode = 0;  // 0 none, 4 or 5
    CharacterSetTable charset;
    std::int32_t doubleByte = 0;   // the line is handed over as 16-bit text
    std::int32_t displaySwitch = 0;
    std::int32_t openWithSession = 1;
    std::int32_t handedOver = 0;   // lines handed over since the reset
    std::array<std::uint16_t, kPadCells> cells{};  // the codes the cells show, 0 empty
    std::int32_t value = 0;        // the typed-text session's value word
};
extern TextPadState TPAD;

std::int32_t UIT_tpad_Open();
std::int32_t UIT_tpad_Hide(std::int32_t flag);
std::int32_t UIT_tpad_Draw(std::int32_t id);
// Event callback (an input listener while the panel is open); 0 when the
// event was the panel's.
std::int32_t UIT_tpad_Event(RawEvent* raw, std::int16_t* eventWord);
std::int32_t UIT_tpad_Command(const char* text);
void UIT_tpad_Reset();
void UIT_tpad_ShowPage(std::int32_t index);
void UIT_tpad_LabelKeys(const std::uint16_t* codes, std::int32_t length, std::int32_t first);
std::int32_t UIT_tpad_FillPalette(std::int32_t font, std::int32_t page, std::string& name);
void UIT_tpad_LoadCharset(std::int32_t& mode, CharacterSetTable& table);
// Reads the character-set file of table 4 or 5: 1 on success; 0 for a missing
// file, a token that is not four hexadecimal digits or fewer than 95 tokens
// (the table is then left as it was, with a status-window line for a bad file).
std::int32_t UIT_tpad_ReadCharsetFile(std::int32_t table, CharacterSetTable& out);
// Inserts (insert mode, or at the end) or overwrites one code; a 0 code is
// never entered.
void UIT_tpad_Enter(std::uint16_t code);

// Switches the character set: off when one is on, else the table of the
// current font's code family.
void UIT_tpad_SwitchCharset();
// Labels the keys again from a saved key-label state (the font name, 16
// characters and a terminator) with its font number and page.
inline constexpr int kPadKeyLabelBytes = 17;
void UIT_tpad_RestoreKeyLabels(std::int32_t font, std::int32_t page, const char state[kPadKeyLabelBytes]);

// Forgets the panel and its line (tests).
void UIT_tpad_ResetAll();
// The panel of the shown form (its items take the pointer through the panel
// filter), null while none is made.
struct Panel;
Panel* UIT_tpad_GetPanel();
