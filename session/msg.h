// session/msg.h — numbered messages: the message catalogue and the four
// message lines.
//
// Every text shown to the operator on the message lines is a numbered record
// of a message file, read when it is shown. Numbers 1..100 address the current
// section (the number of the running command), numbers above 100 the common
// section 0 (n - 100); numbers below 1 are never found. Field messages go into
// a column field of a line and may carry parameters; line messages fill a line
// of the prompt area with choice pieces "/one/two/".
//
// Files: "<dir><part><suffix>", the directory being the layer setting
// VELDMSG followed by '/', else the message directory under the installation
// root (kvdtrdv_message_path). Each file is a sequence of 164-byte records:
// an 80-character header line and an 80-character text line, each ended by
// CR LF. Field header "line,layout,length" (layout hexadecimal: 16 x slot +
// position); line header "line,length". A text ends at its first ')'.
//
// Status words: 0 found, 2 not found, 3 the catalogue file cannot be opened.
// A file that cannot be opened is fatal to a session: the reader reports it
// to the status window and returns 3; the exit hook (SES_msg_SetExitHook),
// which the program's main installs, then ends the process with exit code 1.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kMessageParameterBytes = 214;  // the MessageParameters block
inline constexpr int kMessageRecordBytes = 164;
inline constexpr int kMessageTextBytes = 82;        // a header or text line with its line end
inline constexpr int kMessageResultBytes = 100;     // least size of a substitution result
inline constexpr int kMessageColumns = 100;         // columns of a message line
inline constexpr int kMessageLines = 4;
inline constexpr int kMessageFieldSlots = 16;
inline constexpr int kMessageFieldsPerSlot = 7;

// Status words of the catalogue.
inline constexpr std::int16_t MSG_FOUND = 0;
inline constexpr std::int16_t MSG_NOT_FOUND = 2;
inline constexpr std::int16_t MSG_NO_FILE = 3;

// Message families.
inline constexpr std::int16_t MSG_FIELD = 1;
inline constexpr std::int16_t MSG_LINE = 2;

// The section whose selection keeps the line file of the section before it.
inline constexpr std::int16_t kKeepLineFileSection = 24;

struct MessageFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One open catalogue file; closed while file is null (the handle -1).
struct MessageFile {
    std::unique_ptr<std::FILE, MessageFileCloser> file;
    std::int16_t section = 0;  // the section the file belongs to
    std::string path;          // as it was opened
};

// The catalogue: parameters, the current section and its four files.
struct MessageCatalogue {
    std::uint8_t parameters[kMessageParameterBytes] = {};  // filled by the caller before a message
    std::int16_t section = 0;       // selected last by SES_msg_SelectSection
    MessageFile fieldCurrent;       // field file of the current section
    MessageFile fieldCommon;        // field file of section 0, open for the session
    MessageFile lineCurrent;        // line file of the current section (or of the one before 24)
    MessageFile lineCommon;         // line file of section 0
    std::int16_t openFailures = 0;  // catalogue files that could not be opened
    // The last field message asked for through SES_msg_GetText, shown or not.
    std::int16_t shownNumber = 0;
    std::int16_t shownCount = 0;
    std::int16_t shownKind = 0;
    int shown = 0;                  // field messages asked for since the reset
};
extern MessageCatalogue MSGCAT;

// The four message lines (rows 0..3 hold lines 1..4).
struct MessageLineState {
    char fieldText[kMessageLines][kMessageColumns + 1] = {};  // columns 1..100 of the field messages
    char lineText[kMessageLines][kMessageColumns + 1] = {};   // the line message's first characters
    std::int16_t shownNumber[kMessageLines] = {};   // line message on the line, 0 none
    std::int16_t shownLength[kMessageLines] = {};
    std::int16_t highlighted[kMessageLines] = {};   // its highlighted piece, 0 none
    // Per line: current section, section of the shown message, its number,
    // line, highlighted piece, length. Saved and restored as 96 bytes with
    // the right ends by the prompt area.
    std::int32_t rows[kMessageLines][6] = {};
    float rightEnd[3] = {};        // where lines 1..3 end in the prompt area (window units), 0 empty
    char drawnText[kMessageColumns + 1] = {};  // last text handed to the layer for a field message
};
extern MessageLineState MSGLINE;

// Indices into a row of MSGLINE.rows.
inline constexpr int MSGROW_SECTION = 0, MSGROW_SHOWN_SECTION = 1, MSGROW_NUMBER = 2,
                     MSGROW_LINE = 3, MSGROW_PIECE = 4, MSGROW_LENGTH = 5;

// --- Catalogue ---------------------------------------------------------------

// Makes section the current one: closes the current section's field file and,
// unless section is 24, its line file; every line's state row takes the new
// section. The common files stay open. status is always 0.
void SES_msg_SelectSection(std::int16_t section, std::int16_t& status);

// Reads record n of the family (MSG_FIELD, MSG_LINE) into text (82 bytes):
// field records set a = slot, b = position, c = line; line records a = line.
// The text is length characters, then ')' and blanks to index 81.
void SES_msg_ReadCatalogue(std::int16_t family, const std::int16_t& n, std::int16_t& a,
                           std::int16_t& b, std::int16_t& c, std::int16_t& length, char* text,
                           std::int16_t& status);
void SES_msg_ReadFieldMessage(const std::int16_t& n, std::int16_t& slot, std::int16_t& position,
                              std::int16_t& line, std::int16_t& length, char* text, std::int16_t& status);
void SES_msg_ReadLineMessage(const std::int16_t& n, std::int16_t& line, std::int16_t& length, char* text,
                             std::int16_t& status);

// Columns (1-based) and alignment (1 left, 2 centred, 3 right) of a field of
// the layout table; status 2 when the slot is above 15 or undefined, or the
// position is outside 0..6.
void SES_msg_LookupField(std::int16_t slot, std::int16_t position, std::int16_t& first,
                         std::int16_t& last, std::int16_t& alignment, std::int16_t& status);

// Substitutes count (at most 10) parameters of kind from MSGCAT.parameters into
// the fields of text (82 bytes): a run of '^' keeps its width, a run of ')'
// shrinks to the value. result (at least 100 bytes) receives columns 1..79.
void SES_msg_SubstituteParams(std::int16_t count, std::int16_t kind, const char* text, char* result,
                              std::int16_t& status);

// The file name of a section's file: "<part><suffix>"; empty for a section
// without a file (outside 0..999).
std::string SES_msg_FileName(std::int16_t family, std::int16_t section);

// Called with exit code 1 after a catalogue file could not be opened; null
// (the default) returns the status to the caller. The program's main
// installs SES_msg_ExitProgram.
using MessageExitHook = void (*)(int code);
void SES_msg_SetExitHook(MessageExitHook hook);
// Ends the process with the exit code.
[[noreturn]] void SES_msg_ExitProgram(int code);

// --- Message lines -----------------------------------------------------------

// Field message n without parameters.
void SES_msg_Show(std::int16_t n);
// Field message n with count parameters of kind from MSGCAT.parameters.
void SES_msg_GetText(const std::int16_t& n, std::int16_t count, std::int16_t kind);
// Draws the field texts of lines 1..4 again where the areas place them now
// (after the message area was laid out anew or its texts were restored).
void SES_msg_RedrawLines();
// Blanks the field text of line 1..4 and deletes its drawing; other lines: nothing.
void SES_msg_ClearLine(std::int16_t line);
// Deletes the drawn piece of field message n; the field text stays.
void SES_msg_ErasePiece(std::int16_t n);
// Line message n on the line its record names, piece highlighted (0 none).
void SES_msg_ShowOnLine(std::int16_t n, std::int16_t piece);
// Removes line message n from its line when it is shown there; 0 removes all.
void SES_msg_Erase(std::int16_t n);
// Moves the highlight of the shown line message n to piece (0 removes it).
void SES_msg_SetHighlight(std::int16_t n, std::int16_t piece);
// Draws one piece of the line message on line in the highlight or the normal
// colours; the recorded state is not changed.
void SES_msg_HighlightPiece(std::int16_t line, std::int16_t piece);
void SES_msg_NormalPiece(std::int16_t line, std::int16_t piece);

// What the four lines show, kept while another dialogue borrows them (the
// display control inside a command) and shown again afterwards: the field
// texts and the line message of every line with its highlighted piece.
struct MessageLinesKept {
    char fieldText[kMessageLines][kMessageColumns + 1] = {};
    std::vector<std::array<std::int32_t, 3>> pieces[kMessageLines];  // key, first and last column
    std::int16_t shownNumber[kMessageLines] = {};
    std::int16_t highlighted[kMessageLines] = {};
};
MessageLinesKept SES_msg_KeepLines();
// Clears the four lines and shows what was kept on them again.
void SES_msg_ShowKeptLines(const MessageLinesKept& kept);
// Clears field lines 1 to 3 and removes every line message: a new command
// starts on empty lines.
void SES_msg_ClearAll();

// The pick code 256 x n + k of a line-message piece from the key of its
// segment in a selection path; -1 for any other segment.
std::int32_t SES_msg_PieceCode(std::int32_t segmentKey);

// Prompt drawing: 0 coloured pieces without slashes (the build's setting),
// 1 plain pieces with their slashes and the layer's own highlight.
inline constexpr int kMessagePromptColoured = 0;
inline constexpr int kMessagePromptPlain = 1;
void SES_msg_SetPromptMode(int mode);

// Echo of the message lines for runs without a screen: while a stream is set,
// every change of a line's text is also written to it as one line, trailing
// blanks cut: "line N: <field text>" for the field messages of line N and
// "prompt N: <text>" for the line message on prompt line N. Null (the
// default) writes nothing.
void SES_msg_SetEcho(std::FILE* out);

// The prompt choice list of the current input, the display-list window
// (session/dlist.h): mode 0 opens or reopens it, 1 closes it, 2 and 3 show
// the next and the previous page; DISPLIST.promptList follows whether it is
// open. RefreshPromptList redraws entry n's row of the open list (1-based),
// or with n 0 takes the entry count again and shows the last page; nothing
// while the window is closed. Both answer 0 or the list window's result.
std::int32_t SES_msg_ShowInputPrompt(std::int16_t mode);
std::int32_t SES_msg_RefreshPromptList(const std::int16_t& n);

// Closes every catalogue file and empties the catalogue, the lines and the
// parameter block; the exit hook is kept, the echo is switched off (tests).
void SES_msg_Reset();
