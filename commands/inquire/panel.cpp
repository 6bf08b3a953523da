// The element inquiry panel's form (action 107): a modeless form of the
// toolkit whose panel shows INQPANEL, takes typed values, and runs the
// store, reload, page, chain and print items; a pick in the graphics window
// while it is open makes the element under the locator the inquired one.
#include "commands/inquire/panel.h"

#include <cstring>
#include <string>

#include "display/draw.h"
#include "files/head.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "store/input.h"
#include "store/model.h"
#include "store/scan.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/smenu.h"

// Keeps one inquiry form at a time and links its item keys to the inquired element. INQ_panel_Open
// creates the form with three callbacks: INQ_panel_Init builds the panel, INQ_panel_Event handles
// input and INQ_panel_Close tears everything down. Actions change INQPANEL, and INQ_panel_Refresh
// then copies it into the items, so a change stays invisible until a refresh. A negative form id
// means closed, and the callbacks also check for that or for a missing panel.
PanelFormState INQPANELFORM;

namespace {

// Byte of the drawing header image that must be set for the panel to open.
constexpr int kHeaderPanelByte = 48;
// The starting texts of an edit.
constexpr const char* kEditNumber = "0";
constexpr const char* kEditText = " ";

Panel* ThePanel() { return INQPANELFORM.panel.get(); }

void StartEdit(std::int32_t key) {
    Panel* p = ThePanel();
    if (!p) return;
    UIT_panel_SetItemState(p, key, 1);
    // Keys 1, 2 and 10-17 hold numbers and start from 0; the others start from a blank.
    const bool number = key == 1 || key == 2 || (key >= 10 && key <= 17);
    UIT_panel_SetItemText(p, key, number ? kEditNumber : kEditText);
    UIT_panel_EditItem(p, key);
}

// Does not test the panel for null, so callers must have done that, as INQ_panel_Refresh does.
void Show(std::int32_t key, const std::string& text) {
    Panel* p = ThePanel();
    UIT_panel_SetItemState(p, key, 1);
    UIT_panel_SetItemText(p, key, text.c_str());
}

}  // namespace

std::int32_t INQ_panel_Open() {
    const std::uint8_t* header = DWF_head_StateBlock();
    if (!header || header[kHeaderPanelByte] == 0) return -1;
    if (INQPANELFORM.form >= 0) return 0;
    std::int32_t id = UIT_desc_CreateForm(kInquiryPanelForm, OBJ_DRAWING_AREA, INQ_panel_Init, INQ_panel_Close,
                                          INQ_panel_Event);
    if (id < 0)
        id = UIT_desc_CreateForm(kInquiryPanelForm, OBJ_ROOT, INQ_panel_Init, INQ_panel_Close, INQ_panel_Event);
    // Failing under both parents still returns 0; -1 is kept for a drawing header that does not
    // allow the panel.
    if (id < 0) return 0;
    // INQ_panel_Init returns -1 while this id is negative, so it must be stored before the form
    // can be initialized.
    INQPANELFORM.form = id;
    UIT_obj_Redraw(id);
    return 0;
}

std::int32_t INQ_panel_Init(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (INQPANELFORM.form < 0 || UIT_obj_Find(INQPANELFORM.form, record) != 0) return -1;
    UIT_obj_DrawFrame(record);
    UIT_panel_Free(INQPANELFORM.panel);
    UIT_desc_CreatePanel(kInquiryPanelForm, INQPANELFORM.panel, 0, GW_WINDOW_BASE + INQPANELFORM.form,
                         INQPANELFORM.form);
    MS_model_SelectWork();
    INQ_panel_Refresh();
    return 0;
}

std::int32_t INQ_panel_Close(std::int32_t) {
    // Makes a repeated close harmless. Below, the edit ends before its panel is freed, and the id
    // is reset only after the form is destroyed.
    if (INQPANELFORM.form < 0) return EV_NODATA;
    UIT_smenu_ApplyScale();
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, ElementHandle{}, drawn);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    if (ThePanel()) UIT_panel_EndEdit(ThePanel());
    SES_input_RemoveHandler(INQ_panel_Event);
    UIT_panel_Free(INQPANELFORM.panel);
    UIT_obj_Destroy(INQPANELFORM.form);
    INQPANELFORM.form = -1;
    INQPANEL.payload.clear();
    return EV_NODATA;
}

std::int32_t INQ_panel_Refresh() {
    const InquiryPanelState& s = INQPANEL;
    // Without a panel or an inquired element the items keep their earlier texts.
    if (!ThePanel() || s.handle.model == 0 || s.handle.number == 0) return 0;
    Show(1005, s.printToFile ? std::string(s.nameBuffer) : std::string(80, ' '));
    Show(1, std::to_string(s.handle.model));
    Show(2, std::to_string(s.handle.number));
    Show(3, std::to_string(s.length));
    // The cast shows values unsigned, so -1 appears as 65535. Attributes 0-9 go to keys 10-19 and
    // 12-16 to keys 20-24; 10 and 11 are not shown.
    for (int i = 0; i < 10; ++i) Show(10 + i, std::to_string(static_cast<std::uint16_t>(s.attributes[i])));
    for (int i = 0; i < 5; ++i) Show(20 + i, std::to_string(static_cast<std::uint16_t>(s.attributes[12 + i])));
    for (int r = 0; r < kPanelRows; ++r) {
        std::string index, raw, meaning;
        INQ_panel_RowTexts(r, index, raw, meaning);
        // Each row takes three keys: row 0 has 101-103, row 2 has 107-109. The last row must stay
        // below 1001, where the command items begin.
        Show(101 + 3 * r, index);
        Show(102 + 3 * r, raw);
        Show(103 + 3 * r, meaning);
    }
    return 0;
}

void INQ_panel_PickElement() {
    std::uint16_t classes[8] = {}, flag = 0, position = 0;
    // The scan state is shared, so it is saved before the classes change and put back at the end;
    // an early return in between would leave the changed classes in force.
    MS_scan_GetState(classes, flag, position);
    MS_scan_SetClasses(1, 2, 4, 6, 7, 8, 0, 0, 1);
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    // A pick that resolves to nothing leaves the inquired element as it was.
    if (h.number != 0) {
        INQPANEL.handle = h;
        INQ_panel_Reload();
    }
    MS_scan_PutState(classes, flag, position);
}

std::int32_t INQ_panel_Event(RawEvent* raw, std::int16_t* status) {
    if (status) *status = 0;
    Panel* panel = ThePanel();
    if (!panel || !raw) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel, item);
    if (r == -1) {
        // A pick in the graphics window chooses the element.
        if (raw->kind == RAW_DEVICE && raw->subKind != SUB_SELECT_OTHER) {
            // The paging returns to the first row even when the pick found nothing. The event is
            // still reported as -1, like others the panel did not take.
            INQ_panel_PickElement();
            INQPANEL.firstRow = 0;
            INQ_panel_Refresh();
        }
        return -1;
    }
    if (r != 1 || item == nullptr) return r;
    const std::int32_t key = item->key;
    const bool completed =
        raw->kind == RAW_KEY && std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) == 0;
    if (completed) {
        // The typed text is read and applied while the edit is open. An overlong text is cut to
        // the print name's limit, whichever item it belongs to.
        std::string text;
        UIT_panel_GetItemValue(panel, key, text);
        if (text.size() > static_cast<std::size_t>(kPrintNameChars)) text.resize(kPrintNameChars);
        INQ_panel_ApplyValue(key, text.c_str());
        INQ_panel_Refresh();
        UIT_panel_EndEdit(panel);
        INQ_panel_Refresh();
    } else if (key == 1 || key == 2 || (key >= 10 && key <= 17) || (key >= 101 && key <= 1000) || key == 1005) {
        StartEdit(key);
    } else {
        switch (key) {
        case 23:
        case 24: INQ_panel_Refresh(); break;
        case 25:
        case 26:
            INQ_panel_StepChain(key == 26);
            INQ_panel_Refresh();
            break;
        case 1001: INQ_panel_StoreElement(); break;
        case 1002:
            INQ_panel_Reload();
            INQ_panel_Refresh();
            break;
        case 1003:
            INQ_panel_PageForward();
            INQ_panel_Refresh();
            break;
        case 1004:
            INQ_panel_PageBack();
            INQ_panel_Refresh();
            break;
        case 1006: INQ_panel_Print(); break;
        default: break;
        }
    }
    // Command items end an open edit without applying its text. Key 1005 is left out because its
    // own edit may just have been started above.
    if (key > 999 && key != 1005) UIT_panel_EndEdit(panel);
    return 0;
}
