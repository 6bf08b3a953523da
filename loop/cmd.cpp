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
    Command(CMD_POINTS, CMD_POINTS, CON_cmd_RunF1),
    Command(CMD_LINES, CMD_LINES, CON_cmd_RunF2),
    Command(CMD_CIRCLES, CMD_CIRCLES, CON_cmd_RunF4),
    // The curves: through points, conics, editing, point chains, conversion, graph.
    Command(CMD_CURVES, CMD_CURVES, EDT_cmd_RunF5),
    // Composite elements: details, labels, markers, line breaks.
    Command(CMD_MARKERS_AND_LABELS, CMD_MARKERS_AND_LABELS, EDT_cmd_RunF12),
    // Element appearance: line types, styles, widths, colours, area fills.
    Command(CMD_APPEARANCE, CMD_APPEARANCE, EDT_cmd_RunF6),
    // Details: make, open, name, place and delete them.
    Command(CMD_DETAILS, CMD_DETAILS, EDT_cmd_RunF13),
    // Clean-up: hiding and deleting elements, points and dimensions, compaction.
    Command(CMD_CLEAN_UP, CMD_CLEAN_UP, EDT_cmd_RunF20),
    // Note and label texts: placing and editing them.
    Command(CMD_NOTE_TEXTS, CMD_NOTE_TEXTS, EDT_cmd_RunF17),
    // The display list: drawings shown together, the active one, overlays.
    Command(CMD_DISPLAY_LIST, CMD_DISPLAY_LIST, EDT_cmd_RunF25),
    // Cut at intersections, corners, offset contours.
    Command(CMD_CUT, CMD_CUT, CON_cmd_RunF7),
    Command(CMD_CORNERS, CMD_CORNERS, CON_cmd_RunF8),
    Command(CMD_OFFSET_CONTOURS, CMD_OFFSET_CONTOURS, CON_cmd_RunF9),
    // Annotation editing: mirror, move, rotate and scale the selection, fence selection.
    Command(CMD_ANNOTATION_EDITING, CMD_ANNOTATION_EDITING, ANN_cmd_RunF10),
    // Dimensions: placing, changing, showing and hiding them.
    Command(CMD_DIMENSIONS, CMD_DIMENSIONS, ANN_cmd_RunF15),
    // Property records: attaching, changing, detaching and showing them.
    Command(CMD_PROPERTIES, CMD_PROPERTIES, ANN_cmd_RunF11),
    // Selection by type, line style, size or code.
    Command(CMD_SELECT_BY_PROPERTY, CMD_SELECT_BY_PROPERTY, ANN_cmd_RunF30),
    // Numbered items: item list, drive and directory, reference, tag and column parts.
    Command(CMD_NUMBERED_ITEMS, CMD_NUMBERED_ITEMS, ANN_cmd_RunF27),
    // The inquiry commands: the geometry inquiry.
    Command(CMD_GEOMETRY, CMD_GEOMETRY, INQ_fn16_Command),
    // The orthographic views of a part.
    Command(CMD_VIEWS, CMD_VIEWS, CON_cmd_RunF21),
    // The view elements: code 22 is the mode toggle's, function 22 is theirs.
    Command(kViewElementsCode, kViewElementsFunction, CON_cmd_RunF22),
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
    Action(ACT_LAYOUT), Action(ACT_KEY_BAR), Action(ACT_ROOT_VIEW), Action(ACT_TYPED_TEXT),
    Action(ACT_AUX_WINDOW), Action(ACT_PLOT_FORM), Action(ACT_CLOSE), Action(ACT_SETTINGS_FORM),
    Action(ACT_DEFAULTS_FORM), Action(ACT_COLOUR_PANEL), Action(ACT_INQUIRY_PANEL),
    Action(ACT_INFORMATION), Action(ACT_HELP_CONTEXT), Action(ACT_HELP_CONTENTS),
    Action(ACT_HELP_FILE_A), Action(ACT_HELP_FILE_B),
    Action(ACT_PRINT), Action(ACT_PRINT_SETUP), Action(ACT_SHORT_PRINT), Action(ACT_PASTE),
    CommandRecord{},
};
const CommandRecord* const kDefault = &kTable[0];

// The name of every record of the table, by code: a menu entry or a button
// whose command text is one of these names runs that record (the description
// layer reads the name as the code), and the customisation sub-form lists
// them. The names follow the menu texts of the commands.
constexpr DescCommandName kNames[] = {
    {"DRAWING_FILES", CMD_DRAWING_FILE},
    {"POINTS", CMD_POINTS},
    {"LINES", CMD_LINES},
    {"CIRCLES", CMD_CIRCLES},
    {"CURVES", CMD_CURVES},
    {"MARKERS_AND_LABELS", CMD_MARKERS_AND_LABELS},
    {"APPEARANCE", CMD_APPEARANCE},
    {"DETAILS", CMD_DETAILS},
    {"CLEAN_UP", CMD_CLEAN_UP},
    {"NOTE_TEXTS", CMD_NOTE_TEXTS},
    {"DISPLAY_LIST", CMD_DISPLAY_LIST},
    {"CUT", CMD_CUT},
    {"CORNERS", CMD_CORNERS},
    {"OFFSET_CONTOURS", CMD_OFFSET_CONTOURS},
    {"ANNOTATION_EDITING", CMD_ANNOTATION_EDITING},
    {"DIMENSIONS", CMD_DIMENSIONS},
    {"PROPERTIES", CMD_PROPERTIES},
    {"SELECT_BY_PROPERTY", CMD_SELECT_BY_PROPERTY},
    {"NUMBERED_ITEMS", CMD_NUMBERED_ITEMS},
    {"GEOMETRY", CMD_GEOMETRY},
    {"VIEWS", CMD_VIEWS},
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
