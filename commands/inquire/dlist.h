// commands/inquire/dlist.h — the drawing-list files of command 23: the
// catalogue of lists, a list's index of record keys (sorted without regard
// to case) and its data file of 148-byte drawing records; reading and
// writing records, comparing keys with a search pattern ('?' any character,
// '*' the rest), and finding one key or the range a pattern matches.
//
// Every read is held to the file: a count that names records past the
// file's end gives no row for them. A file the user may not write is opened
// for reading only, and a record written back into it is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Layouts.
inline constexpr int kCatalogueRecordBytes = 64;     // name 16, description 40, list key 8
inline constexpr int kIndexRecordBytes = 18;         // key 16, data record number (16-bit)
inline constexpr int kDrawingRecordBytes = 148;
inline constexpr int kListKeyChars = 16;
inline constexpr int kListPageRows = 30;

// The files under the installation root.
inline constexpr const char* kListDirectory = "lists";
inline constexpr const char* kCatalogueName = "kvlists.cat";
inline constexpr const char* kIndexNameD = "kvlistd.idx";  // lists whose key begins with D
inline constexpr const char* kIndexName = "kvlist.idx";
inline constexpr const char* kDataSuffix = ".DAT";

struct CatalogueEntry {
    std::string name;         // 16 characters
    std::string description;  // 40
    std::string key;          // 8
};

struct IndexEntry {
    std::string key;  // 16 characters, '!' standing for a blank
    std::int16_t keyLength = 0;
    std::int16_t record = 0;  // data record number (1-based)
};

// The unpacked fields of a DrawingListRecord.
struct DrawingListRecord {
    // The record in the program's own code (page 0), and as the file stores
    // it (the system page, 5): a write converts the fields back into the
    // stored bytes, so that what is not interpreted here stays as it was.
    std::uint8_t raw[kDrawingRecordBytes] = {};
    std::uint8_t stored[kDrawingRecordBytes] = {};
    std::string identifier;   // 20
    std::int16_t number = 0;  // 3 digits, a position that is no digit counts 0
    std::int16_t value = 0;   // 4 digits weighted 1000..1; blanks skipped, another character ends it
    std::string name;         // 16
    std::string directory;    // 4
    std::string field;        // 6
    char flag = ' ';
    std::string description;  // 80
};

// --- Over bytes (what the files hold) -------------------------------------------------------
// The length of a stored key: the position of its last '!', else its length
// without trailing blanks.
std::int16_t INQ_fn23_KeyLength(const std::string& key);
// 0 match, 1 the key sorts after the pattern, -1 before (and -1 for an
// empty pattern or key). '?' matches any character, '*' the rest.
int INQ_fn23_ComparePattern(const char* pattern, int length, const char* key, int keyLength);
// Record k (1-based) of a catalogue image: false past its count or its end.
bool INQ_fn23_CatalogueRecord(const std::vector<std::uint8_t>& file, int k, CatalogueEntry& out);
int INQ_fn23_CatalogueCount(const std::vector<std::uint8_t>& file);
// Record k of an index image.
bool INQ_fn23_IndexRecord(const std::vector<std::uint8_t>& file, int k, IndexEntry& out);
int INQ_fn23_IndexCount(const std::vector<std::uint8_t>& file);
// A data record's fields from its 148 bytes, and its bytes from the fields
// (the editable ones written into raw).
void INQ_fn23_UnpackRecord(const std::uint8_t* bytes, DrawingListRecord& r);
void INQ_fn23_PackRecord(DrawingListRecord& r);

// --- The open files -------------------------------------------------------------------
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using ListFile = std::unique_ptr<std::FILE, FileCloser>;

struct DrawingLists {
    std::string root;        // the list directory (tests set it; else under the installation root)
    ListFile index, data;
    bool dataReadOnly = false;
    std::vector<std::uint8_t> indexImage;  // the index as read
    int indexCount = 0;                    // records the file holds, at most its count
    int dataCount = 0;                     // whole records of the data file
};
extern DrawingLists DRAWINGLISTS;
void INQ_fn23_ResetLists();

// The list directory: DRAWINGLISTS.root, else kListDirectory under the installation root.
std::string INQ_fn23_ListDirectory();
// The catalogue of lists read whole into its records: false when it cannot
// be opened (out empty).
bool INQ_fn23_OpenListCatalogue(std::vector<CatalogueEntry>& out);
// The file names of a list's index (kIndexNameD for keys beginning with D,
// in either case) and data file (the key without trailing blanks, upper-
// cased, with kDataSuffix).
std::string INQ_fn23_IndexFileName(const std::string& listKey);
std::string INQ_fn23_DataFileName(const std::string& listKey);
// Opens the list's index (read whole) or its data file (read-only when it
// cannot be written; a key that would name a path is refused): false when
// it cannot be opened, that file then closed.
bool INQ_fn23_OpenIndexFile(const std::string& listKey);
bool INQ_fn23_OpenDataFile(const std::string& listKey);
// Both files of the list: false, with both closed, when either cannot be opened.
bool INQ_fn23_OpenList(const std::string& listKey);
void INQ_fn23_CloseList();
// Reads (write 0) or writes (1) data record k: 0 done, 1 failure (past the
// file, or a write into a read-only list).
int INQ_fn23_AccessDataRecord(int write, int k, DrawingListRecord& r);
// A key without wildcards by binary search: the index record (1-based), 0 none.
int INQ_fn23_FindExact(const std::string& pattern);
// The range of index records a pattern with a wildcard matches: false none.
bool INQ_fn23_FindRange(const std::string& pattern, int& first, int& last);
