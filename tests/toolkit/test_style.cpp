// Tests of the panel styles: the record layout as bytes, attributes, colour
// words, the style file with its sets, and the shipped style file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/le.h"
#include "display/cmap.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/desc.h"
#include "toolkit/style.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_desc_Reset();
        UIT_style_Reset();
        kvdtrdv_status_reset();
        dir_ = tmp_.path();
        fs::create_directories(dir_ / "sysWIN");
        env_.set("TVENV", dir_.c_str());
    }
    void TearDown() override {
        UIT_desc_Reset();
        UIT_style_Reset();
    }
    void WriteStyles(const std::string& text) {
        std::ofstream(dir_ / "sysWIN" / kStyleFileName, std::ios::binary) << text;
    }
    static std::size_t Diagnostics() { return kvdtrdv_status_view().blocks.size(); }
    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir_;
};

// The widget constructors and the message lines address the body by offset.
TEST_F(StyleTest, DefaultBodyAsBytes) {
    StyleBody body;
    ASSERT_EQ(UIT_style_Defaults(&body), 0);
    EXPECT_EQ(UIT_style_Defaults(nullptr), -1);
    std::uint8_t bytes[sizeof(StyleBody)];
    std::memcpy(bytes, &body, sizeof bytes);
    const float numbers[5] = {100, 10, 10, 10, 0.01f};
    for (int i = 0; i < 5; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &numbers[i], 4);
        EXPECT_EQ(le::u32(bytes + 4 * i), bits) << i;
    }
    const std::uint32_t pens[16] = {127, 126, 133, 134, 136, 134, 0, 0, 133, 126, 127, 134, 127, 126, 136, 137};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(le::u32(bytes + 20 + 4 * i), pens[i]) << "c" << i + 1;
    EXPECT_EQ(std::memcmp(bytes + 84, "standard\0", 9), 0);
    EXPECT_EQ(le::u32(bytes + 184), 0u);
    EXPECT_EQ(le::u32(bytes + 188), 126u);  // c17

    // The etched area's word does not reach into a full-length text.
    std::memset(body.text, 'x', kStyleTextChars);
    body.word = -1;
    std::memcpy(bytes, &body, sizeof bytes);
    EXPECT_EQ(bytes[84 + 98], 'x');
    EXPECT_EQ(bytes[84 + 99], 0);
    EXPECT_EQ(le::u32(bytes + 184), 0xFFFFFFFFu);
}

// Once the screen's colour map is loaded, the pens are its palette entries:
// the defaults, the U-words and the toolkit's interface pens go through the
// map, a C-word takes the map's nearest entry.
TEST_F(StyleTest, PensAreTheLoadedColourMapsEntries) {
    const ColourMap saved = COLOURMAPS[0];
    ColourMap& m = COLOURMAPS[0];
    m = ColourMap{};
    m.loaded = 1;
    m.count = 12;
    for (int i = 0; i < 256; ++i) m.map[i] = static_cast<std::uint8_t>(255 - i);
    m.entries[1][0] = m.entries[1][1] = m.entries[1][2] = 255;
    StyleBody body;
    UIT_style_Defaults(&body);
    EXPECT_EQ(body.colours[0], 255 - 127) << "interface colour 2";
    EXPECT_EQ(body.colours[4], 255 - 136) << "interface colour 11";
    EXPECT_EQ(body.colours[6], 0) << "no default";
    EXPECT_EQ(body.colour17, 255 - 126);
    EXPECT_EQ(UIT_style_ParseColour("UI_TITLE"), 255 - 137);
    EXPECT_EQ(UIT_style_InterfacePen(8), 255 - 133);
    EXPECT_EQ(UIT_style_InterfacePen(16), -1);
    EXPECT_EQ(UIT_style_ParseColour("C250250250"), 1) << "the nearest entry of a map without room";
    EXPECT_EQ(UIT_style_PanelLook().focusPen, 255 - 136);
    m.loaded = 0;
    EXPECT_EQ(UIT_style_InterfacePen(8), 133) << "without the map, pens are the colour numbers";
    COLOURMAPS[0] = saved;
}

TEST_F(StyleTest, ColourWords) {
    struct Case {
        const char* word;
        std::int32_t pen;
    };
    const Case cases[] = {{"UI_BLACK", 125}, {"ui_white", 126}, {"UI_TITLE", 137}, {"UI_SELECT", 136},
                          {"UNKNOWN", 125},  {"C12", -1},      {"CABC000000", -1}, {"C256000000", -1},
                          {"red", -1}};
    for (const Case& c : cases) EXPECT_EQ(UIT_style_ParseColour(c.word), c.pen) << c.word;
    const std::int32_t red = UIT_style_ParseColour("C255000000");
    EXPECT_GE(red, 141);
    EXPECT_EQ(UIT_style_ParseColour("C255000000"), red);
    EXPECT_NE(UIT_style_ParseColour("C000000255"), red);
}

TEST_F(StyleTest, StyleFileWithAttributesAndLimits) {
    const std::string longName(40, 'n');
    const std::string longText(120, 't');
    WriteStyles("DEFINE WIDE, 150;\n"
                "DEFINE_STYLE; STYLE_LABel dialog; PANEL_SCALE_PERCENT WIDE; LINE_SPACING 0.5;\n"
                "  LABEL_COLOR UI_DARK; BUTTON_LIGHT_COLOR C000255000; PROMPT_HIGHLIGHT_COLOR UI_TEXT;\n"
                "  STYLETEXT \"Dialog text\"; END_STYLE;\n"
                "DEFINE_STYLE; STYLE_LABEL " + longName + "; STYLETEXT \"" + longText + "\";\n"
                "  TITLE_COLOR purple; END_STYLE;\n"
                "BACKGROUND_COLOR UI_DARK;\n");  // outside a style: read, not applied
    ASSERT_EQ(UIT_desc_ReadStyles(nullptr), 0);
    ASSERT_EQ(UIT_style_Count(), 2);
    PanelStyle s;
    EXPECT_EQ(UIT_style_Find("Dialog", s), -1);  // case counts; the file upper-cases names
    ASSERT_EQ(UIT_style_Find("DIALOG", s), 0);
    EXPECT_FLOAT_EQ(s.body.numbers[0], 150);
    EXPECT_FLOAT_EQ(s.body.numbers[4], 0.5f);
    EXPECT_EQ(s.body.colours[2], 128);
    EXPECT_EQ(s.body.colours[8], 128);  // the label colour sets c3 and c9
    EXPECT_EQ(s.body.colours[3], s.body.colours[5]);
    EXPECT_GE(s.body.colours[3], 141);
    EXPECT_EQ(s.body.colour17, 129);
    EXPECT_STREQ(s.body.text, "Dialog text");
    EXPECT_EQ(s.body.colours[0], 127);  // default kept

    const std::size_t before = Diagnostics();
    (void)before;
    ASSERT_EQ(UIT_style_Find(std::string(31, 'N').c_str(), s), 0);  // kept as its first 31 characters
    EXPECT_EQ(std::strlen(s.name), 31u);
    EXPECT_EQ(std::strlen(s.body.text), 99u);
    EXPECT_EQ(s.body.colours[15], 137);  // "purple" names no colour: default kept
    EXPECT_GE(Diagnostics(), 3u);        // name, text and colour reported

    EXPECT_EQ(UIT_style_Find("none", s), -1);
    EXPECT_STREQ(s.body.text, "standard");
    EXPECT_EQ(UIT_style_ReadAttribute(1, "NOT_AN_ATTRIBUTE", &s.body), -1);
}

// The list keeps reading order: a lookup takes the first of two equal names,
// an unknown name (or any name after the list is freed) answers -1 with the
// default body, and the copy handed out does not follow later changes.
TEST_F(StyleTest, LookupTakesTheFirstOfEqualNamesAndDefaultsOtherwise) {
    PanelStyle* first = nullptr;
    PanelStyle* second = nullptr;
    ASSERT_EQ(UIT_style_New(first), 0);
    ASSERT_EQ(UIT_style_New(second), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name[0], 0);  // zeroed
    EXPECT_EQ(first->body.numbers[0], 0);
    std::strcpy(first->name, "LIST");
    std::strcpy(second->name, "LIST");
    first->body.colours[0] = 1;
    second->body.colours[0] = 2;
    PanelStyle s;
    ASSERT_EQ(UIT_style_Find("LIST", s), 0);
    EXPECT_EQ(s.body.colours[0], 1);
    first->body.colours[0] = 5;
    EXPECT_EQ(s.body.colours[0], 1);  // a copy

    StyleBody defaults;
    UIT_style_Defaults(&defaults);
    for (const char* name : {"NOPE", "list", ""}) {
        PanelStyle d;
        EXPECT_EQ(UIT_style_Find(name, d), -1) << name;
        EXPECT_EQ(std::memcmp(&d.body, &defaults, sizeof defaults), 0) << name;
        EXPECT_EQ(d.name[0], 0);
    }
    UIT_style_FreeAll();
    UIT_style_FreeAll();  // on an empty list: nothing
    EXPECT_EQ(UIT_style_Count(), 0);
    EXPECT_EQ(UIT_style_Find("LIST", s), -1);
    EXPECT_EQ(std::memcmp(&s.body, &defaults, sizeof defaults), 0);
}

TEST_F(StyleTest, StyleSetsSelectTheirSection) {
    WriteStyles("STYLESECTION \"light\"; DEFINE_STYLE; STYLE_LABEL a; END_STYLE; ENDOFSECT;\n"
                "STYLESECTION \"dark\"; DEFINE_STYLE; STYLE_LABEL b; END_STYLE; ENDOFSECT;\n"
                "DEFINE_STYLE; STYLE_LABEL c; END_STYLE;\n");
    std::int32_t count = 0;
    const char* const* names = nullptr;
    ASSERT_EQ(UIT_desc_ReadStyleSetNames(count, names), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[1], "dark");
    PanelStyle s;
    ASSERT_EQ(UIT_desc_ReadStyles("dark"), 0);
    EXPECT_EQ(UIT_style_Count(), 1);
    EXPECT_EQ(UIT_style_Find("B", s), 0);
    ASSERT_EQ(UIT_desc_ReadStyles("unlisted"), 0);  // not listed: every style
    EXPECT_EQ(UIT_style_Count(), 3);

    // A name taken from the listed set names stays usable while the list is
    // read again (a long name: its text lies outside the list itself).
    WriteStyles("STYLESECTION \"the dark set of the drawing office\"; DEFINE_STYLE; STYLE_LABEL b; END_STYLE;"
                " ENDOFSECT;\nDEFINE_STYLE; STYLE_LABEL c; END_STYLE;\n");
    ASSERT_EQ(UIT_desc_ReadStyleSetNames(count, names), 0);
    ASSERT_EQ(UIT_desc_ReadStyles(names[0]), 0);
    EXPECT_EQ(UIT_style_Count(), 1);
    EXPECT_EQ(UIT_style_Find("B", s), 0);

    fs::remove(dir_ / "sysWIN" / kStyleFileName);
    EXPECT_EQ(UIT_desc_ReadStyles(nullptr), -1);
    EXPECT_EQ(UIT_style_Count(), 0);
    EXPECT_EQ(UIT_desc_ReadStyleSetNames(count, names), -1);
}

TEST_F(StyleTest, TheShippedStyleFileLoadsCleanly) {
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    const std::string before = kvdtrdv_status_view().text;
    ASSERT_EQ(UIT_desc_ReadStyles("standard"), 0);
    EXPECT_EQ(kvdtrdv_status_view().text, before);
    PanelStyle s;
    for (const char* name : {"PANEL", "PROMPT", "FORM"}) EXPECT_EQ(UIT_style_Find(name, s), 0) << name;
}

}  // namespace
