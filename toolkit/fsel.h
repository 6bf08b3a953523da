// toolkit/fsel.h — file and drive selection. UIT_fsel_ChooseFile lets the
// operator choose a file through the dialog layer's file chooser (the
// system's dialog in a window; headless, an event-script answer, else
// cancel) and hands back its system path ("X:\dir\name") and the listing's
// directory and pattern. Paths are system paths on the drives of the drive
// table (platform/path); nothing here changes the process's directory.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

// Texts of the program's data.
inline constexpr int kFselText = 256;          // directory, name and pattern fields (255 characters)
inline constexpr int kFselPathMax = 511;       // a directory made absolute
inline constexpr const char* kFselSelf = ".";
inline constexpr const char* kFselParent = "..";

// What a choice hands back (a copy): the directory shown, the name chosen,
// the pattern in use, the lists of the directory.
struct FileListing {
    std::string directory;  // absolute system path, at most 255 characters
    std::string fileName;
    std::int32_t fileCount = 0;
    std::int32_t driveCount = 0;
    std::int32_t filterCount = 0;
    std::int32_t directoryCount = 0;  // with the two fixed entries
    std::string pattern;
    std::vector<std::string> files;
    std::array<std::array<char, 2>, 26> drives{};  // {kind letter, drive letter}: F floppy, H hard disk
    const char* const* filterNames = nullptr;     // the caller's
    const char* const* filterPatterns = nullptr;
    std::vector<std::string> directories;
    std::int8_t sort = 0;  // 1 sorts both lists
};

// The outcome of a modeless choice: (chosen 1 or 0, the listing, the path).
using FileChosenFn = void (*)(std::int32_t chosen, const FileListing& listing, const std::string& path);

// 0 chosen, -1 cancelled or refused. With both result places and no
// callback the dialog layer's chooser is used, opened in the directory made
// absolute and showing the last filter whose pattern is the initial one
// (else the first); name receives the chosen file's system path, listing its
// directory and the filter's pattern. A chosen file that no drive holds, or
// whose path does not fit the fields, is refused with a status-window line.
// With a callback, or with neither result place, the toolkit's own
// selection form is used (below): with a callback the answer is 0 at once and
// the callback reports; without one the call waits until the form closes and
// answers the choice's status.
std::int32_t UIT_fsel_ChooseFile(const char* directory, const char* const* filterNames,
                                 const char* const* filterPatterns, const char* initialPattern,
                                 std::int32_t filterCount, FileChosenFn callback, FileListing* listing,
                                 std::string* name);
// The last choice's status: 0 chosen, -1 cancelled.
std::int32_t UIT_fsel_LastStatus();
void UIT_fsel_SetStatus(std::int32_t status);
// The toolkit form path of UIT_fsel_ChooseFile.
std::int32_t UIT_fsel_OpenForm(const char* directory, const char* const* filterNames,
                               const char* const* filterPatterns, const char* initialPattern,
                               std::int32_t filterCount, FileChosenFn callback, FileListing* listing,
                               std::string* name);

// The absolute system form of a directory (trailing blanks and one trailing
// backslash dropped, except from a drive root), or the current drive's root
// when it is no directory; at most size - 1 characters. Null for a null
// buffer or a size below 2.
char* UIT_fsel_FullPath(const char* path, char* buffer, std::size_t size);
// 0 when the path names an existing directory, else -1.
std::int32_t UIT_fsel_IsDirectory(const char* path);
// The files of the directory matching the pattern, in lower case (sorted
// with the sort flag), in one pass: their count, or -1 when there are none.
std::int32_t UIT_fsel_ListFiles(FileListing& listing);
// The self and parent entries and the subdirectories (not those starting
// with '.'), in lower case: their count.
std::int32_t UIT_fsel_ListDirs(FileListing& listing);
// The drive table from the drive letters that have a directory: 0.
std::int32_t UIT_fsel_ListDrives(FileListing& listing);
std::int32_t UIT_fsel_FreeLists(FileListing* listing);
// A name or pattern that stays inside its directory: not empty, no
// separators, no drive, no "..".
bool UIT_fsel_IsBareName(const std::string& name);
// Sorts in unsigned byte order.
void UIT_fsel_SortNames(std::vector<std::string>& names);
bool UIT_fsel_CompareNames(const std::string& a, const std::string& b);

// --- The toolkit's selection forms --------------------------------------------------------
// The file form (description kvfsel): a name field, a filter choice, the
// file list and the directory list, a directory field and a drive choice;
// the drive form (description kvdrive): the list of drives. Picks, typed
// names and patterns stay inside the directory shown; the process's
// directory is never changed.

struct InterfaceObject;
struct Panel;
struct RawEvent;
struct ListRowAttributes;

// Items of the file form (and OK, Cancel and the letter of the drive form).
inline constexpr std::int32_t FSEL_KEY_OPEN = 0, FSEL_KEY_CANCEL = 1, FSEL_KEY_NAME = 2, FSEL_KEY_FILTER = 3,
                              FSEL_KEY_DIRECTORY = 4, FSEL_KEY_DRIVE = 5, FSEL_KEY_DRIVE_LABEL = 8;
// The rows a list without entries shows (ten characters each).
inline constexpr const char* kFselNoFiles = "(no files)";
inline constexpr const char* kFselNoDirectories = "(no dirs.)";

// The outcome of a modeless drive choice: (chosen 1 or 0, the letter).
using DriveChosenFn = void (*)(std::int32_t chosen, char letter);

struct FileChooserState {
    std::int32_t form = -1;
    std::int32_t fileList = -1;   // the drive form's drive list
    std::int32_t dirList = -1;
    char letter = 0;              // the drive form's chosen letter
    std::unique_ptr<Panel> panel;
    FileListing listing;
    std::string rowText;
    FileChosenFn callback = nullptr;
    DriveChosenFn driveCallback = nullptr;
    // A waiting call's result places.
    FileListing* listingOut = nullptr;
    std::string* nameOut = nullptr;
    char* letterOut = nullptr;
    FileChooserState();
    ~FileChooserState();
};
// The open file form's state and the open drive form's (null while closed).
extern std::unique_ptr<FileChooserState> FILECHOOSER;
extern std::unique_ptr<FileChooserState> DRIVECHOOSER;

// The file form's callbacks: the form's display (panel, lists, fields), its
// events (1 when not the form's), its close (EV_NODATA when a waiting call
// is to end), and its lists' pick and row functions.
std::int32_t UIT_fsel_Init(InterfaceObject* record);
std::int32_t UIT_fsel_Event(RawEvent* raw, std::int16_t* classWord);
std::int32_t UIT_fsel_Close(std::int32_t code);
std::int32_t UIT_fsel_Pick(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
std::int32_t UIT_fsel_RowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                              std::int32_t listId);

// Opens the drive form on letter: 0, or -1 when the form cannot be made.
// Without a callback it waits and stores the chosen letter (the one given
// when the operator cancels).
std::int32_t UIT_fsel_ChooseDrive(char& letter, DriveChosenFn callback);
std::int32_t UIT_fsel_DriveInit(InterfaceObject* record);
std::int32_t UIT_fsel_DriveEvent(RawEvent* raw, std::int16_t* classWord);
std::int32_t UIT_fsel_DriveClose(std::int32_t code);
std::int32_t UIT_fsel_DrivePick(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
std::int32_t UIT_fsel_DriveRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                                   std::int32_t listId);
// The text of a drive table entry ({kind, letter}).
std::string UIT_fsel_DriveText(const std::array<char, 2>& drive);
void UIT_fsel_Reset();
