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
#include "store/model.h"
#include "tests/display/fixture.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace contest {

inline std::uint16_t g_row = 0;

// "!at T S X Y": the element of type T and subtype S whose first two reals
// are (X, Y), found when the event is taken (an element the command stored
// meanwhile, a marker), located at (X, Y).
inline bool TakeElementAt(const std::string& t, std::int16_t* eventWord) {
    int type = 0, subtype = 0;
    float p[3] = {}, none[3] = {};
    if (std::sscanf(t.c_str() + 4, "%d %d %f %f", &type, &subtype, &p[0], &p[1]) != 4) return false;
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{g_row, n};
        std::int16_t ty = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, ty, sub, flag, len);
        if (ty != type || sub != subtype || len < 2) continue;
        std::uint32_t w[2] = {};
        MS_elem_ReadData(h, 2, 0, w);
        float xy[2];
        std::memcpy(xy, w, sizeof xy);
        if (std::fabs(xy[0] - p[0]) > 1e-4f || std::fabs(xy[1] - p[1]) > 1e-4f) continue;
        UIT_loc_SetEvent(0, h, p, none);
        *eventWord = EV_LOCATOR;
        return true;
    }
    return false;
}

// Text events stand for every input class (tests/support/event_words.h,
// and "!at" above); any other text is typed text.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!at ", 0) == 0 && TakeElementAt(t, eventWord)) return 0;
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
        ASSERT_TRUE(echo_.Start());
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
        echo_.Stop();
        SES_msg_Reset();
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
    std::string Echoed() const { return echo_.Text(); }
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
    // The texts of the field messages shown since the echo held `from`
    // characters, in order, their blanks trimmed ("line N: text" lines;
    // a line cleared is not listed).
    std::vector<std::string> FieldLines(std::size_t from = 0) {
        std::vector<std::string> out;
        const std::string all = Echoed().substr(from);
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            const std::string l = all.substr(at, end - at);
            at = end + 1;
            if (l.rfind("line ", 0) != 0) continue;
            std::size_t colon = l.find(": ");
            if (colon == std::string::npos) continue;
            std::string text = l.substr(colon + 2);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) out.push_back(text);
        }
        return out;
    }
    // Whether the texts were shown in this order (others may come between).
    void ExpectInOrder(const std::vector<std::string>& shown, const std::vector<std::string>& texts) {
        std::size_t i = 0;
        for (const auto& s : shown)
            if (i < texts.size() && s.find(texts[i]) != std::string::npos) ++i;
        std::string all;
        for (const auto& s : shown) all += "  " + s + "\n";
        EXPECT_EQ(i, texts.size()) << "missing '" << (i < texts.size() ? texts[i] : "") << "' in order in\n" << all;
    }
    MessageEcho echo_;
};

}  // namespace contest
