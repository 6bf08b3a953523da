// Tests of the waits, the conversion into INPEVT, the prompt-area echo, the
// device settings and the information texts.
#include "tests/session/input_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>

#include "defaults/install.h"
#include "session/dlg.h"
#include "store/elem.h"
#include "store/model.h"
#include "toolkit/fkb.h"
#include "tests/store/fixture.h"

using namespace inputtest;

namespace {

// Seen inside a nested wait.
std::uint16_t innerMask = 0;
std::int32_t innerMenuOff = -1;
std::int32_t innerDispatcher = -1;
std::uint16_t outerMask = 0;  // seen again after the nested wait returned
std::int32_t outerMenuOff = -1;

// Takes text; on the first one waits again for text only.
std::int32_t NestingHandler(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    static bool nested = false;
    if (!nested) {
        nested = true;
        std::int16_t word = 0;
        SES_input_Wait(0x1000, word);
        SES_input_GetWaitMask(outerMask);
        outerMenuOff = SES_input_MenuSelectionOff();
        nested = false;
    } else {
        SES_input_GetWaitMask(innerMask);
        innerMenuOff = SES_input_MenuSelectionOff();
        innerDispatcher = SES_input_DispatcherFlag();
    }
    *eventWord = EV_TEXT;
    return 0;
}

// Records the wait state while it takes a locator event.
std::int32_t menuOffSeen = -1;
std::int32_t LocatorTaker(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_DEVICE) return -1;
    menuOffSeen = SES_input_MenuSelectionOff();
    *eventWord = EV_LOCATOR;
    return 0;
}

std::int32_t NamesSeven(RawEvent*, std::int16_t* eventWord) {
    *eventWord = EV_LOCATOR_AGAIN;
    return 0;
}

}  // namespace

TEST_F(InputTest, MaskZeroReturnsAtOnce) {
    Queue(Text("unread"));
    INPEVT.cls = 42;
    std::int16_t word = 17;
    SES_input_Wait(0, word);
    EXPECT_EQ(word, 17);
    EXPECT_EQ(INPEVT.cls, 42);
    SES_input_AddListener(TakeAll);
    SES_input_Wait(0x1000, word);
    EXPECT_STREQ(reinterpret_cast<const char*>(INPEVT.text), "unread ") << "nothing was read before";
}

TEST_F(InputTest, NestedWaitsRestoreMaskAndMenuFlag) {
    SES_input_AddListener(NestingHandler);
    Queue(Text("outer"));
    Queue(Text("inner"));
    std::int16_t word = 0;
    SES_input_Wait(0x7E00, word);
    EXPECT_EQ(innerMask, 0x1000) << "inner wait saw its own mask";
    EXPECT_EQ(innerMenuOff, 1) << "a wait without class 6 turns menu selection off";
    EXPECT_EQ(innerDispatcher, 1);
    EXPECT_EQ(outerMask, 0x7E00) << "restored when the nested wait returned";
    EXPECT_EQ(outerMenuOff, 0);
    std::uint16_t mask = 0;
    SES_input_GetWaitMask(mask);
    EXPECT_EQ(mask, 0) << "no wait runs any more";
    EXPECT_EQ(SES_input_MenuSelectionOff(), 0);
    EXPECT_EQ(SES_input_DispatcherFlag(), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(INPEVT.text), "inner ")
        << "the nested read overwrote the raw event the outer wait converts";
}

TEST_F(InputTest, LocatorOnlyWaitIgnoresCommandSelections) {
    SES_input_AddListener(LocatorTaker);
    Queue(Named(GW_CLASS_SPECIAL, "choice"));
    Queue(Locator(5, 5, '^', 1));
    std::int16_t word = 0;
    SES_input_Wait(0x4000, word);
    EXPECT_EQ(word, EV_LOCATOR);
    EXPECT_EQ(INPEVT.cls, EV_LOCATOR);
    EXPECT_EQ(menuOffSeen, 1);
    EXPECT_EQ(SES_input_MenuSelectionOff(), 0);

    struct Case {
        std::uint16_t mask;
        std::int16_t word;
        std::int32_t awaited;
    };
    // IsClassAwaited reads the mask in effect, which only a running wait sets.
    const Case cases[] = {{0x7E00, EV_COMMAND, 1}, {0x4600, EV_TEXT, 0}, {0x4600, EV_LOCATOR, 1},
                          {0x7E00, EV_DROP, 0}, {0x0200, EV_COMMAND, 1},
                          {0x0202, EV_COMMAND, 0}};
    static std::int32_t seen = -1;
    static std::int16_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        SetUp();
        asked = c.word;
        SES_input_AddListener([](RawEvent*, std::int16_t* w) -> std::int32_t {
            seen = SES_input_IsClassAwaited(asked);
            *w = EV_NODATA;
            return 0;
        });
        Queue(Text("x"));
        std::int16_t w = 0;
        SES_input_Wait(static_cast<std::uint16_t>(c.mask | 0x0800), w);
        EXPECT_EQ(seen, c.awaited);
    }
}

TEST_F(InputTest, TextOf300CharactersIsCut) {
    SES_input_AddListener(TakeAll);
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    Queue(Text(text));
    std::int16_t word = 0;
    SES_input_Wait(0x1000, word);
    EXPECT_EQ(INPEVT.cls, EV_TEXT);
    EXPECT_EQ(INPEVT.textLength, 257);
    EXPECT_EQ(INPEVT.textKind, 1);
    const std::string got(reinterpret_cast<const char*>(INPEVT.text));
    EXPECT_EQ(got, text.substr(0, 256) + " ");
    EXPECT_EQ(std::memcmp(INPTEXT.data(), INPEVT.text, 258), 0) << "the second copy";
}

// A typed text with a NUL inside is refused with a line, not taken short:
// the wait goes on to the next text, which is taken whole.
TEST_F(InputTest, ATypedTextWithANulIsRefused) {
    SES_input_AddListener(TakeAll);
    kvdtrdv_status_reset();
    Queue(Text(std::string("EV\0IL,A", 7)));
    Queue(Text("EVIL,A"));
    std::int16_t word = 0;
    SES_input_Wait(0x1000, word);
    EXPECT_EQ(INPEVT.cls, EV_TEXT);
    EXPECT_STREQ(reinterpret_cast<const char*>(INPEVT.text), "EVIL,A ");
    EXPECT_EQ(INPEVT.textLength, 7);
    EXPECT_EQ(kvdtrdv_status_view().text,
              "Typed text dropped: it holds a NUL character (byte 3 of 7); type it again.\r\n");
}

TEST_F(InputTest, ClassSevenEndsEveryWaitAsLocator) {
    SES_input_AddListener(NamesSeven);
    INPEVT.model = 3;
    INPEVT.type = 2;
    INPEVT.x = 7.5f;
    Queue(Text("x"));
    std::int16_t word = 0;
    SES_input_Wait(0x0200, word);
    EXPECT_EQ(word, EV_LOCATOR);
    EXPECT_EQ(INPEVT.cls, EV_LOCATOR);
    EXPECT_EQ(INPEVT.model, 3);
    EXPECT_EQ(INPEVT.type, 2);
    EXPECT_FLOAT_EQ(INPEVT.x, 7.5f);
}

TEST_F(InputTest, InputEndEndsTheWait) {
    INPEVT.model = 4;
    std::int16_t word = 0;
    SES_input_Wait(0x7E00, word);
    EXPECT_EQ(word, SES_EVENT_ENDED);
    EXPECT_EQ(INPEVT.cls, SES_EVENT_ENDED);
    EXPECT_EQ(INPEVT.model, 4);
}

TEST_F(InputTest, LocatorConversion) {
    MS_model_ResetTable();
    const int row = addFreshModel(kWorkModelNumber);
    ASSERT_NE(row, 0);
    ElementHandle live{static_cast<std::uint16_t>(row), 0};
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    for (std::uint16_t n = 1; n < 50 && type == 0; ++n) {
        live.number = n;
        MS_elem_GetType(live, type, subtype, flag, len);
    }
    ASSERT_NE(type, 0) << "a fixed element to point at";

    const float position[3] = {12.5f, -3, 0}, data[3] = {};
    struct Case {
        const char* name;
        bool store;
        ElementHandle h;
        std::int32_t model, type;
    };
    const Case cases[] = {
        {"over an element", true, live, row, type},
        {"over empty space", true, ElementHandle{}, 0, 0},
        {"nothing stored", false, ElementHandle{}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIT_loc_Reset();
        INPEVT.model = INPEVT.type = 99;
        INPEVT.number = INPEVT.subtype = 99;
        if (c.store) UIT_loc_SetEvent(1, c.h, position, data);
        std::int16_t word = EV_LOCATOR;
        SES_input_ConvertEvent(word);
        EXPECT_EQ(INPEVT.cls, EV_LOCATOR);
        EXPECT_EQ(INPEVT.model, c.model);
        EXPECT_EQ(INPEVT.type, c.type);
        EXPECT_EQ(INPEVT.number, c.store && c.model ? live.number : 0);
        EXPECT_EQ(INPEVT.subtype, c.model ? subtype : 0);
        if (c.store) {
            EXPECT_FLOAT_EQ(INPEVT.x, 12.5f);
        }
    }
    MS_model_ResetTable();
}

TEST_F(InputTest, DroppedFileConversion) {
    float point[2] = {4, 5};
    std::string name(300, 'n');
    SES_shell_TakeDroppedFile(1, point, name.data());
    std::int16_t word = EV_DROP;
    SES_input_ConvertEvent(word);
    EXPECT_EQ(INPEVT.cls, EV_DROP);
    EXPECT_EQ(INPEVT.textKind, 5);
    EXPECT_EQ(INPEVT.textLength, 257) << "the name is cut to 256 characters and a blank";
    EXPECT_FLOAT_EQ(INPEVT.y, 5);
    EXPECT_EQ(INPTEXT[256], ' ');
}

TEST_F(InputTest, TwoByteTextConversion) {
    RAWEVT.textKind = 6;
    RAWEVT.textLength = 4;
    const char codes[] = {0x41, 0x30, 0x42, 0x30};
    std::memcpy(RAWEVT.text, codes, 4);
    std::int16_t word = EV_TEXT;
    SES_input_ConvertEvent(word);
    EXPECT_EQ(INPEVT.textLength, 3);
    const std::uint8_t expect[8] = {0x41, 0x30, 0x42, 0x30, ' ', 0, 0, 0};
    EXPECT_EQ(std::memcmp(INPEVT.text, expect, 8), 0);
}

// --- Echo -----------------------------------------------------------------------

TEST_F(InputTest, EchoNeedsAnActiveEcho) {
    std::int32_t a = 0, b = 0, c = 0;
    char text[kEchoBytes + 1];
    EXPECT_EQ(SES_input_GetEchoState(a, b, c, text), -1);
    EXPECT_EQ(SES_input_SetEchoText(0, 0, 3, "abc"), -1);
    EXPECT_EQ(SES_input_SetEchoText(0, 0, 0, nullptr), 0);
    EXPECT_EQ(SES_input_EchoTyped(1, 3, "abc"), -1);
    EXPECT_EQ(SES_input_SetEchoCursor(2), -1);
    EXPECT_EQ(SES_input_EchoChanged(), 0);
    EXPECT_EQ(SES_input_EndTextEcho(0), -1);
}

TEST_F(InputTest, EchoTypingIsBounded) {
    SES_input_CreateEcho();
    struct Case {
        const char* name;
        std::int32_t insert;
        std::int32_t cursor;  // before typing, into "abcdef"
        const char* typed;
        const char* result;
        std::int32_t cursorAfter;
    };
    const Case cases[] = {
        {"insert", 1, 2, "XY", "abXYcdef", 4},
        {"overwrite", 0, 2, "XY", "abXYef", 4},
        {"overwrite past the end", 0, 5, "XYZ", "abcdeXYZ", 8},
        {"a star stops the copy", 1, 6, "12*34", "abcdef12", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SES_input_ClearEchoBuffer(c.insert);
        SES_input_EchoTyped(0, 6, "abcdef");
        SES_input_SetEchoCursor(c.cursor);
        SES_input_EchoTyped(1, static_cast<std::int32_t>(std::strlen(c.typed)), c.typed);
        std::int32_t pos = 0, value = 0, length = 0;
        char text[kEchoBytes + 1] = {};
        ASSERT_EQ(SES_input_GetEchoState(pos, value, length, text), 0);
        EXPECT_STREQ(text, c.result);
        EXPECT_EQ(pos, c.cursorAfter);
    }

    const std::string big(600, 'z');
    for (std::int32_t insert : {1, 0}) {
        SCOPED_TRACE(insert);
        SES_input_ClearEchoBuffer(insert);
        SES_input_EchoTyped(0, 10, "0123456789");
        SES_input_SetEchoCursor(5);
        SES_input_EchoTyped(1, static_cast<std::int32_t>(big.size()), big.c_str());
        char copy[kEchoBytes + 1] = {};
        EXPECT_EQ(SES_input_CopyEchoBuffer(copy), kEchoBytes + 1) << "the buffer stops at 512";
        EXPECT_EQ(std::string(copy, 5), "01234");
    }
}

TEST_F(InputTest, PromptEditingKeysAndScroll) {
    SES_input_CreateEcho();
    SES_input_SetEchoText(6, 0, 6, "abcdef");
    struct Case {
        const char* key;
        const char* text;
        std::int32_t cursor;
    };
    const Case cases[] = {
        {"kp4", "abcdef", 5},     {"kp4", "abcdef", 4},    {"kpdecimal", "abcdf", 4},
        {"kp7", "abcdf", 0},      {"kp4", "abcdf", 0},     {"kp6", "abcdf", 1},
        {"rubout", " bcdf", 0},   {"kp1", " bcdf", 5},     {"kp6", " bcdf", 5},
        {"bspace", " bcd ", 4},   {"enter", " bcd ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Queue(Named(GW_CLASS_KEY, c.key));
        RawEvent* raw = nullptr;
        std::int16_t word = 0;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        EXPECT_EQ(raw->kind, RAW_KEY) << "editing keys still reach the handlers";
        std::int32_t pos = 0, value = 0, length = 0;
        char text[kEchoBytes + 1] = {};
        SES_input_GetEchoState(pos, value, length, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(pos, c.cursor);
    }
    Queue(Named(GW_CLASS_KEY, "kp0"));
    RawEvent* raw = nullptr;
    std::int16_t word = 0;
    SES_input_ReadRawEvent(0, 0, 0, raw, word);
    SES_input_EchoTyped(1, 1, "Q");
    char text[kEchoBytes + 1] = {};
    std::int32_t length = 0;
    SES_input_GetEchoText(length, text);
    EXPECT_STREQ(text, " bcdQ") << "kp0 switched to overwrite";

    // The prompt window is 128 cells wide: typing past it scrolls by a third.
    SES_input_ClearEchoBuffer(1);
    const std::string typed(130, 'w');
    SES_input_EchoTyped(1, 130, typed.c_str());
    EXPECT_EQ(Layer().EchoText().size(), 42u) << "shown from 130 - 128 / 3 = 88";

    InputMode = 1;
    SES_input_SetEchoCursor(3);
    EXPECT_EQ(SES_input_EditPrompt("kp7"), 0) << "no editing while recording";
}

TEST_F(InputTest, PassEndsEchoAndEmptiesText) {
    SES_text_Session(0, nullptr, 0, 1);  // starting the session ends an echo: start it first
    SES_input_CreateEcho();
    SES_input_AddListener(TakeAll);
    SES_input_EchoTyped(0, 3, "abc");
    SES_input_SetTextPending(1);
    Queue(Locator(0, 0, '^', 1));
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(word, EV_LOCATOR);
    std::int32_t length = 0;
    char text[kEchoBytes + 1];
    EXPECT_EQ(SES_input_GetEchoText(length, text), 0);
    EXPECT_EQ(length, 3) << "a locator event keeps echo and text";
    Queue(Text("t"));
    SES_input_NextEvent(word);
    EXPECT_EQ(SES_input_EchoChanged(), 0);
    EXPECT_EQ(SES_input_GetEchoText(length, text), -1) << "the echo ended";
    EXPECT_EQ(SES_text_SessionActive(), 0) << "and the typed-text session";
    EXPECT_EQ(SES_input_GetTextPending(), 1);
    char copy[kEchoBytes + 1];
    EXPECT_EQ(SES_input_CopyEchoBuffer(copy), 1);
    EXPECT_EQ(Layer().Cursor(), CURSORS.standard) << "cursor switched back after the pass";
    EXPECT_EQ(BUSY.created, 1);
}

TEST_F(InputTest, EchoTargetAndRestart) {
    SES_input_CreateEcho();
    SES_input_SetEchoTarget(GW_WINDOW_BASE + 300, 77, 5);
    std::int32_t window = 0, object = 0, value = 0;
    SES_input_GetEchoTarget(window, object, value);
    EXPECT_EQ(window, GW_WINDOW_BASE + 300);
    EXPECT_EQ(object, 77);
    SES_input_EndTextEcho(1);  // restart takes back the saved (prompt) target
    SES_input_GetEchoTarget(window, object, value);
    EXPECT_EQ(window, SES_PROMPT_WINDOW);
    EXPECT_EQ(SES_input_EchoChanged(), 1);
}

// --- Devices ----------------------------------------------------------------------

TEST_F(InputTest, DeviceSettings) {
    struct Case {
        const char* kinds;
        const char* pointer;
        const char* type;
        const char* buttons;
        std::uint8_t allKinds;
        std::int32_t mouseButtons;
    };
    const Case cases[] = {
        {"full", "user", "mouse", "3", 1, 3}, {"part", "user", "wheel", "5", 0, 5},
        {nullptr, "user", "mouse", "1", 0, 0}, {nullptr, "user", "pen", "3", 0, 0},
        {nullptr, "auto", "mouse", "3", 0, 0}, {nullptr, "user", "mouse", nullptr, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + "/" + c.type);
        SetUp();
        if (c.kinds) GW_query_PutSetting(SES_SETTING_KINDS, c.kinds);
        GW_query_PutSetting(SES_SETTING_POINTER, c.pointer);
        GW_query_PutSetting(SES_SETTING_POINTER_TYPE, c.type);
        if (c.buttons) GW_query_PutSetting(SES_SETTING_BUTTONS, c.buttons);
        SES_input_InitDevices();
        EXPECT_EQ(SES_input_AllKinds(), c.allKinds);
        EXPECT_EQ(SES_input_MouseButtons(), c.mouseButtons);
        EXPECT_EQ(Layer().EnabledKinds(), c.allKinds ? 0x4Fu : 0u);
        EXPECT_EQ(SES_start_AppliedCount(), 1);
        std::string v;
        EXPECT_EQ(GW_query_Setting("pointer_resolution", v), GW_OK);
    }
    SES_input_EnableKinds(0x81);
    EXPECT_EQ(Layer().EnabledKinds(), 0x81u) << "kinds enabled before are disabled first";
}

TEST_F(InputTest, TheFunctionKeyBoxPortIsOpenedAtStartUpAndFailuresReported) {
    struct Case {
        const char* setting;
        const char* line;        // the diagnostic, or null for none
        std::int16_t state;      // the box's line state after start-up
    };
    const Case cases[] = {
        {"COM1", "Function-key box port com1 cannot be opened (3)", FKB_PORT_FAILED},  // no device named
        {"fast", "Function-key box: the port setting fast is not understood", FKB_NOT_UNDERSTOOD},
        {"NOFKB", nullptr, FKB_NOT_SET_UP},  // "no...": not opened at all
        {"", nullptr, FKB_NOT_SET_UP},       // no setting: no box, no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        UIT_fkb_Reset();
        kvdtrdv_status_reset();
        std::strcpy(DEFAULTS.fkb_port, c.setting);
        SES_input_InitDevices();
        const std::string text = kvdtrdv_status_view().text;
        if (c.line) EXPECT_NE(text.find(c.line), std::string::npos) << text;
        else EXPECT_EQ(text.find("Function-key box"), std::string::npos) << text;
        EXPECT_EQ(FKBOX.state, c.state);
    }
    UIT_fkb_Reset();
}

TEST_F(InputTest, EnableDevicesSwitchesTheCommandLayer) {
    CMDSTATE.interactive = 1;
    SES_input_EnableDevices(1);
    EXPECT_EQ(CMDSTATE.active, 1);
    EXPECT_EQ(CMDSTATE.toggleAllowed, 1);
    SES_shell_ShowMovablePanel(1);
    SES_input_EnableDevices(0);
    EXPECT_EQ(CMDSTATE.active, 0);
    EXPECT_EQ(CMDSTATE.toggleAllowed, 0);
    EXPECT_EQ(SES_shell_MovablePanelShown(), 0);
}

// --- Information texts ------------------------------------------------------------

#include "session/area.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

TEST_F(InputTest, InformationTexts) {
    const TempDir tmp;
    const auto root = tmp.path();
    std::filesystem::create_directories(root / "sysWIN");
    std::ofstream(root / "sysWIN" / "info2.txt") << "Drawing files are kept per drive.";
    auto env = std::make_unique<ScopedEnv>();
    env->set("TVENV", root.c_str());
    kvdtrdv_install_reset();

    char buffer[kInfoTextBytes];
    SES_area_ReadInfoText(2, sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "Drawing files are kept per drive.");
    SES_area_ReadInfoText(2, 9, buffer);
    EXPECT_STREQ(buffer, "Drawing ") << "at most size - 1 bytes, terminated";
    SES_area_ReadInfoText(3, 40, buffer);
    EXPECT_EQ(std::strlen(buffer), 39u);
    EXPECT_EQ(std::string(buffer, 28), "Information text not found: ");

    SES_area_Reset();
    SES_input_AddHandler(2, 0, handlers[1]);
    SES_area_ShowInfoText(2);
    EXPECT_EQ(SES_area_Shown(), 0) << "nothing while a modal handler is active";
    SES_input_RemoveHandler(handlers[1]);
    SES_area_ShowInfoText(2);
    EXPECT_EQ(SES_area_Text(), "Drawing files are kept per drive.");

    env.reset();
    kvdtrdv_install_reset();
}
