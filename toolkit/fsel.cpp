// toolkit/fsel.cpp — file and drive selection.
#include "toolkit/fsel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "defaults/status.h"
#include "platform/find.h"
#include "platform/path.h"
#include "platform/uidlg.h"

namespace fs = std::filesystem;

namespace {

// Resolves, lists and chooses files by system paths (drive letter and backslashes), converting to
// native paths for std::filesystem. FullPath turns its input into an existing directory or falls
// back to the current drive's root, and the list functions fill a FileListing. ChooseFile passes
// calls with a callback, or without a listing or name, to UIT_fsel_OpenForm; otherwise it runs the
// platform's chooser and turns the answer back into a system path. The shared g_status is -1 from
// the start of each choice and is set to 0 here only when the chooser's answer is accepted.
std::int32_t g_status = -1;

constexpr const char* kChooserTitle = "Choose a file";

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which bytes above 127 become
    // where char is signed; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The root of the current drive: the directory a path falls back to.
std::string defaultDirectory() { return std::string(1, PF_drive_Current()) + ":\\"; }

std::string join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

// A filter's text as far as its first caret.
std::string filterText(const char* s) {
    // Null counts as empty text; *.txt^abc gives *.txt.
    std::string t = s ? s : "";
    const std::size_t caret = t.find('^');
    return caret == std::string::npos ? t : t.substr(0, caret);
}

}  // namespace

std::int32_t UIT_fsel_LastStatus() { return g_status; }
void UIT_fsel_SetStatus(std::int32_t status) { g_status = status; }

bool UIT_fsel_IsBareName(const std::string& s) {
    // Two dots in a row are refused anywhere, so a..b fails too. Wildcards pass, which lets
    // ListFiles check its pattern here.
    return !s.empty() && s.find_first_of("\\/:") == std::string::npos && s.find("..") == std::string::npos;
}

// Bytes compare as unsigned, so those above 127 sort after ASCII, and case counts: B (66) comes
// before a (97).
bool UIT_fsel_CompareNames(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void UIT_fsel_SortNames(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), UIT_fsel_CompareNames); }

std::int32_t UIT_fsel_IsDirectory(const char* path) {
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return -1;
    std::error_code ec;
    // The error_code form returns false instead of throwing, so a path that cannot be examined
    // also gives -1.
    return fs::is_directory(native, ec) ? 0 : -1;
}

char* UIT_fsel_FullPath(const char* path, char* buffer, std::size_t size) {
    if (!buffer || size < 2) return nullptr;
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (p.size() > 3 && p.back() == '\\') p.pop_back();
    std::string result = defaultDirectory(), native;
    std::error_code ec;
    // A missing directory, or a path to a file, leaves the default in place, so the caller gets no
    // sign that its path was replaced.
    if (!p.empty() && PF_path_ToNative(p, native) == 0 && fs::is_directory(native, ec)) {
        const fs::path absolute = fs::weakly_canonical(fs::absolute(native, ec), ec);
        std::string system;
        if (!ec && PF_path_FromNative(absolute.string(), system) == 0) result = system;
    }
    // A path that does not fit is not cut into another one: the default.
    if (result.size() > size - 1) result = defaultDirectory();
    const std::size_t n = std::min(result.size(), size - 1);
    std::memcpy(buffer, result.data(), n);
    buffer[n] = '\0';
    return buffer;
}

std::int32_t UIT_fsel_ListFiles(FileListing& listing) {
    listing.files.clear();
    listing.fileCount = 0;
    // A pattern with a separator could search outside the directory. The list is already cleared,
    // so a refusal leaves it empty.
    if (!UIT_fsel_IsBareName(listing.pattern)) return -1;
    const int h = PF_find_Open(join(listing.directory, listing.pattern).c_str());
    if (h < 0) return -1;
    PfFindEntry e;
    // One pass: what the search gives is what the list holds.
    while (PF_find_Next(h, e) == 0)
        if ((e.attributes & PF_FIND_DIRECTORY) == 0 && e.name.find('\\') == std::string::npos)
            listing.files.push_back(lower(e.name));
    PF_find_Close(h);
    if (listing.sort) UIT_fsel_SortNames(listing.files);
    listing.fileCount = static_cast<std::int32_t>(listing.files.size());
    // An empty result is -1, the same as a failed search; callers cannot tell them apart.
    return listing.fileCount > 0 ? listing.fileCount : -1;
}

std::int32_t UIT_fsel_ListDirs(FileListing& listing) {
    std::string directory = listing.directory;
    if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
    // Put in before the search, so even an unreadable directory yields two entries. The search
    // below skips names starting with a dot, so . and .. from it are not added again.
    listing.directories = {kFselSelf, kFselParent};
    const int h = PF_find_Open(join(directory, "*").c_str());
    if (h >= 0) {
        PfFindEntry e;
        while (PF_find_Next(h, e) == 0)
            if ((e.attributes & PF_FIND_DIRECTORY) != 0 && !e.name.empty() && e.name[0] != '.' &&
                e.name.find('\\') == std::string::npos)
                listing.directories.push_back(lower(e.name));
        PF_find_Close(h);
    }
    // The two fixed entries are sorted along with the rest.
    if (listing.sort) UIT_fsel_SortNames(listing.directories);
    listing.directoryCount = static_cast<std::int32_t>(listing.directories.size());
    return listing.directoryCount;
}

std::int32_t UIT_fsel_ListDrives(FileListing& listing) {
    listing.drives = {};
    listing.driveCount = 0;
    // Drives without a directory leave no gap: with only A and C present the list is {F, A}, {H,
    // C} and the count 2.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!PF_drive_Directory(c).empty())
            listing.drives[static_cast<std::size_t>(listing.driveCount++)] = {c == 'A' || c == 'B' ? 'F' : 'H', c};
    return 0;
}

// Clears files and directories only; the drives and their count stay.
std::int32_t UIT_fsel_FreeLists(FileListing* listing) {
    if (!listing) return -1;
    listing->files.clear();
    listing->directories.clear();
    listing->fileCount = listing->directoryCount = 0;
    return 0;
}

std::int32_t UIT_fsel_ChooseFile(const char* directory, const char* const* filterNames,
                                 const char* const* filterPatterns, const char* initialPattern,
                                 std::int32_t filterCount, FileChosenFn callback, FileListing* listing,
                                 std::string* name) {
    // Set first, so each early return below leaves -1 behind.
    g_status = -1;
    if (callback || !listing || !name)
        return UIT_fsel_OpenForm(directory, filterNames, filterPatterns, initialPattern, filterCount, callback, listing,
                                 name);
    char absolute[kFselPathMax + 1];
    UIT_fsel_FullPath(directory, absolute, sizeof absolute);
    std::string dir = absolute;
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();

    // The filter shown: the last whose pattern is the initial one, else the first.
    const std::string initial = initialPattern ? initialPattern : "";
    // A later match overwrites an earlier one, and 0 stays when none matches. The index is used
    // only if filterCount is above 0.
    std::int32_t shown = 0;
    for (std::int32_t i = 0; filterPatterns && i < filterCount; ++i)
        if (filterText(filterPatterns[i]) == initial) shown = i;
    std::string filter, pattern = initial;
    if (filterCount > 0 && filterNames && filterPatterns) {
        pattern = filterText(filterPatterns[shown]);
        filter = filterText(filterNames[shown]) + "|" + pattern;
    }

    // The chooser starts in the directory; the process's own directory is
    // kept whatever the chooser does.
    std::string start;
    // The closing slash marks the start as a directory rather than a file name.
    if (PF_path_ToNative(dir, start) == 0 && !start.empty() && start.back() != '/') start += '/';
    std::vector<char> buffer(kPathMax + 1, '\0');
    // A start that would fill the buffer is left out whole; a shorter one is ended by the zeros
    // already there.
    if (start.size() < buffer.size()) std::memcpy(buffer.data(), start.data(), start.size());
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    const int r = UI_dlg_ChooseFile(UI_MAIN_WINDOW, kChooserTitle, filter.c_str(), buffer.data(),
                                    static_cast<int>(buffer.size()));
    // Runs before the result is tested, so a cancelled choice restores the directory too. before
    // is empty if it could not be read.
    if (!before.empty()) fs::current_path(before, ec);
    if (r != 1) return -1;

    // The answer as a system path: a drive path as it is, a native path on
    // its drive, a bare name in the directory.
    const std::string chosen = buffer.data();
    std::string path;
    // Tested before the bare name, which may not contain a colon.
    if (chosen.size() >= 2 && std::isalpha(static_cast<unsigned char>(chosen[0])) && chosen[1] == ':') {
        path = chosen;
    } else if (!chosen.empty() && chosen[0] == '/') {
        if (PF_path_FromNative(chosen, path) != 0) {
            kvdtrdv_status_printf("File selection: %s lies on no drive\n", chosen.c_str());
            return -1;
        }
    } else if (UIT_fsel_IsBareName(chosen)) {
        path = join(dir, chosen);
    } else {
        kvdtrdv_status_printf("File selection: %s is not a file of the directory\n", chosen.c_str());
        return -1;
    }
    const std::size_t cut = path.find_last_of('\\');
    // Without a backslash the folder is the starting directory. For C:\a.txt the cut leaves C:,
    // and the next line restores the root's backslash.
    std::string folder = cut == std::string::npos ? dir : path.substr(0, cut);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    // Checked before anything is stored, so a refused path leaves the listing and name unchanged.
    if (path.size() > kFselPathMax || folder.size() > kFselText - 1 || file.size() > kFselText - 1 || file.empty()) {
        kvdtrdv_status_printf("File selection: %s is too long a path\n", path.c_str());
        return -1;
    }
    listing->directory = folder;
    listing->fileName = file;
    // Holds the pattern without its caret part, or the initial pattern when no filters were given.
    listing->pattern = pattern;
    listing->filterCount = filterCount;
    listing->filterNames = filterNames;
    listing->filterPatterns = filterPatterns;
    *name = path;
    g_status = 0;
    return 0;
}
