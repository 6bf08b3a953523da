// store/file.cpp — the store's file helpers: seeks, drive checks and free space, and raster
// image numbers and data files.
#include "store/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/regist.h"
#include "platform/file.h"
#include "platform/path.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/pack.h"
#include "store/rec.h"
#include "store/scan.h"
#include "store/services.h"

// Wraps descriptor and drive calls in the store's own status codes, keeps raster images tied to
// their data files, and finds detail files by number and sheet. A raster element carries two
// digits that name its file beside the drawing; loading reads that file into a memory block and
// attaches it, saving writes a block back. Two tables shared by these functions record which image
// numbers each model row uses and which element owns each block. The detail functions share one
// location, set by command or taken from a setting, and search the directory found there.
ImageNumberTable IMAGENUMBERS;
// Indexed by block number. An owner row of 0 means that no element is recorded for the block.
ImageBlockTable IMAGEBLOCKS;

void MS_file_ResetImageNumbers() { IMAGENUMBERS = {}; }
void MS_file_ResetImageBlocks() { IMAGEBLOCKS = {}; }

// On failure pos is -1 and err is 6 for a bad descriptor, 1 for a bad argument, else -errno -
// 1000: errno 29 gives -1029.
void MS_file_Seek(const std::int32_t& fd, const std::int16_t& whence, const std::int32_t& offset,
                  std::int32_t& pos, std::int16_t& err) {
    // An unknown whence becomes -1 and is reported as EINVAL without calling lseek.
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    errno = 0;
    off_t at = how < 0 ? (errno = EINVAL, -1) : ::lseek(fd, offset, how);
    // pos has 32 bits, so a larger position is turned into an error instead of being cut.
    if (at > INT32_MAX) {
        at = -1;
        errno = EOVERFLOW;
    }
    if (at >= 0) {
        pos = static_cast<std::int32_t>(at);
        err = 0;
        return;
    }
    pos = -1;
    if (errno == EBADF) err = 6;
    else if (errno == EINVAL) err = 1;
    else err = static_cast<std::int16_t>(-errno - 1000);
}

void MS_file_CloseWorkFile() {
    // 0 means no file; the start-up value -1 and any other negative word are
    // not handles either, and closing them would hit an unrelated descriptor.
    if (RECORDER.fileHandle > 0) ::close(RECORDER.fileHandle);
    // Zero means no file, so a second call closes nothing.
    RECORDER.fileHandle = 0;
}

// err becomes 0 only when the letter maps to a directory that opens and yields at least one entry;
// every other outcome leaves it 1.
void MS_file_CheckDrive(char letter, std::int16_t& err) {
    err = 1;
    std::string dir = PF_drive_Directory(letter);
    if (dir.empty()) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    if (::readdir(d)) err = 0;
    ::closedir(d);
}

// ok is -1, with free untouched, when the text does not start with a letter or digit. Otherwise ok
// is 1, and free stays 0 if the drive has no directory or cannot be queried, so ok alone does not
// prove that space was measured.
void MS_file_GetDriveFreeSpace(const char* text, std::int64_t& free, std::int16_t& ok) {
    if (!text || !std::isalnum(static_cast<unsigned char>(text[0]))) {
        ok = -1;
        return;
    }
    ok = 1;
    free = 0;
    std::string dir = PF_drive_Directory(text[0]);
    struct statvfs fs {};
    if (dir.empty() || ::statvfs(dir.c_str(), &fs) != 0) return;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize; both are widened
    // first so that the product is formed in 64 bits.
    free = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

// Hands out the lowest unused number of the row and marks it used at once; number 7 comes back as
// the characters 0 and 7. out is written only on success.
std::int16_t MS_file_AllocateImageNumber(int row, char out[2]) {
    if (row < 0 || row >= kImageModelRows) {
        kvdtrdv_status_printf("STORE: no image numbers for model row %d\n", row);
        return 1;
    }
    for (int n = 1; n < kImageNumbers; ++n) {
        // The flags of one number lie together, one for each model row, so the row is the fast
        // index. Slot 0 is never handed out.
        std::uint8_t& used = IMAGENUMBERS.used[row + kImageModelRows * n];
        if (used) continue;
        used = 1;
        out[0] = static_cast<char>('0' + n / 10);
        out[1] = static_cast<char>('0' + n % 10);
        return 0;
    }
    kvdtrdv_status_printf("STORE: all 99 image numbers of model row %d are in use\n", row);
    return 1;
}

// Returns 1 to 99, or 0 for a null pointer, a character that is no digit, or the pair 00. Callers
// use 0 as "no number".
int MS_file_ImageNumber(const char digits[2]) {
    if (!digits) return 0;
    auto tens = static_cast<unsigned char>(digits[0]);
    auto units = static_cast<unsigned char>(digits[1]);
    if (!std::isdigit(tens) || !std::isdigit(units)) return 0;
    int n = (tens - '0') * 10 + (units - '0');
    return n >= 1 && n <= 99 ? n : 0;
}

// name is left alone when the digits are refused. A drawing path ending in PLAN with digits 07
// gives a name ending in PLANr07.
std::int16_t MS_file_ImageFileName(const std::string& drawingPath, const char digits[2], std::string& name) {
    // The digits come from the element's stored payload: anything but 01..99
    // would put arbitrary bytes into a file name.
    if (MS_file_ImageNumber(digits) == 0) return 1;
    // One letter, lower case, for saving and loading: file names are told
    // apart by case here, and the names of existing files are matched without
    // regard to it, so a file written as "R" by an earlier copy is found too.
    name = drawingPath;
    name += 'r';
    name += digits[0];
    name += digits[1];
    return 0;
}

// The units digit is in the lowest byte and the tens digit above it: a low half of 0x3037 holds 0
// and 7, so the result is 7.
int MS_file_StoredImageNumber(std::uint32_t dword) {
    const char digits[2] = {static_cast<char>((dword >> 8) & 0xFF), static_cast<char>(dword & 0xFF)};
    return MS_file_ImageNumber(digits);
}

// Frees the number for the next allocation; the element's digits and its data file are not
// touched. Out-of-range arguments are ignored.
void MS_file_ReleaseImageNumber(int row, int n) {
    if (row < 0 || row >= kImageModelRows || n < 1 || n >= kImageNumbers) return;
    IMAGENUMBERS.used[row + kImageModelRows * n] = 0;
}

void MS_file_ClearImageNumbers(int row) {
    if (row < 0 || row >= kImageModelRows) return;
    for (int n = 0; n < kImageNumbers; ++n) IMAGENUMBERS.used[row + kImageModelRows * n] = 0;
}

// --- Image data files -------------------------------------------------------------

namespace {

constexpr std::int32_t kImagePiece = 1024;
// Payload dwords of a raster element.
constexpr int kImageNumberDword = 10, kImageBlockDword = kRasterBlockDword, kImageSizeDword = kRasterLengthDword;

// The length test makes sure that the payload reaches the image length dword, which the load code
// reads.
bool isRaster(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return type == etype::raster && len > kImageSizeDword;
}

// The payload keeps the units digit in byte 0 and the tens digit in byte 1;
// digits[] are in reading order (tens first), as file names show them.
void imageDigits(const ElementHandle& h, char digits[2]) {
    std::uint32_t d = 0;
    MS_elem_ReadData(h, 1, kImageNumberDword, &d);
    digits[0] = static_cast<char>((d >> 8) & 0xFF);
    digits[1] = static_cast<char>(d & 0xFF);
}

// Only the low half of the dword changes. For n = 42 it becomes 0x3432, the units digit 2 in the
// lowest byte.
void setImageDigits(const ElementHandle& h, int n) {
    std::uint32_t d = 0;
    MS_elem_ReadData(h, 1, kImageNumberDword, &d);
    d = (d & 0xFFFF0000u) | static_cast<std::uint32_t>('0' + n % 10) | (static_cast<std::uint32_t>('0' + n / 10) << 8);
    MS_elem_WriteData(h, 1, kImageNumberDword, &d);
}

// The block word keeps its reserved low half.
void setImageBlock(const ElementHandle& h, std::int16_t block, std::int32_t size) {
    // Block word and size are neighbouring dwords, read and written as a pair so that the bits to
    // be kept survive.
    std::uint32_t d[2] = {};
    MS_elem_ReadData(h, 2, kImageBlockDword, d);
    d[0] = MS_file_WithImageBlock(d[0], block);
    d[1] = static_cast<std::uint32_t>(size);
    MS_elem_WriteData(h, 2, kImageBlockDword, d);
}

// A block of -1 is ignored, so detaching an image adds no owner.
void recordImageBlock(std::int16_t block, const ElementHandle& h) {
    if (block >= 0 && block < kMemoryBlockCount) IMAGEBLOCKS.owner[block] = {h.model, h.number};
}

// The owner entry is cleared along with the block; otherwise a later sweep could free the same
// block number after it was given to something else. The element's payload is not changed, so it
// still names the block until the caller rewrites it.
void freeImageBlock(std::int16_t block) {
    if (block < 0 || block >= kMemoryBlockCount) return;
    IMAGEBLOCKS.owner[block] = {};
    MS_blk_Free(block);
}

// Owns one descriptor and closes it on every way out of the scope. Copying is barred because two
// owners would close the same descriptor twice; release gives up ownership and leaves -1 behind.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Reads the whole file into a new block; the block, or -1 with a reason.
std::int16_t readImageFile(const std::string& path, int& error, const char*& reason) {
    // error is set only when the open fails. The caller tests it for ENOENT, so the other failures
    // leave it 0 and give just a reason.
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        reason = "cannot be opened";
        return -1;
    }
    FileCloser closer(fd);
    struct stat st {};
    // Block sizes are 32-bit and positive, so empty and larger files are refused along with
    // anything that is not a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > INT32_MAX) {
        reason = "is not a file of image data";
        return -1;
    }
    const auto size = static_cast<std::int32_t>(st.st_size);
    const std::int16_t block = MS_blk_Allocate(size);
    if (block < 0) {
        reason = "does not fit into memory";
        return -1;
    }
    char piece[kImagePiece];
    for (std::int32_t at = 0; at < size;) {
        // A piece is at most 1024 bytes, which also keeps the count within the 16-bit argument of
        // the block write. A file of 2500 bytes takes pieces of 1024, 1024 and 452 when each read
        // is complete.
        const auto want = static_cast<std::size_t>(std::min(kImagePiece, size - at));
        const ssize_t got = ::read(fd, piece, want);
        // An interrupted read has moved nothing, so it is repeated at the same place.
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 bytes here means that the file ended before the size taken at the start. The
        // block is freed before returning, as the caller gets only -1.
        if (got <= 0 || MS_blk_WriteBytes(block, at, piece, static_cast<std::int16_t>(got)) != 0) {
            MS_blk_Free(block);
            reason = "cannot be read to its end";
            return -1;
        }
        at += static_cast<std::int32_t>(got);
    }
    return block;
}

}  // namespace

// Writes both sides of the tie: the payload names the block, and the owner table names the
// element, which is how FreeImageBlocks finds it. A block attached earlier is not freed here.
void MS_file_AttachImageBlock(const ElementHandle& h, std::int16_t block, std::int32_t size) {
    setImageBlock(h, block, size);
    recordImageBlock(block, h);
}

// Number 0 frees the blocks of all elements of the row. Row 0 frees nothing, since it marks
// entries without an owner. The payloads keep their block words.
int MS_file_FreeImageBlocks(int row, int number) {
    int freed = 0;
    for (std::int16_t b = 0; b < kMemoryBlockCount; ++b) {
        const ImageBlockOwner& o = IMAGEBLOCKS.owner[b];
        if (o.row == 0 || o.row != row || (number != 0 && o.number != number)) continue;
        freeImageBlock(b);
        ++freed;
    }
    return freed;
}

// Builds the path from the current drawing's entry, not from h's model, so h should belong to the
// current drawing. Returns 1 for an element that is no raster, a drawing without a path or
// unusable digits.
std::int16_t MS_file_ImageDataPath(const ElementHandle& h, std::string& native) {
    native.clear();
    if (!isRaster(h)) return 1;
    char digits[2];
    imageDigits(h, digits);
    std::uint8_t entry[kDrawingEntryBytes];
    MS_services().currentEntry(entry);
    std::string drawing, name;
    MS_services().drawingPath(entry, drawing);
    if (drawing.empty() || MS_file_ImageFileName(drawing, digits, name) != 0) return 1;
    return PF_path_ToNative(name, native) == 0 ? 0 : 1;
}

// status is 0 when the image is loaded, 1 when it is not and 2 when h is no raster element. A
// second attempt follows only if renumbering gave the element other digits.
void MS_file_LoadImageData(const ElementHandle& h, Status& status) {
    if (!isRaster(h)) {
        status = 2;
        return;
    }
    status = 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        char digits[2];
        imageDigits(h, digits);
        const int n = MS_file_ImageNumber(digits);
        std::string path;
        if (n == 0 || MS_file_ImageDataPath(h, path) != 0) {
            kvdtrdv_status_printf("STORE: raster element %d has no image data file (image number %.2s)\n",
                                  static_cast<int>(h.number), n ? digits : "??");
            break;
        }
        // The number is marked even before the file is read, so that a new image in this model
        // does not get the same file name.
        if (h.model < kImageModelRows) IMAGENUMBERS.used[h.model + kImageModelRows * n] = 1;
        int error = 0;
        const char* reason = "";
        // The length the drawing stored for its image is what the file must
        // hold: the check below reads it before the block replaces it.
        std::uint32_t stored = 0;
        MS_elem_ReadData(h, 1, kImageSizeDword, &stored);
        const std::int16_t block = readImageFile(path, error, reason);
        if (block >= 0) {
            const std::int32_t size = MS_blk_Size(block);
            // A stored length of 0 says nothing about the image, so the file's size is used
            // instead.
            const std::int32_t length = stored != 0 ? static_cast<std::int32_t>(stored) : size;
            // The block is attached before unpacking because the unpacker is given only the
            // handle. If it fails, the block is freed and the line after the loop takes it out of
            // the payload.
            MS_file_AttachImageBlock(h, block, length);
            Status st = 0;
            MS_pack_UnpackImageRows(h, st);
            if (st == 0) {
                status = 0;
                return;
            }
            freeImageBlock(block);
            kvdtrdv_status_printf("STORE: image data %s is damaged: it holds %d bytes, the drawing's image %u\n",
                                  path.c_str(), static_cast<int>(size), static_cast<unsigned>(stored));
            break;
        }
        // The images of a drawing stored elsewhere may carry numbers that
        // were given anew when it was stored: "01" onwards in chain order.
        if (error == ENOENT && attempt == 0 && n != 1) {
            MS_file_RenumberImages();
            char again[2];
            imageDigits(h, again);
            if (again[0] != digits[0] || again[1] != digits[1]) continue;
        }
        kvdtrdv_status_printf("STORE: image data %s %s%s%s\n", path.c_str(), reason, error ? ": " : "",
                              error ? std::strerror(error) : "");
        break;
    }
    // Every failure of a raster ends here, so the element is left with no block and length 0.
    setImageBlock(h, -1, 0);
}

// Writes the first size bytes of block handle to the element's data file; returns 0, or 1 after
// printing the reason.
std::int16_t MS_file_SaveImageData(const ElementHandle& h, std::int16_t handle, std::int32_t size) {
    std::string path;
    if (MS_file_ImageDataPath(h, path) != 0) {
        kvdtrdv_status_printf("STORE: raster element %d has no image data file to write\n",
                              static_cast<int>(h.number));
        return 1;
    }
    // Checked before the file is begun, so a bad request does not touch an existing one. Size 0
    // needs no block address and writes an empty file.
    if (size < 0 || size > MS_blk_Size(handle) || (size > 0 && MS_blk_Address(handle) == nullptr)) {
        kvdtrdv_status_printf("STORE: image data %s: block %d does not hold %d bytes\n", path.c_str(),
                              static_cast<int>(handle), static_cast<int>(size));
        return 1;
    }
    PF_Replacement file;
    if (file.Begin(path) != PF_FILE_OK) {
        kvdtrdv_status_printf("STORE: image data %s cannot be written: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    bool ok = true;
    char piece[kImagePiece];
    for (std::int32_t at = 0; ok && at < size;) {
        const auto n = std::min(kImagePiece, size - at);
        ok = MS_blk_ReadBytes(handle, at, piece, static_cast<std::int16_t>(n)) == 0 &&
             file.Write(piece, static_cast<std::size_t>(n));
        at += n;
    }
    // errno is saved before another call can change it. A value of 0 means that the pieces went
    // through, and a failing Commit then supplies its own errno.
    const int e = ok ? 0 : errno;
    // Commit is reached only when every piece was written, so a partly written replacement is not
    // committed.
    if (!ok || file.Commit() != PF_FILE_OK) {
        kvdtrdv_status_printf("STORE: image data %s cannot be written: %s\n", path.c_str(), std::strerror(e ? e : errno));
        return 1;
    }
    return 0;
}

// Gives the raster elements of the current container the numbers 1, 2, 3 and on in chain order:
// images 05 and 07 become 01 and 02. It returns 0 in every case, so the caller must compare digits
// to see a change.
std::int16_t MS_file_RenumberImages() {
    const ScanStateGuard keep;
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    const int row = CURMODEL.currentRow;
    int n = 0;
    ElementHandle at, next;
    for (MS_cont_NextElement({}, next); next.number != 0; MS_cont_NextElement(at, next)) {
        at = next;
        if (!isRaster(at)) continue;
        // Only the first raster decides: if it already has number 1, the container counts as
        // numbered and nothing is changed.
        if (n == 0) {
            char digits[2];
            imageDigits(at, digits);
            if (MS_file_ImageNumber(digits) == 1) return 0;
        }
        // n is raised before the test, so numbering stops at the last number two digits can hold;
        // elements already passed keep their new numbers.
        if (++n >= kImageNumbers) {
            kvdtrdv_status_printf("STORE: more than 99 raster images in one container; the others keep "
                                  "their numbers\n");
            break;
        }
        setImageDigits(at, n);
        if (row >= 0 && row < kImageModelRows) IMAGENUMBERS.used[row + kImageModelRows * n] = 1;
    }
    return 0;
}

// --- Detail files -------------------------------------------------------------------

namespace {

constexpr std::int16_t kMaxSheet = 200;
constexpr int kSheetReach = 63;  // a detail file serves the sheets up to 62 above its own

// The highest detail number accepted; 999 is the most that the three digits in the file name can
// express.
std::int16_t detailLimit() { return DEFAULTS.mainframe_compat ? 255 : 999; }

// The detail location the detail commands set (set false: none).
struct DetailLocation {
    bool set = false;
    DirectoryLocator given{};
    bool located = false;  // a detail file was found at the location
};
// Shared by the detail functions below. While set is false, the location comes from the setting
// instead.
DetailLocation DETAILLOCATION;

bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// Copies the name of [from, to) into out (max characters and a NUL); false
// when it is longer or holds a character outside names.
bool takeName(const char* from, const char* to, char* out, int max) {
    // An empty range passes and gives an empty name, which is what makes each part of the setting
    // optional.
    const auto n = to - from;
    if (n > max) return false;
    for (const char* c = from; c < to; ++c)
        if (!nameChar(*c)) return false;
    std::memcpy(out, from, static_cast<std::size_t>(n));
    out[n] = 0;
    return true;
}

// The location KVDRAFT_DETAIL_DIR gives: "D:DIR,QUALIF", each part optional
// (blanks around it cut); nothing from a value of another form.
DirectoryLocator settingLocation() {
    DirectoryLocator out{};
    const char* value = C_regist_GetKey("KVDRAFT_DETAIL_DIR");
    if (!value) return out;
    std::string text(value);
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    // Parts are collected in read while out stays empty, so a value that is wrong in one part
    // yields nothing at all. "d:PLANS,AB" gives drive D, directory PLANS and dirFile AB.
    DirectoryLocator read{};
    const char* at = text.c_str();
    const char* end = at + text.size();
    if (text.size() >= 2 && text[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(text[0]))) return out;
        read.drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        at += 2;
    }
    // Without a comma the search returns end, and all the remaining text is the directory.
    const char* comma = std::find(at, end, ',');
    if (!takeName(at, comma, read.directory, kEntryDirectoryChars)) return out;
    if (comma != end && !takeName(comma + 1, end, read.dirFile, kEntryDirFileChars)) return out;
    return read;
}

}  // namespace

// The located mark survives when the same location is given again and is dropped when any part
// differs. The comparison uses the location in effect, which may be the setting's, so it must come
// before set becomes true.
void MS_file_SetDetailLocation(const DirectoryLocator& given) {
    const DirectoryLocator before = MS_file_GivenDetailLocation();
    auto same = [](const char* a, const char* b, std::size_t n) { return std::strncmp(a, b, n) == 0; };
    if (!same(before.drive, given.drive, sizeof given.drive) ||
        !same(before.directory, given.directory, sizeof given.directory) ||
        !same(before.dirFile, given.dirFile, sizeof given.dirFile))
        DETAILLOCATION.located = false;
    DETAILLOCATION.set = true;
    DETAILLOCATION.given = given;
}

void MS_file_SetDetailLocated(bool located) { DETAILLOCATION.located = located; }

bool MS_file_DetailLocated() { return DETAILLOCATION.located; }

// A location set by command wins over the setting, even if its parts are blank.
DirectoryLocator MS_file_GivenDetailLocation() {
    return DETAILLOCATION.set ? DETAILLOCATION.given : settingLocation();
}

// Fills each blank part from the current drawing's own location. With only a directory given, the
// drive and the dirFile are the drawing's.
DirectoryLocator MS_file_DetailLocation() {
    const DirectoryLocator given = MS_file_GivenDetailLocation();
    std::uint8_t current[kDrawingEntryBytes] = {};
    MS_services().currentEntry(current);
    DirectoryLocator where = MS_services().locatorOf(current);
    auto blank = [](const char* text) { return text[0] == 0 || text[0] == ' '; };
    if (!blank(given.drive)) {
        where.drive[0] = given.drive[0];
        where.drive[1] = 0;
    }
    if (!blank(given.directory)) std::memcpy(where.directory, given.directory, sizeof where.directory);
    if (!blank(given.dirFile)) std::memcpy(where.dirFile, given.dirFile, sizeof where.dirFile);
    return where;
}

void MS_file_ResetDetailLocation() { DETAILLOCATION = DetailLocation{}; }

// Mode 1 takes detail and sheet out of a name, mode 2 puts detail into one. Characters 5 to 7 hold
// the detail number, 16 to 19 the sheet, and the rest must match the template. In mode 1 detail
// and sheet are set only when err is 0.
void MS_file_DetailFileName(std::int16_t mode, char name[kDetailNameChars], std::int16_t& detail,
                            std::int16_t& sheet, std::int16_t& err) {
    err = 1;
    if (mode == 1) {
        if (std::memcmp(name, kDetailNameTemplate, 5) != 0 || std::memcmp(name + 8, kDetailNameTemplate + 8, 8) != 0)
            return;
        int d = 0;
        for (int i = 5; i < 8; ++i) {
            if (name[i] < '0' || name[i] > '9') return;
            d = 10 * d + (name[i] - '0');
        }
        if (d > detailLimit()) return;
        int s = 1;
        // The template's own last four characters stand for sheet 1. Otherwise blanks are skipped
        // and the digits joined, so two blanks followed by 12 give 12.
        if (std::memcmp(name + 16, kDetailNameTemplate + 16, 4) != 0) {
            s = 0;
            for (int i = 16; i < 20; ++i) {
                if (name[i] == ' ') continue;
                if (name[i] < '0' || name[i] > '9') return;
                s = 10 * s + (name[i] - '0');
            }
            if (s > kMaxSheet) return;
        }
        detail = static_cast<std::int16_t>(d);
        sheet = static_cast<std::int16_t>(s);
        err = 0;
        return;
    }
    if (mode != 2 || detail < 0 || detail > detailLimit()) return;
    // Only 16 characters are written; the sheet field stays as the caller had it.
    std::memcpy(name, kDetailNameTemplate, 16);
    const int digits[3] = {detail / 100, detail / 10 % 10, detail % 10};
    // A zero digit keeps the template's character: detail 105 sets characters 5 and 7 and leaves
    // 6.
    for (int i = 0; i < 3; ++i)
        if (digits[i] != 0) name[5 + i] = static_cast<char>('0' + digits[i]);
    err = 0;
}

// Mode 2 only builds a name; mode 1 searches the detail directory and returns the name found.
// sheetOut is one less than the sheet given in mode 2 or found in mode 1. Other modes return 0
// without setting anything.
std::int16_t MS_file_OpenDetailFileImpl(std::int16_t mode, std::int16_t& detail, std::int16_t& sheet,
                                        char name[kDetailNameChars], std::int16_t& sheetOut) {
    if (mode != 1 && mode != 2) return 0;
    std::int16_t err = 0;
    if (mode == 2) {
        MS_file_DetailFileName(2, name, detail, sheet, err);
        if (err != 0) return 1;
        sheetOut = static_cast<std::int16_t>(sheet - 1);
        return 0;
    }
    if (detail < 0 || detail > detailLimit() || sheet < 1 || sheet > kMaxSheet) return 1;
    char pattern[kDetailNameChars];
    std::memcpy(pattern, kDetailNameTemplate, kDetailNameChars);
    MS_file_DetailFileName(2, pattern, detail, sheet, err);
    if (err != 0) return 1;

    const StoreServices& files = MS_services();
    const DirectoryLocator where = MS_file_DetailLocation();
    std::int16_t lock = -1;
    if (files.lockDirectory(where, lock, 1) != 0) return 1;
    std::int16_t table = 0;
    std::int32_t count = 0;
    const bool read = files.allocDirectoryTable(table, kDirectoryLookupEntries) == 0;
    const bool listed = read && files.readDirectoryFile(where, table, count) == 0;
    // The lock is needed only while the directory is read; the search below works on the table and
    // runs without it.
    files.unlockDirectory(where, lock);

    std::int16_t best = 0;
    for (std::int32_t i = 0; listed && i < count && best != sheet; ++i) {
        std::uint8_t entry[kDrawingEntryBytes];
        if (files.directoryEntry(table, i, entry) != 0) continue;
        char id[kDetailNameChars];
        std::memcpy(id, entry + kEntryIdentifierOffset, kDetailNameChars);
        std::int16_t d = 0, s = 0, e = 1;
        MS_file_DetailFileName(1, id, d, s, e);
        // Keeps the highest sheet not above the wanted one and within reach. For sheet 70 and
        // files for 1, 8 and 40, sheet 1 is 69 below and too far, 8 is just in reach at 62, and 40
        // wins. Sheet 0 never passes, because best starts at 0.
        if (e != 0 || d != detail || s > sheet || sheet - s >= kSheetReach || s <= best) continue;
        best = s;
        std::memcpy(name, id, kDetailNameChars);
    }
    // The table is freed whenever it was allocated, even if reading the directory failed.
    if (read) files.freeDirectoryTable(table);
    if (best == 0) return 1;
    sheetOut = static_cast<std::int16_t>(best - 1);
    return 0;
}

void MS_file_OpenDetailFile(std::int16_t mode, std::int16_t& detail, std::int16_t& sheet,
                            char name[kDetailNameChars], std::int16_t& sheetOut, Status& status) {
    status = MS_file_OpenDetailFileImpl(mode, detail, sheet, name, sheetOut);
}

// n is the number of bytes wanted on entry and the number written on return, also after an error.
// A count of 0 or less succeeds with n = 0.
void MS_file_Write(std::int32_t fd, const void* buf, std::int32_t& n, std::int16_t& status) {
    status = 0;
    if (n <= 0) {
        n = 0;
        return;
    }
    if (!buf) {
        n = 0;
        status = 6;
        return;
    }
    const auto* b = static_cast<const std::uint8_t*>(buf);
    std::int32_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on with the rest; an interrupted
    // call is simply repeated.
    while (done < n) {
        const ssize_t w = ::write(fd, b + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            status = errno == EBADF ? 6 : (errno == EACCES || errno == EPERM) ? 5
                                                                              : static_cast<std::int16_t>(-errno - 1000);
            n = done;
            return;
        }
        if (w == 0) break;
        done += static_cast<std::int32_t>(w);
    }
    // A short write without an error gives 100 plus the bytes written: 512 of 2000 gives 612. The
    // cap of 30000 keeps the sum within 16 bits, so n holds the exact count.
    if (done < n) status = static_cast<std::int16_t>(100 + std::min<std::int32_t>(done, 30000));
    n = done;
}
