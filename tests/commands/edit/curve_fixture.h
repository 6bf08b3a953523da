// tests/commands/edit/curve_fixture.h — the curve command on a fresh
// headless layer with the shipped message files: events are queued as
// texts that a test listener turns into input classes, and the stored
// elements are read back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit/cedit.h"
#include "commands/edit/cmd.h"
#include "commands/edit/curve.h"
#include "commands/edit/services.h"
#include "platform/headless.h"
#include "session/aux.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/tol.h"
#include "tests/display/fixture.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace curvetest {

inline std::uint16_t g_row = 0;

// Texts stand for every input class (tests/support/event_words.h), and
// "!mark K X Y" the editing's marker K, "!cur X Y" the curve being edited,
// located at (X, Y); any other text is typed.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (TakeEventWord(t, g_row, eventWord)) return 0;
    if (t.rfind("!mark ", 0) == 0 || t.rfind("!cur ", 0) == 0) {
        const bool marker = t[1] == 'm';
        const float none[3] = {};
        int k = 0;
        float p[3] = {};
        if (marker) std::sscanf(t.c_str() + 6, "%d %f %f", &k, &p[0], &p[1]);
        else std::sscanf(t.c_str() + 5, "%f %f", &p[0], &p[1]);
        ElementHandle h = CEDIT.current;
        if (marker) h = k >= 1 && k <= static_cast<int>(CEDIT.markers.size()) ? CEDIT.markers[static_cast<std::size_t>(k - 1)]
                                                                            : ElementHandle{};
        UIT_loc_SetEvent(0, h, p, none);
        *eventWord = EV_LOCATOR;
    } else {
        *eventWord = EV_TEXT;
    }
    return 0;
}

inline std::string Num(const ElementHandle& h) { return std::to_string(h.number); }
inline std::string Loc(const ElementHandle& h, double x, double y) {
    char b[96];
    std::snprintf(b, sizeof b, "!loc %u %.9g %.9g", h.number, x, y);
    return b;
}
inline std::string Pick(double x, double y) {
    char b[96];
    std::snprintf(b, sizeof b, "!pick %.9g %.9g", x, y);
    return b;
}
inline std::string Typed(double x, double y) {
    char b[96];
    std::snprintf(b, sizeof b, "%.9g,%.9g", x, y);
    return b;
}

struct Stored {
    std::uint16_t number = 0;
    std::int16_t type = 0;
    std::int16_t subtype = 0;
    std::int16_t flag = 0;
    std::vector<float> reals;
    std::vector<std::uint32_t> words;
};

// The payload of h as reals and as raw dwords.
inline Stored Read(const ElementHandle& h) {
    Stored s;
    std::int16_t len = 0;
    MS_elem_GetType(h, s.type, s.subtype, s.flag, len);
    s.number = h.number;
    s.words.assign(static_cast<std::size_t>(std::max<int>(len, 0)), 0);
    if (len > 0) MS_elem_ReadData(h, len, 0, s.words.data());
    for (auto x : s.words) s.reals.push_back(std::bit_cast<float>(x));
    return s;
}

class CurveTest : public DisplayTest {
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
        SES_aux_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        EDT_curve_ResetState();
        SES_input_AddListener(Listener);
        std::int16_t st = 0;
        DSP_win_StartGraphics(st);
        std::int16_t old = 0;
        SES_msg_SelectSection(5, old);
    }
    void TearDown() override {
        SES_input_Reset();
        echo_.Stop();
        SES_msg_Reset();
        MS_tol_Reset();
        DisplayTest::TearDown();
    }

    static void Queue(const std::vector<std::string>& texts) {
        for (const auto& t : texts) {
            GwEvent e;
            e.eventClass = GW_CLASS_STRING;
            e.text = t;
            Headless().QueueEvent(e);
        }
    }
    // Runs the command top on the events.
    static std::int16_t RunCommand(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        EDT_cmd_F5Curves(status);
        return status;
    }
    // Runs one option on the events; its status.
    template <class F>
    static std::int16_t RunOption(F option, const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        option(status);
        return status;
    }

    // Every live element of the types given (all types when empty), in number order.
    static std::vector<Stored> Elements(std::initializer_list<std::int16_t> types, std::int16_t subtype = -1) {
        std::vector<Stored> out;
        for (std::uint16_t n = 1; n < 4000; ++n) {
            const ElementHandle h{g_row, n};
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            if (type == 0) continue;
            if (types.size() != 0 && std::find(types.begin(), types.end(), type) == types.end()) continue;
            if (subtype >= 0 && sub != subtype) continue;
            out.push_back(Read(h));
        }
        return out;
    }
    static std::vector<Stored> Curves(std::int16_t subtype = -1) { return Elements({15}, subtype); }

    // Stores a committed element of the type with the reals.
    static ElementHandle Store(std::int16_t type, std::int16_t subtype, std::vector<float> reals) {
        std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> raw(reals.size());
        for (std::size_t i = 0; i < reals.size(); ++i) raw[i] = std::bit_cast<std::uint32_t>(reals[i]);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // A committed curve through the points, fitted with free ends.
    static ElementHandle StoreCurve(const std::vector<double>& xy) {
        const int n = static_cast<int>(xy.size() / 2);
        double t[2 * kCurveMaxPoints] = {}, l[kCurveMaxPoints] = {}, w[3][kCurveMaxPoints] = {};
        Status err = 0;
        EDT_curve_SolveTangents(2, n, 0, xy.data(), w[0], w[1], w[2], t, l, err);
        EXPECT_EQ(err, 0);
        const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        EDT_curve_StoreConstruction(spec, n, xy.data(), t, l, h, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }

    bool Shown(const std::string& what) { return Echoed().find(what) != std::string::npos; }
    int CountShown(const std::string& what) const { return MessageEcho::Count(Echoed(), what); }
    std::string Echoed() const { return echo_.Text(); }
    MessageEcho echo_;
};

// The point and derivative of span i (1-based) of a type-15 payload at t,
// from the Hermite or rational form as the curve element defines it.
inline void EvalSpan(const std::vector<float>& r, int i, double t, double p[2], double d[2], double dd[2] = nullptr) {
    const float* s = r.data() + 10 * i - 6;
    const bool rational = s[4] != 0.0f && s[5] != 0.0f;
    const double a = rational ? double{s[5]} / s[4] : 0.0;
    for (int k = 0; k < 2; ++k) {
        const double p0 = s[k], d0 = s[2 + k], d1 = s[8 + k], p1 = s[10 + k];
        double a3, a2, a1, a0 = p0;
        if (rational) {
            a3 = (p0 - p1) * (a + 2) + d0 + d1;
            a2 = a * p1 + 3 * (p1 - p0) - 2 * (a * p0 + d0) - d1;
            a1 = a * p0 + d0;
        } else {
            a3 = 2 * (p0 - p1) + d0 + d1;
            a2 = 3 * (p1 - p0) - 2 * d0 - d1;
            a1 = d0;
        }
        const double x = ((a3 * t + a2) * t + a1) * t + a0, dx = (3 * a3 * t + 2 * a2) * t + a1, ddx = 6 * a3 * t + 2 * a2;
        const double w = 1 + a * t * (1 - t), dw = a * (1 - 2 * t), ddw = -2 * a;
        p[k] = x / w;
        d[k] = (dx - p[k] * dw) / w;
        if (dd) dd[k] = (ddx - 2 * d[k] * dw - p[k] * ddw) / w;
    }
}

}  // namespace curvetest
