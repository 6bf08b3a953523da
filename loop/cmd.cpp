// loop/cmd.cpp — the command table of the session and the command step
// of the main loop.
#include "loop/cmd.h"

#include <iterator>

#include "commands/annotate/cmd10.h"
#include "commands/annotate/cmd27.h"
#include "commands/annotate/cmd30.h"
#include "commands/annotate/dim.h"
#include "commands/annotate/prop.h"
#include "commands/construct/cmd.h"
#include "commands/construct/viewel.h"
#include "commands/construct/view.h"
#include "commands/edit/clean.h"
#include "commands/edit/cmd.h"
#include "commands/edit/view_ctl.h"
#include "commands/edit/note.h"
#include "commands/inquire/cmd16.h"
#include "commands/inquire/cmd23.h"
#include "display/view.h"
#include "files/catcmd.h"
#include "files/cmd.h"
#include "raster/cmd.h"
#include "session/help.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "loop/act.h"
#include "loop/ext.h"
#include "loop/menu.h"
#include "session/msg.h"
#include "session/shell.h"
#include "session/start.h"
#include "session/text.h"
#include "toolkit/desc.h"
#include "toolkit/hilite.h"
#include "toolkit/view.h"

namespace {

constexpr std::int16_t kMsgToggleRefused = 190;

// The display control runs here inside another command.
void DisplayControl() {
    std::int16_t status = 0;
    EDT_cmd_DisplayControl(status);
}

constexpr CommandRecord Command(std::int32_t code, std::int32_t function, CommandRoutine routine) {
    return CommandRecord{1, code, function * 1000, function, routine, nullptr};
}
constexpr CommandRecord Action(std::int32_t code, ActionRoutine routine = SES_act_Dispatch) {
    return CommandRecord{1, code, 0, kActionFunction, nullptr, routine};
}

const CommandRecord kTable[] = {
    Command(CMD_DRAWING_FILE, CMD_DRAWING_FILE, DWF_cmd_DrawingFileCommand),
    // The construction commands: points and lines, lines, circles.
    Command(1, 1, CON_cmd_RunF1),
    Command(2, 2, CON_cmd_RunF2),
    Command(4, 4, CON_cmd_RunF4),
    // The curves: through points, conics, editing, point chains, conversion, graph.
    Command(5, 5, EDT_cmd_RunF5),
    // Composite elements: details, labels, markers, line breaks.
    Command(12, 12, EDT_cmd_RunF12),
    // Element appearance: line types, styles, widths, colours, area fills.
    Command(6, 6, EDT_cmd_RunF6),
    // Details: make, open, name, place and delete them.
    Command(13, 13, EDT_cmd_RunF13),
    // Clean-up: hiding and deleting elements, points and dimensions, compaction.
    Command(20, 20, EDT_cmd_RunF20),
    // Note and label texts: placing and editing them.
    Command(17, 17, EDT_cmd_RunF17),
    // The display list: drawings shown together, the active one, overlays.
    Command(25, 25, EDT_cmd_RunF25),
    // Cut at intersections, corners, offset contours.
    Command(7, 7, CON_cmd_RunF7),
    Command(8, 8, CON_cmd_RunF8),
    Command(9, 9, CON_cmd_RunF9),
    // Annotation editing: mirror, move, rotate and scale the selection, fence selection.
    Command(10, 10, ANN_cmd_RunF10),
    // Dimensions: placing, changing, showing and hiding them.
    Command(15, 15, ANN_cmd_RunF15),
    // Property records: attaching, changing, detaching and showing them.
    Command(11, 11, ANN_cmd_RunF11),
    // Selection by type, line style, size or code.
    Command(30, 30, ANN_cmd_RunF30),
    // Numbered items: item list, drive and directory, reference, tag and column parts.
    Command(27, 27, ANN_cmd_RunF27),
    // The inquiry commands: the geometry inquiry.
    Command(16, 16, INQ_fn16_Command),
    // The orthographic views of a part.
    Command(21, 21, CON_cmd_RunF21),
    // The view elements: code 22 is the mode toggle's, function 22 is theirs.
    Command(kViewElementsCode, 22, CON_cmd_RunF22),
    // Raster images: placing, scaling, turning, regions, TIFF output.
    Command(kRasterCommand, kRasterCommand, RAS_cmd_Raster),
    // The drawing catalogue and host transfer files.
    Command(kCatalogueCommand, kCatalogueCommand, DWF_cat_CommandEntry),
    // The mode toggle's own routine is never called: SES_cmd_Run dispatches code 22.
    CommandRecord{1, CMD_MODE_TOGGLE, kModeToggleHelp, kDisplayControlFunction, SES_cmd_NotAvailable, nullptr},
    // Drawing lists, note search and the further tools; a drawing dropped
    // on the window while it runs opens as the work drawing.
    Command(CMD_OPEN_DROPPED, CMD_OPEN_DROPPED, INQ_cmd_F23ListSearch),
    Action(CMD_NO_DATA, nullptr),  // with an event word it reports no data; else nothing
    // The shell actions have records of their own so that menu entries and
    // button panels reach the action dispatcher by code.
    Action(32), Action(34), Action(35), Action(36), Action(37),
    Action(102), Action(103), Action(104), Action(105), Action(106), Action(107),
    Action(160), Action(161), Action(162), Action(163), Action(164),
    Action(200), Action(201), Action(202), Action(203),
    CommandRecord{},
};
const CommandRecord* const kDefault = &kTable[0];

// The name of every record of the table, by code: a menu entry or a button
// whose command text is one of these names runs that record (the description
// layer reads the name as the code), and the customisation sub-form lists
// them. The names follow the menu texts of the commands.
constexpr DescCommandName kNames[] = {
    {"DRAWING_FILES", CMD_DRAWING_FILE},
    {"POINTS", 1},
    {"LINES", 2},
    {"CIRCLES", 4},
    {"CURVES", 5},
    {"MARKERS_AND_LABELS", 12},
    {"APPEARANCE", 6},
    {"DETAILS", 13},
    {"CLEAN_UP", 20},
    {"NOTE_TEXTS", 17},
    {"DISPLAY_LIST", 25},
    {"CUT", 7},
    {"CORNERS", 8},
    {"OFFSET_CONTOURS", 9},
    {"ANNOTATION_EDITING", 10},
    {"DIMENSIONS", 15},
    {"PROPERTIES", 11},
    {"SELECT_BY_PROPERTY", 30},
    {"NUMBERED_ITEMS", 27},
    {"GEOMETRY", 16},
    {"VIEWS", 21},
    {"VIEW_ELEMENTS", kViewElementsCode},
    {"RASTER_IMAGES", kRasterCommand},
    {"CATALOGUE_AND_TRANSFER", kCatalogueCommand},
    {"MODE_TOGGLE", CMD_MODE_TOGGLE},
    {"OPEN_DROPPED_DRAWING", CMD_OPEN_DROPPED},
    {"NO_DATA", CMD_NO_DATA},
    {"LAYOUT", ACT_LAYOUT},
    {"FUNCTION_KEYS", ACT_KEY_BAR},
    {"RESET_VIEW", ACT_ROOT_VIEW},
    {"TEXT_INPUT", ACT_TYPED_TEXT},
    {"AUXILIARY_WINDOW", ACT_AUX_WINDOW},
    {"PLOT_SET_UP", ACT_PLOT_FORM},
    {"EXIT", ACT_CLOSE},
    {"SETTINGS", ACT_SETTINGS_FORM},
    {"SYSTEM_DEFAULTS", ACT_DEFAULTS_FORM},
    {"COLOURS", ACT_COLOUR_PANEL},
    {"INQUIRY_PANEL", ACT_INQUIRY_PANEL},
    {"ABOUT", ACT_INFORMATION},
    {"HELP_FOR_COMMAND", ACT_HELP_CONTEXT},
    {"HELP_CONTENTS", ACT_HELP_CONTENTS},
    {"WHAT_IS_NEW", ACT_HELP_FILE_A},
    {"SHORT_GUIDE", ACT_HELP_FILE_B},
    {"PRINT", ACT_PRINT},
    {"PRINT_SET_UP", ACT_PRINT_SETUP},
    {"QUICK_PRINT", ACT_SHORT_PRINT},
    {"PASTE", ACT_PASTE},
    {nullptr, 0},
};
constexpr std::int32_t kNameCount = static_cast<std::int32_t>(std::size(kNames)) - 1;
// One name for every record (the table's end record has none).
static_assert(std::size(kNames) == std::size(kTable));

void MakeCurrent(const CommandRecord* rec) {
    CMDSTATE.code = rec->code;
    CMDSTATE.function = rec->function;
}

void DispatchToggle(std::int16_t* eventWord) {
    CMDSTATE.dispatching = 1;
    SES_cmd_Dispatch(0, eventWord);
    CMDSTATE.dispatching = 0;
}

void SetEvent(std::int16_t* eventWord, std::int16_t cls) {
    if (eventWord) *eventWord = cls;
}

// A dispatch of the toggle that could not run (a dialogue of the command
// forbids it) leaves code 22 current: the command that was current comes
// back, so that the next command step runs it and does not dispatch the
// toggle again and again, and the operator is told why nothing happened.
void KeepCommandOfRefusedToggle(std::int32_t* selected) {
    if (CMDSTATE.code != CMD_MODE_TOGGLE) return;
    if (CMDSTATE.modeToggle) {
        if (const CommandRecord* rec = SES_cmd_FindCode(CMDSTATE.rememberedCode)) MakeCurrent(rec);
    } else {
        SES_cmd_RestoreSaved();
    }
    if (selected) *selected = 0;
    SES_msg_Show(kMsgToggleRefused);
}

}  // namespace

const CommandRecord* SES_cmd_Table() { return kTable; }

const char* SES_cmd_NameOf(std::int32_t code) {
    for (std::int32_t i = 0; i < kNameCount; ++i)
        if (kNames[i].code == code) return kNames[i].name;
    return nullptr;
}

void SES_cmd_HandNames() { UIT_desc_SetCommandNames(kNames, kNameCount); }

const CommandRecord* SES_cmd_FindCode(std::int32_t code) {
    if (code == 0) return kDefault;
    for (const CommandRecord* r = kTable; r->valid; ++r)
        if (r->code == code) return r;
    return nullptr;
}

const CommandRecord* SES_cmd_FindFunction(std::int32_t function) {
    if (function == 0) return kDefault;
    if (function < 0) return nullptr;  // actions are not selected by number
    for (const CommandRecord* r = kTable; r->valid; ++r)
        if (r->function == function) return r;
    return nullptr;
}

std::int32_t SES_cmd_Run(std::int32_t code, std::int32_t run, std::int16_t& status, std::int32_t* selected,
                         std::int16_t* eventWord) {
    const CommandRecord* rec = SES_cmd_FindCode(code);
    if (!rec) return -1;
    if (rec->function == kActionFunction) {
        if (rec->code == CMD_NO_DATA && eventWord) {
            *eventWord = EV_NODATA;
            SES_cmd_RestoreSaved();
            return 0;
        }
        SES_shell_ShowMovablePanel(0);
        if (rec->action) rec->action(rec->code);
        return 0;
    }
    SES_shell_ShowMovablePanel(0);
    if (selected) *selected = 1;
    if (CMDSTATE.modeToggle) {
        MakeCurrent(rec);
        if (rec->code == CMD_MODE_TOGGLE) DispatchToggle(eventWord);
        else SES_cmd_Dispatch(0, eventWord);
        KeepCommandOfRefusedToggle(selected);
    } else if (rec->code == CMD_MODE_TOGGLE) {
        DispatchToggle(eventWord);
        KeepCommandOfRefusedToggle(selected);
    } else {
        // A wait that does not take command selections keeps its command.
        if (SES_input_MenuSelectionOff()) {
            if (selected) *selected = 0;
            return 0;
        }
        if (SES_text_SessionActive()) SES_text_Session(0, nullptr, 0, 0);
        MakeCurrent(rec);
        SetEvent(eventWord, EV_COMMAND);
    }
    if (!run || rec->code == CMD_MODE_TOGGLE) return 0;
    if (selected) *selected = 0;
    // Another command starts on empty message lines and an empty prompt row:
    // nothing the command before showed stays behind.
    if (CMDSTATE.record && CMDSTATE.record != rec) SES_msg_ClearAll();
    CMDSTATE.record = rec;
    CMDSTATE.help = rec->help;
    SES_help_Show(kHelpSetContext, rec->help);
    if (!rec->command) return 0;
    if (rec->code == CMD_DRAWING_FILE) {
        rec->command(status, 2);
    } else {
        rec->command(status, 0);
        status = 0;
    }
    return 0;
}

std::int32_t SES_cmd_Select(std::int32_t function, std::int16_t* eventWord) {
    const CommandRecord* rec = SES_cmd_FindFunction(function);
    if (!rec) return -1;
    std::int16_t status = 0;
    const std::int32_t r = SES_cmd_Run(rec->code, 0, status, nullptr, eventWord);
    // The toggle (a replayed display control) never becomes the current
    // command itself: the command it ran inside, or the one chosen while it
    // ran, stays current.
    if (r == 0 && rec->function != kActionFunction && rec->code != CMD_MODE_TOGGLE) {
        CMDSTATE.pendingKind = 0;
        MakeCurrent(rec);
    }
    return r;
}

void SES_cmd_RestoreSaved() {
    CMDSTATE.pendingKind = CMDSTATE.savedKind;
    const CommandRecord* rec = SES_cmd_FindCode(CMDSTATE.savedCode);
    if (rec && rec->function != kActionFunction) MakeCurrent(rec);
    else CMDSTATE.code = CMDSTATE.savedCode;
}

std::int32_t SES_cmd_Step(std::int16_t& status) {
    status = 0;
    if (CMDSTATE.pendingKind == 1) {
        SES_cmd_RunPendingLibrary();
    } else {
        std::int16_t local = 0;
        SES_cmd_Run(CMDSTATE.code, 1, status, nullptr, &local);
        if (!CMDSTATE.record || CMDSTATE.record->code != CMD_DRAWING_FILE) status = 0;
    }
    const std::int16_t selection = EV_COMMAND;
    SES_jrnl_Record(nullptr, selection);
    return 0;
}

void SES_cmd_RunPendingLibrary() {
    SES_shell_ShowMovablePanel(0);
    std::int16_t eventWord = 0;
    const bool toggled = CMDSTATE.modeToggle != 0;
    if (toggled) DispatchToggle(&eventWord);
    // The library runs; then the command that was current before the entry
    // runs again.
    std::int16_t status = 0;
    SES_ext_RunLibraryCommand(status, CMDSTATE.pendingText);
    SES_cmd_RestoreSaved();
    if (CMDSTATE.pendingKind == 1) CMDSTATE.pendingKind = 0;
    if (toggled) DispatchToggle(&eventWord);
}

void SES_cmd_Dispatch(std::int32_t, std::int16_t* eventWord) {
    if (!CMDSTATE.toggleAllowed || !SES_cmd_FindCode(CMD_MODE_TOGGLE)) return;
    const bool flip = CMDSTATE.dispatching || !SES_input_MenuSelectionOff() ||
                      CMDSTATE.code == CMDSTATE.rememberedCode;
    if (!flip) {
        if (const CommandRecord* rec = SES_cmd_FindCode(CMDSTATE.rememberedCode)) MakeCurrent(rec);
        SetEvent(eventWord, EV_COMMAND);
        return;
    }
    CMDSTATE.modeToggle = CMDSTATE.modeToggle ? 0 : 1;
    if (!CMDSTATE.modeToggle) {
        // Choosing the toggle again goes back to the command it interrupted.
        if (CMDSTATE.code == CMD_MODE_TOGGLE)
            if (const CommandRecord* rec = SES_cmd_FindCode(CMDSTATE.rememberedCode)) MakeCurrent(rec);
        CMDSTATE.help = CMDSTATE.helpBefore;
        SetEvent(eventWord, EV_COMMAND);
        return;
    }
    CMDSTATE.helpBefore = CMDSTATE.help;
    CMDSTATE.help = kModeToggleHelp;
    // A menu entry makes its code current before it runs; the command that the
    // toggle interrupts is the one current before the entry, and it stays
    // current while the display control runs inside it.
    if (CMDSTATE.code == CMD_MODE_TOGGLE) {
        CMDSTATE.rememberedCode = CMDSTATE.savedCode;
        if (const CommandRecord* rec = SES_cmd_FindCode(CMDSTATE.savedCode)) MakeCurrent(rec);
    } else {
        CMDSTATE.rememberedCode = CMDSTATE.code;
    }
    const std::int16_t selection = EV_COMMAND;
    SES_jrnl_Record(nullptr, selection);
    // The display control borrows the message lines and the prompt row; the
    // command it ran inside gets them back as they were.
    const MessageLinesKept kept = SES_msg_KeepLines();
    // The command's options do not answer while the display control runs:
    // the row holds the display control's alone.
    SES_msg_Erase(0);
    DisplayControl();
    const bool stillCurrent = CMDSTATE.code == CMDSTATE.rememberedCode || CMDSTATE.code == CMD_MODE_TOGGLE;
    if (!stillCurrent) {
        SetEvent(eventWord, EV_COMMAND);
        return;
    }
    SES_msg_ShowKeptLines(kept);
    DSP_view_ShowScale();
}

void SES_cmd_EnableInteractive() {
    CMDSTATE.interactive = 1;
    // Graphic input is on from the start of the session (nothing has
    // suspended it yet): the mode toggle may be used from now on.
    SES_cmd_AllowModeToggle(1);
    // The entries take the state now, whether the menu bar is built yet or
    // not (a replay makes its drawing before the window's first messages).
    SES_menu_LoadTable();
    SES_menu_SetAllState(RunMode == 2 ? 4 : 2);
    // Pointer highlighting and the screen-menu pad may be used from now on.
    UIT_hilite_Enable(1);
    UIT_view_SetAuxMode(1);
}
