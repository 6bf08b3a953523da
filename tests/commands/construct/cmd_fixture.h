// tests/commands/construct/cmd_fixture.h — the construction commands on a
// fresh headless layer with the shipped message files: events are queued
// and a test listener turns them into input classes; the stored elements
// are read back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "commands/construct/circle.h"
#include "store/grid.h"
#include "commands/construct/cmd.h"
#include "commands/construct/line.h"
#include "commands/construct/opt.h"
#include "commands/construct/point.h"
#include "platform/headless.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cinput.h"
#include "store/cont.h"
#include "store/elem.h"
#include "tests/display/fixture.h"
#include "tests/support/event_words.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace contest {

inline std::uint16_t g_row = 0;

// Text events stand for every input class (tests/support/event_words.h);
// any other text is typed text.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (!TakeEventWord(t, g_row, eventWord)) *eventWord = EV_TEXT;
    return 0;
}

// A full turn as the circles' end angle is stored.
inline constexpr float kFullCircle = static_cast<float>(2 * std::numbers::pi);

// Stores an element of type with the reals given in the current container
// and commits it (one the commands can pick).
inline ElementHandle StoreCommitted(std::int16_t type, std::vector<float> reals) {
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle h;
    EXPECT_EQ(CON_cmd_StoreReals(spec, static_cast<std::int16_t>(reals.size()), reals.data(), h), 0);
    MS_cont_CommitOrRollback(1);
    return h;
}

// The element number as the queued events name it.
inline std::string Num(const ElementHandle& h) { return std::to_string(h.number); }

// The reals of a stored element: exactly those given, or (leading) at least
// those given first.
inline void ExpectReals(const std::vector<float>& got, const std::vector<float>& want, const std::string& what,
                        float eps = 1e-4f, bool leading = false) {
    if (leading) ASSERT_GE(got.size(), want.size()) << what;
    else ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], eps) << what << " real " << i;
}

// A line through a and b (a unit normal to the left of a -> b), its range
// ascending.
inline std::vector<float> LineThrough(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
    const float nx = -dy / l, ny = dx / l;
    const float ta = ny * ax - nx * ay, tb = ny * bx - nx * by;
    return {nx, ny, nx * ax + ny * ay, std::min(ta, tb), std::max(ta, tb)};
}

struct Stored {
    std::uint16_t number = 0;
    std::int16_t type = 0;
    std::int16_t flag = 0;
    std::vector<float> reals;
};

class CommandTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        g_row = static_cast<std::uint16_t>(mainRow);
        GW_query_PutSetting("VELDMSG", std::string(KV_SOURCE_DIR) + "/data/sysWIN/veldmsg");
        SES_msg_Reset();
        SES_msg_SetExitHook(nullptr);
        echo_ = std::tmpfile();
        ASSERT_NE(echo_, nullptr);
        SES_msg_SetEcho(echo_);
        SES_input_Reset();
        SES_cmd_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        CON_point_Reset();
        CON_line_Reset();
        CON_circle_Reset();
        CON_opt_Reset();
        SES_input_AddListener(Listener);
        std::int16_t st = 0;
        DSP_win_StartGraphics(st);
    }
    void TearDown() override {
        SES_input_Reset();
        SES_msg_SetEcho(nullptr);
        SES_msg_Reset();
        if (echo_) std::fclose(echo_);
        DisplayTest::TearDown();
    }

public:
    static void QueueTexts(const std::vector<std::string>& texts) { Queue(texts); }
    static std::vector<Stored> AllOf(std::initializer_list<std::int16_t> types) { return Elements(types); }

protected:
    static void Queue(const std::vector<std::string>& texts) {
        for (const auto& t : texts) {
            GwEvent e;
            e.eventClass = GW_CLASS_STRING;
            e.text = t;
            Headless().QueueEvent(e);
        }
    }

    // Every live element of the types given, in number order.
    static std::vector<Stored> Elements(std::initializer_list<std::int16_t> types) {
        std::vector<Stored> out;
        for (std::uint16_t n = 1; n < 2000; ++n) {
            const ElementHandle h{g_row, n};
            Stored s;
            std::int16_t sub = 0, len = 0;
            MS_elem_GetType(h, s.type, sub, s.flag, len);
            if (s.type == 0 || std::find(types.begin(), types.end(), s.type) == types.end()) continue;
            s.number = n;
            std::vector<std::uint32_t> w(static_cast<std::size_t>(std::max<int>(len, 0)));
            if (len > 0) MS_elem_ReadData(h, len, 0, w.data());
            for (auto x : w) {
                float f = 0;
                std::memcpy(&f, &x, sizeof f);
                s.reals.push_back(f);
            }
            out.push_back(s);
        }
        return out;
    }

    // Whether a message line showed what during the test (lines are
    // cleared again after each wait, so their echo is where they are seen).
    bool Shown(const std::string& what) { return Echoed().find(what) != std::string::npos; }
    std::string Echoed() {
        std::fflush(echo_);
        std::rewind(echo_);
        std::string all;
        char buf[512];
        while (std::fgets(buf, sizeof buf, echo_)) all += buf;
        std::fseek(echo_, 0, SEEK_END);
        return all;
    }
    // Every text shown on the message lines since the echo held `from`
    // characters (Echoed().size() before the events). The fields of a line
    // are padded apart; here each run of spaces counts as one and every line
    // ends in a space, so "Centre 1 2 " is the centre (1, 2) and not (1, 25).
    void ExpectShownSince(std::size_t from, const std::vector<std::string>& texts) {
        std::string echoed;
        for (const char ch : Echoed().substr(from)) {
            if (ch == '\n') echoed += ' ';
            if (ch != ' ' || echoed.empty() || echoed.back() != ' ') echoed += ch;
        }
        for (const auto& t : texts) EXPECT_NE(echoed.find(t), std::string::npos) << "'" << t << "' in\n" << echoed;
    }
    std::FILE* echo_ = nullptr;
};

}  // namespace contest
