// commands/annotate/ilist_run.cpp — the file options of the numbered-items
// command: the list palette's loop, browsing the item numbers in the
// temporary window, and running the library a list line names on the
// drawing, with a safety copy of the drawing that puts it back afterwards
// unless the drawing is to keep what the library did.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/annotate/ilist.h"
#include "commands/annotate/item_edit.h"
#include "commands/annotate/item.h"
#include "commands/annotate/services.h"
#include "common/event.h"
#include "defaults/status.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "session/aux.h"
#include "session/input.h"
#include "session/model.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/panel.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sys.h"
#include "store/tol.h"
#include "toolkit/obj.h"
#include "toolkit/pal.h"
#include "toolkit/smenu.h"

namespace {

// Section 27's menus of the file options.
constexpr std::int16_t kMenuFile = 14, kMenuListOff = 15, kMenuBrowse = 16, kMenuKeep = 17, kMenuLeave = 20,
                       kMenuListOn = 22;
// Section 27's messages of the file options.
constexpr std::int16_t kMsgChoose = 1, kMsgLine = 8, kMsgRowKey = 34, kMsgNoItemTable = 64, kMsgPalette = 65,
                       kMsgLibrary = 66, kMsgNoItemRoom = 70, kMsgNoDrawing = 71, kMsgNoLibrary = 72,
                       kMsgNotRun = 73, kMsgReturned = 76, kMsgKept = 77, kMsgRestored = 78,
                       kMsgTranslation = 80, kMsgNoModel = 95;
// Common messages of the status lines.
constexpr std::int16_t kMsgSubContainer = 138, kMsgContainer = 133, kMsgCentre = 134, kMsgScale = 135;

// The path dialog's mask 0x1E00 with bit 0x4000 added for a position; the browse mask below adds
// 0x2000 for the second kind of position.
constexpr std::uint16_t kMaskPalette = 0x5E00;  // text, no data, a function key, a command selection, a position
constexpr std::uint16_t kMaskKeep = 0x0400;     // a function key
constexpr std::uint16_t kMaskBrowse = 0x7E00;  // and both kinds of position

// A directory of this name keeps its model 6999 under this key.
constexpr char kSharedDirectory[] = "ITEM";
constexpr char kSharedModelKey[] = "ILST";

// The item display: rows of this pitch (inches) below the first, in a
// window of this extent (inches) whose centre lies this far right of the
// row's start.
constexpr double kRowPitch = 0.5;
constexpr double kWindowExtent = 6.0;
constexpr double kRowCentreX = 2.5;

// Colour numbers start at 1, so the arrays sized by these two constants hold colour n at index n -
// 1.
constexpr int kUserColours = 120;
constexpr int kSpecialColours = 5;

// The drawing kinds (1001..5999) a library run returns to.
constexpr std::uint16_t kFirstDrawingModel = 1001, kLastDrawingModel = 5999;

// Waits for one event of the mask. The menu loops below break on any event they do not handle, and
// EV_COMMAND is such an event, so ended input also gets them out.
std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

void lastKey(std::int16_t& group, std::int16_t& row) { SES_input_GetLastKey(group, row); }

// Reads one typed number and cuts it towards zero: 3.9 gives 3 and -0.5 gives 0. It returns false
// and leaves value alone when nothing was read or the number is not finite. The 2e9 limit keeps
// the cast within a 32-bit integer, whose largest value is 2147483647.
bool typedInteger(std::int32_t& value) {
    std::int16_t n = 0, end = 0;
    float v[1] = {};
    SES_num_ReadReals(1, n, v, end);
    if (n < 1 || !std::isfinite(v[0]) || std::fabs(v[0]) > 2e9f) return false;
    value = static_cast<std::int32_t>(std::trunc(v[0]));
    return true;
}

// The menu shown stands for the present state of the list flag; picking it in ANN_ilist_FileMenu
// switches the flag, so this has to be called again after each change.
void listMenu() { SES_msg_ShowOnLine(ITEMSTATE.listFlag != 0 ? kMenuListOn : kMenuListOff, 0); }

// Menu 14 and what goes with it: the palette's row and the list menu while
// the panel flag is set, else the browse row and its menu; then menu 20.
void showFileMenus() {
    if (ITEMSTATE.panelFlag != 0) {
        SES_msg_ShowOnLine(kMenuFile, 2);
        listMenu();
    } else {
        SES_msg_ShowOnLine(kMenuFile, 1);
        SES_msg_ShowOnLine(kMenuBrowse, 0);
    }
    SES_msg_ShowOnLine(kMenuLeave, 0);
}

// The number of the work model, or 0 when there is none; callers take 0 as no drawing being shown.
std::uint16_t workNumber() {
    const int row = MS_model_GetWorkRow();
    return row != 0 ? MS_model_RowNumber(row) : std::uint16_t{0};
}

void closeTempWindowIfOpen() {
    if (ITEMSTATE.tempWindow != 0) ANN_view_CloseTempWindow();
}

struct SavedColours {
    std::int16_t user[kUserColours][3] = {};
    std::int16_t special[kSpecialColours][3] = {};
};

// Takes the colours as they stand before a library runs; restoreColours puts them back when the
// drawing is restored.
void saveColours(SavedColours& c) {
    for (int i = 0; i < kUserColours; ++i) DSP_colour_GetUser(i + 1, c.user[i][0], c.user[i][1], c.user[i][2]);
    for (int i = 0; i < kSpecialColours; ++i)
        DSP_colour_GetSpecial(i + 1, c.special[i][0], c.special[i][1], c.special[i][2]);
}

// True when each component lies in 0..100. A colour that fails this is left out when the saved
// ones go back, so its present value stays.
bool plainColour(const std::int16_t rgb[3]) {
    return rgb[0] >= 0 && rgb[0] <= 100 && rgb[1] >= 0 && rgb[1] <= 100 && rgb[2] >= 0 && rgb[2] <= 100;
}

// The saved colours whose components are all 100 or below go back.
void restoreColours(const SavedColours& c) {
    for (int i = 0; i < kUserColours; ++i)
        if (plainColour(c.user[i])) DSP_colour_SetUser(i + 1, c.user[i][0], c.user[i][1], c.user[i][2]);
    for (int i = 0; i < kSpecialColours; ++i)
        if (plainColour(c.special[i])) DSP_colour_SetSpecial(i + 1, c.special[i][0], c.special[i][1], c.special[i][2]);
}

// Makes the current drawing entry agree with the header of the model now loaded, so it has to
// follow a change of model, not precede it.
void entryFromHeader() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    ANN_services().headerEntry(entry);
    ANN_services().setCurrentEntry(entry);
}

// Model 6999 belongs to the item list's drive and directory: another drive
// or directory closes it.
void keepDirectoryModel() {
    // Four characters are compared, so the rest of the directory field plays no part in the choice
    // of the key.
    if (std::strncmp(ITEMSTATE.directory, kSharedDirectory, 4) == 0)
        std::memcpy(ScratchModelName, kSharedModelKey, sizeof ScratchModelName);
    // The new drive and directory are noted once the model is closed; a later run from the same
    // place then finds them equal and leaves model 6999 open.
    if (ITEMSTATE.drive != ITEMSTATE.lastDrive || std::strncmp(ITEMSTATE.directory, ITEMSTATE.lastDirectory, 4) != 0) {
        MS_model_CloseScratchModel(kDirectoryModel);
        ITEMSTATE.lastDrive = ITEMSTATE.drive;
        std::memcpy(ITEMSTATE.lastDirectory, ITEMSTATE.directory, sizeof ITEMSTATE.lastDirectory);
        ITEMSTATE.lastDirectory[4] = '\0';
    }
}

// The raster images of the current model (the copy) get blocks and image
// numbers of their own: the copied payloads still name the source's.
bool ownImageBlocks(int row) {
    // Works on the current model, so the caller selects the copy first. The container and
    // sub-container are noted here and put back after the walk, whether it ended early or not.
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t container = hd.container, sub = hd.subContainer;
    hd.subContainer = 0;
    bool ok = true;
    MS_model_ForEachRaster([&](const ElementHandle& at) {
        std::uint32_t d[4] = {};  // dwords 10..13
        // After this read d[0] holds the image number in its low 16 bits, d[2] leads to the image
        // block and d[3] is the image length. An element that cannot be read is passed over.
        if (MS_elem_ReadData(at, 4, 10, d) != 0) return true;
        const std::int16_t block = MS_file_ImageBlockOf(d[2]);
        // The range check has to come before owner[block] is indexed below. An image without a
        // usable block is left as copied and does not count as a failure.
        if (block < 0 || block >= kMemoryBlockCount) return true;
        const std::int32_t size = MS_blk_Size(block);
        if (size <= 0 || IMAGEBLOCKS.owner[block].row == 0) return true;
        const std::int16_t copy = MS_blk_Allocate(size);
        char number[2] = {};
        // The tests run in order: no copying without a new block, and no image number is taken
        // unless the bytes were copied. On failure the new block is freed here because it is not
        // yet attached to an element.
        if (copy < 0 || MS_blk_CopyBlock(copy, block, size) != 0 || MS_file_AllocateImageNumber(row, number) != 0) {
            if (copy >= 0) MS_blk_Free(copy);
            ok = false;
            return false;
        }
        // The first character of the number goes to bits 8..15 and the second to bits 0..7, while
        // the upper 16 bits stay: characters 'A' and '1' give 0x4131 there. The unsigned casts
        // stop a negative char from spreading into the upper bits.
        d[0] = (d[0] & 0xFFFF0000u) | static_cast<std::uint8_t>(number[1]) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(number[0])) << 8;
        MS_elem_WriteData(at, 1, 10, d);
        const auto length = static_cast<std::int32_t>(d[3]);
        // The recorded length counts only when it lies in 1..size; otherwise the whole block does.
        // With a block of 4096 bytes, a recorded 3000 stays 3000, but 0 or 5000 becomes 4096.
        MS_file_AttachImageBlock(at, copy, length > 0 && length <= size ? length : size);
        return true;
    });
    hd.container = container;
    hd.subContainer = sub;
    return ok;
}

// Keep mode 1: menu 17 asks; row 2 puts the drawing back.
std::int16_t askKeep(bool remembered) {
    // Only a function key on row 2 of menu 17 asks for the drawing back. Any other answer, ended
    // input included, keeps it when a drawing was remembered (0) and gives 4 when none was.
    SES_msg_ShowOnLine(kMenuKeep, 0);
    SES_msg_Show(kMsgChoose);
    const std::int16_t ev = wait(kMaskKeep);
    SES_msg_Erase(kMenuKeep);
    std::int16_t group = 0, row = 0;
    if (ev == EV_FKEY) lastKey(group, row);
    if (ev == EV_FKEY && group == kMenuKeep && row == 2) return 1;
    return remembered ? 0 : 4;
}

}  // namespace

bool ANN_ilist_LibraryKey(const char key[kListKeyChars], std::string& name) {
    // A key that fills its field has no terminating zero, hence the bounded length. "GEAR"
    // followed by blanks gives "GEAR"; a blank key, one longer than 7 characters, or "MY LIB" with
    // its inner blank is refused. On false, name may still hold the refused text.
    name.assign(key, strnlen(key, kListKeyChars));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name.size() > static_cast<std::size_t>(kLibraryKeyChars)) return false;
    // The test also refuses '.', '/' and '\', so an accepted key cannot carry a directory part
    // into the library path. The cast is needed because isalnum is undefined for negative char
    // values.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::int16_t ANN_ilist_KeepDecision(std::int16_t keepMode, bool translationRun, bool remembered) {
    // A translation run is settled before the keep mode is looked at, so menu 17 is not shown
    // during one.
    if (translationRun) return 3;
    switch (keepMode) {
    case 1: return askKeep(remembered);
    case 2: return 1;
    case 3: return remembered ? 0 : 4;
    default: return 0;
    }
}

std::int16_t ANN_model_SelectWithTolerance(std::uint16_t number) {
    // The order matters: the model must exist, then gets the work role, and only then can it be
    // selected as the work model. When a step fails, the colours and the tolerance are not
    // touched.
    if (MS_model_FindRow(number) == 0 || MS_model_SetRole(number, 1, 0) != 0 || MS_model_SelectWork() != 0) return 1;
    DSP_colour_LoadDrawingColours();
    // The tolerance scale must follow the drawing unit of the model just selected; lengths would
    // otherwise be judged by the previous model's unit.
    float unit = 1.0f;
    MS_model_GetScale(unit);
    MS_tol_SetScale(unit);
    return 0;
}

void ANN_ilist_ShowStatus() {
    for (std::int16_t line = 1; line <= 3; ++line) SES_msg_ClearLine(line);
    const ModelHeader& hd = CURMODEL.header;
    if (hd.subContainer != 0) {
        SES_msg_Show(kMsgSubContainer);
    } else {
        char name[8] = {};
        Status st = 0;
        MS_elem_GetContainerName(ElementHandle{CURMODEL.currentRow, hd.container}, name, st);
        // Two characters of the name are shown, or two blanks when it cannot be read, so the
        // message gets text of the same length either way.
        const char text[3] = {st == 0 ? name[0] : ' ', st == 0 ? name[1] : ' ', 0};
        MS_msg_ShowMessageText(kMsgContainer, text);
    }
    float area[4] = {};
    SES_view_GetWindowArea(area);
    MS_msg_ShowMessageDwords(kMsgCentre, 2, area);
    // The four floats of the window area serve two messages: the first two are the centre, the
    // last two the scale.
    const float scale[2] = {area[2], area[3]};
    MS_msg_ShowMessageDwords(kMsgScale, 2, scale);
    char key[kListKeyChars + 1] = {};
    // The list key has no terminator of its own, so it is copied into a zeroed buffer one
    // character longer. A blank key means no line is chosen and gets no message.
    std::memcpy(key, ITEMSTATE.listKey, kListKeyChars);
    if (std::memcmp(key, kNoListKey, kListKeyChars) != 0) MS_msg_ShowMessageText(kMsgRowKey, key);
    showFileMenus();
}

std::int16_t ANN_item_SwitchDrawing(std::uint16_t& number) {
    // In display list mode 2 the active model of the display list counts, otherwise the work
    // model. A number within 1001..5999 is taken as it is, with no change of role or selection.
    const int row = DSP_dlist_GetMode() == 2 ? DSP_dlist_ActiveModelRow() : MS_model_GetWorkRow();
    std::uint16_t n = row > 0 ? MS_model_RowNumber(row) : std::uint16_t{0};
    if (n < kFirstDrawingModel || n > kLastDrawingModel) {
        if (MS_model_FindRow(kWorkModelNumber) != 0) n = kWorkModelNumber;
        else if (MS_model_FindRow(kFirstScratchModel) != 0) n = kFirstScratchModel;
        else return 1;
        if (ANN_model_SelectWithTolerance(n) != 0) return 1;
        // Once the fallback model is the work model, the other models among the four scratch
        // numbers are deleted. The model chosen is left out of the loop because it may be one of
        // them.
        for (std::uint16_t m = kFirstScratchModel; m < kFirstScratchModel + 4; ++m)
            if (m != n && MS_model_FindRow(m) != 0) MS_model_Delete(m);
        MS_model_ViewStateSlots(2, MS_model_FindRow(n));
    }
    // number is written only on success, so a caller that gets 1 still has its old value.
    number = n;
    entryFromHeader();
    return 0;
}

void ANN_view_SaveArea(int op) {
    // There is a single saved area, so a second save replaces the first. Other values of op do
    // nothing.
    if (op == 1) SES_view_GetWindowArea(ITEMSTATE.savedArea);
    else if (op == 2) SES_view_SetWindowArea(ITEMSTATE.savedArea);
}

void ANN_view_OpenTempWindow() {
    std::int32_t id = 0;
    // When the window cannot be opened, tempWindow keeps its value; if that is 0,
    // ANN_item_ShowInWindow turns to the window of the current screen-menu button instead.
    if (SES_aux_OpenTempWindow(-1, id) != 0) return;
    ITEMSTATE.tempWindow = id;
    ITEMSTATE.firstShow = 1;
}

void ANN_view_CloseTempWindow() {
    SES_aux_CloseTempWindow();
    ITEMSTATE.tempWindow = 0;
}

double ANN_item_UnitsPerInch(double u) {
    // The limits lie between the usual units, so a unit that is slightly off after rounding still
    // finds its factor: 25.4 gives 25.4 (millimetres), 2.54 gives 2.54, 1 gives 1, 0.0833 gives
    // 1/12 (feet), and anything at or below 0.03 gives 0.0254 (metres).
    if (u > 25) return 25.4;
    if (u > 2) return 2.54;
    if (u > 0.1) return 1;
    if (u > 0.03) return 1.0 / 12;
    return 0.0254;
}

namespace {

// Drawing units per inch of the work model's item display.
double displayFactor() {
    // Without a work model the unit stays 1, which means one drawing unit to the inch.
    float unit = 1.0f;
    if (MS_model_SelectWork() == 0) MS_model_GetScale(unit);
    return ANN_item_UnitsPerInch(unit);
}

}  // namespace

std::int16_t ANN_item_RowAt(float y) {
    const double pitch = kRowPitch * displayFactor();
    // Written as a negated comparison so that a pitch that is not a number is refused along with
    // zero and negative ones.
    if (!(pitch > 0) || !std::isfinite(y)) return 0;
    // Row n lies (n - 1) pitches below the first, and holds the band of half
    // a pitch on either side of it.
    const double n = std::floor(-y / pitch + 0.5) + 1;
    // The range is tested while n is still a double, so a y far outside the rows cannot overflow
    // the 16-bit cast. With factor 1 the pitch is 0.5, and y = -1.2 gives floor(2.4 + 0.5) + 1 =
    // 3, the row centred at y = -1.0.
    if (n < ITEMSTATE.rangeLow || n > ITEMSTATE.rangeHigh) return 0;
    return static_cast<std::int16_t>(n);
}

void ANN_item_ShowInWindow(std::int16_t n) {
    // std::clamp needs low <= high, so an upper range word below the lower one is raised to it,
    // and the lower item is shown.
    const std::int16_t low = ITEMSTATE.rangeLow, high = std::max(ITEMSTATE.rangeLow, ITEMSTATE.rangeHigh);
    n = std::clamp(n, low, high);
    float unit = 1.0f;
    if (MS_model_SelectWork() == 0) MS_model_GetScale(unit);
    MS_tol_SetScale(unit);
    const double factor = ANN_item_UnitsPerInch(unit);
    std::int32_t id = ITEMSTATE.tempWindow;
    if (id == 0 && (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0)) return;
    // Item 1 lies at y = 0 and later items below it, the layout ANN_item_RowAt reverses: item 3
    // with factor 25.4 gives (1 - 3) * 0.5 * 25.4 = -25.4.
    const double y = (1 - n) * kRowPitch * factor;
    const ObjectAttribute list[2] = {
        UIT_obj_AttrFloats(objattr::centre, static_cast<float>(kRowCentreX * factor), static_cast<float>(y), 0),
        UIT_obj_AttrFloats(objattr::field, static_cast<float>(kWindowExtent * factor))};
    UIT_obj_SetAttributes(id, 2, list);
    // The first show after the temporary window opens draws twice, here and below; firstShow is
    // cleared so that later shows draw once.
    if (ITEMSTATE.firstShow != 0 && ITEMSTATE.tempWindow != 0) {
        ITEMSTATE.firstShow = 0;
        ANN_services().refreshAll();
    }
    ANN_services().refreshAll();
}

std::int16_t ANN_ilist_SwitchModel(std::uint16_t target, std::uint16_t source) {
    const int sRow = MS_model_FindRow(source);
    if (sRow == 0 || target == 0) return 1;
    if (target == source) return 0;
    const int previous = MS_model_GetCurrentRow();
    // While a model is current its header is held in CURMODEL. It has to go into the table row
    // first, or the fields copied from the row further down would be out of date.
    if (sRow == previous) MS_model_SwapHeader(1, sRow);
    ModelTableRow* s = MS_model_Row(sRow);
    if (!s || s->block < 0) return 1;
    // Both capacities count 4-byte words, and the sum is made in 64 bits so that it cannot wrap:
    // 1000 directory words and 9000 data words give 40000 bytes. A source block smaller than this
    // is refused before anything is copied.
    const std::uint64_t bytes64 = 4 * (std::uint64_t{s->dirCapacity} + s->dataCapacity);
    if (bytes64 > static_cast<std::uint64_t>(MS_blk_Size(s->block))) return 1;
    const auto bytes = static_cast<std::int32_t>(bytes64);
    int tRow = MS_model_FindRow(target);
    if (tRow != 0) {
        ModelTableRow* t = MS_model_Row(tRow);
        // The target's block is reused only when both capacities and the kind agree and it is
        // large enough; otherwise it gets a new one.
        const bool same = t->dirCapacity == s->dirCapacity && t->dataCapacity == s->dataCapacity &&
                          MS_model_GetKind(tRow) == MS_model_GetKind(sRow) && MS_blk_Size(t->block) >= bytes;
        if (!same) {
            // The new store first: when it cannot be made the target stays.
            const std::int16_t block = MS_blk_Allocate(bytes);
            if (block < 0) return 1;
            // The target's old image blocks have to go before the copy overwrites the elements
            // that name them; the branch that reuses the store does the same.
            MS_file_FreeImageBlocks(tRow, 0);
            MS_blk_Free(t->block);
            t->block = block;
            t->dirCapacity = s->dirCapacity;
            t->dataCapacity = s->dataCapacity;
        } else {
            MS_file_FreeImageBlocks(tRow, 0);
        }
    } else {
        std::uint16_t row = 0;
        if (MS_model_AddRow(target, 2, 0, 0, s->dirCapacity, s->dataCapacity, 0, row) != 0) return 1;
        tRow = row;
        // The row is looked up again after the table has grown, so the code does not depend on the
        // old pointer.
        s = MS_model_Row(sRow);
    }
    ModelTableRow* t = MS_model_Row(tRow);
    if (MS_blk_CopyBlock(t->block, s->block, bytes) != 0) return 1;
    // These fields describe the contents just copied, so they must travel with the store; the
    // capacities were already made equal above.
    t->heapTop = s->heapTop;
    t->nextFree = s->nextFree;
    t->elementLimit = s->elementLimit;
    t->container = s->container;
    t->subContainer = s->subContainer;
    t->view = s->view;
    t->fileVersion1 = s->fileVersion1;
    t->fileVersion2 = s->fileVersion2;
    // The target takes the source's view state; the loaded one stays.
    MS_model_ViewStateSlots(4, 0);
    // The source's view state is loaded and then stored under the target's row, and only if the
    // load worked. Calls 4 and 5 around it hold the state that was loaded before and bring it
    // back.
    if (MS_model_ViewStateSlots(2, sRow) == 0) MS_model_ViewStateSlots(1, tRow);
    MS_model_ViewStateSlots(5, 0);
    MS_file_ClearImageNumbers(tRow);
    if (tRow == previous) {
        // The current model's header and accessors follow its new store.
        MS_model_SwapHeader(2, tRow);
        MS_model_PointAccessors();
    }
    // ownImageBlocks walks the current model, so the target is selected for it and the previous
    // model afterwards. With no previous model the target stays selected.
    bool ok = MS_model_Select(tRow) == 0;
    if (ok) ok = ownImageBlocks(tRow);
    if (previous != 0) MS_model_Select(previous);
    return ok ? 0 : 1;
}

void ANN_ilist_ClearMarksAndRedraw(std::int16_t flag) {
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t container = hd.container, sub = hd.subContainer;
    {
        const ScanStateGuard keep;
        // The guard above holds the scan state until the end of this block, so the classes set
        // here do not reach the caller's own scan.
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
        ElementHandle at, next;
        // The step limit ends the walk even if the element chain runs into a loop.
        std::int64_t steps = MS_cont_WalkStepLimit();
        for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
            at = next;
            std::int16_t type = 0, subtype = 0, f = 0, len = 0;
            MS_elem_GetType(at, type, subtype, f, len);
            // Only elements whose flag is 2 go on, and they are set to 3 below. Views, numbered
            // items, view slots and the model's own records keep their flag.
            if (f != 2) continue;
            if (type == etype::view || type == etype::numberedItem ||
                (type >= etype::modelRoot && type <= etype::valueRecord) || type == etype::viewSlots)
                continue;
            MS_elem_SetMarkFlag(3, at);
        }
    }
    hd.container = container;
    hd.subContainer = sub;
    // ANN_ilist_RunPanel passes its keep decision as the flag: a nonzero decision brings back the
    // window area from before the run, while 0 leaves the window as it is now.
    if (flag != 0) ANN_view_SaveArea(2);
    ANN_services().refreshAll();
}

void ANN_ilist_RunPanel() {
    keepDirectoryModel();
    // The current item and part are noted because the run can change them; they are put back
    // before the palette or the temporary window returns.
    const std::int16_t item = ITEMSTATE.currentItem;
    const ElementHandle part = ITEMSTATE.currentPart;
    // Only a library of the installation runs, named by a bare key.
    std::string key;
    struct stat st {};
    const std::string file = ANN_ilist_LibraryKey(ITEMSTATE.listKey, key) ? MS_sys_LibraryPath(key.c_str()) : "";
    // A refused key gives an empty path and stops here too. The check comes before the palette is
    // hidden or the drawing copied, so this return has nothing to undo.
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SES_msg_Show(kMsgNoLibrary);
        return;
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    char shown[kListKeyChars + 1] = {};
    std::memcpy(shown, ITEMSTATE.listKey, kListKeyChars);
    MS_msg_ShowMessageText(kMsgLibrary, shown);
    const std::int16_t panel = ITEMSTATE.panelFlag;
    // From the palette, the work model is the drawing to come back to. From browsing, the work
    // model is 6998 and ANN_item_Browse has already noted the drawing, so the temporary window is
    // closed and that drawing selected before its window area is saved.
    if (panel != 0) {
        ITEMSTATE.rememberedModel = workNumber();
        ANN_view_SaveArea(1);
        ANN_ilist_ListEvent(0);
    } else {
        closeTempWindowIfOpen();
        if (ITEMSTATE.rememberedModel != 0) ANN_model_SelectWithTolerance(ITEMSTATE.rememberedModel);
        ANN_view_SaveArea(1);
    }
    AnnotateServices& files = ANN_services();
    files.selectListedDrawing(-4);
    files.selectListedDrawing(-1);
    // Held in a local variable, so the later steps go back to this drawing even if the library run
    // changes ITEMSTATE.
    const std::uint16_t remembered = ITEMSTATE.rememberedModel;
    const bool copied = remembered != 0 && ANN_ilist_SwitchModel(kSafetyCopyModel, remembered) == 0;
    std::uint8_t entry[kDrawingEntryBytes] = {};
    // The drawing's entry is taken before the run, because a restore has to put this one back and
    // not the one the library left.
    files.headerEntry(entry);
    files.selectListedDrawing(-5);
    std::int16_t result = -2;
    std::int16_t k = 0;
    bool saved = false;
    SavedColours colours;
    if (!copied) {
        // Without the copy the drawing could not be put back: nothing runs.
        kvdtrdv_status_printf("The library %s is not run: the drawing could not be copied (%s).\n", key.c_str(),
                              remembered == 0 ? "no drawing is shown" : "no room for the copy");
        SES_msg_Show(kMsgNotRun);
    } else {
        MS_model_SaveSessionState(1);
        saved = true;
        saveColours(colours);
        for (std::int16_t line = 1; line <= 3; ++line) SES_msg_ClearLine(line);
        // Model 6999 does not outlast a change of library. The stored path may be cut to the
        // field's length, so the new path is compared over that length and a long one still
        // matches its own stored copy.
        if (file.compare(0, sizeof ITEMSTATE.lastLibrary - 1, ITEMSTATE.lastLibrary) != 0) {
            MS_model_CloseScratchModel(kDirectoryModel);
            std::memset(ITEMSTATE.lastLibrary, 0, sizeof ITEMSTATE.lastLibrary);
            std::memcpy(ITEMSTATE.lastLibrary, file.data(), std::min(file.size(), sizeof ITEMSTATE.lastLibrary - 1));
        }
        // Reset before the run so that the mode read afterwards was set during this run. A library
        // that leaves it alone gets decision 0, and the drawing keeps its changes.
        ITEMSTATE.keepMode = 0;
        MS_scan_PushPop(1);
        result = MS_sys_LoadEntryPoints(key.c_str());
        MS_scan_PushPop(2);
        // The palette state from before the run comes back first, because ANN_ilist_ShowStatus
        // picks its menus by this flag.
        ITEMSTATE.panelFlag = panel;
        std::uint16_t back = 0;
        ANN_item_SwitchDrawing(back);
        ANN_ilist_ShowStatus();
        if (result != 0) {
            SES_msg_Show(kMsgNotRun);
        } else {
            SES_msg_Show(kMsgReturned);
            // Outside a translation run, display list mode 2 sets keep mode 3 over whatever the
            // library chose, so menu 17 does not ask.
            if (ExchangeMode == 0 && DSP_dlist_GetMode() == 2) ITEMSTATE.keepMode = 3;
            k = ANN_ilist_KeepDecision(ITEMSTATE.keepMode, ExchangeMode != 0, remembered != 0);
        }
    }
    bool restored = false;
    if (k != 0) {
        // The reverse of the copy made before the run. If it fails, the drawing stays as the
        // library left it and the message below says kept, whatever k is.
        if (ANN_ilist_SwitchModel(remembered, kSafetyCopyModel) != 0) {
            kvdtrdv_status_printf("The drawing could not be put back: it stays as the library %s left it.\n",
                                  key.c_str());
        } else {
            restored = true;
        }
        files.setCurrentEntry(entry);
        restoreColours(colours);
        DSP_colour_SaveDrawingColours();
        MS_model_SaveSessionState(2);
        // The session state saved by call 1 is ended by one further call: 2 here when the drawing
        // goes back, or 3 below when it is kept. Clearing saved prevents both from happening.
        saved = false;
        ANN_ilist_ShowStatus();
    } else {
        showFileMenus();
    }
    if (result == 0) {
        switch (k) {
        case 0: SES_msg_Show(kMsgKept); break;
        case 1: SES_msg_Show(restored ? kMsgRestored : kMsgKept); break;
        case 3: SES_msg_Show(restored ? kMsgTranslation : kMsgKept); break;
        case 4: SES_msg_Show(restored ? kMsgNoModel : kMsgKept); break;
        default: break;
        }
    }
    // The safety copy may go only now, after the restore above has read it.
    if (MS_model_FindRow(kSafetyCopyModel) != 0) MS_model_Delete(kSafetyCopyModel);
    if (saved) MS_model_SaveSessionState(3);
    if (remembered != 0) ANN_model_SelectWithTolerance(remembered);
    files.selectListedDrawing(-1);
    files.selectListedDrawing(-5);
    entryFromHeader();
    ANN_ilist_ClearMarksAndRedraw(k);
    SES_panel_OnClose(0);
    ITEMSTATE.currentItem = item;
    ITEMSTATE.currentPart = part;
    // Returns to where the command was started from: the list palette, or the temporary window on
    // model 6998 with the same item.
    if (panel != 0) {
        ANN_ilist_ListEvent(1);
    } else if (ANN_model_SelectWithTolerance(kBrowseModel) == 0) {
        ANN_view_OpenTempWindow();
        ANN_item_ShowInWindow(ITEMSTATE.currentItem);
    }
}

void ANN_ilist_FileMenu(std::int16_t& event) {
    event = 0;
    // When the palette cannot be made, event stays 0, which ANN_item_FileOptions takes as the end
    // of the command.
    if (UIT_pal_CreateOptions1() != 0) return;
    listMenu();
    ANN_ilist_ListEvent(1);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    // An event that ended the access-path dialog is kept here and handled in the next round as if
    // it had just been waited for, so the user need not repeat it.
    std::int16_t pending = 0;
    for (;;) {
        if (pending != 0) {
            event = pending;
            pending = 0;
        } else {
            if (ITEMSTATE.panelFlag != 0) SES_msg_Show(kMsgPalette);
            event = wait(kMaskPalette);
            char key[kListKeyChars + 1] = {};
            std::memcpy(key, ITEMSTATE.listKey, kListKeyChars);
            MS_msg_ShowMessageText(kMsgLibrary, key);
        }
        if (event == EV_LOCATOR || event == EV_PICK) continue;
        if (event == EV_TEXT) {
            std::int32_t page = 0;
            // Rounds up to whole pages of ten: 25 lines give 24 / 10 + 1 = 3 pages, 20 lines give
            // 2. With no lines, -1 / 10 cuts to 0 and the result is 1.
            const std::int32_t pages = (ANN_ilist_LineCount() - 1) / kListRows + 1;
            if (ITEMSTATE.panelFlag != 0 && typedInteger(page) && page >= 1 && page <= pages &&
                page != ITEMPALETTE.currentPage) {
                // The palette's page and the list's page have to agree before the palette is told
                // to show it. Typing the page already shown, or one out of range, changes nothing.
                ITEMPALETTE.currentPage = page;
                ITEMSTATE.currentPage = page;
                UIT_pal_SelectPage();
            }
            continue;
        }
        if (event == EV_NODATA) {
            if (ITEMSTATE.panelFlag != 0) {
                ANN_ilist_RunPanel();
                if (ITEMSTATE.listFlag != 0) ANN_ilist_RowText();
            }
            continue;
        }
        // Events not handled here end the loop and stay in event for the caller to act on.
        if (event != EV_FKEY) break;
        std::int16_t group = 0, row = 0;
        lastKey(group, row);
        if (group == kMenuFile) {
            if (row == 2) {
                if (ITEMSTATE.panelFlag == 0) {
                    ITEMSTATE.panelFlag = 1;
                    ANN_ilist_ListEvent(1);
                } else {
                    SES_msg_Show(kMsgPalette);
                }
                continue;
            }
            if (row == 3) {
                std::int16_t ended = 0;
                ANN_item_AskFilePath(ended);
                if (ended != 0) {
                    pending = ended;
                } else if (ITEMSTATE.panelFlag != 0) {
                    SES_msg_SetHighlight(kMenuFile, 2);
                } else {
                    SES_msg_Show(kMsgNoItemTable);
                    SES_msg_ShowOnLine(kMenuFile, 0);
                }
                continue;
            }
            // Row 1 of menu 14 leaves the palette loop with the key still in event;
            // ANN_item_FileOptions then reads the same key and starts browsing.
            break;
        }
        if (group == kMenuListOff || group == kMenuListOn) {
            if (ITEMSTATE.panelFlag != 0) SES_msg_SetHighlight(kMenuFile, 2);
            SES_msg_Erase(group);
            ITEMSTATE.listFlag = group == kMenuListOff ? 1 : 0;
            listMenu();
            if (ITEMSTATE.panelFlag != 0) ANN_ilist_RowText();
            continue;
        }
        break;
    }
    // Reached by each way out of the loop, so the palette is hidden before its options are
    // destroyed.
    SES_msg_Erase(0);
    ANN_ilist_ListEvent(0);
    UIT_pal_DestroyOptions1();
}

namespace {

// The item drawings of the current directory: the drawing shown is copied
// into model 6998 (0; 3 no room for it, 4 no drawing shown).
std::int16_t prepareItemDrawings() {
    const std::uint16_t shown = workNumber();
    // Model 6998 itself is refused as the drawing shown, since it is the target of the copy and is
    // deleted when browsing ends.
    if (shown == 0 || shown == kBrowseModel) return 4;
    return ANN_ilist_SwitchModel(kBrowseModel, shown) == 0 ? 0 : 3;
}

// A position in the temporary window: the item of the row it falls in
// becomes current (0), else 1.
std::int16_t browsePick() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    const std::int16_t n = ANN_item_RowAt(p[1]);
    // A pick outside the rows, or on the item already current, returns 1, and the caller then does
    // not redraw.
    if (n == 0 || n == ITEMSTATE.currentItem) return 1;
    ITEMSTATE.currentItem = n;
    return 0;
}

void savedPartBack() {
    std::memset(ITEMSTATE.listKey, ' ', kListKeyChars);
    // The mark call comes while currentPart still names the part being left. Only then is
    // currentPart replaced, by the saved part if that belongs to the new item, else by an empty
    // handle.
    ANN_item_MarkCurrentPart(1);
    ITEMSTATE.currentPart = ITEMSTATE.savedPartItem == ITEMSTATE.currentItem ? ITEMSTATE.savedPart : ElementHandle{};
}

}  // namespace

std::int16_t ANN_item_Browse(std::int16_t& event) {
    event = 0;
    // Another drive or directory means another set of items, so the saved part is dropped and
    // browsing starts again at item 1.
    if (ITEMSTATE.browseDrive != ITEMSTATE.drive || std::strncmp(ITEMSTATE.browseDirectory, ITEMSTATE.directory, 4) != 0) {
        ITEMSTATE.browseDrive = ITEMSTATE.drive;
        std::memcpy(ITEMSTATE.browseDirectory, ITEMSTATE.directory, sizeof ITEMSTATE.browseDirectory);
        ITEMSTATE.browseDirectory[4] = '\0';
        ITEMSTATE.savedPart = ElementHandle{};
        ITEMSTATE.savedPartItem = 0;
        ITEMSTATE.currentItem = 1;
    }
    // Read before the copy is made and browsing selects 6998, after which the work model no longer
    // names the user's drawing.
    const std::uint16_t shown = workNumber();
    const std::int16_t prepared = prepareItemDrawings();
    if (prepared != 0) {
        SES_msg_Show(prepared == 3 ? kMsgNoItemRoom : (prepared == 4 ? kMsgNoDrawing : kMsgLine));
        DSP_colour_LoadDrawingColours();
        return 1;
    }
    ITEMSTATE.rememberedModel = shown;
    if (ANN_model_SelectWithTolerance(kBrowseModel) != 0) return 1;
    ANN_view_OpenTempWindow();
    ANN_item_ShowInWindow(ITEMSTATE.currentItem);
    std::memset(ITEMSTATE.listKey, ' ', kListKeyChars);
    if (ITEMSTATE.savedPart.number != 0 && ITEMSTATE.savedPartItem == ITEMSTATE.currentItem) {
        const int row = MS_model_FindRow(kBrowseModel);
        if (row == 0) {
            ANN_view_CloseTempWindow();
            return 1;
        }
        // Only the element number of the saved part is reused. The row is looked up afresh because
        // model 6998 was just made again and may sit in a different table row.
        ITEMSTATE.currentPart = ElementHandle{static_cast<std::uint16_t>(row), ITEMSTATE.savedPart.number};
    } else {
        ITEMSTATE.currentPart = ElementHandle{};
    }
    SES_msg_ShowOnLine(kMenuBrowse, 0);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    for (;;) {
        event = wait(kMaskBrowse);
        bool changed = false;
        if (event == EV_PICK || event == EV_LOCATOR) {
            changed = browsePick() == 0;
        } else if (event == EV_TEXT) {
            changed = ANN_item_ShowPosition() == 0;
        } else if (event == EV_NODATA) {
            // The run closes the temporary window and opens it again on the current item itself,
            // so nothing needs to be shown here.
            ANN_ilist_RunPanel();
            continue;
        } else if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            lastKey(group, row);
            if (group == kMenuBrowse) {
                changed = ANN_item_StepNumber(row) == 0;
            } else if (group == kMenuFile && row == 1) {
                continue;
            } else if (group == kMenuFile && row == 3) {
                std::int16_t ended = 0;
                ANN_item_AskFilePath(ended);
                continue;
            } else {
                break;
            }
        } else {
            break;
        }
        if (changed) {
            // Steps, typed positions and picks meet here: the item is shown first, then the list
            // key is blanked and the current part changed to suit it.
            ANN_item_ShowInWindow(ITEMSTATE.currentItem);
            savedPartBack();
        }
    }
    SES_msg_Show(kMsgLine);
    ANN_view_CloseTempWindow();
    // The remembered drawing has to be the work model again before 6998 is deleted; if it cannot
    // be, 6998 stays and 1 ends the file options.
    if (ITEMSTATE.rememberedModel != 0 && ANN_model_SelectWithTolerance(ITEMSTATE.rememberedModel) != 0) return 1;
    MS_model_Delete(kBrowseModel);
    return 0;
}

void ANN_item_FileOptions(std::int16_t& event) {
    event = 0;
    for (std::int16_t line = 2; line <= 3; ++line) SES_msg_ClearLine(line);
    SES_msg_ShowOnLine(kMenuFile, 2);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    // Set before the loop is entered, because ANN_ilist_ListEvent shows the palette only while
    // this flag is set.
    ITEMSTATE.panelFlag = 1;
    ANN_ilist_FileMenu(event);
    if (event == 0) return;
    for (;;) {
        ITEMSTATE.panelFlag = 0;
        SES_msg_Show(kMsgLine);
        std::int16_t group = 0, row = 0;
        if (event == EV_FKEY) lastKey(group, row);
        // Only a key of menu 14 moves between browsing and the palette. Anything else goes back to
        // the caller in event, with the panel flag already cleared.
        if (event != EV_FKEY || group != kMenuFile) return;
        SES_msg_SetHighlight(kMenuFile, row);
        if (row == 1) {
            // On 0 the event that ended browsing is examined at the top of the loop, so row 2
            // picked while browsing opens the palette directly.
            if (ANN_item_Browse(event) == 1) return;
            continue;
        }
        if (row != 2) return;
        ITEMSTATE.panelFlag = 1;
        SES_msg_ShowOnLine(kMenuFile, 2);
        ANN_ilist_FileMenu(event);
        if (event == 0) return;
    }
}
