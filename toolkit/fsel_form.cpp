// toolkit/fsel_form.cpp — the toolkit's file selection form and drive form.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/event.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "toolkit/desc.h"
#include "toolkit/fsel.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"

// Runs two panel-and-list forms, one to choose a file and one to choose a drive, each with its
// state in a global pointer that is non-null exactly while the form exists. Opening makes the
// state, creates the form from its description and stores the id; the init callback then builds
// panel and lists, and events and list picks change the listing. Confirm and cancel hand over the
// result first and close last, because closing destroys the state. A call with a callback returns
// at once, while one without it loops in WaitFor until the state pointer is null.
std::unique_ptr<FileChooserState> FILECHOOSER;
// Uses the same state type as the file form: fileList holds the drive list here, while dirList
// stays -1.
std::unique_ptr<FileChooserState> DRIVECHOOSER;

// Constructor and destructor are defined here because the header only forward-declares Panel, and
// destroying the unique_ptr<Panel> member needs the complete type.
FileChooserState::FileChooserState() = default;
FileChooserState::~FileChooserState() = default;

namespace {

constexpr const char* kFileForm = "kvfsel";
constexpr const char* kDriveForm = "kvdrive";
// The form's own choose and cancel close it with this code: no callback then.
constexpr std::int32_t kOwnClose = -99;
// The drive form places its drive list in this rectangle too, so a change here moves both.
constexpr float kFileListRect[4] = {-0.98f, -0.7f, -0.22f, 0.68f};
constexpr float kDirListRect[4] = {-0.2f, -0.7f, 0.68f, 0.68f};
constexpr float kListPriority = 1.0f;

// Root of the current drive: with drive C current this gives "C:\".
std::string DefaultDirectory() { return std::string(1, PF_drive_Current()) + ":\\"; }

// Adds a backslash only when the directory does not end in one: "C:\" and "a.txt" give "C:\a.txt",
// "C:\work" and "a.txt" give "C:\work\a.txt".
std::string Join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

// Keeps the text before the first caret, so "*.txt^rest" becomes "*.txt"; a null pointer becomes
// an empty string.
std::string FilterText(const char* s) {
    std::string t = s ? s : "";
    const std::size_t caret = t.find('^');
    return caret == std::string::npos ? t : t.substr(0, caret);
}

// The absolute form of a directory; the default when it is none.
std::string Absolute(const std::string& directory) {
    // One byte more than the longest path, for the terminator: 511 characters fill the 512 bytes.
    char buffer[kFselPathMax + 1];
    UIT_fsel_FullPath(directory.c_str(), buffer, sizeof buffer);
    return buffer;
}

// The drawing area is the parent when that object exists, otherwise the root object.
std::int32_t Parent() {
    InterfaceObject* area = nullptr;
    return UIT_obj_Find(OBJ_DRAWING_AREA, area) == 0 && area ? OBJ_DRAWING_AREA : OBJ_ROOT;
}

// Null while no file form is open, and also before UIT_fsel_Init has built the panel.
Panel* FilePanel() { return FILECHOOSER ? FILECHOOSER->panel.get() : nullptr; }

void SetRows(std::int32_t list, std::int32_t count, bool page) {
    if (list < 0) return;
    // At least one row is kept, even for a count of 0 or -1, so that UIT_fsel_RowText can show its
    // "(no files)" or "(no dirs.)" text in row 0.
    UIT_list_SetRowCount(list, std::max(count, 1));
    if (page) UIT_list_Scroll(list, LIST_TO_PAGE, -1);
}

// Both lists again for the directory and pattern; the windows named follow.
void Rebuild(bool filesFollow, bool directoriesFollow) {
    // Both lists are read again whatever the flags say; the flags only decide which list windows
    // get the new row count and are scrolled back. The drive table is not read again here.
    FileChooserState& s = *FILECHOOSER;
    UIT_fsel_FreeLists(&s.listing);
    UIT_fsel_ListFiles(s.listing);
    UIT_fsel_ListDirs(s.listing);
    if (filesFollow) SetRows(s.fileList, s.listing.fileCount, true);
    if (directoriesFollow) SetRows(s.dirList, s.listing.directoryCount, true);
}

// The lists of the directory; a directory that is none falls back to the default.
void BuildLists() {
    FileListing& l = FILECHOOSER->listing;
    // The check comes before the listing, so both lists and the directory field built from it
    // agree on the directory that is really shown.
    if (UIT_fsel_IsDirectory(l.directory.c_str()) != 0) l.directory = DefaultDirectory();
    UIT_fsel_FreeLists(&l);
    UIT_fsel_ListFiles(l);
    UIT_fsel_ListDirs(l);
    UIT_fsel_ListDrives(l);
}

// Call this after each change of listing.directory, since the field holds its own text and a later
// Join uses the listing, not the field.
void ShowDirectory() { UIT_panel_SetItemText(FilePanel(), FSEL_KEY_DIRECTORY, FILECHOOSER->listing.directory.c_str()); }

// The chosen name as a path of the directory: false (a status line) when the
// name would leave it or the path does not fit the fields.
bool ChosenPath(std::string& path) {
    FileChooserState& s = *FILECHOOSER;
    std::string name;
    UIT_panel_GetItemValue(s.panel.get(), FSEL_KEY_NAME, name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Wildcards are refused as well as separators, because the name field doubles as the pattern
    // field: it opens with the pattern, so confirming with "*.*" still in it must not count as a
    // choice.
    if (!UIT_fsel_IsBareName(name) || name.find_first_of("*?") != std::string::npos) {
        kvdtrdv_status_printf("File selection: %s is not a file of the directory\n", name.c_str());
        return false;
    }
    path = Join(s.listing.directory, name);
    // Two limits apply: a name of at most 255 characters, and a whole path of at most 511.
    if (name.size() > kFselText - 1 || path.size() > kFselPathMax) {
        kvdtrdv_status_printf("File selection: %s is too long a path\n", path.c_str());
        return false;
    }
    // Stored only after all checks pass, so a refused name leaves the listing's previous fileName
    // in place.
    s.listing.fileName = name;
    return true;
}

// The form closes; a waiting call is told through the class word.
void Finish(std::int32_t code, std::int16_t* classWord) {
    // The close destroys the state, so a reference to it held by the caller is dead after this
    // call. EV_NODATA comes back when no callback is set, and passing it on in the class word is
    // what ends the wait in WaitFor.
    const std::int32_t r = UIT_fsel_Close(code);
    if (classWord && r == EV_NODATA) *classWord = EV_NODATA;
}

void Choose(std::int16_t* classWord) {
    std::string path;
    // A refused name leaves the form open with its state intact, so the operator can correct it.
    if (!ChosenPath(path)) return;
    FileChooserState& s = *FILECHOOSER;
    // The result goes out before Finish, which destroys the listing being copied. The form still
    // counts as open while the callback runs, so a UIT_fsel_OpenForm call made from it returns -1.
    if (s.callback) {
        s.callback(1, s.listing, path);
    } else {
        if (s.nameOut) *s.nameOut = path;
        if (s.listingOut) *s.listingOut = s.listing;
    }
    // Set after the callback and before the close; UIT_fsel_Close leaves the status alone for
    // kOwnClose.
    UIT_fsel_SetStatus(0);
    Finish(kOwnClose, classWord);
}

// Reports 0 with whatever text the name field holds joined to the directory. That path has not
// passed ChosenPath and may end in a pattern such as "*.*", so a callback must look at its first
// argument before using it. A waiting caller's result places stay untouched.
void Cancel(std::int16_t* classWord) {
    FileChooserState& s = *FILECHOOSER;
    if (s.callback) {
        std::string name;
        UIT_panel_GetItemValue(s.panel.get(), FSEL_KEY_NAME, name);
        s.callback(0, s.listing, Join(s.listing.directory, name));
    }
    UIT_fsel_SetStatus(-1);
    Finish(kOwnClose, classWord);
}

// True for the key that ends text entry, matched on its first kPanelCompletionBytes bytes. Other
// keys are ordinary typing and must not trigger a new listing.
bool Completed(const RawEvent* raw) {
    return raw->kind == RAW_KEY && std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) == 0;
}

// Waits for a form to close: its state goes when it does, or input ends.
void WaitFor(const std::unique_ptr<FileChooserState>& state, DescCloseFn close) {
    // The parameter is a reference to the global pointer, so the loop sees the reset done by the
    // close function from inside an event handler.
    while (state) {
        std::int16_t word = 0;
        UIT_services().waitForClass(EV_NODATA, word);
        // When input ends nobody can close the form any more, so it is closed here with code 0,
        // which counts as a cancel. The state is tested again because it may have gone during the
        // wait.
        if (word == SES_EVENT_ENDED && state) close(0);
    }
}

// --- the drive form -----------------------------------------------------------------------

void DriveConfirm(std::int16_t* classWord) {
    // The letter is delivered to the callback or to the waiting caller's variable before the close
    // destroys the state. Unlike the file form, this one sets no status.
    FileChooserState& s = *DRIVECHOOSER;
    if (s.driveCallback) s.driveCallback(1, s.letter);
    else if (s.letterOut) *s.letterOut = s.letter;
    const std::int32_t r = UIT_fsel_DriveClose(kOwnClose);
    if (classWord && r == EV_NODATA) *classWord = EV_NODATA;
}

}  // namespace

// The first byte chooses the word and the second is the letter: {'F','A'} gives "Floppy A:". Kinds
// without a case of their own, 'H' among them, fall to the default, so {'H','C'} gives "Drive C:".
std::string UIT_fsel_DriveText(const std::array<char, 2>& drive) {
    const std::string letter = std::string(1, drive[1]) + ":";
    switch (drive[0]) {
    case 'F': return "Floppy " + letter;
    case 'N': return "Network " + letter;
    case 'C': return "CD " + letter;
    default: return "Drive " + letter;
    }
}

std::int32_t UIT_fsel_OpenForm(const char* directory, const char* const* filterNames,
                               const char* const* filterPatterns, const char* initialPattern,
                               std::int32_t filterCount, FileChosenFn callback, FileListing* listing,
                               std::string* name) {
    // Starts as cancelled, so each early return leaves -1 behind; only Choose sets 0.
    UIT_fsel_SetStatus(-1);
    if (FILECHOOSER) return -1;  // one file form at a time
    try {
        FILECHOOSER = std::make_unique<FileChooserState>();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    FileChooserState& s = *FILECHOOSER;
    // A null directory is passed on as an empty string, and Absolute answers the current drive's
    // root for text that names no directory.
    s.listing.directory = Absolute(directory ? directory : "");
    s.listing.pattern = initialPattern && *initialPattern ? initialPattern : "*.*";
    // The caller's listing is input as well as output: its sort flag is read here, before the
    // listing is overwritten by a choice.
    s.listing.sort = listing ? listing->sort : 0;
    s.listing.filterCount = std::max<std::int32_t>(filterCount, 0);
    // Only the pointers are kept, and the event handler reads the patterns again on a filter
    // change. The caller's arrays must therefore outlive the form, which matters most when a
    // callback makes this call return early.
    s.listing.filterNames = filterNames;
    s.listing.filterPatterns = filterPatterns;
    s.callback = callback;
    // Both places are written only when there is no callback; either may be null.
    s.listingOut = listing;
    s.nameOut = name;
    std::int32_t id = UIT_desc_CreateForm(kFileForm, Parent(), UIT_fsel_Init, UIT_fsel_Close, UIT_fsel_Event);
    if (id < 0) {
        kvdtrdv_status_printf("File selection: the form's description %s cannot be read\n", kFileForm);
        FILECHOOSER.reset();
        return -1;
    }
    // The id has to be stored before the redraw, since UIT_fsel_Init does nothing while form is
    // negative.
    s.form = id;
    UIT_obj_Redraw(id);
    if (callback) return 0;
    WaitFor(FILECHOOSER, UIT_fsel_Close);
    // The state is gone by now, so the outcome is read from the separately kept status.
    return UIT_fsel_LastStatus();
}

// Can run more than once for one form: the panel is thrown away and made anew each time, while the
// lists are created only if neither exists yet. The directory and pattern survive in the listing,
// but text typed in the name field is replaced by the pattern.
std::int32_t UIT_fsel_Init(InterfaceObject* record) {
    if (!FILECHOOSER || FILECHOOSER->form < 0) return 0;
    FileChooserState& s = *FILECHOOSER;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(s.form, rec) != 0 || !rec) return 0;
    UIT_obj_DrawFrame(record ? record : rec);
    UIT_panel_Free(s.panel);
    UIT_desc_CreatePanel(kFileForm, s.panel, 0, rec->handle, s.form);
    Panel* panel = s.panel.get();
    if (s.fileList < 0 && s.dirList < 0) {
        BuildLists();
        UIT_list_Create(s.fileList, s.form, LIST_KIND_CHOOSER, kFileListRect, std::max(s.listing.fileCount, 1),
                        UIT_fsel_Pick, UIT_fsel_RowText, LIST_BAR_INDICATOR);
        UIT_list_Create(s.dirList, s.form, LIST_KIND_CHOOSER, kDirListRect, std::max(s.listing.directoryCount, 1),
                        UIT_fsel_Pick, UIT_fsel_RowText, LIST_BAR_INDICATOR);
        for (std::int32_t list : {s.fileList, s.dirList}) {
            if (list < 0) continue;
            const ObjectAttribute a = UIT_obj_AttrFloats(objattr::priority, kListPriority);
            UIT_obj_SetAttributes(list, 1, &a);
        }
    }
    ShowDirectory();
    // The name field starts with the pattern; picking a file or typing replaces it.
    UIT_panel_SetItemText(panel, FSEL_KEY_NAME, s.listing.pattern.c_str());
    const FileListing& l = s.listing;
    if (l.filterNames && l.filterPatterns && l.filterCount > 0) {
        // The last filter whose pattern equals the current one wins, else the first is shown: with
        // "*.txt", "*.dat", "*.txt" and pattern "*.txt", shown ends as 2. The comparison uses the
        // text before the caret and is case-sensitive.
        std::int32_t shown = 0;
        for (std::int32_t i = 0; i < l.filterCount; ++i) {
            const std::string text = FilterText(l.filterNames[i]) + " (" + FilterText(l.filterPatterns[i]) + ")";
            // The choice's value is the filter's index, which UIT_fsel_Event uses directly to look
            // up the pattern.
            UIT_panel_AddChoice(panel, FSEL_KEY_FILTER, 0, i, text.c_str());
            if (FilterText(l.filterPatterns[i]) == l.pattern) shown = i;
        }
        UIT_panel_SelectChoice(panel, FSEL_KEY_FILTER, shown);
    } else {
        UIT_panel_DeleteItem(panel, FSEL_KEY_FILTER);
    }
    if (l.driveCount > 0) {
        std::int32_t shown = 0;
        for (std::int32_t i = 0; i < l.driveCount && i < 26; ++i) {
            const auto& d = l.drives[static_cast<std::size_t>(i)];
            // Here the choice's value is the drive letter, while the selection below goes by
            // position. With drives A, C and D and the directory "C:\work", shown is 1 and the
            // value read back later is 'C'.
            UIT_panel_AddChoice(panel, FSEL_KEY_DRIVE, 0, d[1], UIT_fsel_DriveText(d).c_str());
            if (!l.directory.empty() && std::toupper(static_cast<unsigned char>(l.directory[0])) == d[1]) shown = i;
        }
        UIT_panel_SelectChoice(panel, FSEL_KEY_DRIVE, shown);
    } else {
        UIT_panel_DeleteItem(panel, FSEL_KEY_DRIVE_LABEL);
        UIT_panel_DeleteItem(panel, FSEL_KEY_DRIVE);
    }
    UIT_panel_EditItem(panel, FSEL_KEY_NAME);
    return 0;
}

// Returns 1 for an event that is not the form's, so that others may take it, and 0 once it has
// been dealt with, including events that complete no item.
std::int32_t UIT_fsel_Event(RawEvent* raw, std::int16_t* classWord) {
    if (!FILECHOOSER || !raw) return 1;
    FileChooserState& s = *FILECHOOSER;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, s.panel.get(), item);
    if (r < 0) return 1;
    if (r != 1 || !item) return 0;
    Panel* panel = s.panel.get();
    switch (item->key) {
    // Choosing or cancelling may destroy the state, so neither s nor panel may be used after these
    // two calls.
    case FSEL_KEY_OPEN: Choose(classWord); break;
    case FSEL_KEY_CANCEL: Cancel(classWord); break;
    case FSEL_KEY_NAME:
        if (Completed(raw)) {
            std::string pattern;
            UIT_panel_GetItemValue(panel, FSEL_KEY_NAME, pattern);
            while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
            // A typed pattern must stay inside the directory: "*.c" is taken, while "..\*.c" is
            // refused and the old pattern stays in force.
            if (!UIT_fsel_IsBareName(pattern)) {
                kvdtrdv_status_printf("File selection: %s is not a pattern of the directory\n", pattern.c_str());
                break;
            }
            s.listing.pattern = pattern;
            // A new pattern affects only the files, so the directory window keeps its position.
            Rebuild(true, false);
        } else if (raw->kind == RAW_DEVICE) {
            UIT_panel_EditItem(panel, FSEL_KEY_NAME);
        }
        break;
    case FSEL_KEY_FILTER: {
        std::int32_t value = -1;
        UIT_panel_GetChoice(panel, FSEL_KEY_FILTER, nullptr, 0, &value);
        // The value stays -1 if no choice is delivered, and the range check then skips the change.
        if (value >= 0 && value < s.listing.filterCount && s.listing.filterPatterns) {
            const std::string pattern = FilterText(s.listing.filterPatterns[value]);
            if (UIT_fsel_IsBareName(pattern)) {
                s.listing.pattern = pattern;
                UIT_panel_SetItemText(panel, FSEL_KEY_NAME, pattern.c_str());
                Rebuild(true, true);
            }
        }
        break;
    }
    case FSEL_KEY_DIRECTORY:
        if (Completed(raw)) {
            std::string typed;
            UIT_panel_GetItemValue(panel, FSEL_KEY_DIRECTORY, typed);
            // A typed directory that is none is ignored.
            const std::string absolute = UIT_fsel_IsDirectory(typed.c_str()) == 0 ? Absolute(typed) : std::string();
            // The directory test comes first because Absolute would turn a mistyped name into the
            // current drive's root. The length limit here is 255 characters, the size of the text
            // field.
            if (!absolute.empty() && absolute.size() < static_cast<std::size_t>(kFselText)) {
                s.listing.directory = absolute;
                Rebuild(true, true);
            }
            // Also runs after a refused entry, putting the directory still in force back into the
            // field.
            ShowDirectory();
        } else if (raw->kind == RAW_DEVICE) {
            UIT_panel_EditItem(panel, FSEL_KEY_DIRECTORY);
        }
        break;
    case FSEL_KEY_DRIVE: {
        std::int32_t letter = 0;
        UIT_panel_GetChoice(panel, FSEL_KEY_DRIVE, nullptr, 0, &letter);
        if (letter >= 'A' && letter <= 'Z') {
            // A drive without a readable root falls back to the current drive's root through
            // Absolute, and ShowDirectory then displays where the form really is.
            s.listing.directory = Absolute(std::string(1, static_cast<char>(letter)) + ":\\");
            ShowDirectory();
            Rebuild(true, true);
        }
        break;
    }
    default: break;
    }
    return 0;
}

std::int32_t UIT_fsel_Pick(std::int32_t row, std::int16_t* classWord, std::int32_t listId) {
    if (!FILECHOOSER) return 0;
    FileChooserState& s = *FILECHOOSER;
    FileListing& l = s.listing;
    if (listId == s.fileList) {
        // The "(no files)" row is selectable but has no entry behind it; with an empty list row 0
        // fails this test and the pick is ignored.
        if (row < 0 || row >= static_cast<std::int32_t>(l.files.size())) return 0;
        UIT_panel_SetItemText(s.panel.get(), FSEL_KEY_NAME, l.files[static_cast<std::size_t>(row)].c_str());
        // The name field is filled first because Choose reads the name from it. Choose may close
        // the form, so nothing of the state is used afterwards.
        if (UIT_services().doubleClick()) Choose(classWord);
        return 0;
    }
    if (listId != s.dirList || row < 0 || row >= static_cast<std::int32_t>(l.directories.size())) return 0;
    const std::string entry = l.directories[static_cast<std::size_t>(row)];
    std::string dir = l.directory;
    if (entry == kFselParent) {
        // The last component goes; a drive root stays.
        if (dir.size() == 2 && dir[1] == ':') dir += '\\';
        // Three characters are a root such as "C:\" and stay. "C:\a\b" is cut at index 4 to
        // "C:\a"; "C:\a" is cut at index 2 to "C:", which gets its backslash back and becomes
        // "C:\".
        if (dir.size() > 3) {
            if (dir.back() == '\\') dir.pop_back();
            const std::size_t cut = dir.find_last_of('\\');
            dir = cut == std::string::npos ? dir : dir.substr(0, cut);
            if (dir.size() == 2 && dir[1] == ':') dir += '\\';
        }
    } else if (entry != kFselSelf) {
        const std::string next = Join(dir, entry);
        // A path that does not fit the field is not entered.
        if (next.size() >= static_cast<std::size_t>(kFselText)) {
            kvdtrdv_status_printf("File selection: %s is too long a path\n", next.c_str());
            return 0;
        }
        dir = next;
    }
    l.directory = dir;
    Rebuild(true, true);
    ShowDirectory();
    return 0;
}

std::int32_t UIT_fsel_RowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                              std::int32_t listId) {
    if (!FILECHOOSER) return -1;
    FileChooserState& s = *FILECHOOSER;
    // One row function serves both lists; the list id decides which entries and which empty text
    // apply.
    const bool files = listId == s.fileList;
    if (!files && listId != s.dirList) return -1;
    const auto& entries = files ? s.listing.files : s.listing.directories;
    attributes.marked = 0;
    attributes.selectable = 1;
    if (entries.empty() && row == 0) {
        text = files ? kFselNoFiles : kFselNoDirectories;
        return 0;
    }
    if (row < 0 || row >= static_cast<std::int32_t>(entries.size())) return -1;
    // The text handed back points into the state's rowText, so it holds until the next row is
    // asked for or the form closes.
    s.rowText = entries[static_cast<std::size_t>(row)];
    text = s.rowText.c_str();
    return 0;
}

// Takes the form down for every way of ending. Any code but kOwnClose means a close from
// elsewhere, which is reported to the callback as a cancel and sets the status to -1. EV_NODATA is
// returned when no callback is set, telling the event loop to end a waiting call, and also when no
// form is open.
std::int32_t UIT_fsel_Close(std::int32_t code) {
    if (!FILECHOOSER) return EV_NODATA;
    FileChooserState& s = *FILECHOOSER;
    if (code != kOwnClose && s.callback) {
        std::string name;
        // The field must be read now, while the panel still exists.
        UIT_panel_GetItemValue(s.panel.get(), FSEL_KEY_NAME, name);
        s.callback(0, s.listing, Join(s.listing.directory, name));
    }
    for (std::int32_t list : {s.fileList, s.dirList})
        if (list >= 0) UIT_list_Free(list);
    UIT_panel_EndEdit(s.panel.get());
    UIT_services().removeHandler(UIT_fsel_Event);
    if (s.form >= 0) UIT_obj_Destroy(s.form);
    UIT_panel_Free(s.panel);
    // Noted before the reset, which destroys the callback pointer it is taken from.
    const bool waiting = s.callback == nullptr;
    if (code != kOwnClose) UIT_fsel_SetStatus(-1);
    FILECHOOSER.reset();
    return waiting ? EV_NODATA : 0;
}

// --- the drive form -----------------------------------------------------------------------

std::int32_t UIT_fsel_ChooseDrive(char& letter, DriveChosenFn callback) {
    if (DRIVECHOOSER) return -1;
    try {
        DRIVECHOOSER = std::make_unique<FileChooserState>();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    FileChooserState& s = *DRIVECHOOSER;
    s.letter = letter;
    s.driveCallback = callback;
    // With a callback the call returns while the form is still open, so no pointer to the caller's
    // variable is kept.
    s.letterOut = callback ? nullptr : &letter;
    const std::int32_t id =
        UIT_desc_CreateForm(kDriveForm, Parent(), UIT_fsel_DriveInit, UIT_fsel_DriveClose, UIT_fsel_DriveEvent);
    if (id < 0) {
        kvdtrdv_status_printf("Drive selection: the form's description %s cannot be read\n", kDriveForm);
        DRIVECHOOSER.reset();
        return -1;
    }
    s.form = id;
    UIT_obj_Redraw(id);
    if (!callback) WaitFor(DRIVECHOOSER, UIT_fsel_DriveClose);
    return 0;
}

std::int32_t UIT_fsel_DriveInit(InterfaceObject* record) {
    if (!DRIVECHOOSER || DRIVECHOOSER->form < 0) return 0;
    FileChooserState& s = *DRIVECHOOSER;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(s.form, rec) != 0 || !rec) return 0;
    UIT_obj_DrawFrame(record ? record : rec);
    UIT_panel_Free(s.panel);
    UIT_desc_CreatePanel(kDriveForm, s.panel, 0, rec->handle, s.form);
    UIT_fsel_ListDrives(s.listing);
    if (s.fileList < 0)
        UIT_list_Create(s.fileList, s.form, LIST_KIND_CHOOSER, kFileListRect, std::max(s.listing.driveCount, 1),
                        UIT_fsel_DrivePick, UIT_fsel_DriveRowText, LIST_BAR_INDICATOR);
    // A letter of 0 gives an empty field; 'C' gives "C:".
    const char text[3] = {s.letter, s.letter ? ':' : '\0', '\0'};
    UIT_panel_SetItemText(s.panel.get(), FSEL_KEY_NAME, text);
    UIT_panel_EditItem(s.panel.get(), FSEL_KEY_NAME);
    return 0;
}

std::int32_t UIT_fsel_DriveRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                                   std::int32_t listId) {
    if (!DRIVECHOOSER || listId != DRIVECHOOSER->fileList) return -1;
    FileChooserState& s = *DRIVECHOOSER;
    // The second bound protects the fixed table of 26 entries, whatever driveCount says.
    if (row < 0 || row >= s.listing.driveCount || row >= 26) return -1;
    const auto& d = s.listing.drives[static_cast<std::size_t>(row)];
    s.rowText = UIT_fsel_DriveText(d);
    text = s.rowText.c_str();
    attributes.selectable = 1;
    attributes.marked = d[1] == s.letter ? 1 : 0;
    return 0;
}

std::int32_t UIT_fsel_DrivePick(std::int32_t row, std::int16_t* classWord, std::int32_t listId) {
    if (!DRIVECHOOSER || listId != DRIVECHOOSER->fileList) return 0;
    FileChooserState& s = *DRIVECHOOSER;
    if (row < 0 || row >= s.listing.driveCount || row >= 26) return 0;
    s.letter = s.listing.drives[static_cast<std::size_t>(row)][1];
    const char text[3] = {s.letter, ':', '\0'};
    UIT_panel_SetItemText(s.panel.get(), FSEL_KEY_NAME, text);
    // The mark is worked out in UIT_fsel_DriveRowText from the letter, so the page is drawn again
    // to move it to the picked row.
    UIT_list_DrawPage(s.fileList, 0, 0);
    if (UIT_services().doubleClick()) DriveConfirm(classWord);
    return 0;
}

std::int32_t UIT_fsel_DriveEvent(RawEvent* raw, std::int16_t* classWord) {
    if (!DRIVECHOOSER || !raw) return 1;
    FileChooserState& s = *DRIVECHOOSER;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, s.panel.get(), item);
    if (r < 0) return 1;
    if (r != 1 || !item) return 0;
    if (item->key == FSEL_KEY_OPEN) {
        DriveConfirm(classWord);
    } else if (item->key == FSEL_KEY_CANCEL) {
        // The letter passed is the last one picked, which can differ from the one the form opened
        // with.
        if (s.driveCallback) s.driveCallback(0, s.letter);
        const std::int32_t c = UIT_fsel_DriveClose(kOwnClose);
        if (classWord && c == EV_NODATA) *classWord = EV_NODATA;
    }
    return 0;
}

// Same order as the file form's close: report, free the list, end editing, remove the handler,
// destroy the object, then drop the state.
std::int32_t UIT_fsel_DriveClose(std::int32_t code) {
    if (!DRIVECHOOSER) return EV_NODATA;
    FileChooserState& s = *DRIVECHOOSER;
    if (code != kOwnClose && s.driveCallback) s.driveCallback(0, s.letter);
    if (s.fileList >= 0) UIT_list_Free(s.fileList);
    UIT_panel_EndEdit(s.panel.get());
    UIT_services().removeHandler(UIT_fsel_DriveEvent);
    if (s.form >= 0) UIT_obj_Destroy(s.form);
    UIT_panel_Free(s.panel);
    const bool waiting = s.driveCallback == nullptr;
    DRIVECHOOSER.reset();
    return waiting ? EV_NODATA : 0;
}

// Closing with kOwnClose keeps both forms from calling their callbacks and leaves the last status
// as it was.
void UIT_fsel_Reset() {
    if (FILECHOOSER) UIT_fsel_Close(kOwnClose);
    if (DRIVECHOOSER) UIT_fsel_DriveClose(kOwnClose);
}
