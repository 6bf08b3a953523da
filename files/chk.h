// files/chk.h — the working image of the drawing-image check: one image of
// any of the three versions held outside the model store, loaded from a
// buffer or a drawing file, read and written through version-aware access,
// and written back. Every count and offset taken from an image is checked
// against the bytes there are before anything is allocated or copied.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CheckImage {
    std::int32_t version = -100;       // -100, -101 or -102
    std::vector<std::uint8_t> header;  // 264, 256 or 424 bytes
    std::vector<std::uint8_t> dir;     // (L-1) 32-byte entries (-100) or (L-1) dwords
    std::vector<std::uint8_t> data;    // (H-1) dwords
    std::vector<std::uint8_t> extra;   // the host extra block (-102)
    std::uint32_t limit = 0, heapTop = 0, freeHead = 0, serial = 0;
    bool oFlag = false, repaired = false, largeCounts = false, shortRead = false;
    std::uint16_t revision = 0;
    std::uint32_t entries = 0;         // directory entries
};

// One directory entry of any of the three forms, unpacked. References are in
// the image's own units; an empty entry (record 0) keeps only its next-free
// reference, held in `previous`.
struct CheckEntry {
    std::uint32_t position = 0;        // directory dword of the entry
    std::uint16_t type = 0, subtype = 0, hostWord = 0, value7 = 0;
    std::uint8_t attr7 = 0, attr6 = 0, attr5 = 0, attr4 = 0;
    bool changed = false, protect = false, flag = false, mark = false;
    std::uint32_t serial = 0, owner = 0, record = 0, secondary = 0, backList = 0, linkList = 0, previous = 0, next = 0;
};

// The library being checked member by member, and the output library.
struct CheckLibrary {
    int fd = -1;                        // open from the first member to the last
    bool indexed = false;
    std::int16_t version = 0;           // -100 or -102 (a -101 library is not checked)
    std::vector<std::int64_t> offsets;  // where each member's head starts
    std::vector<std::array<std::uint8_t, 50>> entries;
    std::size_t next = 0;
    std::vector<std::uint8_t> memberHeader;  // 256 or 128 bytes, written back in front of the member
    CheckLibrary() = default;
    CheckLibrary(const CheckLibrary&) = delete;
    CheckLibrary& operator=(const CheckLibrary&) = delete;
    ~CheckLibrary();
    void close();
};

struct CheckContext {
    std::uint32_t repairs = 0;         // repairs and deletions of the last check
    std::int32_t version = -100;       // -100 (tells -100 from -101 itself) or -102
    std::uint16_t printMode = 0;       // 0 no report lines, 1 summary lines, 2 every finding
    std::uint16_t damage = 0;          // 0, 2 instances or chains damaged, 3 structure elements damaged
    bool logFlag = false;              // every report line also goes to the log file
    bool library = false;              // the image is a member of the library at `path`
    bool repaired = false;             // the load normalised something or the check changed the image
    std::uint16_t displayList = 0;     // 1 a stored display list was seen, 2 the 'O' flag reconciled
    std::FILE* log = nullptr;
    std::string path;                  // drawing file or library file
    std::string outputLibrary;         // receives repaired library members
    std::array<std::uint8_t, 50> entry{};  // the current member's drawing entry
    std::vector<std::uint8_t> memberTail;  // the parts after the current member
    CheckImage image;
    CheckLibrary lib;
};

// A report line of the check: level 1 a summary line, 2 a detail line; shown
// in the status window when the print mode reaches the level, and written to
// the log file with the log flag.
void DWF_chk_Report(const CheckContext& ctx, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// 0 loaded, 1 the image does not hold what its counts say (nothing kept),
// 2 refused (header flag bit 7).
void DWF_chk_LoadImage(CheckContext& ctx, const std::uint8_t* image, std::size_t size, std::int16_t& status);
// The image of -100 or -101 written back, byte for byte as loaded when
// nothing changed; the working buffers are freed.
void DWF_chk_StoreImage(CheckContext& ctx, std::vector<std::uint8_t>& out);

// Reference units of the loaded version.
std::uint32_t DWF_chk_RefToNumber(const CheckImage& im, std::uint32_t r);
std::uint32_t DWF_chk_NumberToRef(const CheckImage& im, std::uint32_t k);
std::uint32_t DWF_chk_EntryPosition(const CheckImage& im, std::uint32_t k);
// Payload item k and real k of the record at data position pos; 0 outside.
std::uint32_t DWF_chk_ReadItem(const CheckImage& im, std::uint32_t pos, std::uint32_t k);
void DWF_chk_WriteItem(CheckImage& im, std::uint32_t pos, std::uint32_t k, std::uint32_t value);
double DWF_chk_ReadReal(const CheckImage& im, std::uint32_t pos, std::uint32_t k);
void DWF_chk_WriteReal(CheckImage& im, std::uint32_t pos, std::uint32_t k, double value);
// (element reference, length) of the record header at pos: false outside.
bool DWF_chk_ReadRecordHeader(const CheckImage& im, std::uint32_t pos, std::uint32_t& element, std::uint32_t& length);
// Writes a record header; false when it does not lie inside the data area.
bool DWF_chk_WriteRecordHeader(CheckImage& im, std::uint32_t pos, std::uint32_t element, std::uint32_t length);
// The entry position of a reference (8r-7 in -100, r itself otherwise).
std::uint32_t DWF_chk_RefToEntry(const CheckImage& im, std::uint32_t r);
// Element number of a reference, 0 when it is 0, not on an entry boundary or
// past the last entry.
std::uint32_t DWF_chk_ElementOf(const CheckImage& im, std::uint32_t r);
// Entry of element k (1..entries): false outside the directory.
bool DWF_chk_UnpackEntry(const CheckImage& im, std::uint32_t k, CheckEntry& e);
void DWF_chk_PackEntry(CheckImage& im, std::uint32_t k, const CheckEntry& e);
// Turns the host entries of a -102 directory between host and machine order.
void DWF_chk_SwapHostEntries(CheckImage& im);
// The dwords of a record header (1, or 2 in -102).
std::uint32_t DWF_chk_HeaderDwords(const CheckImage& im);
// Free record (element 0) over [pos, pos+length), split where a length
// field cannot hold it.
void DWF_chk_FreeRange(CheckImage& im, std::uint32_t pos, std::uint32_t length);

// A drawing file, or with the library flag the next member of the library
// at ctx.path, loaded for the check: 0, -1 cannot be opened or read, 1 it
// does not hold what its counts say, 2 refused, 3 no member left (or the
// library cannot be opened). readCount is 2 after a short data area.
void DWF_chk_LoadForCheck(const char* path, CheckContext& ctx, std::int16_t& status, std::int16_t& readCount);
// Saves the checked image over the file: only after a check that returned
// 0, written to a temporary file in the same directory, flushed and renamed
// over it, so a failure leaves the file as it was. With the library flag the
// member is appended to ctx.outputLibrary instead. status 0 or -1.
void DWF_chk_SaveChecked(const char* path, CheckContext& ctx, std::int16_t checkStatus, std::int16_t& status);
// Appends one member (a 256-byte member header, then the image) to the
// -100 library at path, creating it when missing, through a replacement of
// the whole library that starts as a kernel copy of it: a failed write
// leaves an existing library as it was and makes no new one. 0; -1 a write
// failed; -111 the file cannot be opened or made; 1 the file is not a -100
// library; 64 (kStatusLibraryFull) it holds 10,000 members, as many as an
// index reads.
// The parts that followed the member in the library it came from are
// written after the image (the head's part count says how many).
std::int16_t DWF_chk_AppendMember(const char* path, const std::uint8_t memberHeader[256], const std::uint8_t* image,
                                  std::size_t length, const std::vector<std::uint8_t>& parts = {});
// The same for a -102 host library: a 128-byte member header (its first u32
// the image length), then the image; no file header and no count.
std::int16_t DWF_chk_AppendHostMember(const char* path, const std::uint8_t memberHeader[128], const std::uint8_t* image,
                                      std::size_t length);
