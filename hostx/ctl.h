// hostx/ctl.h — the exchange control file and the settings of one run
// (EXCHCTL). A control file is text: '%' lines are statements (keyword and
// value), other lines name drawings. Lines count up to 79 characters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/xset.h"

// One drawing of the run's list.
struct HxListEntry {
    char drive = 0;
    char directory[5] = {};
    char field[7] = {};
    char id[21] = {};
    std::int16_t state = 0;   // -1000: a duplicate the loop skips
    std::int16_t overlay = 0; // the 'O' flag word
};

inline constexpr std::int16_t kHxDuplicate = -1000;

struct ExchangeControl {
    std::int16_t mode = 0;
    char release_text[7] = {};
    char log_file[80] = {};
    char target_directory[5] = {};
    char target_field[7] = {};
    char flag_a[2] = {};
    char record_limit[8] = {};
    char drive[2] = {};
    char echo[2] = {};
    char transfer_file[80] = {};
    char scale_text[8] = {};
    char flag_b[2] = {};
    char check_text[9] = {};
    char text_size[4][10] = {};
    std::int16_t card_image = -1;
    std::int16_t note_form = -1;
    std::int16_t expand = 0;
    char mode4_text_a[5] = {};
    char mode4_text_b[7] = {};
    std::int16_t import_option_a = 0;
    std::int16_t field_defaulted = 1;
    std::int16_t import_option_b = 0;
    std::int16_t text_size_from_settings = 1;
    std::int16_t export_option_b = 0;
    std::int16_t import_option_c = 0;
    // Run state.
    std::int16_t drawing_status = 0;
    std::int16_t drawing_count = 0;
    std::vector<HxListEntry> list;
    std::FILE* log = nullptr;
};
extern ExchangeControl EXCHCTL;

// Keywords of the statements (compared over the lengths in the reader).
namespace hxkw {
inline constexpr const char* drawing = "%DWGID";      // 6; the name stands from column 9
inline constexpr const char* log = "%LOGFILE";        // 7
inline constexpr const char* echo = "%ECHOFLAG";      // 7
inline constexpr const char* mode = "%RUNMODE";       // 7
inline constexpr const char* expand = "%EXPAND";      // 7
inline constexpr const char* drive = "%DRIVE";        // 6 / 7
inline constexpr const char* directory = "%DIRECTORY"; // 6, two values
inline constexpr const char* release = "%RELEASE";    // 6
inline constexpr const char* toDirectory = "%TODIR";  // 6
inline constexpr const char* toField = "%TOFLD";      // 6
inline constexpr const char* readFlag = "%READFLAG";  // 7
inline constexpr const char* recordLimit = "%RECLIMIT"; // 7
inline constexpr const char* transfer = "%TRANSFER";  // 7
inline constexpr const char* scale = "%IMPSCALE";     // 7
inline constexpr const char* exportFlag = "%EXPFLAG"; // 7
inline constexpr const char* check = "%CHECKTEXT";    // 7
inline constexpr const char* textSize[4] = {"%TSIZE1", "%TSIZE2", "%TSIZE3", "%TSIZE4"};  // 7
inline constexpr const char* card = "%CARD";          // 5
inline constexpr const char* noteForm = "%NOTEFORM";  // 7
inline constexpr const char* importB = "%IMPOPB";     // 7
inline constexpr const char* exportB = "%EXPOPB";     // 7
inline constexpr const char* importC = "%IMPOPC";     // 7
inline constexpr const char* sizeSource = "%TSIZESRC"; // 7
inline constexpr const char* textA = "%TEXTA";        // 6
inline constexpr const char* textB = "%TEXTB";        // 6
inline constexpr const char* importA = "%IMPOPA";     // 7
}  // namespace hxkw

// The record limit taken when the statement's number is not 256..65535.
inline constexpr const char* kHxDefaultRecordLimit = "32000";

void HX_ctl_ClearSettings();
// Opens path for reading; message 6 and -1 when it cannot be opened.
int HX_ctl_OpenControlFile(const char* path, std::FILE*& stream);
// First pass: the early statements, the drawing lines and how many of them
// are found with their overlay flag set.
int HX_ctl_ReadControlFile(const char* path, std::int32_t& lines, std::int32_t& found);
// Full pass: fills EXCHCTL and its list; 0, -1 (cannot open), -2 (the list
// took no entry) or the result of HX_ctl_CheckSettings.
int HX_ctl_ReadSettings(const char* path, std::int32_t& count);
int HX_ctl_CheckSettings(std::int32_t count, const char* directory, const char* field);
// 1 when the list could not take the entry.
int HX_ctl_PutListEntry(std::vector<HxListEntry>& list, std::int32_t index, const HxListEntry& entry);
int HX_text_ReadInteger(const char* text, std::int32_t& value);
// The record limit as a number (the default when the text is not 256..65535).
std::int32_t HX_ctl_RecordLimit();
// Finds a drawing of the list in its directory file (drive, directory and
// field of the entry, the identifier filled with blanks to 20 characters):
// 0 found, with its overlay flag and, when stored is given, its 50-byte
// drawing entry; 2 not in the directory file; another status of the lookup.
int HX_ctl_FindDrawing(const HxListEntry& entry, std::int16_t& overlay, std::uint8_t* stored = nullptr);
// Adds one list entry after the last for each drawing named in the stored
// display list of the drawing file of stored (its 50-byte drawing entry),
// with the drive, directory, field and state of entry; count = entries
// added. 0; -3 after message 33 when the names cannot be read; 1 after
// message 14 when the list takes no more.
int HX_ctl_ExpandEntry(const HxListEntry& entry, const std::uint8_t* stored, std::int32_t& count);
// Control files for a list or receive run and for a send run; 1 when the
// file cannot be written. A receive run (list_flag 0) takes the listed
// drawings, or every member when none is listed.
int HX_ctl_WriteListControl(const std::string& path, const std::string& transfer, const std::string& log,
                            const ExchangeSettings& s, const std::vector<HxListEntry>& list);
int HX_ctl_WriteTransferControl(const std::string& path, const std::string& first, const std::string& second,
                                const HxListEntry& location, int kind, const ExchangeSettings& s,
                                const std::vector<HxListEntry>& list);
