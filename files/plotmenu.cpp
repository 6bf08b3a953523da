// files/plotmenu.cpp — the plot menu of the drawing-file command (the plot
// frame, a list plot, the job queue), the device list and the list plot: a
// device picked, the options taken, drawings collected from the catalogue
// list (or the drawing the frame dialogue handed over), then plotted.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/cat.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/id.h"
#include "files/path.h"
#include "files/plot.h"
#include "files/plotopts.h"
#include "files/plotprev.h"
#include "files/plotrpt.h"
#include "files/services.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "store/msg.h"
#include "store/scan.h"
#include "toolkit/desc.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

// What the list plot carries between its steps: ListPlot sets device, copies and job text,
// CollectList and the row callbacks work on the drawings, and Finish plots them. The state tells
// which list is on the left: 0 the catalogue, 2 the catalogue by pattern, 3 the catalogue after a
// frame dialogue, 1 the directory files, 4 the drawing directories.
PlotListState PLOTLIST;

// Declared ahead because DWF_plot_ResetMenuState calls it, while its body needs the queue's state,
// which is defined further down.
void DWF_plot_ResetJobQueue();

namespace {

// Bits of the mask given to DWF_cmd_WaitInput. A prompt or-s together the input classes its loop
// has a branch for.
constexpr std::uint16_t kLoc = 0x4000, kText = 0x1000, kNoData = 0x800, kKey = 0x400, kCommand = 0x200;

// Messages and menus of the plot menu, the device list and the list plot
// (section 19).
constexpr std::int16_t kMsgLocation = 2, kMsgDevice = 8, kMsgMenu = 75, kMsgPickDevice = 77,
                       kMsgOptions = 78, kMsgCollect = 79, kMsgNamedSession = 147;
constexpr std::int16_t kMenuDevicePages = 7, kMenuCollect = pmsg::kMenuCollect;

// Kept from one choice of device to the next, so the service is asked again only when the list is
// empty or the user relists. g_pickedRow is an index into it and is checked against its size
// wherever it is used.
std::vector<FilesDevice> g_devices;
std::int32_t g_deviceWindow = -1;
std::int32_t g_pickedRow = -1;
// A row callback hands out a pointer to this buffer, so it has to outlive the call; the text holds
// until the next row is formatted.
char g_rowText[96] = {};

bool ended(const CommandEvent& e) { return e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED; }

// Shows a message left by an earlier step and clears it, so that it appears once. The loops call
// it after their menus and prompt, so the message comes last.
void showPending(std::int16_t& pending) {
    if (pending) SES_msg_Show(pending);
    pending = 0;
}

// May be called with no window open, as the handle is set back to -1 after closing.
void closeDevices() {
    if (g_deviceWindow >= 0) UIT_list_Close(g_deviceWindow);
    g_deviceWindow = -1;
}

// substr throws when its start lies past the end, hence the test. Of a text of 25 characters,
// cut(s, 20, 20) gives the last 5 and cut(s, 40, 20) gives an empty string.
std::string cut(const std::string& s, std::size_t from, std::size_t n) { return from < s.size() ? s.substr(from, n) : ""; }

}  // namespace

// The windows are closed before the state that holds their handles is overwritten. The picked row
// goes together with the device list it indexes.
void DWF_plot_ResetMenuState() {
    closeDevices();
    DWF_plot_ResetJobQueue();
    DWF_plot_ResetOptions();
    g_devices.clear();
    g_pickedRow = -1;
    PLOTLIST = PlotListState{};
}

// Fills five message fields of 21 bytes, 20 characters and the terminator, so field k starts at 21
// * k: drive, directory, directory file, and the identifier text in two pieces.
void DWF_cmd_ShowDrawingLocation(const std::uint8_t entry[kDrawingEntryBytes]) {
    SES_msg_ClearLine(3);
    char fields[5 * 21] = {};
    const auto put = [&](int k, std::string t) {
        // toupper is undefined for negative values, which a plain char above 0x7F can be; the cast
        // keeps the argument in range.
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::snprintf(fields + 21 * k, 21, "%.20s", t.c_str());
    };
    // A zero drive byte becomes a blank, since a zero would end the field's text at once.
    put(0, std::string(1, static_cast<char>(entry[kEntryDriveOffset] ? entry[kEntryDriveOffset] : ' ')));
    // A name that fills its place in the entry has no terminator, so its length is bounded by the
    // field's size.
    put(1, std::string(reinterpret_cast<const char*>(entry + kEntryDirectoryOffset),
                       strnlen(reinterpret_cast<const char*>(entry + kEntryDirectoryOffset), kEntryDirectoryChars)));
    put(2, std::string(reinterpret_cast<const char*>(entry + kEntryDirFileOffset),
                       strnlen(reinterpret_cast<const char*>(entry + kEntryDirFileOffset), kEntryDirFileChars)));
    char split[64] = {};
    DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), split, sizeof split);
    const std::string id(split);
    // A message field holds 20 characters, so a longer identifier text runs on into the next: 32
    // characters give 20 here and 12 in field 4.
    put(3, cut(id, 0, 20));
    put(4, cut(id, 20, 20));
    MS_msg_ShowMessageStrings(kMsgLocation, 5, fields);
}

// Spreads the picked device's description over three fields of 20 columns, or shows "none" without
// a pick. What lies past 60 characters is dropped.
void DWF_cmd_ShowPlotDevice() {
    SES_msg_ClearLine(3);
    char fields[4 * 21] = {};
    std::string d = "none";
    if (g_pickedRow >= 0 && g_pickedRow < static_cast<std::int32_t>(g_devices.size()))
        d = g_devices[static_cast<std::size_t>(g_pickedRow)].description;
    // Short pieces are padded with blanks to the full 20 columns: a description of 45 characters
    // gives 20, 20, and 5 followed by 15 blanks.
    for (int k = 0; k < 3; ++k) std::snprintf(fields + 21 * k, 21, "%-20.20s", cut(d, 20 * static_cast<std::size_t>(k), 20).c_str());
    MS_msg_ShowMessageStrings(kMsgDevice, 3, fields);
}

// Row callback of the device list; -1 means there is no such row. Rows count from 0 but are
// numbered from 1 on the screen.
std::int32_t DWF_plot_DeviceRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(g_devices.size())) return -1;
    // The description is cut at 80 characters. With two blanks and a row number of even ten digits
    // that makes 92, which still fits the buffer with its terminator.
    std::snprintf(g_rowText, sizeof g_rowText, "%3d  %.80s", static_cast<int>(row + 1),
                  g_devices[static_cast<std::size_t>(row)].description.c_str());
    text = g_rowText;
    flags.selectable = 1;
    return 0;
}

// Pick callback of the device list. It just notes the row and reports a locator event;
// ChooseDevice checks the row and takes the device. Values from kListPointerOver up are no picks
// and go back without touching the note.
std::int32_t DWF_plot_DeviceRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row >= kListPointerOver) return row;
    g_pickedRow = row;
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

// Returns 0 with the device's path in name, or 1 with name left as it was. Both the list plot and
// the job queue's device filter come here, so it erases its own menus and the caller has to show
// its menus again.
std::int16_t DWF_plot_ChooseDevice(std::string& name) {
    std::int16_t pending = 0;
    // Asks the service for the devices. A failure and an empty answer are treated alike: the list
    // is left empty, so the next call of ChooseDevice asks again.
    const auto list = [&]() {
        if (DWF_services().listDevices(g_devices) != 0 || g_devices.empty()) {
            g_devices.clear();
            pending = pmsg::kNoDevices;
            return false;
        }
        return true;
    };
    if (g_devices.empty() && !list()) {
        showPending(pending);
        return 1;
    }
    std::int32_t id = -1;
    if (UIT_list_Open(static_cast<std::int32_t>(g_devices.size()), DWF_plot_DeviceRowPicked, DWF_plot_DeviceRowText,
                      id) == 0)
        g_deviceWindow = id;
    if (g_deviceWindow >= 0) UIT_list_SetTitle(g_deviceWindow, "Plot devices");
    std::int16_t result = 1;
    // The old pick is put aside and the row cleared, so that a locator event that hits no row is
    // not taken for a pick of the old device. It comes back below when nothing is chosen.
    const std::int32_t before = g_pickedRow;
    g_pickedRow = -1;
    for (;;) {
        SES_msg_ShowOnLine(kMenuDevicePages, 0);
        SES_msg_ShowOnLine(pmsg::kMenuMap, 0);
        SES_msg_Show(kMsgPickDevice);
        showPending(pending);
        const CommandEvent e = DWF_cmd_WaitInput(kLoc | kText | kKey | kCommand);
        // Typed text leaves the choice just as a command does, with result 1.
        if (ended(e) || e.cls == EV_TEXT) break;
        if (e.cls == EV_LOCATOR) {
            // Still -1 when the locator hit something other than a device row; then the loop waits
            // on.
            if (g_pickedRow >= 0 && g_pickedRow < static_cast<std::int32_t>(g_devices.size())) {
                name = g_devices[static_cast<std::size_t>(g_pickedRow)].path;
                result = 0;
                break;
            }
            continue;
        }
        if (e.cls != EV_FKEY) continue;
        if (e.group == kMenuDevicePages && (e.key == 1 || e.key == 2) && g_deviceWindow >= 0) {
            UIT_list_Scroll(g_deviceWindow, e.key == 1 ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
        } else if (e.group == pmsg::kMenuMap && e.key == 1) {
            // On failure the loop ends with the message still pending; it is shown after the menus
            // are erased.
            if (!list()) break;
            // A row number of the old list means nothing in the new one.
            g_pickedRow = -1;
            if (g_deviceWindow >= 0) {
                // The row count is set before the list goes to its top, so the rows drawn are
                // those of the new list.
                UIT_list_SetRowCount(g_deviceWindow, static_cast<std::int32_t>(g_devices.size()));
                UIT_list_Scroll(g_deviceWindow, LIST_TO_TOP, 0);
            }
        } else if (e.group == pmsg::kMenuMap && e.key == 2) {
            break;
        }
    }
    // Without a choice the device picked earlier stays the current one.
    if (result != 0) g_pickedRow = before;
    SES_msg_Erase(kMenuDevicePages);
    SES_msg_Erase(pmsg::kMenuMap);
    showPending(pending);
    closeDevices();
    return result;
}

// Empty without a valid pick. The description is what the user reads; the path from
// DWF_plot_PickedDevice is what names the device to the services.
std::string DWF_plot_PickedDescription() {
    if (g_pickedRow < 0 || g_pickedRow >= static_cast<std::int32_t>(g_devices.size())) return "";
    return g_devices[static_cast<std::size_t>(g_pickedRow)].description;
}

std::string DWF_plot_PickedDevice() {
    if (g_pickedRow < 0 || g_pickedRow >= static_cast<std::int32_t>(g_devices.size())) return "";
    return g_devices[static_cast<std::size_t>(g_pickedRow)].path;
}

namespace {

// Holds the last formatted row of the plot list; the list is given a pointer to it.
char g_listRow[120] = {};

// The sheet number of a row: the main rows up to and including its own.
std::int32_t sheetOf(std::size_t row) {
    // Members do not count, so they share the number of the main row above them: the rows main,
    // member, main are numbered 1, 1, 2.
    std::int32_t n = 0;
    for (std::size_t i = 0; i <= row && i < PLOTLIST.drawings.size(); ++i)
        if (!PLOTLIST.drawings[i].member) ++n;
    return n;
}

// The plot list window shows its rows again, at the page of row.
void showPlotList(std::int32_t row) {
    // CollectList adds the frame dialogue's drawing before it creates the window, so a call
    // without a window is normal.
    if (PLOTLIST.window < 0) return;
    const auto n = static_cast<std::int32_t>(PLOTLIST.drawings.size());
    // An empty list still has one row, which DWF_plot_ListRowText fills with a hint.
    UIT_list_SetRowCount(PLOTLIST.window, std::max<std::int32_t>(1, n));
    // At least 1, as the next line divides by it.
    const std::int32_t per = std::max<std::int32_t>(1, UIT_list_GetPageRows(PLOTLIST.window));
    // The row is rounded down to the start of its page: with 10 rows to a page, row 23 gives 23 /
    // 10 * 10 = 20.
    UIT_list_Scroll(PLOTLIST.window, LIST_TO_TOP, std::max<std::int32_t>(0, row) / per * per);
}

}  // namespace

// Row callback of the plot list. An empty list has a single row that cannot be picked; otherwise a
// row shows its sheet number, its kind and where the drawing is.
std::int32_t DWF_plot_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (PLOTLIST.drawings.empty()) {
        if (row != 0) return -1;
        text = "The plot list is empty: pick drawings from the list.";
        flags.selectable = 0;
        return 0;
    }
    if (row < 0 || row >= static_cast<std::int32_t>(PLOTLIST.drawings.size())) return -1;
    const FilesPlotDrawing& d = PLOTLIST.drawings[static_cast<std::size_t>(row)];
    const std::uint8_t* e = d.entry;
    char fields[64] = {};
    DWF_id_SplitFields(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), fields, sizeof fields);
    const char drive = e[kEntryDriveOffset] ? static_cast<char>(e[kEntryDriveOffset]) : ' ';
    // Takes at most n characters, since a name that fills its field has no terminator.
    const auto upper = [](const std::uint8_t* t, int n) {
        std::string out(reinterpret_cast<const char*>(t), strnlen(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)));
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    // A missing drive gives two blanks in place of the letter and colon, which keeps the columns
    // in line. The strings made by upper live until the end of this statement, so their pointers
    // hold while the row is formatted.
    std::snprintf(g_listRow, sizeof g_listRow, "%3d %-7s %c%c%-4.4s,%-6.6s %.40s",
                  static_cast<int>(sheetOf(static_cast<std::size_t>(row))),
                  d.member ? "member" : d.withFrame ? "framed" : "drawing", drive, drive == ' ' ? ' ' : ':',
                  upper(e + kEntryDirectoryOffset, kEntryDirectoryChars).c_str(),
                  upper(e + kEntryDirFileOffset, kEntryDirFileChars).c_str(), fields);
    text = g_listRow;
    flags.selectable = 1;
    return 0;
}

// Pick callback of the plot list: picking a row takes it out. It works on the list directly and
// leaves a mark for CollectList, which gets the locator event afterwards.
std::int32_t DWF_plot_RemoveRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row >= kListPointerOver || row < 0 || row >= static_cast<std::int32_t>(PLOTLIST.drawings.size())) return row;
    auto first = PLOTLIST.drawings.begin() + row;
    // first and last bound the rows to erase, last excluded. With main, member, member, main,
    // picking row 0 erases rows 0 to 2, while picking row 1 erases that member alone.
    auto last = first + 1;
    // A main row goes with the further members of its sheet.
    if (!first->member) {
        while (last != PLOTLIST.drawings.end() && last->member) ++last;
        // mainRows counts sheets, so it drops by one however many members go along, and not at all
        // when a member is removed.
        --PLOTLIST.mainRows;
    }
    PLOTLIST.drawings.erase(first, last);
    // Tells CollectList that the coming locator event is this removal and not a pick from the list
    // on the left.
    PLOTLIST.removed = true;
    showPlotList(row);
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

// Adds a drawing as a new sheet or as a further member of the last one. Returns 0, or -1 with the
// reason in PLOTLIST.pending and the list unchanged.
std::int16_t DWF_plot_AddDrawing(const std::uint8_t entry[kDrawingEntryBytes], bool member) {
    if (member && PLOTLIST.drawings.empty()) {
        // A member belongs to the main row before it, so it cannot open the list. RemoveRow keeps
        // to this by taking the members away with their main row.
        PLOTLIST.pending = pmsg::kMemberFirst;
        return -1;
    }
    // A sheet is plotted by its drawing's plot frame: a drawing without one
    // (the entry's frame mark 0) starts no sheet, nor brings a set. A
    // further member is plotted on its sheet's frame.
    if (dwent::word(entry, kEntryFrameMarkOffset) == 0 && (!member || PLOTOPTIONS.setFlag)) {
        // With a frame mark of 0 a main drawing is refused, and so is a member while the set
        // option is on; a member without that option is taken.
        PLOTLIST.pending = pmsg::kNotAdded;
        return -1;
    }
    FilesPlotDrawing d;
    std::memcpy(d.entry, entry, kDrawingEntryBytes);
    d.member = member;
    PLOTLIST.drawings.push_back(d);
    if (!member) {
        // Counted before the set is added, as the drawings of the set belong to this same sheet.
        ++PLOTLIST.mainRows;
        // The set's drawings are appended straight after their main row, since a sheet is a main
        // row and the members that follow it.
        if (PLOTOPTIONS.setFlag) DWF_plot_AddSetMembers(entry);
    }
    showPlotList(static_cast<std::int32_t>(PLOTLIST.drawings.size()) - 1);
    return 0;
}

// Reads the whole directory file into one table, filters it into a second by the identifier's set
// field, and appends the matches. Returns how many were added; when a table or the file is not to
// be had it returns 0 and the picked drawing stays on its own.
std::int32_t DWF_plot_AddSetMembers(const std::uint8_t entry[kDrawingEntryBytes]) {
    // The drawings of the directory file whose identifiers share the set
    // field of the picked one, each but the picked drawing a further member.
    std::int16_t all = 0, set = 0;
    if (DWF_dir_Alloc(all, kDirectoryLookupEntries) != 0) return 0;
    std::int32_t count = 0, added = 0;
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    const std::int16_t read = DWF_dir_ReadFile(where, all, count);
    // A read that ends with -130 is used like a full one, for as many entries as count says. The
    // second table is asked for last, so it exists just when the block that frees it is entered.
    // It has room for count entries, as a filter cannot give more than it gets.
    if ((read == 0 || read == -130) && count > 0 && DWF_dir_Alloc(set, std::max<std::int32_t>(1, count)) == 0) {
        // One byte longer than the identifier and zeroed, so the copied characters are terminated.
        char pattern[kIdChars + 1] = {};
        std::memcpy(pattern, entry + kEntryIdentifierOffset, kIdChars);
        // Turns the copied identifier into the search pattern in place. The filter record points
        // at this buffer, which therefore has to last until the table is filtered.
        DWF_id_SetFieldPattern(pattern);
        FilterRecord f;
        f.source = all;
        f.sourceCount = count;
        f.text = pattern;
        f.mode = 0;
        f.target = set;
        DWF_dir_FilterTable(f);
        for (std::int32_t i = 0; i < f.count; ++i) {
            FilesPlotDrawing m;
            if (DWF_dir_GetEntry(set, i, m.entry) != 0) break;
            // The picked drawing matches its own pattern and is already in the list as the main
            // row; without this test it would be plotted twice.
            if (std::memcmp(m.entry + kEntryIdentifierOffset, entry + kEntryIdentifierOffset, kIdChars) == 0) continue;
            // The member is where the picked drawing is.
            std::memcpy(m.entry + kEntryDriveOffset, entry + kEntryDriveOffset,
                        kEntryIdentifierOffset - kEntryDriveOffset);
            // Appended directly and not through DWF_plot_AddDrawing: no frame mark is asked for,
            // no further set is looked up, and mainRows stays as it is.
            m.member = true;
            PLOTLIST.drawings.push_back(m);
            ++added;
        }
        DWF_dir_Free(set);
    }
    DWF_dir_Free(all);
    return added;
}

// Plots the collected list and empties it. Returns 0 when it went through, 1 when the list was
// empty or a step failed.
std::int16_t DWF_plot_Finish() {
    if (PLOTLIST.drawings.empty()) return 1;
    SES_msg_Show(pmsg::kPlotting);
    // With the report program the list goes to it as a report; the
    // report-only option writes the report and stops there; otherwise the
    // list is plotted here.
    const bool program = DWF_plot_ProgramPresent() != 0;
    std::int32_t r = 0;
    if (program || PLOTOPTIONS.optionB) {
        r = DWF_plot_WriteReport(PLOTOPTIONS.reportPath);
        // The program is started only on a report that was written. With the report-only option
        // the report stays for later use, whether the program is there or not.
        if (r == 0 && program && !PLOTOPTIONS.optionB) r = DWF_plot_StartProgram(PLOTOPTIONS.reportPath.c_str());
    } else {
        // A copy count below 1 is raised to 1.
        r = DWF_services().plotDrawings(PLOTLIST.device, std::max(1, PLOTLIST.copies), PLOTLIST.jobText,
                                        PLOTLIST.drawings);
    }
    // Emptied after a failure too, so the drawings have to be collected again. It must come after
    // the report or the plot, which work from the list.
    PLOTLIST.drawings.clear();
    PLOTLIST.mainRows = 0;
    PLOTFRAME.optionsFlag = 0;
    if (r != 0) {
        SES_msg_Show(pmsg::kNotFinished);
        return 1;
    }
    // Counts the lists that went through, not their drawings.
    ++PLOTLIST.plotted;
    return 0;
}

namespace {

// The list the picks come from goes to the left of the plot list.
void placeLeft(std::int32_t window) {
    // The left list ends at -0.1, where the plot list begins, so the two meet without overlap. The
    // list is scrolled only when it took its new place.
    if (window < 0) return;
    const ObjectAttribute rect = UIT_obj_AttrFloats(objattr::rect, -1, -1, -0.1f, 1);
    if (UIT_obj_SetAttributes(window, 1, &rect) == 0) UIT_list_Scroll(window, LIST_TO_PAGE, -1);
}

// The catalogue of the entry's directory file on the left, by the pattern
// in pattern mode: true when it is shown.
bool listCatalogue(const std::uint8_t* listed) {
    // The pattern goes into a copy, so that listed keeps its own identifier and goes on naming the
    // place being browsed.
    std::uint8_t q[kDrawingEntryBytes];
    std::memcpy(q, listed, sizeof q);
    int mode = catmode::kList;
    if (PLOTLIST.patternMode) {
        char pattern[kIdChars + 1];
        // A pattern that cannot be composed leaves the mode alone, and the catalogue is listed in
        // full.
        if (DWF_id_ComposePattern(PLOTLIST.pattern, pattern) == 0) {
            std::memcpy(q + kEntryIdentifierOffset, pattern, kIdChars);
            mode = catmode::kListFiltered;
        }
    }
    std::int32_t page = 0;
    if (DWF_cat_SelectDrawing(mode, &page, q) != 0) return false;
    placeLeft(CATLIST.window);
    return true;
}

// Pattern mode goes before the frame dialogue: with both set the state is 2. States 1 and 4, the
// directory lists, are set by CollectList itself.
std::int16_t catalogueState() { return PLOTLIST.patternMode ? 2 : PLOTFRAME.optionsFlag ? 3 : 0; }
bool inCatalogue() { return PLOTLIST.state == 0 || PLOTLIST.state == 2 || PLOTLIST.state == 3; }

constexpr std::int16_t kMsgDirectoriesNotListed = 9;

// The directory list by mode in place of the catalogue: true when shown.
bool listDirectories(int mode, std::uint8_t* listed) {
    // The catalogue is closed before the directories are tried, so after a failure the left side
    // is empty until the caller lists something there.
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, listed);
    if (DWF_cat_Directories(mode, listed) != 0) {
        PLOTLIST.pending = kMsgDirectoriesNotListed;
        return false;
    }
    placeLeft(DIRLIST.window);
    return true;
}

}  // namespace

// Runs the plot list on the right beside the catalogue or directories on the left until the list
// is plotted or given up. Returns 512 when a command or the session's end broke it off, otherwise
// 0. The pattern and its mode are not reset here, so they carry over from the last time.
std::int16_t DWF_plot_CollectList(const std::uint8_t entry[kDrawingEntryBytes]) {
    PLOTLIST.drawings.clear();
    PLOTLIST.mainRows = 0;
    PLOTLIST.memberMode = 0;
    PLOTLIST.removed = false;
    PLOTLIST.state = 0;
    std::uint8_t shown[kDrawingEntryBytes];
    std::memcpy(shown, entry, kDrawingEntryBytes);
    if (PLOTFRAME.optionsFlag) {
        // The frame dialogue's drawing is the first row, plotted with its frame.
        // It has the frame the dialogue made, whatever its header holds.
        std::memcpy(shown, PLOTFRAME.optionEntry, kDrawingEntryBytes);
        std::uint8_t first[kDrawingEntryBytes];
        std::memcpy(first, PLOTFRAME.optionEntry, kDrawingEntryBytes);
        // Set in a copy of the entry, since DWF_plot_AddDrawing refuses a main drawing whose frame
        // mark is 0.
        dwent::setWord(first, kEntryFrameMarkOffset, 1);
        if (DWF_plot_AddDrawing(first, false) == 0) {
            FilesPlotDrawing& d = PLOTLIST.drawings.back();
            d.withFrame = true;
            std::memcpy(d.frame, PLOTFRAME.optionBlock.bytes, kFrameBytes);
            d.frame[0] = d.frame[1] = 0xFF;  // every field of the frame counts
        }
    }
    // The place being browsed. Picks in the directory lists change it, while the caller's entry
    // stays as it was.
    std::uint8_t listed[kDrawingEntryBytes];
    std::memcpy(listed, shown, kDrawingEntryBytes);
    // The plot list on the right half, over the list of drawings it takes
    // its picks from.
    const float right[4] = {-0.1f, -1, 1, 1};
    std::int32_t id = -1;
    // When the window cannot be made the collecting goes on without it: showPlotList then does
    // nothing, and the number of sheets is still shown in the prompt.
    if (UIT_list_Create(id, OBJ_DRAWING_AREA, LIST_KIND_WINDOW, right, 1, DWF_plot_RemoveRow, DWF_plot_ListRowText,
                        LIST_BAR_INDICATOR) == 0) {
        PLOTLIST.window = id;
        UIT_list_SetTitle(id, "Plot list");
        showPlotList(0);
    }
    bool left = listCatalogue(listed);
    PLOTLIST.state = catalogueState();
    std::int16_t result = 0;
    for (;;) {
        SES_msg_ShowOnLine(kMenuCollect, 0);
        if (left) SES_msg_ShowOnLine(kMenuListPages, 0);
        else SES_msg_Erase(kMenuListPages);
        SES_msg_ShowOnLine(kMenuMembers, 0);
        // Key 1 stands for main drawings and key 2 for members, so memberMode 0 and 1 highlight
        // keys 1 and 2.
        SES_msg_SetHighlight(kMenuMembers, static_cast<std::int16_t>(PLOTLIST.memberMode ? 2 : 1));
        if (left) SES_msg_SetHighlight(kMenuListPages, static_cast<std::int16_t>(PLOTLIST.patternMode && inCatalogue() ? 3 : 0));
        // The prompt gives the number of sheets; members are not counted.
        const std::int32_t rows = PLOTLIST.mainRows;
        MS_msg_ShowMessageValues(kMsgCollect, 1, &rows);
        showPending(PLOTLIST.pending);
        // The current pattern is offered for editing before the wait. The text that comes back in
        // this state is read as a new pattern, not as a page number.
        if (PLOTLIST.patternMode && PLOTLIST.state == 2)
            UIT_text_Type(static_cast<std::int32_t>(std::strlen(PLOTLIST.pattern)), PLOTLIST.pattern);
        const CommandEvent e = DWF_cmd_WaitInput(kLoc | kText | kNoData | kKey | kCommand);
        if (ended(e)) {
            result = 512;
            break;
        }
        if (e.cls == EV_FKEY) {
            if (e.group == kMenuCollect && e.key == 1) {
                if (PLOTLIST.drawings.empty()) continue;
                // The preview form: a sheet previewed or plotted alone, or the
                // whole list plotted; closed, the list is collected on.
                PreviewRequest request;
                // The form gets the device and job settings in a request of its own, but the list
                // of drawings itself.
                request.device = PLOTLIST.device;
                request.description = DWF_plot_PickedDescription();
                request.jobText = PLOTLIST.jobText;
                request.copies = PLOTLIST.copies;
                // 512 ends everything, -1 means there was no form, 1 ends the collecting, and any
                // other answer goes back to it.
                const std::int16_t r = DWF_plot_PreviewForm(request, PLOTLIST.drawings);
                if (r == 512) {
                    result = 512;
                    break;
                }
                if (r == -1) {
                    DWF_plot_Finish();  // without its form the key plots the list at once
                    break;
                }
                if (r == 1) break;
                // The form had the list itself in hand, so its rows are shown anew from the top.
                showPlotList(0);
                continue;
            }
            if (e.group == kMenuCollect && e.key == 2) {
                // The directory files of the entry's drawing directory.
                left = listDirectories(dirmode::kDirFiles, listed);
                if (left) PLOTLIST.state = 1;
                else left = listCatalogue(listed);
                continue;
            }
            if (e.group == kMenuCollect && e.key == 3) {
                // Giving up drops the list, and the result stays 0, which is no error to the
                // caller.
                PLOTLIST.drawings.clear();
                PLOTLIST.mainRows = 0;
                break;
            }
            if (e.group == kMenuListPages && (e.key == 1 || e.key == 2) && left) {
                // Both kinds of list share the page keys; the state tells which of them is on the
                // left.
                if (inCatalogue()) {
                    std::int32_t p = 0;
                    DWF_cat_SelectDrawing(e.key == 1 ? catmode::kNextPage : catmode::kPreviousPage, &p, listed);
                } else {
                    DWF_cat_Directories(e.key == 1 ? dirmode::kNextPage : dirmode::kPreviousPage, listed);
                }
                continue;
            }
            if (e.group == kMenuListPages && e.key == 3) {
                // The pattern key has no effect on the directory lists. Switched on for the first
                // time, it starts from a ready-made pattern text. The mode is changed first, as
                // both the state and the listing are worked out from it.
                if (inCatalogue()) {
                    PLOTLIST.patternMode = PLOTLIST.patternMode ? 0 : 1;
                    if (PLOTLIST.pattern[0] == '\0') DWF_id_WildFieldsText(PLOTLIST.pattern, sizeof PLOTLIST.pattern);
                    PLOTLIST.state = catalogueState();
                    left = listCatalogue(listed);
                }
                continue;
            }
            if (e.group == kMenuMembers && (e.key == 1 || e.key == 2)) {
                PLOTLIST.memberMode = static_cast<std::int16_t>(e.key - 1);
                continue;
            }
            // Another function key ends the collecting without plotting.
            break;
        }
        if (e.cls == EV_NODATA) {
            // From the directory files no data goes up a level, to state 4. In the other states it
            // finishes: the list is plotted, or simply left when it is empty.
            if (PLOTLIST.state == 1) {
                // Up to the drive's drawing directories.
                if (listDirectories(dirmode::kFolders, listed)) PLOTLIST.state = 4;
                continue;
            }
            if (!PLOTLIST.drawings.empty()) DWF_plot_Finish();
            break;
        }
        if (e.cls == EV_TEXT) {
            if (PLOTLIST.state == 2) {
                // A pattern that is too long or cannot be composed is refused before anything is
                // stored, so the old one stays in force.
                if (e.text.size() > 20) {
                    PLOTLIST.pending = 4;
                    continue;
                }
                char pattern[kIdChars + 1];
                if (DWF_id_ComposePattern(e.text.c_str(), pattern) != 0) {
                    PLOTLIST.pending = 4;
                    continue;
                }
                std::snprintf(PLOTLIST.pattern, sizeof PLOTLIST.pattern, "%s", e.text.c_str());
                std::uint8_t q[kDrawingEntryBytes];
                // Filtered through a copy, so listed keeps its identifier.
                std::memcpy(q, listed, sizeof q);
                std::memcpy(q + kEntryIdentifierOffset, pattern, kIdChars);
                DWF_cat_SelectDrawing(catmode::kFilter, nullptr, q);
                continue;
            }
            // Outside pattern mode typed text is a page number, which makes sense only with a
            // catalogue on the screen.
            if (!inCatalogue() || !left) {
                PLOTLIST.pending = 4;
                continue;
            }
            std::int16_t count = 0, end = 0;
            float v = 0;
            SES_num_ReadReals(1, count, &v, end);
            std::int32_t p = static_cast<std::int32_t>(v);
            // Exactly one number from 1 up is taken, and its fraction is cut off: 3.7 goes to page
            // 3, while 0.5 is refused.
            if (end == 0 && count == 1 && v >= 1) DWF_cat_SelectDrawing(catmode::kToPage, &p, listed);
            else PLOTLIST.pending = 4;
            continue;
        }
        if (e.cls == EV_LOCATOR) {
            // Both lists report a pick as a locator event. Without this test a row removed on the
            // right would also be taken as a pick on the left.
            if (PLOTLIST.removed) {
                PLOTLIST.removed = false;  // a row taken out of the plot list
                continue;
            }
            if (PLOTLIST.state == 1 || PLOTLIST.state == 4) {
                // Nonzero means no row was taken, and the list stays as it is. Otherwise listed
                // now leads to the chosen row's place.
                if (DWF_cat_TakeDirectoryRow(0, listed) != 0) continue;
                // A pick goes one level down: from a directory file to its catalogue, from a
                // drawing directory to its files in state 1.
                if (PLOTLIST.state == 1) {
                    DWF_cat_Directories(dirmode::kClose, listed);
                    PLOTLIST.state = catalogueState();
                    left = listCatalogue(listed);
                } else {
                    left = listDirectories(dirmode::kDirFiles, listed);
                    if (left) PLOTLIST.state = 1;
                }
                continue;
            }
            if (!left) continue;
            std::uint8_t picked[kDrawingEntryBytes];
            // Starts from the browsed place, and listed itself stays untouched by the pick.
            std::memcpy(picked, listed, kDrawingEntryBytes);
            // A drawing is added only after a successful pick. DWF_plot_AddDrawing normally leaves
            // its own reason, and the general message fills in when there is none.
            if (DWF_cat_TakePicked(0, 0, picked) == 0 && DWF_plot_AddDrawing(picked, PLOTLIST.memberMode != 0) != 0 &&
                !PLOTLIST.pending)
                PLOTLIST.pending = pmsg::kNotAdded;
        }
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(kMenuCollect);
    SES_msg_Erase(kMenuListPages);
    SES_msg_Erase(kMenuMembers);
    // Both kinds of left list are closed, whichever was showing last.
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, listed);
    DWF_cat_Directories(dirmode::kClose, listed);
    // This list was made with UIT_list_Create and is freed, unlike the device list, which is
    // opened and closed.
    if (PLOTLIST.window >= 0) UIT_list_Free(PLOTLIST.window);
    PLOTLIST.window = -1;
    return result;
}

// Device, options and drawings are asked for in that order, and leaving one step skips the rest.
// The frame dialogue's flag is cleared on each way out, so its drawing does not turn up in a later
// list plot.
std::int16_t DWF_plot_ListPlot(const std::uint8_t entry[kDrawingEntryBytes]) {
    std::string device;
    if (DWF_plot_ChooseDevice(device) != 0) {
        PLOTFRAME.optionsFlag = 0;
        return 0;
    }
    PLOTLIST.device = device;
    // The options in their form: no data takes them (unless a field is
    // being edited), the end key cancels.
    DWF_plot_OptionsForm();
    std::int16_t result = 0;
    for (;;) {
        SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
        SES_msg_Show(kMsgOptions);
        DWF_cmd_ShowPlotDevice();
        const CommandEvent e = DWF_cmd_WaitInput(kNoData | kKey | kCommand);
        if (ended(e)) {
            result = 512;
            break;
        }
        if (e.cls == EV_FKEY && e.group == pmsg::kMenuCancel && e.key == 1) {
            result = 1;
            break;
        }
        // While a field is being edited no data belongs to that field, so the loop goes on
        // waiting.
        if (e.cls == EV_NODATA && !DWF_plot_OptionsFormBusy()) {
            // Taken while the form is still open; it is closed below for every way out.
            DWF_plot_TakeOptions();
            break;
        }
    }
    DWF_plot_CloseOptionsForm();
    SES_msg_Erase(pmsg::kMenuCancel);
    if (result == 0) {
        PLOTLIST.copies = PLOTOPTIONS.copies;
        // The text counts only with its option on; otherwise the job text is emptied, so none is
        // left from an earlier plot.
        PLOTLIST.jobText = PLOTOPTIONS.optionA ? PLOTOPTIONS.textA : "";
        DWF_plot_QuickKey(PLOTOPTIONS.immediate);
        // With the immediate option no list is collected here; the setting has just been handed to
        // DWF_plot_QuickKey.
        if (!PLOTOPTIONS.immediate) result = DWF_plot_CollectList(entry);
    }
    PLOTFRAME.optionsFlag = 0;
    // A cancel, 1 inside this function, is 0 to the caller. Only 512 is passed on.
    return result == 512 ? 512 : 0;
}

namespace {

// The job queue: the jobs listed, the list window, the mode (3 choose jobs
// to cancel, 4 view a job), the filter shown (1 device, 2 all, 3 own) with
// its code and device, and the text of the job viewed with its window.
struct JobQueue {
    std::vector<FilesJob> jobs;
    // Handles of the job list, of the list of the viewed text and of its form; -1 means none.
    std::int32_t window = -1, textWindow = -1, textForm = -1;
    std::unique_ptr<Panel> textPanel;
    // Mode and filter are also the numbers of their menu keys, so they serve directly as
    // highlights. The code follows the filter: filter 1 goes with code 2, filter 2 with 0, filter
    // 3 with 1.
    std::int16_t mode = 3, filter = 2, code = 0;
    std::string device, text;
    std::int16_t pending = 0;
};
// One object for the whole file, because the list callbacks are given little more than a row
// number.
JobQueue Q;
// Shared by the rows of the job list and those of the viewed text, so a row's text holds only
// until the next row of either is formatted.
char g_jobRow[kJobTextRowBytes] = {};

constexpr std::int16_t kMenuQueuePages = 13, kMenuQueueFilter = 14, kMsgChoose = 80, kMsgView = 81;

// The text's list goes; the text is kept until another job is viewed.
void closeJobTextList() {
    if (Q.textWindow >= 0) UIT_list_Free(Q.textWindow);
    Q.textWindow = -1;
}

// The view goes: its list, its listener, its panel and its form.
void closeJobText() {
    closeJobTextList();
    if (Q.textForm < 0) return;
    // The listener goes first, as it works on the panel freed next. The handle is cleared last,
    // which makes a further call return early.
    UIT_services().removeHandler(DWF_plot_JobTextEvent);
    UIT_panel_Free(Q.textPanel);
    UIT_obj_Destroy(Q.textForm);
    Q.textForm = -1;
}

}  // namespace

// Row callback of the job list; with no jobs its one row is a note that cannot be picked.
std::int32_t DWF_plot_JobRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (Q.jobs.empty()) {
        if (row != 0) return -1;
        text = "No plot jobs are waiting.";
        flags.selectable = 0;
        return 0;
    }
    if (row < 0 || row >= static_cast<std::int32_t>(Q.jobs.size())) return -1;
    const FilesJob& j = Q.jobs[static_cast<std::size_t>(row)];
    std::snprintf(g_jobRow, sizeof g_jobRow, "%.78s", j.head.c_str());
    // Control characters, such as tabs, become blanks, so they cannot upset the row on the screen.
    for (char* c = g_jobRow; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20) *c = ' ';
    text = g_jobRow;
    flags.selectable = 1;
    // The mark shows the jobs chosen for cancelling; JobRowPicked draws the row again after
    // changing it.
    flags.marked = j.chosen ? 1 : 0;
    return 0;
}

// Cuts the wanted line out of Q.text at the time of drawing, so the text has to stay unchanged
// while its list is open.
std::int32_t DWF_plot_JobTextRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (DWF_plot_JobTextRow(Q.text.data(), Q.text.size(), row, g_jobRow) < 0) return -1;
    text = g_jobRow;
    flags.selectable = 0;
    return 0;
}

// Pick callback of the job list: in mode 3 it turns a job's mark on or off, in mode 4 it shows the
// job's text. All the work is done here; the queue's loop does nothing more on the locator event.
std::int32_t DWF_plot_JobRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row >= kListPointerOver || row < 0 || row >= static_cast<std::int32_t>(Q.jobs.size())) return row;
    if (Q.mode == 3) {
        Q.jobs[static_cast<std::size_t>(row)].chosen = !Q.jobs[static_cast<std::size_t>(row)].chosen;
        if (Q.window >= 0) UIT_list_DrawRow(Q.window, row);
    } else {
        // The job's text in its view: a form (made on first use) with a
        // list of the text's lines over it.
        closeJobTextList();
        Q.text.clear();
        // Text that was read before a failure is still shown; the note stands in only when there
        // is none.
        if (DWF_services().jobText(Q.jobs[static_cast<std::size_t>(row)].path, Q.text) != 0 && Q.text.empty())
            Q.text = "The job file cannot be read.";
        // At least one row, also for an empty job file.
        const int lines = std::max(1, DWF_plot_JobTextLines(Q.text.data(), Q.text.size()));
        // The text's rows are for reading, so a pick goes back without an event. The lambda
        // captures nothing and can therefore serve as a plain callback.
        const auto noPick = [](std::int32_t r, std::int16_t*, std::int32_t) { return r; };
        if (Q.textForm < 0) {
            // Over the drawing area; without one (no screen menu yet), on the screen.
            for (const std::int32_t parent : {OBJ_DRAWING_AREA, OBJ_ROOT}) {
                Q.textForm = UIT_desc_CreateForm(kJobTextForm, parent, DWF_plot_JobTextInit, DWF_plot_JobTextClose,
                                                 DWF_plot_JobTextEvent);
                if (Q.textForm >= 0) break;
            }
            if (Q.textForm < 0)
                kvdtrdv_status_printf("Plot jobs: the form's description %s cannot be read\n", kJobTextForm);
        }
        std::int32_t id = -1;
        if (Q.textForm >= 0) {
            // The form is drawn before its list is created, so that it does not cover the list's
            // rows. A form still open from another job is used again.
            UIT_obj_Redraw(Q.textForm);
            const float over[4] = {-0.92f, -0.8f, 0.92f, 0.96f};
            if (UIT_list_Create(id, Q.textForm, LIST_KIND_WINDOW, over, lines, noPick, DWF_plot_JobTextRowText,
                                LIST_BAR_INDICATOR) == 0) {
                Q.textWindow = id;
                UIT_list_Scroll(id, LIST_TO_TOP, 0);
            }
        } else if (UIT_list_Open(lines, noPick, DWF_plot_JobTextRowText, id) == 0) {
            Q.textWindow = id;  // no form: the lines over the drawing area
        }
    }
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

std::int32_t DWF_plot_JobTextInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    // Q.textForm gets its value when UIT_desc_CreateForm returns, so a call made before that finds
    // no form and leaves.
    if (Q.textForm < 0 || UIT_obj_Find(Q.textForm, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    // The form can be set up more than once; the old panel is freed before a new one takes its
    // place.
    UIT_panel_Free(Q.textPanel);
    UIT_desc_CreatePanel(kJobTextForm, Q.textPanel, 0, GW_WINDOW_BASE + Q.textForm, Q.textForm);
    return 0;
}

std::int32_t DWF_plot_JobTextClose(std::int32_t) {
    closeJobText();
    return EV_NODATA;
}

// Listener of the view's panel. Without a panel it returns -1, and it passes on a negative answer
// from the panel's filter. Only an answer of 1 with an item is acted on.
std::int32_t DWF_plot_JobTextEvent(RawEvent* raw, std::int16_t* classWord) {
    if (classWord) *classWord = 0;
    if (!Q.textPanel) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, Q.textPanel.get(), item);
    if (r < 0) return r;
    if (r != 1 || item == nullptr) return 0;
    if (item->key == kJobTextClose) {
        // This frees the panel, so item must not be read after it.
        closeJobText();
    } else if ((item->key == kJobTextPrevious || item->key == kJobTextNext) && Q.textWindow >= 0) {
        UIT_list_Scroll(Q.textWindow, item->key == kJobTextNext ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
    }
    return 0;
}

std::int32_t DWF_plot_JobTextForm() { return Q.textForm; }
std::int32_t DWF_plot_JobTextList() { return Q.textWindow; }
// The panel stays owned by the queue; the pointer holds until the view is closed or its form is
// set up again.
Panel* DWF_plot_JobTextPanel() { return Q.textPanel.get(); }

const std::vector<FilesJob>& DWF_plot_ListedJobs() { return Q.jobs; }
std::int16_t DWF_plot_JobQueueMode() { return Q.mode; }
const std::string& DWF_plot_ViewedJobText() { return Q.text; }

// Lists the jobs again by the current filter. With page 0 just the list is read, as before the
// window is opened; otherwise the window is brought up to date, or closed when the listing fails.
// Returns 1 on failure, with the message left in Q.pending.
std::int16_t DWF_plot_ListJobs(std::int32_t page) {
    const std::int32_t n = DWF_services().listJobs(Q.device, Q.code, Q.jobs);
    if (n < 0) {
        Q.pending = pmsg::kJobsNotListed;
        if (page != 0 && Q.window >= 0) {
            UIT_list_Close(Q.window);
            Q.window = -1;
        }
        return 1;
    }
    if (page != 0 && Q.window >= 0) {
        // At least one row, for the note that no jobs are waiting.
        UIT_list_SetRowCount(Q.window, std::max<std::int32_t>(1, static_cast<std::int32_t>(Q.jobs.size())));
        UIT_list_Scroll(Q.window, LIST_TO_TOP, 0);
    }
    return 0;
}

// Starts afresh in mode 3 with all jobs listed. Returns 512 when a command or the session's end
// broke it off, and 1 when the jobs could not be listed at the start or after cancelling.
std::int16_t DWF_plot_JobQueue() {
    Q = JobQueue{};
    // Nothing has been opened yet, so a failure here can return without any clearing up.
    if (DWF_plot_ListJobs(0) != 0) {
        SES_msg_Show(Q.pending);
        return 1;
    }
    std::int32_t id = -1;
    if (UIT_list_Open(std::max<std::int32_t>(1, static_cast<std::int32_t>(Q.jobs.size())), DWF_plot_JobRowPicked,
                      DWF_plot_JobRowText, id) == 0)
        Q.window = id;
    if (Q.window >= 0) UIT_list_SetTitle(Q.window, "Plot jobs");
    std::int16_t result = 0;
    for (;;) {
        SES_msg_ShowOnLine(kMenuQueuePages, 0);
        SES_msg_ShowOnLine(kMenuQueueFilter, 0);
        SES_msg_ShowOnLine(pmsg::kMenuMap, 0);
        SES_msg_SetHighlight(kMenuQueuePages, Q.mode);
        SES_msg_SetHighlight(kMenuQueueFilter, Q.filter);
        SES_msg_Show(Q.mode == 4 ? kMsgView : kMsgChoose);
        DWF_cmd_ShowPlotDevice();
        showPending(Q.pending);
        const CommandEvent e = DWF_cmd_WaitInput(kLoc | kText | kNoData | kKey | kCommand);
        if (ended(e)) {
            result = 512;
            break;
        }
        bool relist = false;
        if (e.cls == EV_FKEY && e.group == kMenuQueuePages) {
            if ((e.key == 1 || e.key == 2) && Q.window >= 0)
                UIT_list_Scroll(Q.window, e.key == 1 ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
            if (e.key == 3 || e.key == 4) {
                // Changing the mode closes the text view and, through relist, clears the marks, so
                // no job stays chosen out of sight.
                Q.mode = e.key;
                closeJobText();
                relist = true;
            }
        } else if (e.cls == EV_FKEY && e.group == kMenuQueueFilter) {
            if (e.key == 1) {
                std::string device;
                // When no device is chosen the filter stays as it was, and the jobs are still
                // listed again below.
                if (DWF_plot_ChooseDevice(device) == 0) {
                    Q.filter = 1;
                    Q.code = 2;
                    Q.device = device;
                }
            } else if (e.key == 2) {
                Q.filter = 2;
                Q.code = 0;
            } else if (e.key == 3) {
                Q.filter = 3;
                Q.code = 1;
            }
            if (e.key >= 1 && e.key <= 3 && DWF_plot_ListJobs(1) != 0) break;
        } else if (e.cls == EV_FKEY && e.group == pmsg::kMenuMap) {
            if (e.key == 2) break;
            if (e.key == 1 && DWF_plot_ListJobs(1) != 0) break;
        } else if (e.cls == EV_NODATA && Q.mode == 3) {
            // Every chosen job is cancelled; one being plotted ('P') stays.
            for (const FilesJob& j : Q.jobs)
                if (j.chosen) DWF_services().cancelJob(j.path);
            // Listed again at once, so the rows show what is left of the queue.
            if (DWF_plot_ListJobs(1) != 0) {
                result = 1;
                break;
            }
        } else if (e.cls == EV_TEXT && Q.window >= 0) {
            std::int16_t count = 0, end = 0;
            float v = 0;
            SES_num_ReadReals(1, count, &v, end);
            const std::int32_t rows = UIT_list_GetPageRows(Q.window);
            // Pages count from 1: page 3 with 20 rows to a page starts at row (3 - 1) * 20 = 40.
            if (end == 0 && count == 1 && v >= 1 && rows > 0)
                UIT_list_DrawPage(Q.window, (static_cast<std::int32_t>(v) - 1) * rows, rows);
        }
        if (relist) {
            for (FilesJob& j : Q.jobs) j.chosen = false;
            if (DWF_plot_ListJobs(1) != 0) break;
        }
    }
    // A failed listing leaves the loop before its message could be shown.
    showPending(Q.pending);
    SES_msg_Erase(kMenuQueuePages);
    SES_msg_Erase(kMenuQueueFilter);
    SES_msg_Erase(pmsg::kMenuMap);
    closeJobText();
    if (Q.window >= 0) UIT_list_Close(Q.window);
    Q.window = -1;
    return result;
}

// Runs the plot menu until it is cancelled, broken off (512), or done is set by the frame command.
// It works on a copy of the entry, so the caller's stays as it is.
std::int16_t DWF_cmd_PlotMenu(std::int16_t allowed, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& done) {
    std::uint8_t e[kDrawingEntryBytes];
    std::memcpy(e, entry, kDrawingEntryBytes);
    std::int16_t st = 0;
    SES_msg_SelectSection(kPlotSection, st);
    done = 0;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    std::int16_t pending = 0, result = 0;
    for (;;) {
        SES_msg_ClearLine(2);
        DWF_cmd_ShowDrawingLocation(e);
        SES_msg_ShowOnLine(pmsg::kMenuPlot, 0);
        SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
        SES_msg_Show(kMsgMenu);
        showPending(pending);
        // Neither locator nor text is asked for here; after the test for the end, what counts is
        // the menu group and the key.
        const CommandEvent ev = DWF_cmd_WaitInput(kKey | kCommand);
        if (ended(ev)) {
            result = 512;
            break;
        }
        if (ev.group == pmsg::kMenuCancel && ev.key == 1) break;
        if (ev.group != pmsg::kMenuPlot) continue;
        SES_msg_Erase(pmsg::kMenuPlot);
        SES_msg_Erase(pmsg::kMenuCancel);
        // The devices are switched off here and on again after the command, whichever branch was
        // taken.
        SES_input_EnableDevices(0);
        std::int16_t r = 0;
        if (ev.key == 1) {
            // A refused frame command leaves just a message, which is shown the next time round.
            if (!allowed) {
                pending = pmsg::kNotHere;
            } else if (RunMode == 2) {
                pending = kMsgNamedSession;
            } else {
                r = DWF_plot_FrameCommand(done);
                // The frame dialogue can hand its drawing to the list plot by setting the flag;
                // this is followed up only when the command neither broke off nor finished the
                // job.
                if (r != 512 && !done && PLOTFRAME.optionsFlag) r = DWF_plot_ListPlot(e);
            }
        } else if (ev.key == 2) {
            // A plain list plot must not start with a drawing left over from the frame dialogue.
            PLOTFRAME.optionsFlag = 0;
            r = DWF_plot_ListPlot(e);
        } else if (ev.key == 3) {
            r = DWF_plot_JobQueue();
        }
        SES_input_EnableDevices(1);
        // The section is selected again after the command, before the menu's messages are shown
        // once more.
        SES_msg_SelectSection(kPlotSection, st);
        if (r == 512) {
            result = 512;
            break;
        }
        if (done) break;
    }
    SES_msg_Erase(pmsg::kMenuPlot);
    SES_msg_Erase(pmsg::kMenuCancel);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return result;
}

// The windows are closed first, since overwriting Q loses their handles.
void DWF_plot_ResetJobQueue() {
    closeJobText();
    if (Q.window >= 0) UIT_list_Close(Q.window);
    Q = JobQueue{};
}
