// tests/commands/annotate/cmd15_fixture.h — the dimensioning command on
// the headless display with the shipped message files: events are queued as
// texts (tests/support/event_words.h, and "!kind K"; any other text is typed), what the
// command shows is read back from the message echo, and the dimensions it
// stored from the work model.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/sel.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace dimcmd {

using dimtest::Member;

inline std::uint16_t g_row = 0;

// "!probe E" runs g_probe (the state while the command waits) and then
// stands for the event E.
inline std::function<void()> g_probe;

// "!kind K" changes the dimension kind behind the waiting command (as the
// settings of another window would) and stands for a position.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!probe ", 0) == 0) {
        if (g_probe) g_probe();
        t = t.substr(7);
    }
    if (t.rfind("!kind ", 0) == 0) {
        DIMSETTINGS.kind = static_cast<std::int16_t>(std::stoi(t.substr(6)));
        *eventWord = EV_PICK;
        return 0;
    }
    if (!TakeEventWord(t, g_row, eventWord)) *eventWord = EV_TEXT;
    return 0;
}

class DimCommand : public dimtest::DimTest {
protected:
    void SetUp() override {
        dimtest::DimTest::SetUp();
        g_row = static_cast<std::uint16_t>(mainRow);
        GW_query_PutSetting("VELDMSG", std::string(KV_SOURCE_DIR) + "/data/sysWIN/veldmsg");
        SES_msg_Reset();
        Status st = 0;
        SES_msg_SelectSection(15, st);
        ASSERT_TRUE(echo_.Start());
        SES_input_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        MS_sel_Reset();
        SES_input_AddListener(Listener);
        ANN_dim_ResetInput();
        std::int16_t gs = 0;
        DSP_win_StartGraphics(gs);
    }
    void TearDown() override {
        SES_input_Reset();
        echo_.Stop();
        SES_msg_Reset();
        ANN_dim_ResetInput();
        MS_sel_Reset();
        g_probe = nullptr;
        dimtest::DimTest::TearDown();
    }
    static void Queue(const std::vector<std::string>& texts) {
        for (const auto& t : texts) {
            GwEvent e;
            e.eventClass = GW_CLASS_STRING;
            e.text = t;
            Headless().QueueEvent(e);
        }
    }
    std::string Echoed() const { return echo_.Text(); }
    static int Count(const std::string& all, const std::string& what) { return MessageEcho::Count(all, what); }
    static std::int16_t Command(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F15Dimension(status);
        return status;
    }
    // "!loc" on the dimension's note (its text position).
    static std::string AtNote(const ElementHandle& dim) {
        MS_ann_CollectMembers(dim);
        const Member n = member(DIMMEMBERS.slots[4]);
        char b[96];
        std::snprintf(b, sizeof b, "!loc %u %.9g %.9g", n.h.number, n.reals[2], n.reals[3]);
        return b;
    }
    static void Codes(const ElementHandle& dim, std::int16_t& a, std::int16_t& b) {
        Status st = 9;
        ANN_dim_TerminatorCodes(2, dim, 1, a, b, st);
        ASSERT_EQ(st, 0);
    }
    static std::vector<float> NotePosition(const ElementHandle& dim) {
        MS_ann_CollectMembers(dim);
        const Member n = member(DIMMEMBERS.slots[4]);
        return {n.reals[2], n.reals[3]};
    }
    // "!loc" on element h at (x, y).
    static std::string Loc(const ElementHandle& h, double x, double y) {
        char b[96];
        std::snprintf(b, sizeof b, "!loc %u %.9g %.9g", h.number, x, y);
        return b;
    }
    // Every dimension of the work model, in number order.
    std::vector<ElementHandle> Dimensions() const {
        std::vector<ElementHandle> out;
        for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
            const ElementHandle h{static_cast<std::uint16_t>(mainRow), i};
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(h, t, s, f, len);
            if (ANN_dim_TypeToKind(t) != 0) out.push_back(h);
        }
        return out;
    }
    // The value the dimension's value record holds.
    static float ValueOf(const ElementHandle& dim) { return dimtest::real(valueWords(dim).at(0)); }
    MessageEcho echo_;
};

}  // namespace dimcmd
