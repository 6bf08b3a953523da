// files/xset.h — the exchange settings record the catalogue back ends and the
// host exchange use, and its one instance EXCHSET (the exchange profile's
// reader and writer are the host exchange's, hostx/prof.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ExchangeSettings {
    char host_name[21] = {};
    // Work texts of a transfer: [0] the user, [1] the password, [2..7] the
    // six connection parameters. Kept in memory only, never written to the
    // profile, a control file, a journal or a log.
    char work[8][21] = {};
    std::int16_t list_flag = 0;
    std::int16_t flag_1 = 0;
    char short_text[6] = {};
    std::int16_t choice_4 = 3;
    std::int16_t flag_2 = 1, flag_3 = 0, flag_4 = 0;
    char name_texts[4][9] = {};
    std::int16_t flag_6 = 1, flag_7 = 0;
    std::int16_t choice_6 = 0;
    char choice_6_text[9] = {};
    // The back end's level: -1 until it has been asked.
    std::int32_t reserved_word = -1;
    std::int16_t backend = 1;
    std::int16_t flag_9 = 0, flag_8 = 1, flag_5 = 0, flag_10 = 0;
};

inline constexpr int kXsUser = 0, kXsPassword = 1, kXsFirstParameter = 2;

extern ExchangeSettings EXCHSET;
// The settings as a program that has read no profile holds them (tests).
void DWF_xset_ResetSettings();

// --- The exchange settings form -------------------------------------------------
// A paged form (description "kvxset": the main panel, variant 0, and pages 1
// to 3) in which the operator edits EXCHSET: page 1 the back end and the
// connection texts, page 2 units and sizes, page 3 the exchange options. The
// form works on EXCHSET itself and keeps a backup taken when it opens;
// leaving it without applying or saving puts the backup back and selects
// the backup's back end again. The user, password and parameter texts
// (items 902-909 of page 1) are kept in memory only: items 903-909 show one
// '*' a character, and their typed text is taken out of the journal.
struct Panel;
struct RawEvent;

inline constexpr const char* kXsetForm = "kvxset";
inline constexpr int kXsetPages = 5;  // rows of the page table; pages 4 and 5 are empty
inline constexpr std::int32_t kXsetHelpContext = 0x5DC0;
// The typed keyword that closes the form.
inline constexpr const char* kXsetKeyword = "FORM QUIT";

// Main panel items.
namespace xskey {
inline constexpr std::int32_t kDefaults = 8, kApply = 9, kLoad = 10, kCancel = 11, kSave = 12, kClose = 13,
                              kHelp = 14;
inline constexpr std::int32_t kTitle = 22, kStatus = 23, kPageArea = 30, kHint = 10020;
inline constexpr std::int32_t kBackEnd1 = 910, kBackEnd2 = 911;
inline constexpr std::int32_t kHost = 901, kUser = 902, kPassword = 903;
inline constexpr std::int32_t kUnitFirst = 1001, kUnitOther = 1006, kFactor = 1007, kSizeFirst = 1008,
                              kSizeLast = 1011, kLocked = 1016, kUnlocked = 1017;
inline constexpr std::int32_t kChoiceFirst = 1101, kShortText = 1105;
}  // namespace xskey

struct ExchangeFormPage {
    std::int32_t window = -1;
    std::unique_ptr<Panel> panel;
    std::vector<std::int32_t> pending;  // items typed into since the page was shown
};

struct ExchangeForm {
    std::int32_t formId = -1;  // -1 while closed
    std::unique_ptr<Panel> main;
    std::int32_t page = 0;     // 1..3 while open
    ExchangeFormPage pages[kXsetPages + 1];
    bool changed = false, saved = false, loading = false;
    bool keywordClose = false;
    std::int32_t errorItem = 0;
    std::int16_t chosen = 0;   // the back end chosen on page 1, 0 none
    std::string status;        // the last text of the status item
    ExchangeSettings backup{};
    std::uint8_t entry[50] = {};
};
extern ExchangeForm XSETFORM;

// Opens the form for the catalogue command (entry: its DrawingEntry, may be
// null). 0; -1 when the description cannot be read.
std::int32_t DWF_xset_OpenForm(const std::uint8_t* entry);
// The form's input handler: -1 for an event that is not the form's.
std::int32_t DWF_xset_OnEvent(RawEvent* raw, std::int16_t* classWord);
std::int32_t DWF_xset_CloseForm();
// A close request: refused (0, a warning in the status item) while the form
// holds changes that are neither applied nor saved.
std::int32_t DWF_xset_RequestClose(std::int32_t word);
void DWF_xset_ShowPage(std::int32_t n);
// 0, or -1 with the cursor on the item that cannot be taken.
std::int32_t DWF_xset_ValidatePage();
// The page's items shown from EXCHSET.
void DWF_xset_InitPage(std::int32_t n);
// Drawing units per inch of unit choice c (5 takes the factor text): a
// number above 0, or 0 when the text is not one.
double DWF_xset_UnitFactor(std::int16_t choice, const char* factorText);
// Closes the form without restoring and forgets it (tests).
void DWF_xset_ResetForm();
