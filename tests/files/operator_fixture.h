// tests/files/operator_fixture.h — the operator's input queued for the
// drawing-file command and its lists: typed texts and picked menu rows as the
// headless layer reports them, with the message lines written to a file the
// test reads. ListedInputTest adds the toolkit's windows and lists.
#pragma once

#include <cstdio>
#include <string>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "tests/files/fixture.h"
#include "tests/support/message_echo.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

class OperatorInputTest : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        env_.set("VELDMSG", nullptr);
        GW_layer_Reset();
        SES_input_Reset();
        SES_msg_Reset();
        ASSERT_TRUE(echo_.Start());
    }
    void TearDown() override {
        SES_msg_Reset();
        SES_input_Reset();
        GW_layer_Reset();
        echo_.Stop();
        DrawingFilesTest::TearDown();
    }
    static HeadlessLayer& Layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }
    static void Type(const std::string& text) {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = text;
        Layer().QueueEvent(e);
    }
    // A picked row of a menu: select data {group * 256 + row, 0, the key flag word}.
    static void PickRow(int group, int row) {
        GwEvent e;
        e.eventClass = GW_CLASS_SELECT;
        e.button = 'v';
        e.value = 1;
        const std::uint32_t words[3] = {static_cast<std::uint32_t>(group * 256 + row), 0, 0x1000004};
        for (std::uint32_t w : words)
            for (int b = 0; b < 4; ++b) e.data.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
        Layer().QueueEvent(e);
    }
    MessageEcho echo_;
};

class ListedInputTest : public OperatorInputTest {
protected:
    void SetUp() override {
        OperatorInputTest::SetUp();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_style_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_list_Reset();
        UIT_obj_Reset();
        OperatorInputTest::TearDown();
    }
};
