// The paste dialog by its messages, on the clipboard of our own: the
// sources that are there, the fields and their scroll bars, OK pasting each
// source, and the settings kept from one opening to the next; and the
// clipboard files the tests and the demo use, pasted and read by outside
// programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "session/dlg.h"
#include "tests/data/clip/clip_writers.h"
#include "tests/raster/clip_fixture.h"
#include "tests/raster/outside_tools.h"
#include "tests/support/temp_dir.h"

using namespace cliptest;

namespace {

// The types of the elements, whatever chains they lie on.
std::vector<std::int16_t> Sorted(const std::vector<Element>& es) {
    std::vector<std::int16_t> t = Types(es);
    std::sort(t.begin(), t.end());
    return t;
}

// Opens the paste dialog and drives it by calling its procedure directly with messages. The
// dialog, frame and session layers keep state outside the fixture, so it is reset on both sides of
// each test.
class PasteDialogTest : public PasteTest {
protected:
    void SetUp() override {
        PasteTest::SetUp();
        SES_dlg_Reset();
        UI_uifrm_Reset();
        UI_dlg_Reset();
        SES_dlg_InitPaste(settings, UI_MAIN_WINDOW, 1);
        // Open needs this resource. A fatal failure in SetUp keeps the test body from running
        // without it.
        ASSERT_GT(SES_dlg_Resource(), 0);
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT leaves its dialog open, so whatever remains is
        // destroyed before the layers below are reset.
        for (int d : UI_oper_OpenDialogs()) UI_dlg_Destroy(d);
        SES_dlg_Reset();
        UI_dlg_Reset();
        UI_uifrm_Reset();
        PasteTest::TearDown();
    }
    int Open() {
        // The dialog gets the address of the fixture's settings as its integer parameter, so every
        // opening within one test works on the same record.
        const int d = UI_dlg_Open(SES_dlg_Resource(), kDialogPaste, UI_MAIN_WINDOW, RAS_clip_PasteDialog,
                                  reinterpret_cast<std::intptr_t>(&settings));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_GT(d, 0);
        return d;
    }
    static void Command(int d, int id) {
        // The procedure answers 1 for a command it has handled, so a control it ignores fails here
        // and not in some later check.
        EXPECT_EQ(RAS_clip_PasteDialog(d, UI_WM_COMMAND, static_cast<std::uintptr_t>(id), 0), 1);
    }
    static std::string Text(int d, int id) {
        // Zeroed first, so the result is an empty string if nothing is written into the buffer.
        char t[256] = {};
        UI_dlg_GetText(d, id, t, sizeof t);
        return t;
    }
    // Google Test builds a new fixture object for each test, so settings carry over between
    // openings but not between tests.
    PasteSettings settings{};
};

TEST_F(PasteDialogTest, OnlyTheSourcesOnTheClipboardCanBeChosen) {
    struct Case {
        const char* what;
        std::vector<int> formats;
        int text, bitmap, metafile;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0},
        {"text", {PF_CLIP_TEXT}, 1, 0, 0},
        {"a device-independent bitmap", {PF_CLIP_DIB}, 0, 1, 0},
        {"a bitmap", {PF_CLIP_BITMAP}, 0, 1, 0},
        {"a metafile and text", {PF_CLIP_METAFILE, PF_CLIP_TEXT}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PF_clip_Empty();
        // Three bytes are no real picture or metafile. That is enough here, because opening the
        // dialog looks only at which formats are present.
        for (int f : c.formats) PF_clip_Set(f, {1, 2, 3});
        const int d = Open();
        EXPECT_EQ(UI_dlg_IsEnabled(d, kPasteSourceText), c.text);
        EXPECT_EQ(UI_dlg_IsEnabled(d, kPasteSourceBitmap), c.bitmap);
        EXPECT_EQ(UI_dlg_IsEnabled(d, kPasteSourceMetafile), c.metafile);
        EXPECT_EQ(UI_dlg_GetCheck(d, kPasteSourceText), c.text) << "the kept source, text, when it is there";
        UI_dlg_Destroy(d);
    }
}

TEST_F(PasteDialogTest, ScrollBarsStepTheirFieldsAndBadTextKeepsTheValue) {
    PF_clip_SetText("x");
    const int d = Open();
    EXPECT_EQ(Text(d, kPasteXScale).empty(), false);
    // Only the field's text changes and no message tells the dialog, so the first step below must
    // read the 5 from the field itself.
    UI_dlg_SetText(d, kPasteX, "5");
    const std::intptr_t bar = kPasteXSpin;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RAS_clip_PasteDialog(d, UI_WM_VSCROLL, UI_SB_LINEUP, bar), 1);
    // Both the state and the field are checked after the three steps, since the next step starts
    // from the field's text.
    EXPECT_FLOAT_EQ(CLIPPASTE.x, 5 + 3 * kPasteStep);
    EXPECT_FLOAT_EQ(std::stof(Text(d, kPasteX)), 5 + 3 * kPasteStep);
    EXPECT_EQ(RAS_clip_PasteDialog(d, UI_WM_VSCROLL, UI_SB_LINEDOWN, kPasteYSpin), 1);
    // Nothing was typed for y, so it steps down from 0.
    EXPECT_FLOAT_EQ(CLIPPASTE.y, -kPasteStep);
    UI_dlg_SetText(d, kPasteX, "not a number");
    EXPECT_EQ(RAS_clip_PasteDialog(d, UI_WM_VSCROLL, UI_SB_LINEUP, bar), 1);
    // The unreadable text is passed over and the step starts from the last good value, 5 + 3
    // steps, which makes 4 steps in all.
    EXPECT_FLOAT_EQ(CLIPPASTE.x, 5 + 4 * kPasteStep);
}

TEST_F(PasteDialogTest, OkPastesTheChosenSourceAndTheSettingsAreKept) {
    // Text, as notes at the typed point.
    PF_clip_SetText("Hello");
    int d = Open();
    // The typed texts are picked up when OK is pressed; no scroll or edit message comes in
    // between.
    UI_dlg_SetText(d, kPasteX, "40");
    UI_dlg_SetText(d, kPasteY, "-7.5");
    Command(d, UI_IDOK);
    EXPECT_FALSE(UI_dlg_IsOpen(d));
    std::vector<Element> es = Elements();
    ASSERT_EQ(es.size(), 1u);
    EXPECT_EQ(es[0].text, "Hello");
    EXPECT_FLOAT_EQ(es[0].at[0], 40);
    EXPECT_FLOAT_EQ(es[0].at[1], -7.5f);

    // A bitmap, at the same point (the settings came back with the record).
    RAS_clip_Reset();
    PF_clip_Empty();
    PF_clip_Set(PF_CLIP_DIB, Dib(2, 2, 1, {0, 0xFFFFFF}, {{1, 0}, {0, 1}}));
    d = Open();
    EXPECT_EQ(Text(d, kPasteX).substr(0, 2), "40");
    Command(d, kPasteSourceBitmap);
    Command(d, UI_IDOK);
    // The note from the first paste is still in the model, so the list grows with each OK: one
    // element before, two now.
    ASSERT_EQ(Sorted(Elements()), (std::vector<std::int16_t>{1000, 2005}));

    // A metafile: a polyline; with fills off the rectangle is its outline.
    PF_clip_Empty();
    PF_clip_Set(PF_CLIP_METAFILE, Wmf().extent(10, 10).polyline({0, 0, 10, 10}).rectangle(0, 0, 5, 5).bytes(true));
    d = Open();
    Command(d, kPasteSourceMetafile);
    // The choice of how text is pasted is greyed out once a metafile is the source.
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPasteTypeText), 0);
    Command(d, UI_IDOK);
    // The polyline and the rectangle's outline each add an element of type 21 to the two that were
    // there.
    EXPECT_EQ(Sorted(Elements()), (std::vector<std::int16_t>{21, 21, 1000, 2005}));

    // Cancel pastes nothing.
    d = Open();
    Command(d, UI_IDCANCEL);
    EXPECT_FALSE(UI_dlg_IsOpen(d));
    EXPECT_EQ(Elements().size(), 4u);

    // The record holds the source and the point for the next opening.
    ClipboardPasteState kept;
    // Decoded straight from the record's bytes, without another opening. The last OK chose the
    // metafile, and the cancelled opening after it has not changed that.
    RAS_clip_DecodeState(settings.bytes, kept);
    EXPECT_EQ(kept.source, kSourceMetafile);
    EXPECT_FLOAT_EQ(kept.x, 40);
}

TEST_F(PasteDialogTest, ABitmapSourceWhoseDataIsUnusableSaysSo) {
    // Too short for any bitmap header, yet the format is on the clipboard, so the source can still
    // be chosen and the failure only shows at OK.
    PF_clip_Set(PF_CLIP_DIB, {1, 2, 3});
    const int d = Open();
    Command(d, kPasteSourceBitmap);
    // Counted just before OK, so that exactly one new message is tied to this press.
    const std::size_t before = UI_oper_Messages().size();
    Command(d, UI_IDOK);
    EXPECT_EQ(UI_oper_Messages().size(), before + 1) << "a message box";
    EXPECT_TRUE(Elements().empty());
}

TEST_F(PasteTest, TheShippedClipboardFilesPasteAndOutsideProgramsReadThem) {
    const std::string dir = std::string(KV_TEST_DATA) + "/clip";
    const std::vector<std::string> files = {dir + "/bitmap1.bmp", dir + "/bitmap4.bmp", dir + "/bitmap8.bmp",
                                            dir + "/lines.wmf",   dir + "/shapes.wmf",  dir + "/blit.wmf",
                                            std::string(KV_SOURCE_DIR) + "/data/clip/demo.wmf"};
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // Each file starts with an empty work model. Otherwise the elements of the file before
        // would satisfy the check that something was pasted.
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        RAS_clip_Reset();
        std::string why;
        ASSERT_EQ(PF_clip_LoadFile(f, why), 0) << why;
        ASSERT_EQ(PF_clip_Open(0), 1);
        const bool bitmap = f.find(".bmp") != std::string::npos;
        EXPECT_EQ(PF_clip_IsAvailable(bitmap ? PF_CLIP_DIB : PF_CLIP_METAFILE), true);
        if (bitmap) EXPECT_EQ(RAS_clip_PasteBitmap(), 0);
        else EXPECT_EQ(RAS_clip_PasteMetafile(*PF_clip_GetData(PF_CLIP_METAFILE)), 0) << Status();
        // The clipboard is closed again before the next file is loaded and opened.
        PF_clip_Close();
        EXPECT_FALSE(Elements().empty());
        if (bitmap) {
            EXPECT_TRUE(outside::IdentifyShows(f, "BMP")) << outside::Identify(f);
        } else if (outside::Installed("/usr/bin/wmf2svg")) {
            std::string out;
            const TempDir tmp;
            // The temporary directory lives only for this block, so the size of the written file
            // has to be checked before it ends.
            EXPECT_EQ(outside::Run("/usr/bin/wmf2svg -o " + outside::Quoted(tmp.file("x.svg")) + " " + outside::Quoted(f), out), 0);
            EXPECT_EQ(out, "") << "wmf2svg reads it without a complaint";
            EXPECT_TRUE(std::filesystem::file_size(tmp.file("x.svg")) > 0);
        }
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can only match at the very start of the name, which makes this a
        // test for the prefix.
        if (name.rfind("damaged-", 0) != 0) continue;
        SCOPED_TRACE(name);
        std::string why;
        ASSERT_EQ(PF_clip_LoadFile(e.path().string(), why), 0) << why;
        ASSERT_EQ(PF_clip_Open(0), 1);
        // Damaged files load onto the clipboard like sound ones; it is the paste that refuses
        // them, with 1.
        EXPECT_EQ(RAS_clip_PasteMetafile(*PF_clip_GetData(PF_CLIP_METAFILE)), 1);
        PF_clip_Close();
    }
    // Files of other kinds stay off the clipboard, said.
    std::string why;
    EXPECT_EQ(PF_clip_LoadFile(dir + "/make_clip.cpp", why), -1);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(PF_clip_LoadFile(dir + "/no such file", why), -1);
}

}  // namespace

namespace {

// The paste dialog's record of 4212 bytes, little-endian: every field at its
// offset, and back; out-of-range values read back held to their ranges.
TEST(PasteRecord, EveryFieldHasItsOwnBytesAndComesBack) {
    ClipboardPasteState s;
    s.mainWindow = 101;
    s.instance = 102;
    // Nearly every field gets a value of its own, so two fields swapped in the record would show.
    // These four land at offsets 8, 12, 16 and 20.
    for (int i = 0; i < 4; ++i) s.scrollBars[i] = 103 + i;
    s.fillShapes = 1;
    s.source = 2;
    s.typeText = 1;
    s.selectPasted = 1;
    s.xScale = 1.5f;
    s.yScale = 2.5f;
    s.x = -3.25f;
    s.y = 4.75f;
    s.xExtent = 5.5f;
    s.yExtent = 6.5f;
    s.windowY = 7.5f;
    for (int i = 0; i < 3; ++i) {
        s.pen[i] = 10 + i;
        s.brush[i] = 20 + i;
        s.text[i] = 30 + i;
    }
    s.penDrawn = 0;
    s.brushFilled = 0;
    s.pending = 6;
    s.reserved116 = 117;
    // Multiples of one half are exact in a float, so the list can be compared for equality.
    for (int i = 0; i < kPendingReals; ++i) s.pendingList[i] = 0.5f * static_cast<float>(i + 1);
    // The filler shows which bytes the encoder writes: whatever it leaves alone still reads 0xEE
    // afterwards.
    std::vector<std::uint8_t> b(kPasteRecordBytes, 0xEE);
    RAS_clip_EncodeState(s, b.data());
    auto s32 = [&](int at) {
        // Built byte by byte, so the result does not depend on the machine's byte order. The top
        // byte is widened to unsigned first, because it can be 0x80 or more: -3.25f is stored as
        // 0xC0500000.
        return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    auto f32 = [&](int at) {
        const std::uint32_t u = static_cast<std::uint32_t>(s32(at));
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    const std::pair<int, std::int32_t> words[] = {
        {0, 101},  {4, 102},  {8, 103},   {12, 104}, {16, 105}, {20, 106}, {24, 1},  {28, 2},  {32, 1},
        {36, 1},   {68, 10},  {72, 11},   {76, 12},  {80, 20},  {84, 21},  {88, 22}, {92, 30}, {96, 31},
        {100, 32}, {104, 0},  {108, 0},   {112, 6},  {116, 117}};
    for (const auto& [at, v] : words) EXPECT_EQ(s32(at), v) << "at " << at;
    const std::pair<int, float> reals[] = {{40, 1.5f}, {44, 2.5f}, {48, -3.25f}, {52, 4.75f},
                                           {56, 5.5f}, {60, 6.5f}, {64, 7.5f}};
    for (const auto& [at, v] : reals) EXPECT_EQ(f32(at), v) << "at " << at;
    for (int i = 0; i < kPendingReals; ++i) ASSERT_EQ(f32(120 + 4 * i), 0.5f * static_cast<float>(i + 1)) << i;
    // The encoder must leave the tail of the record as it was, not clear it.
    for (int at = 120 + 4 * kPendingReals; at < kPasteRecordBytes; ++at) ASSERT_EQ(b[at], 0xEE) << "past the list at " << at;

    ClipboardPasteState back;
    // Set to the opposite of what was encoded, so the zeros can only come from the record.
    back.penDrawn = back.brushFilled = 1;
    RAS_clip_DecodeState(b.data(), back);
    // The same filler as before, so that the unwritten tail compares equal too.
    std::vector<std::uint8_t> again(kPasteRecordBytes, 0xEE);
    RAS_clip_EncodeState(back, again.data());
    EXPECT_EQ(again, b) << "decoded and encoded again, byte for byte";

    // Flags are 0 or 1, the source 0..2, colours 0..255, the pending count even and at most the list.
    const std::pair<int, std::int32_t> wild[] = {{24, 7}, {28, 9}, {32, -2}, {36, 5}, {68, 300}, {84, -4},
                                                 {100, 256}, {104, 3}, {108, -1}, {112, 301}};
    for (const auto& [at, v] : wild)
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
    RAS_clip_DecodeState(b.data(), back);
    EXPECT_EQ(back.fillShapes, 1);
    EXPECT_EQ(back.source, 2);
    EXPECT_EQ(back.typeText, 1);
    EXPECT_EQ(back.selectPasted, 1);
    // Colours are held to the nearer end of their range: 300 and 256 become 255, and -4 becomes 0.
    EXPECT_EQ(back.pen[0], 255);
    EXPECT_EQ(back.brush[1], 0);
    EXPECT_EQ(back.text[2], 255);
    EXPECT_EQ(back.penDrawn, 1);
    EXPECT_EQ(back.brushFilled, 1);
    // 301 is both odd and more than the list holds, so it comes back as the full list.
    EXPECT_EQ(back.pending, kPendingReals);
    b[112] = 5;
    // The 301 written above left a 1 in the second byte; without clearing it the count would read
    // 261 and not 5.
    b[113] = b[114] = b[115] = 0;
    RAS_clip_DecodeState(b.data(), back);
    EXPECT_EQ(back.pending, 4) << "an odd count loses its last real";
    b[28] = 0xFF;
    // Four bytes of 0xFF make -1, which is held to 0, the low end of the source's range; the 9
    // above tested the high end.
    b[29] = b[30] = b[31] = 0xFF;
    RAS_clip_DecodeState(b.data(), back);
    EXPECT_EQ(back.source, 0);
}

}  // namespace
