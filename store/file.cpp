#include "store/file.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "defaults/status.h"
#include "platform/path.h"
#include "session/record.h"

ImageNumberTable IMAGENUMBERS;

void MS_file_ResetImageNumbers() { IMAGENUMBERS = {}; }

void MS_file_Seek(const std::int32_t& fd, const std::int16_t& whence, const std::int32_t& offset,
                  std::int32_t& pos, std::int16_t& err) {
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    errno = 0;
    off_t at = how < 0 ? (errno = EINVAL, -1) : ::lseek(fd, offset, how);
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
    RECORDER.fileHandle = 0;
}

void MS_file_CheckDrive(char letter, std::int16_t& err) {
    err = 1;
    std::string dir = PF_drive_Directory(letter);
    if (dir.empty()) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    if (::readdir(d)) err = 0;
    ::closedir(d);
}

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
    free = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

std::int16_t MS_file_AllocateImageNumber(int row, char out[2]) {
    if (row < 0 || row >= kImageModelRows) {
        kvdtrdv_status_printf("STORE: no image numbers for model row %d\n", row);
        return 1;
    }
    for (int n = 1; n < kImageNumbers; ++n) {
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

int MS_file_ImageNumber(const char digits[2]) {
    if (!digits) return 0;
    auto tens = static_cast<unsigned char>(digits[0]);
    auto units = static_cast<unsigned char>(digits[1]);
    if (!std::isdigit(tens) || !std::isdigit(units)) return 0;
    int n = (tens - '0') * 10 + (units - '0');
    return n >= 1 && n <= 99 ? n : 0;
}

std::int16_t MS_file_ImageFileName(const std::string& drawingPath, const char digits[2], std::string& name) {
    // The digits come from the element's stored payload: anything but 01..99
    // would put arbitrary bytes into a file name.
    if (MS_file_ImageNumber(digits) == 0) return 1;
    // One letter for saving and loading: file names are told apart by case
    // here, and the names of existing files are matched without regard to it.
    name = drawingPath;
    name += 'R';
    name += digits[0];
    name += digits[1];
    return 0;
}
