// tests/loop/test_shell_fixture.h — a fresh headless layer and empty
// session state for the tests of the message hook, the menu bar and the
// command layer; the shipped messages; a menu definition file written into a
// temporary interface directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "defaults/install.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "files/cmd.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/uifrm.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "loop/cmd.h"
#include "loop/menu.h"
#include "loop/sess.h"
#include "loop/shell.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/start.h"
#include "session/text.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace shelltest {

// A menu bar of every entry type. Menu 0 "File" (number 1), menu 1 "Tools"
// (number 2), menu 2 a submenu outside the bar (number 7), menu 3 "Help" at
// the right end (number 3). Command ids: menu index x 100 + entry + 2000.
inline const char* kMenuFile = R"(MENU_BAR;
GROUP "File", INTERNAL, "1", 0, "";
ENTRY "Drawing files", INTERNAL, "18", 1, "";
ENTRY "Toggle", INTERNAL, "22", 2, "";
ENTRY "Curves", INTERNAL, "5", 0, "";
ENTRY "", SEPARATOR, "", 0, "";
ENTRY "Exit", INTERNAL, "103", 0, "";
ENDGRP;
GROUP "Tools", INTERNAL, "2", 0, "";
ENTRY "Library", LIBRARY, "tools measure", 0, "";
ENTRY "Recording", RECORDING, "@REC@", 0, "";
ENTRY "Program", PROGRAM, "/bin/true", 0, "";
ENTRY "More >>", SUBMENU, "7", 0, "";
ENTRY "Paste", INTERNAL, "203", 0, "";
ENDGRP;
GROUP "More", POPUP, "7", 0, "";
ENTRY "Typed text", INTERNAL, "36", 0, "";
ENTRY "Again", SUBMENU, "7", 0, "";
ENDGRP;
GROUP "Help", RIGHTMENU, "3", 0, "";
ENTRY "Typed text too", INTERNAL, "36", 0, "";
ENDGRP;
END_MENUS;
)";

inline std::int32_t Id(int menu, int entry) { return menu * 100 + entry + kMenuFirstCommandId; }

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        env_.set("KVDRAFT_WORKDIR", (dir_ / "work").c_str());
        env_.set("TVENV", dir_.c_str());  // an installation without shipped files
        kvdtrdv_install_reset();
        GW_layer_Reset();
        GW_query_PutSetting("VELDMSG", KV_SOURCE_DIR "/data/sysWIN/veldmsg");
        Layer().SetInterfaceDirectory(dir_.string());
        SES_input_Reset();
        SES_input_SetClock(nullptr);
        SES_jrnl_Reset();
        SES_macro_Reset();
        SES_cmd_Reset();
        SES_shell_Reset();
        SES_menu_Reset();
        SES_msg_Reset();
        SES_msg_SetExitHook(nullptr);
        SES_sess_Reset();
        SES_start_Reset();
        SES_text_Reset();
        DWF_cmd_Reset();
        DSP_busy_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UI_uifrm_Reset();
        kvdtrdv_status_reset();
        kvdtrdv_builtin_defaults(&DEFAULTS);
        RunMode = 0;
    }
    void TearDown() override {
        SES_menu_Reset();
        SES_msg_Reset();
        SES_input_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UI_uifrm_Reset();
        GW_layer_Reset();
        kvdtrdv_install_reset();
    }

    static HeadlessLayer& Layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }

    // Writes the menu file (with @REC@ replaced by rec) and builds the bar.
    void LoadMenus(const std::string& rec = "none.rec") {
        std::string text = kMenuFile;
        text.replace(text.find("@REC@"), 5, rec);
        std::ofstream(dir_ / kMenuFileName) << text;
        ASSERT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    }
    static std::int32_t Hook(std::uint32_t message, std::int32_t wParam = 0, std::intptr_t lParam = 0) {
        return SES_shell_MessageHook(GW_MAIN_WINDOW, message, wParam, lParam);
    }
    // Runs the queued messages and events through the input loop, the way a
    // waiting command meets them: one wait for a command selection.
    static std::int16_t WaitForCommand() {
        std::int16_t eventWord = 0;
        SES_input_Wait(SES_input_ClassBit(EV_COMMAND), eventWord);
        return eventWord;
    }
    static bool NotAvailableShown() {
        return MSGCAT.shownNumber == kMsgNotAvailable &&
               std::string(MSGLINE.fieldText[2]).find("not available yet") != std::string::npos;
    }
    static const std::string& StatusText() { return kvdtrdv_status_view().text; }
    static bool Sent(const std::string& command) {
        for (const auto& c : Layer().Commands())
            if (c == command) return true;
        return false;
    }

    TempDir tmp_;
    ScopedEnv env_;
    std::filesystem::path dir_;
};

}  // namespace shelltest
