// tests/commands/annotate/rec_fixture.h — the record options on the headless
// display with the shipped section-10 messages: events are queued as texts
// (tests/support/event_words.h; any other text is typed) and what was shown
// is read back from the message echo.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/annotate/rec.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/memb.h"
#include "tests/commands/annotate/item_fixture.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace rectest {

// The row that event words such as "!loc" refer to. It is a global because Listener is a plain
// function and cannot reach the fixture's mainRow.
inline std::uint16_t g_row = 0;

// "!probe E" runs g_probe (the state while the command waits) and then
// stands for the event word E.
inline std::function<void()> g_probe;

// Turns a queued text into the event word a command receives. Returns -1 for a raw event that is
// not text, and 0 once the word is set; a text that TakeEventWord does not know becomes EV_TEXT,
// that is, typed input.
inline std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!probe ", 0) == 0) {
        if (g_probe) g_probe();
        t = t.substr(7);
        // The rest is the event's text as the command reads it.
        std::memmove(raw->text, raw->text + 7, t.size() + 1);
        // The length shrinks together with the text. With "!probe !nd" the length is 10, t becomes
        // "!nd", four bytes move down (the text and the byte after it) and the length becomes 3.
        raw->textLength = static_cast<std::int32_t>(t.size());
    }
    if (!TakeEventWord(t, g_row, eventWord)) *eventWord = EV_TEXT;
    return 0;
}

class RecordTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        ANN_rec_ResetState();
        g_row = static_cast<std::uint16_t>(mainRow);
        // The message directory is set before the reset and the choice of section 10, so that the
        // section is looked up in the shipped files.
        GW_query_PutSetting("VELDMSG", std::string(KV_SOURCE_DIR) + "/data/sysWIN/veldmsg");
        SES_msg_Reset();
        Status st = 0;
        SES_msg_SelectSection(10, st);
        ASSERT_TRUE(echo_.Start());
        SES_input_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        SES_input_AddListener(Listener);
        std::int16_t gs = 0;
        DSP_win_StartGraphics(gs);
    }
    void TearDown() override {
        SES_input_Reset();
        echo_.Stop();
        SES_msg_Reset();
        ANN_rec_ResetState();
        // A probe may hold references to locals of the test body, so it must not survive into the
        // next test.
        g_probe = nullptr;
        ItemTest::TearDown();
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
    // Queues the whole script before the command starts, because the call comes back when the
    // command has ended. The script should therefore finish with an event that ends it, such as
    // "!cmd".
    static std::int16_t Option(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F10ItemRecords(status);
        return status;
    }
    static std::string Loc(const ElementHandle& h, double x = 0, double y = 0) {
        char b[96];
        std::snprintf(b, sizeof b, "!loc %u %.9g %.9g", h.number, x, y);
        return b;
    }
    // A record of subtype 1 with the members, named.
    static ElementHandle record(const std::string& name, const std::vector<ElementHandle>& members) {
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreEmptyElement(3012, 1, 8, serial, h, st);
        EXPECT_EQ(st, 0);
        MS_item_SetName(h, name.c_str(), st);
        ElementHandle top;
        std::int16_t highest = 0;
        Status e3 = 0;
        MS_item_NumberOp(kItemHighest, top, highest, e3);
        // The new record gets the highest number in use plus one: after 4 comes 5. If the query
        // fails, the highest counts as 0 and the record gets 1.
        MS_item_SetNumber(h, (e3 == 0 ? highest : 0) + 1);
        int pos = 0;
        for (const ElementHandle& m : members) {
            // One handle is passed per call, followed by a zero handle; pos counts up from 0, so
            // the members keep the order of the vector.
            const ElementHandle one[2] = {m, {}};
            MS_memb_SetMembers(h, 1, pos++, one, st);
            EXPECT_EQ(st, 0);
        }
        return h;
    }
    // Lists the members without the name record. The count read first includes that record, so a
    // record made with two members reads as three and gives back two. Use it on elements whose
    // first member is a name; otherwise a real member is dropped.
    static std::vector<ElementHandle> members(const ElementHandle& h) {
        std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
        MS_memb_GetMemberCount(h, type, count, refs, firstlen);
        std::vector<ElementHandle> out(static_cast<std::size_t>(count));
        if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, out.data());
        if (!out.empty()) out.erase(out.begin());  // the name record
        return out;
    }
    static std::int16_t subtype(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, s, f, l);
        return s;
    }
    static bool live(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, s, f, l);
        // Type 0 is how a deleted or unused element number reads back.
        return t != 0;
    }
    MessageEcho echo_;
};

}  // namespace rectest
