// plot/form.cpp — the plot set-up form: its state, opening, the pages shown
// and applied, the main panel's buttons, saving, closing, and pages 7 to 9
// (choose a device file, save as, a new device from a template).
#include "plot/form.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "defaults/install.h"
#include "platform/file.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "plot/out.h"
#include "session/help.h"
#include "session/input.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"

// Runs the plot set-up form as one shared state, PLOTFORM, holding the edited device, the main
// panel and nine pages made when first shown. Opening creates the form, and its first drawing
// reads the device and shows the wanted page. Events go to the main panel first and then to the
// shown page, whose item handler changes the device. A page's pending entries are applied before
// another page is shown, and a refused entry keeps the page. Saving writes the device to its
// definition file; closing applies the entries, calls back and frees everything.
PlotFormState PLOTFORM;

namespace {

PlotFormState& F = PLOTFORM;

// The help contexts and titles of pages 1..9.
constexpr const char* kPageTitle[kPlotFormPages + 1] = {
    "",
    "Device and units",
    "Colours and pens",
    "Output and raster options",
    "Line widths, text and margins",
    "Paper and placement",
    "Job, title block and output",
    "Choose a device",
    "Save the device as",
    "New device from a template",
};

// The driver types of the driver kinds, each compared over its length.
struct KindRow {
    // Only the first length characters are compared, so a longer type with the same start gets the
    // same kind.
    const char* type;
    std::size_t length;
    std::int32_t kind;
};
// No entry is the start of another, so their order does not affect the result. Kind 2 is absent
// because it is what PLT_form_DriverKind returns when nothing matches.
constexpr KindRow kKinds[10] = {{"PL4", 3, 1},  {"CGM", 3, 3}, {"PL3", 3, 4}, {"ESCST", 5, 6}, {"COPY", 4, 5},
                                {"LIB", 3, 8},  {"B95", 3, 7}, {"RAS", 3, 10}, {"PRN", 3, 9}, {"PL2", 3, 11}};

// Page 7's items and page 8's and 9's.
constexpr std::int32_t kListName = 701, kListOpen = 702, kListDelete = 703, kList = 704;
constexpr std::int32_t kSaveAsName = 801, kSaveAsDo = 802;
constexpr std::int32_t kTemplateList = 901;

void setVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

void setMain(std::int32_t key, const std::string& text) {
    // Does nothing before the main panel exists, so callers need not check for it.
    if (F.main) UIT_panel_SetItemText(F.main.get(), key, text.c_str());
}

// Makes every missing directory of path, owner-only.
void makeDirs(const std::string& path) {
    // Starting at 1 skips the leading slash: "/a/b" makes "/a" and then "/a/b". Results are
    // ignored, as a directory that already exists also makes mkdir fail.
    for (std::size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

// A name that cannot be converted is used unchanged, so the file call that follows reports the
// problem.
std::string nativeOf(const std::string& name) {
    std::string native;
    if (PF_path_ToNative(name, native) != 0) return name;
    return native;
}

// The installation's path of a built-in default device, native.
std::string builtInPath(int which) {
    char buffer[kvdtrdv_short_path_size];
    const char* p = kvdtrdv_drive_path(0, kBuiltInDeviceFile[which], buffer);
    return p ? nativeOf(p) : std::string();
}

// The device files of the user's directory, with their descriptions.
void appendUserDefinitions(std::vector<DefinitionPair>& pairs) {
    // A failed listing adds nothing and is not reported; the entries already in the list stay.
    std::vector<DefinitionPair> own;
    if (PLT_dev_ListDefinitionsIn(PLT_dev_UserDirectory().c_str(), own) == 0)
        pairs.insert(pairs.end(), own.begin(), own.end());
}

// The device just read or made becomes the edited one: its driver kind, the
// main items, its lengths in file units and its output name.
void takeDevice(DevicePtr device) {
    // The old device goes even when the new one is null; the form then has no device, and its
    // description and type are blanked.
    PLT_dev_Destroy(F.device);
    F.device = std::move(device);
    if (!F.device) {
        setMain(pfkey::description, "");
        setMain(pfkey::type, "");
        return;
    }
    OutputDevice* d = F.device.get();
    F.driverKind = PLT_form_DriverKind(d->deviceType ? d->deviceType->c_str() : "");
    PLT_form_ToFileUnits(d);
    // A device with a directory but no output name takes the directory as its output name.
    if (!d->outputFileName && d->outputDirectory) d->outputFileName = *d->outputDirectory;
    setMain(pfkey::description, d->description && !d->description->empty() ? *d->description : pfmsg::noDescription);
    setMain(pfkey::type, d->deviceType.value_or(""));
}

// Whether the device catalogue gives a named paper's size for the device's
// type (a definition file names such a paper by its name alone).
bool catalogueHasPaper(const OutputDevice& d) {
    // No name, or one starting with O, needs no lookup and counts as known. So does the case where
    // no scratch device can be made: the paper is then saved under its name.
    if (!d.paperName || d.paperName->empty() || (*d.paperName)[0] == 'O') return true;
    DevicePtr scratch = PLT_dev_Create(nullptr);
    if (!scratch) return true;
    scratch->deviceType = d.deviceType;
    scratch->variant = d.variant;
    scratch->paperName = d.paperName;
    // The catalogue is applied to a scratch device carrying just the type, variant and paper name,
    // so the edited device is not touched. The flag statement[3] tells whether the catalogue
    // supplied the paper.
    GivenFlags given;
    std::vector<ColourName> none;
    PLT_dev_ApplyCatalogue(scratch.get(), given, none);
    const bool known = given.statement[3] != 0;
    PLT_dev_Destroy(scratch);
    return known;
}

void clearPageChoices() {
    // These choices belong to the entries of the device shown before, so they are cleared whenever
    // another device takes its place.
    F.colourEntry = 0;
    F.penValues = {};
    F.components = {};
    F.widthEntry = 0;
}

bool makePage(std::int32_t n) {
    const PanelItem* area = UIT_panel_FindItem(F.main.get(), pfkey::pageArea);
    if (!area) return false;
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return false;
    // The page gets its own window inside the form, over the rectangle of the main panel's page
    // area, and its panel is created in that window.
    const ObjectAttribute a =
        UIT_obj_AttrFloats(objattr::rect, area->rect[0], area->rect[1], area->rect[2], area->rect[3]);
    if (UIT_obj_Create(id, F.form, 0, 1, &a, 0) != 0) return false;
    F.windows[n] = id;
    UIT_obj_Redraw(id);
    UIT_desc_CreatePanel(kPlotPageFile, F.pages[n], n, GW_WINDOW_BASE + id, F.form);
    return F.pages[n] != nullptr;
}

using Handler = std::int32_t (*)(std::int32_t, std::int32_t);
// A page number outside 1 to 9, such as the 0 or negative value used during opening, has no
// handler; PLT_form_Apply then has nothing to do.
Handler handlerOf(std::int32_t page) {
    switch (page) {
    case 1: return PLT_form_DeviceItem;
    case 2: return PLT_form_ColourItem;
    case 3: return PLT_form_OutputItem;
    case 4: return PLT_form_WidthItem;
    case 5: return PLT_form_PaperItem;
    case 6: return PLT_form_JobItem;
    case 7: return PLT_form_DeviceListItem;
    case 8: return PLT_form_SaveAsItem;
    case 9: return PLT_form_TemplateItem;
    default: return nullptr;
    }
}

void fillPage(std::int32_t page) {
    switch (page) {
    case 1: PLT_form_ShowDevicePage(); break;
    case 2: PLT_form_ShowColourPage(); break;
    case 3: PLT_form_ShowOutputPage(); break;
    case 4: PLT_form_ShowWidthPage(); break;
    case 5: PLT_form_ShowPaperPage(); break;
    case 6: PLT_form_ShowJobPage(); break;
    case 7: PLT_form_ShowDeviceList(); break;
    case 8: PLT_form_ShowSaveAs(); break;
    case 9: PLT_form_ShowTemplates(); break;
    default: break;
    }
}

void selectError() {
    if (F.errorItem && PLT_form_PagePanel()) UIT_panel_EditItem(PLT_form_PagePanel(), F.errorItem);
}

void clearState() {
    // The two callbacks outlive the clearing because they are set before PLT_form_Open, which
    // clears the state itself. Window numbers are set to -1 since 0 and above count as existing
    // windows.
    const InputHandler check = F.check;
    const PlotFormClose closed = F.closed;
    F = PlotFormState{};
    F.windows.fill(-1);
    F.check = check;
    F.closed = closed;
}

// A click on an entry starts its edit; Enter completes it.
bool isEntry(const PanelItem* item) { return item && item->entry; }

bool completes(const RawEvent& raw) {
    // Only a key whose name is in the toolkit's list of completion keys ends an entry.
    if (raw.kind != RAW_KEY) return false;
    for (const char* k : kPanelCompletionKeys)
        if (std::strcmp(raw.key, k) == 0) return true;
    return false;
}

}  // namespace

// ---- state and helpers ------------------------------------------------------------------------

void PLT_form_SetCallbacks(InputHandler check, PlotFormClose closed) {
    // Must be called before PLT_form_Open, which takes the check handler out of the input while
    // the form is up. Closing clears both, so they serve one opening.
    F.check = check;
    F.closed = closed;
}

// Null while no page is shown: F.page is 0 or negative until the first drawing has shown one.
Panel* PLT_form_PagePanel() { return F.page >= 1 && F.page <= kPlotFormPages ? F.pages[F.page].get() : nullptr; }

void PLT_form_ShowMessage(const char* text) { setMain(pfkey::message, text ? text : ""); }

void PLT_form_AddApplyItem(std::int32_t key) {
    // Keys are applied in the order they were added; once the list is full, further keys are
    // dropped without a message.
    if (F.applyList.size() < kPlotApplyItems) F.applyList.push_back(key);
}

std::int32_t PLT_form_DriverKind(const char* type) {
    if (!type) return 2;
    for (const KindRow& k : kKinds)
        if (std::strncmp(type, k.type, k.length) == 0) return k.kind;
    return 2;
}

void PLT_form_ScaleLengths(OutputDevice* d, double factor) {
    if (!d) return;
    // Multiplies the device's lengths in place, pen widths and width tables included, so each call
    // adds to the effect of the one before.
    const auto f = static_cast<float>(factor);
    for (float* v : {&d->paperWidth, &d->paperHeight, &d->lineWidth, &d->paperOffset, &d->paperOriginX,
                     &d->paperOriginY, &d->paperOffset2, &d->maxPlotLength, &d->maxPlotWidth, &d->penWidth,
                     &d->titleBlockDistance, &d->hatchDistance, &d->textSizeCentre, &d->textTolerance,
                     &d->deviceTextSize, &d->curveTolerance})
        *v *= f;
    for (float& v : d->widths4) v *= f;
    for (float& v : d->widths5) v *= f;
    for (float& v : d->widths3) v *= f;
    for (float& v : d->margins) v *= f;
    for (float& v : d->widthTable) v *= f;
    for (PenEntry& p : d->pens) p.width *= f;
}

void PLT_form_ToFileUnits(OutputDevice* d) {
    if (!d) return;
    // A device read with no usable unit is held in inches.
    if (!(d->unitFactor > 0) || !std::isfinite(d->unitFactor)) d->unitFactor = 1.0f;
    // Called once for each device taken over, since a second call would scale again. With a
    // unitFactor of 2.54 a line width of 0.1 becomes 0.254. The factor is kept for the unit text
    // in the main panel.
    F.unitShown = d->unitFactor;
    PLT_form_ScaleLengths(d, d->unitFactor);
}

// ---- opening and closing ----------------------------------------------------------------------

void PLT_form_Open(const char* name, std::int32_t page) {
    // One form at a time: a second opening is ignored, and the name and page it asked for are
    // dropped.
    if (F.form >= 0) return;
    clearState();
    F.page = 0;
    const std::int32_t wanted = page >= 1 && page <= kPlotFormPages ? page : 1;
    // The check handler is taken out while the form is open. It is put back here if no form can be
    // created, otherwise by PLT_form_Close.
    if (F.check) SES_input_RemoveHandler(F.check);
    // The drawing-area parent is tried first and the root object second.
    std::int32_t id = UIT_desc_CreateForm(kPlotFormFile, OBJ_DRAWING_AREA, PLT_form_Init, PLT_form_Quit, PLT_form_Event);
    if (id < 0) id = UIT_desc_CreateForm(kPlotFormFile, OBJ_ROOT, PLT_form_Init, PLT_form_Quit, PLT_form_Event);
    if (id < 0) {
        if (F.check) SES_input_AddListener(F.check);
        return;
    }
    // The form's first drawing runs the initialisation, which reads the
    // name: both are set before it.
    F.form = id;
    F.pressed = 0;
    F.windows.fill(-1);
    if (name) {
        // A form opened with a name is tied to that device: PLT_form_UpdateButtons then blocks
        // choosing, creating and saving under another name, and a successful save closes the form.
        F.name = name;
        F.named = 1;
    }
    // The minus sign marks a page that is wanted but not shown yet. PLT_form_Init turns -4 back
    // into 4.
    F.page = -wanted;  // shown by the initialisation
    SES_help_Show(kHelpPush, kPlotFormHelp);
    UIT_obj_Redraw(id);
}

std::int32_t PLT_form_Init(InterfaceObject* record) {
    if (F.form < 0 || record == nullptr) return 0;
    UIT_obj_DrawFrame(record);
    // Runs at each drawing of the form. The first one creates the main panel and reads the device;
    // later ones stop here after the frame.
    if (F.main) return 0;
    UIT_desc_CreatePanel(kPlotFormFile, F.main, 0, GW_WINDOW_BASE + F.form, F.form);
    if (!F.main) return 0;
    takeDevice(PLT_dev_Create(F.name ? F.name->c_str() : nullptr));
    if (F.name) setMain(pfkey::fileName, *F.name);
    const std::int32_t page = F.page < 0 ? -F.page : 1;
    // Set to 0 first, so that the PLT_form_Apply inside PLT_form_ShowPage finds no page to apply.
    F.page = 0;
    // Pages 1 to 6 have buttons whose keys are the page numbers; pages 7, 8 and 9 belong to the
    // choose, save-as and new-device buttons.
    const std::int32_t pressed = page == 7 ? pfkey::choose : page == 9 ? pfkey::newDevice : page == 8 ? pfkey::saveAs : page;
    PLT_form_ShowPage(pressed, page);
    PLT_form_UpdateButtons();
    return 0;
}

std::int32_t PLT_form_ShowPage(std::int32_t pressed, std::int32_t page) {
    if (!F.main || page < 1 || page > kPlotFormPages) return -1;
    // Comes before anything is hidden: when an entry is refused, the old page stays up with the
    // faulty field in edit.
    if (PLT_form_Apply() != 0) return -1;
    for (int n = 1; n <= kPlotFormPages; ++n)
        if (F.windows[n] >= 0 && F.pages[n]) {
            UIT_panel_EndEdit(F.pages[n].get());
            UIT_panel_Show(F.pages[n].get(), 0);
            setVisible(F.windows[n], 0);
        }
    // A page is made the first time it is wanted and then kept hidden until the form closes, so
    // later visits just show it again.
    if (!F.pages[page] && !makePage(page)) return -1;
    setVisible(F.windows[page], 1);
    UIT_panel_Show(F.pages[page].get(), 1);
    F.page = page;
    // The buttons act as a group: the one pressed before is released unless it is the same one.
    if (F.pressed > 0 && F.pressed != pressed) UIT_panel_SetItemState(F.main.get(), F.pressed, 0);
    F.pressed = pressed;
    UIT_panel_SetItemState(F.main.get(), pressed, 1);
    setMain(pfkey::title, kPageTitle[page]);
    PLT_form_ShowMessage("");
    setMain(pfkey::unit, PLT_form_UnitText(F.unitShown));
    // Emptied before the page is filled, so that keys of the page left behind are never passed to
    // the new page's handler.
    F.applyList.clear();
    F.errorItem = 0;
    fillPage(page);
    SES_help_Show(kHelpSetContext, kPlotFormHelp + page);
    return 0;
}

std::int32_t PLT_form_Apply() {
    const Handler h = handlerOf(F.page);
    if (!h || !PLT_form_PagePanel()) return 0;
    F.errorItem = 0;
    // A copy is walked because a handler may change F.applyList, which would upset a loop over the
    // list itself.
    const std::vector<std::int32_t> items = F.applyList;
    for (std::int32_t key : items) {
        h(key, 0);
        // Mode 0 applies an entry without a click. The first refused entry stops the walk, so
        // entries after it stay unapplied until the next try.
        if (F.errorItem) {
            selectError();
            return -1;
        }
    }
    return 0;
}

void PLT_form_UpdateButtons() {
    Panel* m = F.main.get();
    if (!m) return;
    // State 1 is a changed device, 2 an opened unchanged one, 3 no device opened. In state 1 new,
    // choose and close are off, so changes must be saved or discarded first; in state 3 the page,
    // save and discard buttons are off.
    const std::int32_t state = F.modified ? 1 : F.opened ? 2 : 3;
    if (state != F.buttonState) {
        F.buttonState = state;
        const bool s1 = state == 1, s2 = state == 2;
        // Button 1 is also held back while a changed device has a refused entry.
        UIT_panel_EnableItem(m, 1, s1 ? (F.errorItem == 0) : s2);
        for (std::int32_t k = 2; k <= 6; ++k) UIT_panel_EnableItem(m, k, s1 || s2);
        for (std::int32_t k : {pfkey::newDevice, pfkey::choose, pfkey::close}) UIT_panel_EnableItem(m, k, !s1);
        for (std::int32_t k : {pfkey::save, pfkey::saveAs}) UIT_panel_EnableItem(m, k, s1 || s2);
        UIT_panel_EnableItem(m, pfkey::discard, s1);
    }
    // Overrides the state's settings for a form opened with a name: save, discard and pages 2 to 6
    // stay on, the rest go off. The stored state becomes 0, which matches no real state, so the
    // basic settings are made afresh next time.
    if (F.named) {
        for (std::int32_t k : {pfkey::newDevice, pfkey::choose, pfkey::saveAs, pfkey::close, 1})
            UIT_panel_EnableItem(m, k, 0);
        for (std::int32_t k : {pfkey::save, pfkey::discard, 2, 3, 4, 5, 6}) UIT_panel_EnableItem(m, k, 1);
        F.buttonState = 0;  // set again next time
    }
    // Comes last so that it wins over both blocks above.
    if (F.builtIn) UIT_panel_EnableItem(m, pfkey::saveAs, 0);
}

std::int32_t PLT_form_Quit(std::int32_t) {
    if (F.form < 0) return 0;
    // Unsaved changes keep the form open with a message. A form opened with a name closes at once,
    // changes or not.
    if (!F.modified || F.named) return PLT_form_Close();
    PLT_form_ShowMessage(pfmsg::unsaved);
    return 0;
}

std::int32_t PLT_form_Close() {
    if (F.form < 0) return 0;
    SES_help_Show(kHelpPop);
    if (Panel* p = PLT_form_PagePanel()) UIT_panel_EndEdit(p);
    // Takes over what was typed but not yet applied. Its result is ignored, so a refused entry
    // does not stop the closing.
    PLT_form_Apply();
    // From here the form gets no more input; only then are the pages hidden and the check handler
    // put back.
    SES_input_RemoveHandler(PLT_form_Event);
    for (int n = 1; n <= kPlotFormPages; ++n)
        if (F.windows[n] >= 0 && F.pages[n]) {
            UIT_panel_Show(F.pages[n].get(), 0);
            setVisible(F.windows[n], 0);
        }
    if (F.check) SES_input_AddListener(F.check);
    // The callbacks were the opening's: a later opening sets its own.
    const PlotFormClose closed = F.closed;
    F.check = nullptr;
    F.closed = nullptr;
    // Called from a copy after the stored pointers are cleared, so it runs once. The form still
    // counts as open during the call, so a PLT_form_Open from inside it returns at once.
    if (closed) closed();
    // Panels go while their windows are there (freeing one selects its window).
    for (auto& p : F.pages) UIT_panel_Free(p);
    UIT_panel_Free(F.main);
    UIT_obj_Destroy(F.form);
    PLT_dev_Destroy(F.device);
    PLT_dev_FreeDefinitionList(F.definitions);
    // Puts the form number back to its starting value, which is what lets the next opening
    // through.
    clearState();
    return 0;
}

void PLT_form_ResetState() {
    // Tears the form down without applying entries, calling the closing callback or putting the
    // check handler back; the callbacks are forgotten too.
    if (F.form >= 0) {
        SES_input_RemoveHandler(PLT_form_Event);
        for (auto& p : F.pages) UIT_panel_Free(p);
        UIT_panel_Free(F.main);
        UIT_obj_Destroy(F.form);
    }
    PLT_dev_Destroy(F.device);
    F = PlotFormState{};
    F.windows.fill(-1);
}

// ---- saving ------------------------------------------------------------------------------------

std::int32_t PLT_form_Save() {
    if (!F.device || !F.main) {
        PLT_form_ShowMessage(pfmsg::notSaved);
        return -1;
    }
    std::string name;
    // A built-in device is saved to the path of its list entry, whatever name the main panel
    // shows; other devices use the panel's file name. An empty name is treated as a failed save
    // below.
    if (F.builtIn && F.chosen >= 0 && static_cast<std::size_t>(F.chosen) < F.definitions.size())
        name = F.definitions[static_cast<std::size_t>(F.chosen)].path;
    else
        UIT_panel_GetItemValue(F.main.get(), pfkey::fileName, name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The definition is written whole into memory first, then put in place
    // in one step: a failed write leaves the old file as it was.
    char* text = nullptr;
    std::size_t size = 0;
    // A paper the catalogue does not know by its name is written by its size,
    // so that the file reads back with the size chosen.
    std::unique_ptr<OutputDevice> sized;
    if (!catalogueHasPaper(*F.device)) {
        // The size is written through a copy, so the edited device keeps the paper name the form
        // shows.
        sized = std::make_unique<OutputDevice>(*F.device);
        sized->paperName = "OW";
    }
    std::FILE* mem = name.empty() ? nullptr : ::open_memstream(&text, &size);
    bool ok = mem != nullptr;
    if (mem) {
        ok = PLT_dev_WriteDefinition(mem, name.c_str(), sized ? sized.get() : F.device.get()) == 0;
        // The text and its size are final only once the memory stream is closed. The close stands
        // before the && so that it runs even after a failed write.
        ok = std::fclose(mem) == 0 && ok;
    }
    // Reached only with a complete definition in memory.
    if (ok) ok = PF_file_Replace(nativeOf(name), std::string(text ? text : "", size)) == PF_FILE_OK;
    std::free(text);
    if (!ok) {
        PLT_form_ShowMessage(pfmsg::notSaved);
        return -1;
    }
    // The change marks are cleared only after success, so a failed save leaves the device marked
    // as changed and can be repeated.
    F.modified = 0;
    F.newDevice = 0;
    PLT_form_ShowMessage(pfmsg::saved);
    return 0;
}

// ---- events ------------------------------------------------------------------------------------

std::int32_t PLT_form_Event(RawEvent* raw, std::int16_t* word) {
    if (word) *word = 0;
    if (raw == nullptr || F.form < 0 || !F.main) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, F.main.get(), item);
    // A result of 0 or more means the main panel took the event, so the page never sees it. Only
    // result 1 with an item is a button press to act on.
    if (r >= 0) {
        if (r != 1 || !item) return 0;
        const std::int32_t key = item->key;
        if (key >= 1 && key <= 6) {
            // A refused entry keeps the page: its button stays the pressed one.
            if (PLT_form_ShowPage(key, key) != 0) {
                // The panel has already marked the new button as pressed, so it is released and
                // the old page's button pressed again.
                UIT_panel_SetItemState(F.main.get(), key, 0);
                if (F.pressed > 0) UIT_panel_SetItemState(F.main.get(), F.pressed, 1);
            }
        }
        switch (key) {
        case pfkey::newDevice:
            if (F.named) PLT_form_ShowMessage(pfmsg::namedNoNew);
            else if (!F.modified) PLT_form_ShowPage(key, 9);
            else PLT_form_ShowMessage(pfmsg::modifiedNoNew);
            break;
        case pfkey::choose:
            if (F.named) PLT_form_ShowMessage(pfmsg::namedNoChoose);
            else if (!F.modified) PLT_form_ShowPage(key, 7);
            else PLT_form_ShowMessage(pfmsg::modifiedNoChoose);
            break;
        case pfkey::save:
            // The steps depend on each other: a refused entry prevents the save, and a failed save
            // keeps a named form open.
            if (PLT_form_Apply() == 0 && PLT_form_Save() == 0 && F.named) {
                PLT_form_Close();
                return 0;
            }
            break;
        case pfkey::saveAs:
            PLT_form_ShowPage(key, 8);
            if (F.named) {
                PLT_form_Close();
                return 0;
            }
            break;
        case pfkey::discard:
            // With nothing to drop, or in a form opened with a name, discarding means closing.
            if (!F.modified || F.named) {
                PLT_form_Close();
                return 0;
            }
            {
                // The changes go: the device is read again from its file (a
                // new device not saved yet has none and goes too).
                std::string file;
                UIT_panel_GetItemValue(F.main.get(), pfkey::fileName, file);
                while (!file.empty() && file.back() == ' ') file.pop_back();
                // The old device with its changes is replaced by what the file holds now. Without
                // a file name a default device is made instead.
                takeDevice(file.empty() ? PLT_dev_Create(nullptr) : PLT_dev_Create(file.c_str()));
                clearPageChoices();
            }
            F.modified = 0;
            F.newDevice = 0;
            // Otherwise PLT_form_ShowPage would apply the dropped entries to the device just read.
            F.applyList.clear();  // the changed entries are not taken
            PLT_form_ShowPage(pfkey::choose, 7);
            break;
        case pfkey::close:
            PLT_form_Close();
            return 0;
        case pfkey::help: SES_help_Show(kHelpContext, 0); break;
        default: break;
        }
        // The action may have closed the form, after which there are no buttons to set.
        if (F.form >= 0) PLT_form_UpdateButtons();
        return 0;
    }
    Panel* p = PLT_form_PagePanel();
    if (!p) return r;
    // A pick in page 2's colour grid takes the cell's colour.
    if (F.page == 2 && raw->kind == RAW_DEVICE && raw->subKind == SUB_PICK) {
        if (const std::int32_t cell = PLT_form_GridCellAt(raw->x, raw->y); cell >= 0) {
            PLT_form_ShowMessage("");
            PLT_form_PickGridCell(cell, kPlotGridDepth);
            PLT_form_UpdateButtons();
            return 0;
        }
    }
    // The text of the field being completed, before the toolkit bounds it.
    F.typedKey = 0;
    // The field's text is copied before UIT_panel_FilterEvent handles the key, so a handler can
    // read what was typed while typedKey names the field.
    if (completes(*raw) && p->editKey != 0) {
        if (const PanelItem* e = UIT_panel_FindItem(p, p->editKey)) {
            F.typedKey = e->key;
            F.typedText = e->text;
        }
    }
    const std::int32_t pr = UIT_panel_FilterEvent(raw, p, item);
    if (pr != 1 || item == nullptr) return pr;
    PLT_form_ShowMessage("");
    const std::int32_t key = item->key;
    // A click on an entry opens it for typing and changes nothing in the device. Other items, and
    // entries completed by key, go to the page's handler with mode 1.
    if (raw->kind == RAW_DEVICE && isEntry(item)) {
        UIT_panel_EditItem(p, key);
    } else if (const Handler h = handlerOf(F.page)) {
        F.errorItem = 0;
        h(key, 1);
        selectError();
    }
    // The saved text is valid for this one event, so its key is cleared once the handler has run.
    F.typedKey = 0;
    if (F.form >= 0) PLT_form_UpdateButtons();
    return 0;
}

// ---- page 7: choose a device ---------------------------------------------------------------------

void PLT_form_ShowDeviceList() {
    Panel* p = PLT_form_PagePanel();
    if (!p) return;
    // Whatever was edited before counts as dropped once the list is shown.
    F.modified = 0;
    F.newDevice = 0;
    PLT_dev_FreeDefinitionList(F.definitions);
    // The built-in devices must stay at positions 0 and 1: picking and deleting tell them by index
    // alone. The user's own files follow, then the shipped ones.
    for (int i = 0; i < 2; ++i) F.definitions.push_back({builtInPath(i), kBuiltInDeviceText[i]});
    appendUserDefinitions(F.definitions);
    std::vector<DefinitionPair> shipped;
    if (PLT_dev_ListDefinitions(shipped) == 0) F.definitions.insert(F.definitions.end(), shipped.begin(), shipped.end());
    std::string current;
    UIT_panel_GetItemValue(F.main.get(), pfkey::fileName, current);
    UIT_panel_RemoveChoice(p, kList, 1, 0);
    std::int32_t selected = -1;
    for (std::size_t i = 0; i < F.definitions.size(); ++i) {
        const DefinitionPair& d = F.definitions[i];
        // The current name is converted to native form before the comparison, so the entry for the
        // device in use is marked however its name was written.
        const bool same = !current.empty() && nativeOf(current) == d.path;
        if (same) selected = static_cast<std::int32_t>(i);
        // The choice's value is its index in F.definitions, which is how PLT_form_DeviceListItem
        // finds the entry again. An entry without a description is shown by its path.
        UIT_panel_AddChoice(p, kList, same ? 1 : 0, static_cast<std::int32_t>(i),
                            (d.description.empty() ? d.path : d.description).c_str());
    }
    if (F.definitions.size() == 1)
        UIT_panel_AddChoice(p, kList, 0, -1, pfmsg::oneEntry);
    if (F.definitions.empty()) PLT_form_ShowMessage(pfmsg::emptyList);
    if (selected >= 0) UIT_panel_SelectChoice(p, kList, selected);
    // Open and delete stay off until an entry is picked, since nothing is chosen yet.
    UIT_panel_EnableItem(p, kListOpen, 0);
    UIT_panel_EnableItem(p, kListDelete, 0);
    UIT_panel_SetItemText(p, kListName, pfmsg::editName);
    UIT_panel_EditItem(p, kListName);
}

std::int32_t PLT_form_DeviceListItem(std::int32_t item, std::int32_t mode) {
    Panel* p = PLT_form_PagePanel();
    // Mode 0 just tells whether the item belongs to this page, so applying page 7 never opens or
    // deletes a device.
    if (!p || mode == 0) return item == kList || item == kListName || item == kListOpen || item == kListDelete ? 0 : -1;
    switch (item) {
    case kList: {
        std::int32_t value = -1;
        UIT_panel_GetChoice(p, kList, nullptr, 0, &value);
        // No pick, or a value outside the list, leaves the name and the buttons as they were.
        if (value < 0 || static_cast<std::size_t>(value) >= F.definitions.size()) return 0;
        F.chosen = value;
        UIT_panel_SetItemText(p, kListName, F.definitions[static_cast<std::size_t>(value)].path.c_str());
        UIT_panel_EnableItem(p, kListOpen, 1);
        // Entries 0 and 1 are the built-in devices: they can be opened, but not deleted or saved
        // under another name.
        F.builtIn = value < 2;
        UIT_panel_EnableItem(F.main.get(), pfkey::saveAs, !F.builtIn);
        UIT_panel_EnableItem(p, kListDelete, !F.builtIn);
        return 0;
    }
    case kListOpen: {
        std::string path;
        UIT_panel_GetItemValue(p, kListName, path);
        while (!path.empty() && path.back() == ' ') path.pop_back();
        setMain(pfkey::fileName, path);
        DevicePtr d = PLT_dev_Create(path.c_str());
        // Noted before the move, which leaves d empty. After a failed read the form has no device
        // and the list stays up with a message.
        const bool read = d != nullptr;
        takeDevice(std::move(d));
        if (!read) {
            PLT_form_ShowMessage(pfmsg::noDevice);
            return 0;
        }
        F.opened = 1;
        clearPageChoices();
        PLT_form_ShowPage(1, 1);
        return 0;
    }
    case kListDelete: {
        std::string path;
        UIT_panel_GetItemValue(p, kListName, path);
        while (!path.empty() && path.back() == ' ') path.pop_back();
        // Only a listed device file that is not a built-in one is removed,
        // whatever was typed into the name.
        bool listed = false;
        // The search starts at 2 to leave out the built-in devices, and the path must match a
        // listed one exactly.
        for (std::size_t i = 2; i < F.definitions.size(); ++i) listed = listed || F.definitions[i].path == path;
        if (F.builtIn || !listed || ::unlink(nativeOf(path).c_str()) != 0) {
            PLT_form_ShowMessage(pfmsg::noDelete);
            return 0;
        }
        F.builtIn = 0;
        F.chosen = -1;
        // Showing the page again rebuilds the list without the deleted file, and the choice was
        // cleared because the positions shift.
        PLT_form_ShowPage(pfkey::choose, 7);
        return 0;
    }
    case kListName: return 0;
    default: return -1;
    }
}

// ---- page 8: save as --------------------------------------------------------------------------------

void PLT_form_ShowSaveAs() {
    Panel* p = PLT_form_PagePanel();
    if (!p) return;
    std::string name;
    UIT_panel_GetItemValue(F.main.get(), pfkey::fileName, name);
    // The current file name is offered as a starting point for the new one.
    UIT_panel_SetItemText(p, kSaveAsName, name.c_str());
    UIT_panel_EditItem(p, kSaveAsName);
}

std::int32_t PLT_form_SaveAsItem(std::int32_t item, std::int32_t mode) {
    Panel* p = PLT_form_PagePanel();
    if (item == kSaveAsName) return 0;
    if (item != kSaveAsDo) return -1;
    // Mode 0 does nothing, so applying the page's entries cannot trigger a save.
    if (!p || mode == 0) return 0;
    std::string name;
    UIT_panel_GetItemValue(p, kSaveAsName, name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    setMain(pfkey::fileName, name);
    // PLT_form_Save takes the name from the main panel only when the device is not a built-in one,
    // so both the name and this mark are set before it is called.
    F.builtIn = 0;
    PLT_form_Save();
    return 0;
}

// ---- page 9: a new device from a template ---------------------------------------------------------

void PLT_form_ShowTemplates() {
    Panel* p = PLT_form_PagePanel();
    if (!p) return;
    // Page 7 uses the same list, so each of the two pages rebuilds it when shown. Here the user's
    // own files come first and the templates after them.
    PLT_dev_FreeDefinitionList(F.definitions);
    appendUserDefinitions(F.definitions);
    std::vector<DefinitionPair> templates;
    if (PLT_dev_ListDefinitions2(templates) == 0)
        F.definitions.insert(F.definitions.end(), templates.begin(), templates.end());
    UIT_panel_RemoveChoice(p, kTemplateList, 1, 0);
    for (std::size_t i = 0; i < F.definitions.size(); ++i) {
        const DefinitionPair& d = F.definitions[i];
        UIT_panel_AddChoice(p, kTemplateList, 0, static_cast<std::int32_t>(i),
                            (d.description.empty() ? d.path : d.description).c_str());
    }
    if (F.definitions.empty()) PLT_form_ShowMessage(pfmsg::emptyList);
}

std::int32_t PLT_form_TemplateItem(std::int32_t item, std::int32_t mode) {
    if (item != kTemplateList) return -1;
    Panel* p = PLT_form_PagePanel();
    if (!p || mode == 0) return 0;
    std::int32_t value = -1;
    UIT_panel_GetChoice(p, kTemplateList, nullptr, 0, &value);
    // The value is the index given when the list was filled; no pick changes nothing.
    if (value < 0 || static_cast<std::size_t>(value) >= F.definitions.size()) return 0;
    DevicePtr d = PLT_dev_Create(F.definitions[static_cast<std::size_t>(value)].path.c_str());
    if (!d) {
        // A template that cannot be read leaves the form without a device.
        takeDevice(nullptr);
        PLT_form_ShowMessage(pfmsg::noDevice);
        return 0;
    }
    // The new file's name: the first free numbered name in the user's own
    // directory, made (and taken back) as a plot output's name is.
    const std::string dir = PLT_dev_UserDirectory();
    // The user's directory may not exist yet, and the naming below has to create a file in it.
    makeDirs(dir);
    OutputDevice naming{};
    const std::string base = dir + "/" + kNewDeviceBase;
    // Besides a good result, the file must really be there: that shows the name could be created
    // in the directory.
    if (PLT_out_OpenFile(&naming, base.c_str(), nullptr, kNewDeviceExtension) != 0 || !naming.outputFileName ||
        ::access(naming.outputFileName->c_str(), F_OK) != 0) {
        PLT_form_ShowMessage(pfmsg::noNewName);
        return 0;
    }
    // The file served to find a free name and is removed again, so nothing is left on disk if the
    // new device is never saved.
    const std::string name = *naming.outputFileName;
    ::unlink(name.c_str());
    d->outputFileName.reset();
    takeDevice(std::move(d));
    // Cleared a second time because takeDevice fills an empty output name from the output
    // directory, and the new device is to start without the template's.
    F.device->outputFileName.reset();
    // Set after takeDevice, which writes the template's own description into the main panel.
    setMain(pfkey::fileName, name);
    setMain(pfkey::description, pfmsg::newDescription);
    clearPageChoices();
    F.builtIn = 0;
    F.opened = 1;
    PLT_form_ShowPage(1, 1);
    // Marked after the page is shown, once the new device is in place; saving, discarding or
    // showing the device list clears it.
    F.newDevice = 1;
    return 0;
}
