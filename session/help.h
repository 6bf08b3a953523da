// session/help.h — on-line help: help files shown in the dialog layer's help
// viewer, and the stack of help contexts that forms and commands push.
//
// Help files live in the directory the setting KVHELP names, else in "help"
// under the installation root (data/help/). The main file is "kvdraft.hlp"
// ("kvmode.hlp" in the named session mode); further files 1, 2 and 3 are
// "kvguide.hlp", "kvnews.hlp" and "kvtext.hlp"; help on help is "kvhelp.hlp".
//
// Help file (text, at most 1 MiB, lines of at most 1,024 characters):
//   # ...                 a comment
//   title TEXT            the file's title (once, before the first topic)
//   topic N TITLE         starts the topic of context number N (0 the
//                         contents, which every file has); numbers are unique
//   link N TEXT           a line of the topic that leads to topic N
//   any other line        a text line of the topic ("\" at its start is dropped)
// A file that breaks these rules is damaged: the status window names it and
// what is wrong, and nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uidlg.h"

// Operations of SES_help_Show.
inline constexpr std::int32_t kHelpOnHelp = 0;
inline constexpr std::int32_t kHelpContext = 1;
inline constexpr std::int32_t kHelpContents = 2;
inline constexpr std::int32_t kHelpContents2 = 3;
inline constexpr std::int32_t kHelpQuit = 4;
inline constexpr std::int32_t kHelpSetContext = 5;
inline constexpr std::int32_t kHelpGetContext = 6;
inline constexpr std::int32_t kHelpFile1 = 7;
inline constexpr std::int32_t kHelpHasMain = 8;
inline constexpr std::int32_t kHelpHasFile1 = 9;
inline constexpr std::int32_t kHelpFile2 = 10;
inline constexpr std::int32_t kHelpHasFile2 = 11;
inline constexpr std::int32_t kHelpPush = 12;
inline constexpr std::int32_t kHelpPop = 13;
inline constexpr std::int32_t kHelpHasFile3 = 14;
inline constexpr std::int32_t kHelpFile3 = 15;

inline constexpr int kHelpStackDepth = 64;

struct HelpState {
    std::int32_t context = 0;  // the current help context, 0 none
    std::int32_t depth = 0;
    std::int32_t stack[kHelpStackDepth] = {};
    std::string shownFile;     // the file the viewer shows
};
extern HelpState HELPSTATE;

// Runs one operation (table in the README): value is the context of
// operations 5 and 12; operations 6, 8, 9, 11 and 14 store their answer
// through out (when given) and return it; the others return 0.
std::int32_t SES_help_Show(std::int32_t operation, std::int32_t value = 0, std::int32_t* out = nullptr);

// One help file as read.
struct HelpTopic {
    std::int32_t context = 0;
    std::string title;
    std::vector<std::string> lines;
    std::vector<UiHelpPage::Link> links;
};
struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;
};
// Parses the text of a help file: 0, or -1 with what is wrong ("LINE: ...").
int SES_help_Parse(const std::string& text, HelpFile& file, std::string& why);
// The path of a help file by the help-path rule: "" when it cannot be built.
std::string SES_help_Path(const char* name);

void SES_help_Reset();
