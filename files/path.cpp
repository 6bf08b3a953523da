// files/path.cpp — the work-file directory of a session and the paths of the
// work files in it.
#include "files/path.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "defaults/status.h"
#include "platform/regist.h"
#include "store/cp.h"

namespace {

constexpr const char* kWorkDirSetting = "KVDRAFT_WORKDIR";

std::string setting(const char* key) {
    const char* v = C_regist_GetKey(key);
    return v ? std::string(v) : std::string();
}

// Creates each missing component owner-only. The last component must be a
// real directory of this user that nobody else may write to: work files never
// go where another user could swap them.
bool makeReady(const std::string& dir) {
    if (dir.empty()) return false;
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) return false;
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string DWF_path_WorkDirectory() {
    std::string dir = setting(kWorkDirSetting);
    if (dir.empty()) {
        std::string state = setting("XDG_STATE_HOME");
        if (state.empty() || state[0] != '/') {
            const std::string home = C_regist_HomeDirectory();
            if (home.empty()) return {};
            state = home + "/.local/state";
        }
        dir = state + "/kvdraft/work";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

void DWF_path_WorkFilePath(const char* baseName, std::string& path, std::int16_t& length) {
    path.clear();
    length = -1;
    if (!baseName || !*baseName || std::strchr(baseName, '/')) return;
    const std::string dir = DWF_path_WorkDirectory();
    if (!makeReady(dir)) {
        // Said once per directory: a session asks for several work files.
        static std::string reported;
        if (reported != dir || dir.empty()) {
            reported = dir;
            kvdtrdv_status_printf("The work-file directory %s cannot be used (it must be a directory of "
                                  "your own that no one else may write to); no work files are kept.\n",
                                  dir.empty() ? "(none)" : dir.c_str());
        }
        return;
    }
    std::string full = dir + "/" + baseName;
    if (full.size() > 0x7FFF) return;
    path = std::move(full);
    length = static_cast<std::int16_t>(path.size());
}

std::int16_t DWF_path_NoEnvironmentDir() { return setting(kWorkDirSetting).empty() ? 1 : 0; }

std::int16_t DWF_path_HasEnvironmentDir() { return DWF_path_NoEnvironmentDir() ? 0 : 1; }

namespace {

// One component of a drawing path from a fixed field: up to its terminator
// or first blank. False when it would leave its directory or is not a name
// the folder list can keep (a byte outside ASCII).
bool pathComponent(const std::uint8_t* field, int chars, std::string& out) {
    out.clear();
    for (int i = 0; i < chars && field[i] != 0 && field[i] != ' '; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':') return false;
        out += static_cast<char>(std::tolower(c));
    }
    // A name of dots only is no drawing name ("." and ".." would leave the
    // directory; longer runs of dots are refused with them).
    if (!out.empty() && out.find_first_not_of('.') == std::string::npos) return false;
    std::int16_t error = 0;
    if (!out.empty()) DWF_cp_Convert(0, 5, out.data(), static_cast<std::int32_t>(out.size()), error);
    return error == 0;
}

}  // namespace

DirectoryLocator DWF_path_LocatorOf(const std::uint8_t entry[kDrawingEntryBytes]) {
    DirectoryLocator where;
    std::memcpy(&where, entry + kEntryDriveOffset, sizeof where);
    where.drive[1] = where.directory[4] = where.dirFile[6] = '\0';
    return where;
}

namespace {

bool drivePart(char drive, std::string& out) {
    const auto d = static_cast<unsigned char>(drive);
    if (!std::isalpha(d)) return false;
    out = static_cast<char>(std::tolower(d));
    out += ":\\";
    return true;
}

bool directoryPart(const DirectoryLocator& where, std::string& out) {
    std::string dir;
    if (!drivePart(where.drive[0], out) ||
        !pathComponent(reinterpret_cast<const std::uint8_t*>(where.directory), 4, dir) || dir.empty())
        return false;
    out += dir;
    return true;
}

}  // namespace

void DWF_path_DirectoryPath(const DirectoryLocator& where, std::string& path) {
    if (!directoryPart(where, path)) path.clear();
}

void DWF_path_DirectoryFiles(const DirectoryLocator& where, std::string& file, std::string& companion) {
    std::string dir, name;
    file.clear();
    companion.clear();
    if (!directoryPart(where, dir) ||
        !pathComponent(reinterpret_cast<const std::uint8_t*>(where.dirFile), 6, name) || name.empty())
        return;
    file = dir + "\\" + name + ".dir";
    companion = dir + "\\" + name + ".dix";
}

void DWF_path_FolderListPath(const DirectoryLocator& where, std::string& path) {
    if (directoryPart(where, path)) path += "\\kvdirs.lst";
    else path.clear();
}

void DWF_path_LockPath(const DirectoryLocator& where, std::string& path) {
    if (directoryPart(where, path)) path += "\\kvdraft.lck";
    else path.clear();
}

void DWF_path_DriveRoot(char drive, std::string& path) {
    if (!drivePart(drive, path)) path.clear();
}

void DWF_path_FormatDrawingPath(const std::uint8_t entry[kDrawingEntryBytes], std::string& path) {
    path.clear();
    const auto drive = static_cast<unsigned char>(entry[kEntryDriveOffset]);
    std::string directory, name;
    if (!std::isalpha(drive) || !pathComponent(entry + kEntryDirectoryOffset, kEntryDirectoryChars, directory) ||
        !pathComponent(entry + kEntryFileNameOffset, kEntryFileNameChars, name) || name.empty())
        return;
    path += static_cast<char>(std::tolower(drive));
    path += ":\\";
    if (!directory.empty()) path += directory + "\\";
    path += name;
}
