// files/file.h — drawing files: checking, opening, starting, storing and
// reading drawings (files/open.cpp), loading and saving them by path
// (files/file_bypath.cpp), the maintenance of stored drawings (files/maint.cpp),
// and binary work files by handle (files/file.cpp).
//
// A drawing file: the 8-byte version block ("ver " and two 16-bit revision
// words), the 256-byte header, the 16-byte counts block (four 32-bit counts:
// element limit, data words, next free element, creation serial), the
// directory area ((limit - 1) entries of 32 bytes) and the data area
// ((data words - 1) dwords). Files without the version block are of the
// older layout: the header first, four 16-bit counts and 24-byte entries
// with directory positions for references; they are widened when read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "files/head.h"
#include "files/path.h"

// --- Status codes ----------------------------------------------------------
// Statuses of checking, opening and storing a drawing (the drawing-file
// command turns each into its message, DWF_cmd_MessageForStatus).
namespace dwfstatus {
inline constexpr std::int16_t done = 0;
inline constexpr std::int16_t openUnlisted = 1;         // the drawing check gave a code the open has no rule for
inline constexpr std::int16_t noDirectory = 5;          // the drawing directory does not exist
inline constexpr std::int16_t noDirFile = 7;            // the directory file is missing or cannot be checked
inline constexpr std::int16_t dirFileNotWritable = 8;   // or the directory record cannot be placed
inline constexpr std::int16_t notInDirectory = 10;      // not in the directory file, its file missing or counts wrong
inline constexpr std::int16_t readFailed = 12;
inline constexpr std::int16_t exists = 13;              // a drawing of that identifier exists (a usable one)
inline constexpr std::int16_t dirFileNotSearched = 14;
inline constexpr std::int16_t recordNotUpdated = 15;    // the directory record could not be updated
inline constexpr std::int16_t driveNotReady = 16;       // or write-protected
inline constexpr std::int16_t stateThree = 17;          // the drawing is released for reading (state 3)
inline constexpr std::int16_t reserved = 18;            // in state 2, reserved for another owner
inline constexpr std::int16_t loadNoRoom = 19;          // the load found no room in the store (100)
inline constexpr std::int16_t loadFailed = 20;          // the load failed in the store (200)
inline constexpr std::int16_t displayListLost = 21;     // a new drawing was started in its place
inline constexpr std::int16_t readOnly = 22;            // the directory or directory file is read-only
inline constexpr std::int16_t notCreated = 27;          // the directory or directory file could not be made
inline constexpr std::int16_t lockNotTaken = 28;
inline constexpr std::int16_t oMarkWhileRecording = 31; // an O-marked drawing while commands are recorded or played
inline constexpr std::int16_t fileNotCreated = 33;
inline constexpr std::int16_t writeFailed = 49;
inline constexpr std::int16_t noSpace = 56;             // not enough free space on the drive
inline constexpr std::int16_t notInteractive = 57;      // storing refused; or a drawing file that cannot be written
inline constexpr std::int16_t notReadable = 58;
inline constexpr std::int16_t notLoadable = 60;         // the header marks the drawing as not loadable
inline constexpr std::int16_t loaderFailed = -1;
inline constexpr std::int16_t identifierRefused = -131;
}  // namespace dwfstatus
// Statuses of the drawing files beyond those of opening and storing:
inline constexpr std::int16_t kStatusLockNotWritable = 61;  // the directory's lock file cannot be made or written
inline constexpr std::int16_t kStatusListDamaged = 62;      // the folder list file is damaged beyond repair
inline constexpr std::int16_t kStatusNameTaken = 63;        // a file of a new drawing's name exists
inline constexpr std::int16_t kStatusLibraryFull = 64;      // a library file holds the most entries it can count
inline constexpr std::int16_t kStatusLockIsLink = 65;       // the directory's lock file is a symbolic link
inline constexpr std::int16_t kVersionBlockBytes = 8;
inline constexpr std::int16_t kCountsBytes = 16;
inline constexpr std::uint16_t kOpenModelWithOMark = 1000;
inline constexpr std::uint16_t kSpareModel = 6001;

std::int16_t DWF_file_CheckDrawing(std::uint8_t entry[kDrawingEntryBytes]);
std::int16_t DWF_file_CheckDrawingOk(std::uint8_t entry[kDrawingEntryBytes]);
// Opens a stored drawing as the work model and makes it current. Options:
// bit 0 a drawing with the O mark opens as model 1000; bit 1 releases the
// display list first. A failure leaves the work model as it was.
std::int16_t DWF_file_OpenDrawing(std::uint8_t entry[kDrawingEntryBytes], char owner[8], std::uint16_t model,
                                  std::uint16_t role, int options);
// Starts a new empty drawing under the entry: 0, or 19/20 when no model can
// be made (the work model is then kept).
std::int16_t DWF_file_NewDrawing(std::uint8_t entry[kDrawingEntryBytes], std::uint16_t model, std::uint16_t role);
// Stores the current drawing under the entry. replace 1 allows replacing
// and making missing directories; options bit 0 compacts first, bit 1
// stamps the store date. The file is written beside the old one and renamed
// over it (platform/file.h: synced, its mode kept): until then nothing stored
// before changes. A new drawing's file never replaces a file of its name
// (63); a damaged folder list that cannot be mended refuses the store (62);
// a lock file that cannot be written is 61, one that is a symbolic link 65. Temporary files left by killed
// stores are removed once the lock is held.
std::int16_t DWF_file_OpenStore(int replace, int options, char owner[8], std::uint8_t entry[kDrawingEntryBytes]);
std::int16_t DWF_file_LoadIntoModel(std::uint16_t model, std::uint16_t role, std::uint8_t entry[kDrawingEntryBytes],
                                    std::uint16_t& row);
// The work model set aside under the spare number while another drawing is
// made in its place (take: nothing is set aside while a spare model exists),
// given back when that fails (restore: whatever stands as work model goes)
// or deleted once it succeeded (drop).
struct WorkModelAside {
    int row = 0;
    bool active = false;
    void take();
    void restore();
    void drop();
};
// The session's state for a drawing just made the work model: selection
// cleared, detail and reference drawings released, tolerance from its
// scale, locator state, container table and units loaded again, the plot
// text scale from its header and its visible view made current.
void DWF_file_PrepareForWork();
// Reads the open drawing file fd (at its start plus offset) into a new
// model: 0; 10 the counts do not fit the file or the store; 12 the file is
// damaged; 60 marked not to be opened; -1 other.
std::int16_t DWF_file_ReadDrawing(int fd, std::uint16_t model, std::uint16_t role, std::uint16_t& row,
                                  std::int64_t offset);
// Writes the current drawing (version block, header, counts, blocks) to fd:
// 0 or -1 at the first failing write.
std::int16_t DWF_file_SizeForWrite(int fd);
void DWF_file_WriteBlocks(int fd, std::int16_t& status);
// Reads the directory and data areas of the current model from fd: status
// 0; -1 when the directory cannot be read whole or a read fails; 100 plus
// the bytes read when the file ends inside the data area.
void DWF_file_ReadBlocks(int fd, std::int16_t& status);
// The header's 6-byte content field: cleared, then byte 0 = 0x80, 0x40 a
// large model (limit above 14336 or heap top above 16380), 0x20 the O mark,
// 0x10 an area fill, 0x08 special sizes, 0x04 a raster image. Returns 1 when
// a raster image was found (files/file_content.cpp).
std::int16_t DWF_file_StatusByte(std::uint8_t field[6]);
std::int16_t DWF_file_HasAreaFill();
std::int16_t DWF_file_HasSpecialSizes();
// The defaults' upgrade-at-open switch (csc_file_flag).
std::int16_t DWF_file_GetStoreOption();
std::int32_t DWF_file_LoadedFlag();
// The current container's placement point: the point element is named
// nowhere yet, so nothing is shown or hidden.
void DWF_cont_ShowPlacementPoint(int show);

// Test seams: the n-th drawing-file write from now fails (0: none), and the
// count of writes made since the last call.
void DWF_file_FailNthWrite(int n);
int DWF_file_WriteCount();

// --- Loading and saving by path ------------------------------------------------
std::int16_t DWF_file_LoadByPath(const char* path, int index, const char* text, int flags, std::uint16_t model,
                                 std::uint16_t role);
std::int16_t DWF_file_LoadFile(const char* path, int index, std::uint16_t model, std::uint16_t role);
// flags: 1 clean-up first, 4 replace an existing file, 8 append; an existing
// path is accepted only with 4 and 8 together. 0; 13 the path exists; 57 it
// is not writable; 33 no file can be made; 49 writing failed (the path is
// as it was); 64 the library already counts 65,535 entries.
std::int16_t DWF_file_SaveToPath(const char* path, int flags);

// --- Maintenance of stored drawings -------------------------------------------
// True when a file of the entry's file name lies in its drawing directory:
// the drawing file or one of its parts (the name followed by anything).
bool DWF_file_NameTaken(const std::uint8_t entry[kDrawingEntryBytes]);
std::int16_t DWF_file_ReserveForOwner(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char newOwner[8]);
std::int16_t DWF_file_Release(std::uint8_t entry[kDrawingEntryBytes], const char owner[8]);
std::int16_t DWF_file_ReserveChecked(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char* newOwner);
// Changes the drawing's identifier under the directory's lock, taken for the
// test that the new identifier is free and the writes: 0; 2 not found; -103
// the drawing's header or record cannot be written (nothing changed); -133,
// -134 its state; -136 the identifier is taken; -137 the directory file
// cannot be changed; 28 the lock cannot be taken.
std::int16_t DWF_file_ChangeIdentifier(std::uint8_t entry[kDrawingEntryBytes], const char newId[20]);
// The same by state, under one lock (28 when it cannot be taken).
std::int16_t DWF_file_ChangeIdentifierChecked(std::uint8_t entry[kDrawingEntryBytes], const char newId[20], const char owner[8]);
std::int16_t DWF_file_SetMarks(std::uint8_t entry[kDrawingEntryBytes], const std::uint8_t marks[kDrawingEntryBytes]);
std::int16_t DWF_file_DeleteDrawing(std::uint8_t entry[kDrawingEntryBytes], int report);
// With lock set, the directory's lock is taken before the drawing's state is
// checked and held until it is deleted (28 when it cannot be taken); a
// reservation is released only under it.
std::int16_t DWF_file_DeleteChecked(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], int lock);
std::int16_t DWF_fs_CountDrawingFiles(const std::uint8_t entry[kDrawingEntryBytes], std::int32_t& count);
void DWF_file_DrawingSize(const std::uint8_t entry[kDrawingEntryBytes], std::int64_t& sum);
// Removes the drawing's further files (its pattern but not the drawing file).
std::int16_t DWF_file_RemoveParts(const std::uint8_t entry[kDrawingEntryBytes]);
// The same, keeping each file whose name past the drawing's file name (its
// suffix, e.g. "r01" or "#p2") keep accepts.
std::int16_t DWF_file_RemovePartsKeeping(const std::uint8_t entry[kDrawingEntryBytes],
                                         bool (*keep)(const std::string& suffix, void* data), void* data);
std::int16_t DWF_file_WriteHeaderFields(const char* path, const std::uint8_t entry[kDrawingEntryBytes]);
// The same fields written into an open drawing file: false when a write fails.
bool DWF_file_StampHeaderFd(int fd, const std::uint8_t entry[kDrawingEntryBytes]);
// The native paths of the drawing's files: its parts, and the drawing file
// itself when withDrawing is set (only those that exist).
std::vector<std::string> DWF_file_DrawingFiles(const std::uint8_t entry[kDrawingEntryBytes], bool withDrawing);

// --- Packed drawings -------------------------------------------------------------
// A packed stream holds every file of a drawing, each behind a 256-byte head
// (little-endian): 0 u32 the file's length, 4 u16 its part number (0 the
// drawing file, n > 0 the part "<file name>#p<n>"), 6, 8, 10 u16 the entry's
// plot-frame mark, state and O mark, 12 the locator (drive, directory and
// directory-file name, each with its terminator: 2 + 5 + 7 bytes, page 0),
// 26 the text "kvdraft drawing pack", 46 the byte 1, 47 the drawing's file
// name (6 and a terminator), zeros up to 256.
inline constexpr int kPackHeadBytes = 256;
namespace packhead {
inline constexpr int kLength = 0, kPart = 4, kFrameMark = 6, kState = 8, kOMark = 10, kLocator = 12, kText = 26,
                     kFixedByte = 46, kFileName = 47;
inline constexpr char kTextValue[21] = "kvdraft drawing pack";
inline constexpr std::uint8_t kFixedByteValue = 1;
}  // namespace packhead
void DWF_file_BuildPackHead(const std::uint8_t entry[kDrawingEntryBytes], std::uint32_t length, std::uint16_t part,
                            std::uint8_t head[kPackHeadBytes]);
// Writes the drawing's files (the drawing file first, then its parts by
// number) to the descriptor: 0; 1 a file cannot be read, is not one a head can
// name, or a write failed; -105 a file cannot be opened.
std::int16_t DWF_file_PackDrawing(const std::uint8_t entry[kDrawingEntryBytes], int target);
// Reads count packed files from the descriptor into the drawing directory and
// file name of the locator entry, each created new (owner-only, never through
// a link): 0; 1 a head is short, damaged or names what is not a bare name, a
// length passes the stream's end, or a file exists or cannot be written. On 1
// the files this call made are removed again and nothing else is touched.
std::int16_t DWF_file_UnpackDrawing(std::int32_t count, int source, const std::uint8_t locator[kDrawingEntryBytes]);

// Loads a stored drawing into the model the request names (kind: the drive
// letter, else the current drawing's drive; the directory, directory-file
// name and identifier): status 0 loaded, 1 not found or not loaded, 2 loaded
// but reserved (state 2), 20 directory error. A loader installed in its
// place answers instead (tests; null puts the real one back).
void DWF_file_OpenAuxDrawing(const AuxDrawingRequest& request, Status& status);
using AuxDrawingLoader = void (*)(const AuxDrawingRequest& request, Status& status);
void DWF_file_SetAuxDrawingLoader(AuxDrawingLoader loader);

// --- Work files by handle ----------------------------------------------------
// Binary files named by a 16-bit handle (1..64). Names are system paths and go
// through PF_path_ToNative. Neither open follows a symbolic link in the last
// component; Create makes the file owner-only (0600). A name of length bytes
// (length 0: up to its NUL).

// Opens an existing file for reading and writing at its start; status 0, or -1.
void DWF_file_OpenReadWrite(const char* name, std::int32_t length, std::int16_t& handle,
                            std::int16_t& status);
// Creates or truncates; status 0, or the system error number.
void DWF_file_Create(const char* name, std::int32_t length, std::int16_t& handle, std::int16_t& status);
// status 0, or 6 for a handle that is not open.
void DWF_file_Close(std::int16_t handle, std::int16_t& status);
// count = bytes moved; status 0, or -1 (a short read at the end is status 0).
void DWF_file_ReadBytes(std::int16_t handle, void* buffer, std::int32_t n, std::int32_t& count,
                        std::int16_t& status);
void DWF_file_WriteBytes(std::int16_t handle, const void* buffer, std::int32_t n, std::int32_t& count,
                         std::int16_t& status);
// whence 0 from the start, 1 from the position, 2 from the end; status 0 or -1.
void DWF_file_Seek(std::int16_t handle, std::int32_t whence, std::int32_t offset, std::int32_t& position,
                   std::int16_t& status);
// Terminates the name at length and removes that file: result 0, or -1.
void DWF_file_RemoveNamed(const char* name, std::int32_t length, std::int16_t& result);
// Reads or writes exactly one 28-byte block: 0, or 1.
std::int16_t DWF_fs_ReadRecord28(std::int16_t handle, std::uint8_t buffer[28]);
std::int16_t DWF_fs_WriteRecord28(std::int16_t handle, const std::uint8_t buffer[28]);
// Copies every file of the source drawing to the target drawing's names
// (the drawing file and its parts, replacing existing targets): 0, or the
// first failure's status.
std::int16_t DWF_file_CopyParts(const std::uint8_t source[kDrawingEntryBytes], const std::uint8_t target[kDrawingEntryBytes]);
// Closes every open handle (tests).
void DWF_file_CloseAll();

// --- Drawings of the display list ----------------------------------------------
// The drawing check before a listed drawing is loaded (`DWF_file_CheckDrawing`,
// the entry refreshed from its directory file): 10 not found, 14 and 58
// unreadable, 18 a drawing with an owner, other codes go on to the load.
int DWF_file_CheckListedDrawing(std::uint8_t* entry);
// Loads the drawing of the entry into a new model of the number
// (`DWF_file_LoadIntoModel`): 0 with row set, 10 not found, negative hard errors.
int DWF_file_LoadListedDrawing(std::uint16_t number, std::uint8_t* entry, std::uint16_t& row);
// The O mark of an entry: a drawing with an owner that was accepted.
bool DWF_file_EntryHasOMark(const std::uint8_t* entry);
// Tests install a checker and loader in place of the drawing files (nullptr:
// the drawing files again).
using ListedDrawingLoader = int (*)(std::uint16_t number, const std::uint8_t* entry, std::uint16_t& row);
using DrawingChecker = int (*)(const std::uint8_t* entry);
void DWF_file_SetListedDrawingLoader(DrawingChecker check, ListedDrawingLoader load);
