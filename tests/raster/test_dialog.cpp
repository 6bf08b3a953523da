// The placement dialog: the file's description in its fields, resolutions
// typed and completed, place and cancel, a wait that ends without either,
// and files or forms that keep the dialog from opening.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "raster/drop.h"
#include "session/area.h"
#include "session/input.h"
#include "session/sess.h"
#include "store/elem.h"
#include "store/file.h"
#include "tests/raster/raster_fixture.h"
#include "tests/store/fixture.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/widg.h"

namespace {

// Stands for the layer telling which item lies under the pointer: a typed
// "@N" becomes the press of item N of the open dialog.
std::int32_t PressNamedItem(RawEvent* raw, std::int16_t*) {
    // The panel is looked up at each event, since every placement opens a new one; with no dialog
    // open the text passes through unchanged.
    if (raw->kind != RAW_TEXT || raw->text[0] != '@' || !PLACEMENT.panel) return -1;
    const std::int32_t key = std::atoi(raw->text + 1);
    RawEvent press;
    // The event is rewritten in place and the result is -1 either way, so what handles the input
    // next sees a press where "@1" was typed. If no press can be made for the item, the text stays
    // as it was.
    if (PressPanelItem(*PLACEMENT.panel, key, press)) *raw = press;
    return -1;
}

// Resets the global state of the layer, interface objects, input, message area and placement
// around each test, so that no dialog or queued event reaches the next one. TVENV points at the
// source data, where the description of the form is found.
class DialogTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        SES_input_Reset();
        SES_area_Reset();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        RAS_drop_Reset();
        kvdtrdv_status_reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        RAS_drop_Reset();
        // One test sets this global to 1; left so, the tests after it would place their files
        // without opening a dialog.
        SES_sess_Silent = 0;
        SES_input_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        StoreTest::TearDown();
    }
    // The cast is unchecked: it holds as long as the installed layer is the headless one.
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static void QueueText(const std::string& text) {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = text;
        Layer().QueueEvent(e);
    }
    static void QueueKey(const std::string& name) {
        GwEvent e;
        e.eventClass = GW_CLASS_KEY;
        e.name = name;
        Layer().QueueEvent(e);
    }
    static std::string Field(std::int32_t key) {
        std::string text;
        EXPECT_EQ(UIT_panel_GetItemValue(PLACEMENT.panel.get(), key, text), 0) << key;
        return text;
    }
    // Hands one event straight to the dialog's handler, past the input queue. If the handler left
    // the word unset, the -7 would come back as the result.
    static std::int16_t Offer(RawEvent raw) {
        std::int16_t word = -7;
        RAS_drop_DialogEvent(&raw, &word);
        return word;
    }
    // Returns once the dialog's wait has ended, so the events that answer the dialog must be
    // queued before the call. The point (4, 8) becomes the centre of the stored image.
    static std::int16_t Place(const std::string& path, ElementHandle& h) {
        const float point[2] = {4.0f, 8.0f};
        std::int16_t status = 99;
        RAS_drop_PlaceFile(1, point, path.c_str(), h, status);
        return status;
    }
    // The offset counts bytes, not dwords: the payload is read as dwords and copied to a byte
    // array before the float is taken out.
    static float Stored(const ElementHandle& h, int offset) {
        std::uint32_t d[rasterpayload::dwords] = {};
        MS_elem_ReadData(h, rasterpayload::dwords, 0, d);
        std::uint8_t b[rasterpayload::bytes];
        std::memcpy(b, d, sizeof b);
        return le::f32(b + offset);
    }
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(DialogTest, DescribesTheFileAndTakesTypedResolutions) {
    PLACEMENT.file = corpusFile("ref.gif");
    // Opens the dialog without waiting for an answer, which lets the test offer events one by one
    // and look at PLACEMENT between them.
    ASSERT_EQ(RAS_drop_Dialog(), 0);
    ASSERT_GE(PLACEMENT.formId, OBJ_FIRST_FORM);
    ASSERT_TRUE(PLACEMENT.panel);
    EXPECT_EQ(SES_input_ModalActive(), 1) << "the dialog takes the input";
    // The reference image: 32 x 24 pixels of 8 bits at 72 pixels per inch.
    struct Case {
        std::int32_t key;
        std::string text;
    };
    // The size is 32 x 24 pixels of one byte each, 768.
    const Case fields[] = {{DROP_KEY_FORMAT, "GIF"}, {DROP_KEY_RESERVED, "0"}, {DROP_KEY_FILE, PLACEMENT.file},
                           {DROP_KEY_XRES, "72.0"},  {DROP_KEY_YRES, "72.0"},  {DROP_KEY_WIDTH, "32"},
                           {DROP_KEY_HEIGHT, "24"},  {DROP_KEY_BITS, "8"},     {DROP_KEY_SIZE, "768"}};
    for (const Case& f : fields) EXPECT_EQ(Field(f.key), f.text) << f.key;
    EXPECT_FLOAT_EQ(PLACEMENT.xResolution, 72.0f);
    EXPECT_EQ(PLACEMENT.panel->editKey, DROP_KEY_XRES) << "editing starts in the x resolution";

    // Typed text replaces the "72.0" in the field instead of being added to it, and the resolution
    // changes when the completion key arrives: "300" then reads back as "300.0".
    EXPECT_EQ(Offer(TextEvent("300")), 0);
    EXPECT_FLOAT_EQ(PLACEMENT.xResolution, 72.0f) << "typed, not yet completed";
    EXPECT_EQ(Offer(KeyEvent(kPanelCompletionKey)), 0);
    EXPECT_FLOAT_EQ(PLACEMENT.xResolution, 300.0f);
    EXPECT_EQ(Field(DROP_KEY_XRES), "300.0");
    EXPECT_EQ(PLACEMENT.panel->editKey, DROP_KEY_YRES) << "the y resolution is next";
    // Completing the y field moves editing back to x, so the two fields take turns.
    Offer(TextEvent("none"));
    Offer(KeyEvent(kPanelCompletionKey));
    EXPECT_FLOAT_EQ(PLACEMENT.yResolution, 0.0f) << "a text that is no number reads as 0";
    EXPECT_EQ(Field(DROP_KEY_YRES), "0.0");
    EXPECT_EQ(PLACEMENT.panel->editKey, DROP_KEY_XRES);
    // Editing is in the x field here, so the change to y can come from the press alone.
    RawEvent press;
    ASSERT_TRUE(PressPanelItem(*PLACEMENT.panel, DROP_KEY_YRES, press));
    Offer(press);
    EXPECT_EQ(PLACEMENT.panel->editKey, DROP_KEY_YRES) << "pressing a field edits it";

    ASSERT_TRUE(PressPanelItem(*PLACEMENT.panel, DROP_KEY_CANCEL, press));
    EXPECT_EQ(Offer(press), EV_NODATA) << "closing ends the wait";
    EXPECT_EQ(PLACEMENT.status, RAS_DROP_CANCELLED);
    EXPECT_EQ(PLACEMENT.formId, -1);
    EXPECT_FALSE(PLACEMENT.panel);
    EXPECT_EQ(SES_input_ModalActive(), 0);
    InterfaceObject* rec = nullptr;
    EXPECT_NE(UIT_obj_Find(OBJ_FIRST_FORM, rec), 0) << "the form is gone";
}

TEST_F(DialogTest, TheWaitEndsByPlaceCancelOrNothingMore) {
    // Registered once for all cases; SetUp and TearDown reset the input, which keeps it out of the
    // other tests.
    SES_input_AddHandler(3, 0, PressNamedItem);
    struct Case {
        const char* what;
        std::vector<std::string> events;  // "key:NAME", "@N" presses item N, else typed text
        std::int16_t status;
        float xres, yres;                 // stored when placed
    };
    // In the first case 300 completes the x field and moves on to y, where 5000 is out of range,
    // so the file's 72 is stored for y. In the last case 150 is typed but not completed, and
    // running out of events counts as a cancel.
    const Case cases[] = {
        {"typed resolutions, then place", {"300", "key:enter", "5000", "key:enter", "@1"}, RAS_DROP_PLACED, 300, 72},
        {"place at once", {"@1"}, RAS_DROP_PLACED, 72, 72},
        {"cancel after typing", {"150", "key:enter", "@2"}, RAS_DROP_CANCELLED, 0, 0},
        {"the input ends with the dialog open", {"150"}, RAS_DROP_CANCELLED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All events go into the queue before Place, because the wait inside it reads them and
        // nothing can be added until it returns.
        for (const std::string& e : c.events) {
            if (e.rfind("key:", 0) == 0) QueueKey(e.substr(4));
            else QueueText(e);
        }
        ElementHandle h;
        ASSERT_EQ(Place(corpusFile("ref.gif"), h), c.status);
        EXPECT_EQ(PLACEMENT.formId, -1) << "the dialog is closed in every case";
        EXPECT_FALSE(PLACEMENT.panel);
        EXPECT_EQ(SES_input_ModalActive(), 0);
        if (c.status != RAS_DROP_PLACED) {
            EXPECT_EQ(h.number, 0) << "nothing stored";
            continue;
        }
        ASSERT_NE(h.number, 0);
        EXPECT_FLOAT_EQ(Stored(h, rasterpayload::centreX), 4.0f);
        EXPECT_FLOAT_EQ(Stored(h, rasterpayload::xResolution), c.xres);
        EXPECT_FLOAT_EQ(Stored(h, rasterpayload::yResolution), c.yres);
        // 2300 / 24 is 95 in integer division: progress counts the rows before the current one, so
        // it ends below 100.
        EXPECT_EQ(PLACEMENT.lastPercent, 23 * 100 / 24) << "progress of the last of 24 rows";
    }
}

TEST_F(DialogTest, NoDialogForABadFileAMissingFormOrASilentSession) {
    const std::string junk = dir_.file("notes.img");
    ASSERT_TRUE(rastertest::writeFile(junk, rastertest::Bytes(40, 'x')));
    ElementHandle h;
    // The text is refused while the file is being described, before any form is opened.
    EXPECT_EQ(Place(junk, h), -1);
    EXPECT_EQ(PLACEMENT.formId, -1);
    EXPECT_EQ(h.number, 0);
    EXPECT_NE(SES_area_Text().find(junk), std::string::npos) << "the message area names the file";
    EXPECT_EQ(SES_area_Callback(), RAS_drop_AreaCallback);

    // A sound file of a kind that cannot be placed: the dialog says what it is.
    SES_area_Reset();
    // Byte 28 of a BMP is the low byte of its bits per pixel. Changing 8 to 24 there leaves the
    // rest of the header intact, so the file is recognised and described, then refused for its
    // depth.
    rastertest::Bytes colour = rastertest::writeBmp(rastertest::referenceImage(), 8);
    colour[28] = 24;
    const std::string deep = dir_.file("deep.bmp");
    ASSERT_TRUE(rastertest::writeFile(deep, colour));
    EXPECT_EQ(Place(deep, h), -1);
    EXPECT_EQ(PLACEMENT.formId, -1);
    EXPECT_NE(SES_area_Text().find(deep + " cannot be placed: 24-bit colour BMP: only images of up to 8 bits per pixel"),
              std::string::npos)
        << SES_area_Text();

    // Without its description the dialog could never be answered.
    env_.set("TVENV", dir_.str().c_str());
    EXPECT_EQ(Place(corpusFile("ref.gif"), h), RAS_DROP_FAILED);
    EXPECT_EQ(h.number, 0);
    EXPECT_NE(kvdtrdv_status_view().text.find(kPlacementForm), std::string::npos);

    // A silent session places at once, with the resolutions the last dialog left.
    SES_sess_Silent = 1;
    // With no dialog to fill it in, the value set here stands for one left from earlier: 200 is in
    // range and replaces the file's 72.
    PLACEMENT.xResolution = 200;
    EXPECT_EQ(Place(corpusFile("ref.gif"), h), RAS_DROP_PLACED);
    EXPECT_EQ(SES_input_ModalActive(), 0);
    EXPECT_FLOAT_EQ(Stored(h, rasterpayload::xResolution), 200.0f);
    EXPECT_EQ(PLACEMENT.lastPercent, -1) << "no progress shown";
}

}  // namespace
