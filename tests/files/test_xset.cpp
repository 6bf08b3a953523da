// The exchange settings form driven by the operator's events: clicks on its
// items, typed texts and Enter. What it shows of the settings, the rescaled
// sizes of a unit change, refused unit factors, apply, cancel and close with
// the back end they leave selected, and the password and parameters that
// reach neither the journal nor any file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "defaults/status.h"
#include "files/bkw.h"
#include "files/services.h"
#include "files/xset.h"
#include "platform/gwl.h"
#include "session/jrnl.h"
#include "tests/files/catmod_fixture.h"
#include "tests/support/panel_press.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

namespace {

// The replaced profile writer is a lambda without captures, so it leaves the settings and the
// number of calls in these globals. SetUp clears both for each test.
ExchangeSettings g_written;
int g_writes = 0;

class ExchangeFormTest : public CatModules {
protected:
    void SetUp() override {
        CatModules::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        DWF_xset_ResetForm();
        kvdtrdv_status_reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        // The services are copied before the writer is replaced, so TearDown can put the real ones
        // back. Saving in these tests then only fills g_written.
        saved_ = DWF_services();
        g_writes = 0;
        g_written = ExchangeSettings{};
        DWF_services().writeProfile = [](const ExchangeSettings& s) -> std::int32_t {
            g_written = s;
            ++g_writes;
            return 0;
        };
        Use(1, "rec");
        Use(2, "rec");
        // Back end 1 is the starting point that the cancel test expects to return to.
        ASSERT_EQ(DWF_bk_Select(1), 1);
    }
    void TearDown() override {
        // The form is reset before the toolkit's descriptors, objects and layers, while the panels
        // it holds still have them.
        DWF_xset_ResetForm();
        DWF_services() = saved_;
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        CatModules::TearDown();
    }
    // A failed ASSERT in this helper returns from the helper only; the test body goes on after it.
    // The same holds for Click.
    static void Open() {
        ASSERT_EQ(DWF_xset_OpenForm(nullptr), 0);
        ASSERT_TRUE(XSETFORM.main);
        ASSERT_EQ(XSETFORM.page, 1);
    }
    // The page is looked up anew on each call, because a click can change it. A pointer kept from
    // before a page change would name the wrong panel.
    static Panel* Page() { return XSETFORM.pages[XSETFORM.page].panel.get(); }
    // Keys below 100 belong to the main panel, such as the page numbers 1 to 3 and the buttons;
    // higher ones belong to the page shown. An item of another page is therefore not found until
    // that page is opened.
    static Panel* PanelOf(std::int32_t key) { return key < 100 ? XSETFORM.main.get() : Page(); }
    // The press is built from the item on its panel and goes through the form's own event entry,
    // so disabled items and refusals behave as they do for an operator.
    static void Click(std::int32_t key) {
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*PanelOf(key), key, raw)) << key;
        std::int16_t word = 0;
        DWF_xset_OnEvent(&raw, &word);
    }
    // A click into a text item and the text typed there.
    static void Type(std::int32_t key, const char* text) {
        Click(key);
        RawEvent raw = TextEvent(text);
        std::int16_t word = 0;
        DWF_xset_OnEvent(&raw, &word);
    }
    // The "?" tells a missing item from one whose text is empty.
    static std::string Shown(std::int32_t key) {
        const PanelItem* item = UIT_panel_FindItem(PanelOf(key), key);
        return item ? item->text : "?";
    }
    // A field filled to its full width has no terminator, so the read stops at the width. A
    // 20-character password is such a case.
    static std::string Text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }
    FilesServices saved_{};
};

TEST_F(ExchangeFormTest, PagesShowTheSettingsAndSecretsAsStars) {
    std::strcpy(EXCHSET.host_name, "PLANT");
    std::strcpy(EXCHSET.work[kXsUser], "ALICE");
    std::strcpy(EXCHSET.work[kXsPassword], "TOPSECRET");
    // This sets 20 characters and writes no terminator after them.
    std::memset(EXCHSET.work[kXsFirstParameter], 'P', 20);
    EXCHSET.choice_6 = 3;
    Open();
    EXPECT_EQ(Shown(901), "PLANT");
    EXPECT_EQ(Shown(902), "ALICE");
    EXPECT_EQ(Shown(903), "*********") << "one star a character";
    EXPECT_EQ(Shown(909), std::string(20, '*')) << "at most 20";
    EXPECT_EQ(Shown(904), "");
    EXPECT_EQ(UIT_panel_GetItemState(Page(), xskey::kBackEnd1), 1);

    Click(2);
    ASSERT_EQ(XSETFORM.page, 2);
    // Unit items and stored choices do not run in step: item 1001 stores 0, while choice 3 belongs
    // to item 1003.
    EXPECT_EQ(UIT_panel_GetItemState(Page(), 1003), 1) << "choice 3 is the millimetre item";
    Click(3);
    ASSERT_EQ(XSETFORM.page, 3);
    // The test sets nothing for this page, so the choice shown comes from the settings' defaults.
    EXPECT_EQ(UIT_panel_GetItemState(Page(), 1104), 1) << "choice 3 of the transfer form";
}

TEST_F(ExchangeFormTest, TypedTextsAreStoredByTheirItems) {
    Open();
    // Each text item treats its input differently: the host name loses its trailing blanks, the
    // user and password go to upper case, and the password is also cut at 20 characters.
    Type(901, "plant 7   ");
    EXPECT_EQ(Text(EXCHSET.host_name, 20), "plant 7") << "trailing blanks go, the case stays";
    Type(902, "alice");
    EXPECT_EQ(Text(EXCHSET.work[kXsUser], 20), "ALICE");
    Type(903, "open sesame and much more text");
    EXPECT_EQ(Text(EXCHSET.work[kXsPassword], 20), "OPEN SESAME AND MUCH");
    EXPECT_EQ(Shown(903), std::string(20, '*'));
    EXPECT_EQ(Page()->editKey, 909) << "the cursor moves to the first parameter";
    EXPECT_TRUE(XSETFORM.changed);
    // With Close disabled, a changed form has to be applied, saved or cancelled first.
    EXPECT_EQ(UIT_panel_FindItem(XSETFORM.main.get(), xskey::kClose)->disabled, 1);

    Click(3);
    // Six characters are typed into a field of 5, so the last one is dropped.
    Type(1105, "HOST22");
    EXPECT_EQ(Text(EXCHSET.short_text, 5), "HOST2");
    Click(1102);
    EXPECT_EQ(EXCHSET.choice_4, 1);
    Click(1108);
    EXPECT_EQ(EXCHSET.flag_10, 1);
}

// A size is divided by the old factor and multiplied by the new one. From 25.4 to 1, the size 254
// becomes 10 and 100 becomes 3.937008, the value rounded to the 8 characters of the field.
TEST_F(ExchangeFormTest, AUnitChangeRescalesTheSizes) {
    EXCHSET.choice_6 = 3;  // 25.4 drawing units per inch
    std::strcpy(EXCHSET.name_texts[0], "254");
    std::strcpy(EXCHSET.name_texts[1], "25.4");
    std::strcpy(EXCHSET.name_texts[2], "100");
    std::strcpy(EXCHSET.name_texts[3], "FORMAT04");
    Open();
    Click(2);
    Click(1001);  // inch: 1.0
    EXPECT_EQ(EXCHSET.choice_6, 0);
    EXPECT_EQ(Text(EXCHSET.name_texts[0], 8), "10");
    EXPECT_EQ(Text(EXCHSET.name_texts[1], 8), "1");
    EXPECT_EQ(Text(EXCHSET.name_texts[2], 8), "3.937008");
    EXPECT_EQ(Text(EXCHSET.name_texts[3], 8), "FORMAT04") << "a size that is no number stays";
    EXPECT_EQ(Shown(1008), "10");
    // Item 1007 shows the factor of the chosen unit, here the 1 of the inch.
    EXPECT_EQ(Shown(1007), "1");

    Click(1002);  // foot: 1/12
    EXPECT_EQ(Text(EXCHSET.name_texts[0], 8), "0.833333") << "10 / 1 x 1/12 in 8 characters";
    // Item 1016 sets the flag and locks both the units and the sizes; item 1017 clears it and
    // unlocks the units.
    Click(1016);  // units fixed by the host: the unit items are disabled
    EXPECT_EQ(EXCHSET.flag_5, 1);
    EXPECT_EQ(UIT_panel_FindItem(Page(), 1001)->disabled, 1);
    EXPECT_EQ(UIT_panel_FindItem(Page(), 1008)->disabled, 1);
    EXCHSET.flag_5 = 1;
    Click(1017);
    EXPECT_EQ(EXCHSET.flag_5, 0);
    EXPECT_EQ(UIT_panel_FindItem(Page(), 1001)->disabled, 0);
}

TEST_F(ExchangeFormTest, AUnitFactorOfZeroOrNoNumberIsRefused) {
    // The list covers a zero, an empty text, a word, a negative number and 1e999, which is above 0
    // but too large for a double.
    for (const char* typed : {"0", "", "x", "-2", "1e999"}) {
        SCOPED_TRACE(typed);
        DWF_xset_ResetSettings();
        // A valid factor is in place beforehand, so the test can see that the refused text did not
        // replace it.
        std::strcpy(EXCHSET.choice_6_text, "3");
        Open();
        Click(2);
        Type(1007, typed);
        EXPECT_EQ(XSETFORM.errorItem, xskey::kFactor);
        EXPECT_EQ(Page()->editKey, xskey::kFactor) << "the cursor stays on the factor";
        EXPECT_EQ(XSETFORM.status, "The unit factor must be a number above 0.");
        EXPECT_EQ(Text(EXCHSET.choice_6_text, 8), "3") << "the factor stays";
        // The form is closed here because the next pass resets the settings and opens it again.
        DWF_xset_ResetForm();
    }
    // Choosing "other" with a factor of 0 read from the profile is refused;
    // applying it is refused too, and the sizes are never divided by it.
    DWF_xset_ResetSettings();
    std::strcpy(EXCHSET.choice_6_text, "0");
    std::strcpy(EXCHSET.name_texts[0], "10");
    Open();
    Click(2);
    Click(1006);
    // The refused choice leaves the unit at 0, the inch.
    EXPECT_EQ(EXCHSET.choice_6, 0);
    EXPECT_EQ(XSETFORM.errorItem, xskey::kFactor);
    // The choice is set directly, past the refusal of the click, so that apply and save meet a
    // factor of 0 themselves.
    EXCHSET.choice_6 = 5;
    Click(xskey::kApply);
    EXPECT_FALSE(XSETFORM.saved);
    EXPECT_EQ(XSETFORM.errorItem, xskey::kFactor);
    Click(xskey::kSave);
    EXPECT_EQ(g_writes, 0) << "nothing refused is saved";
    Click(1);
    EXPECT_EQ(XSETFORM.page, 2) << "the page cannot be left";
    // A valid factor lifts the refusal, and the unit can be changed again. The size was still 10
    // at this point, so the result of 4 also shows that the refused steps left it alone.
    Type(1007, "2.5");
    EXPECT_EQ(Text(EXCHSET.choice_6_text, 8), "2.5");
    Click(1001);
    EXPECT_EQ(Text(EXCHSET.name_texts[0], 8), "4") << "10 / 2.5 x 1";
}

TEST_F(ExchangeFormTest, ApplyThenCancelPutsTheSettingsAndBackEndBack) {
    std::strcpy(EXCHSET.host_name, "FIRST");
    Open();
    Click(xskey::kBackEnd2);
    Type(901, "SECOND");
    Click(xskey::kApply);
    EXPECT_TRUE(XSETFORM.saved);
    EXPECT_FALSE(XSETFORM.changed);
    EXPECT_EQ(EXCHSET.backend, 2);
    EXPECT_EQ(DWF_bk_Current(), 2);
    EXPECT_EQ(XSETFORM.status, "The settings are applied.");
    // Cancel goes back to the settings from when the form was opened, not to those last applied.
    // The back end is part of them, so it has to be selected again as well.
    Click(xskey::kCancel);
    // A formId of -1 means the form is closed; an open form has 0 or more.
    EXPECT_EQ(XSETFORM.formId, -1);
    EXPECT_EQ(Text(EXCHSET.host_name, 20), "FIRST");
    EXPECT_EQ(EXCHSET.backend, 1);
    EXPECT_EQ(DWF_bk_Current(), 1) << "the restored back end is selected again";

    // Close after apply keeps what was applied; close without it restores.
    Open();
    Click(xskey::kBackEnd2);
    Click(xskey::kApply);
    Click(xskey::kClose);
    EXPECT_EQ(XSETFORM.formId, -1);
    // Unlike Cancel, Close does not undo the applied back end.
    EXPECT_EQ(EXCHSET.backend, 2);
    EXPECT_EQ(DWF_bk_Current(), 2);
}

TEST_F(ExchangeFormTest, ChangesAreNotLeftUnseen) {
    std::strcpy(EXCHSET.host_name, "FIRST");
    Open();
    Type(901, "OTHER");
    Click(xskey::kClose);  // disabled while changed
    EXPECT_GE(XSETFORM.formId, 0);
    // Typing the form's own keyword while it is open asks it to close. With unapplied changes it
    // refuses, and the event still returns 0.
    RawEvent quit = TextEvent(kXsetKeyword);
    std::int16_t word = 0;
    EXPECT_EQ(DWF_xset_OnEvent(&quit, &word), 0);
    EXPECT_GE(XSETFORM.formId, 0) << "a changed form stays open";
    EXPECT_EQ(XSETFORM.status, "The settings are changed: apply, save or cancel them first.");
    // The typed OTHER must not stay in the settings after the refusal, although the form is still
    // open and waiting for a decision.
    EXPECT_EQ(Text(EXCHSET.host_name, 20), "FIRST");
    Click(xskey::kCancel);
    EXPECT_EQ(XSETFORM.formId, -1);

    // Save writes the profile and counts as applied.
    Open();
    Type(901, "SAVED");
    Click(xskey::kSave);
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(Text(g_written.host_name, 20), "SAVED");
    EXPECT_FALSE(XSETFORM.changed);
    // A new event is built because the handler takes it by a pointer it may write through. With
    // the changes saved, the keyword now closes the form.
    RawEvent again = TextEvent(kXsetKeyword);
    DWF_xset_OnEvent(&again, &word);
    EXPECT_EQ(XSETFORM.formId, -1);
    EXPECT_EQ(Text(EXCHSET.host_name, 20), "SAVED");
}

TEST_F(ExchangeFormTest, DefaultsAndAProfileThatCannotBeRead) {
    DWF_services().profileDefaults = [](ExchangeSettings& s) { std::strcpy(s.short_text, "DEFLT"); };
    // The path leads nowhere, so the load has to fail. The form then names the path in its status
    // line and keeps the settings it had.
    DWF_services().profilePath = [] { return std::string("/nonexistent/kvhost.pro"); };
    Open();
    Click(xskey::kDefaults);
    EXPECT_EQ(Text(EXCHSET.short_text, 5), "DEFLT");
    EXPECT_TRUE(XSETFORM.changed);
    const std::string before = Text(EXCHSET.short_text, 5);
    Click(xskey::kLoad);
    EXPECT_EQ(XSETFORM.status, "The profile /nonexistent/kvhost.pro cannot be read.");
    EXPECT_EQ(Text(EXCHSET.short_text, 5), before);
}

TEST_F(ExchangeFormTest, SecretsLeaveNoTraceInTheJournal) {
    env_.set("KVDRAFT_WORKDIR", (dir_.path() / "work").c_str());
    SES_jrnl_Reset();
    // The starting value 9 makes sure that the 0 checked below was set by the call.
    Status st = 9;
    SES_jrnl_Create(st);
    ASSERT_EQ(st, 0);
    Open();
    // Each typed text reaches the form as the input loop hands it on: the
    // journal holds its record until the next event.
    auto typeJournaled = [](std::int32_t key, const char* text) {
        // The click goes straight to the form and is not recorded; only the typed text takes the
        // journal's path.
        Click(key);
        RawEvent raw = TextEvent(text);
        std::int16_t word = 0;
        // The order matters: the record is held first, the form then has its chance to empty the
        // text, and only after that is the record written. Written before the form saw it, the
        // record would hold the secret.
        SES_jrnl_Record(&raw, word);
        DWF_xset_OnEvent(&raw, &word);
        SES_jrnl_WritePending();
    };
    typeJournaled(902, "alice");
    typeJournaled(903, "hunter2pw");
    typeJournaled(907, "keyphrase9");
    EXPECT_EQ(Text(EXCHSET.work[kXsPassword], 20), "HUNTER2PW");
    Click(xskey::kSave);
    // The journal is closed before it is read, so that its records are in the file.
    SES_jrnl_Close();
    std::ifstream in(dir_.path() / "work" / kJournalName, std::ios::binary);
    const std::string journal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the user text proves that typed texts do reach the journal; without it, the two
    // searches for secrets would also pass on an empty file.
    EXPECT_NE(journal.find("alice"), std::string::npos) << "the user text is journaled as typed";
    // The journal is searched for the secrets as typed, in lower case. The status texts are
    // searched for the upper-case form, which is the one stored in the settings.
    EXPECT_EQ(journal.find("hunter2pw"), std::string::npos);
    EXPECT_EQ(journal.find("keyphrase9"), std::string::npos);
    // The length is given because the text contains zero bytes, at which a plain string
    // constructor would stop.
    const std::string emptyText("\x03\x00\x00", 3);
    EXPECT_NE(journal.find(emptyText), std::string::npos) << "the event stays, as an empty text";
    EXPECT_EQ(kvdtrdv_status_view().text.find("HUNTER2PW"), std::string::npos);
    EXPECT_EQ(XSETFORM.status.find("HUNTER2PW"), std::string::npos);
    SES_jrnl_Reset();
}

}  // namespace
