// Tests of the handler registry, the input loop's offering order and the raw
// event reader.
#include "tests/session/input_fixture.h"

#include <cstring>
#include <vector>

using namespace inputtest;

namespace {

// One handler to register before the pass. The order of a case's registrations matters for
// listeners, but not between the single slots, which are asked in a fixed order.
struct Registration {
    int kind;     // -1: a listener
    int handler;  // index into handlers
};

struct OfferCase {
    const char* name;
    std::vector<Registration> registrations;
    // Indexed like the handlers, not by registration: a case that uses only handlers 1 and 2 still
    // needs an entry for handler 0.
    std::vector<Answer> answers;  // by handler index
    bool owner;                   // an exclusive owner is set
    GwEvent event;
    // One digit for each handler called: "21" means handler 2 was asked first, then handler 1. An
    // empty string means no handler was asked.
    const char* trace;            // handlers asked, in order
    std::int16_t eventWord;       // after the pass (SES_EVENT_ENDED: nothing took it)
    bool ownerAfter;
};

}  // namespace

TEST_F(InputTest, OfferingOrder) {
    // The first member is the handler's return value, 0 to consume the event and -1 to pass it on.
    // The second is the event class it reports. The pair {0, 0} therefore consumes an event
    // without giving it a class, and the loop then reads on.
    const Answer take{0, EV_TEXT}, decline{-1, 0};
    const GwEvent text = Text("abc");
    const GwEvent move = Locator(1, 2, '*', 0);
    // Example for the single slots: kinds 6, 5, 7 and 1 are registered in that order, but are
    // asked as 1, 7, 5, 6. Handlers 1, 7, 5 and 6 decline, the listener, handler 2, takes the
    // text, and the trace is "17562". In the case with kinds 3 and 4, handler 2 pushes handler 0
    // out of the shared slot, so 0 is missing from the trace.
    const OfferCase cases[] = {
        {"observer first, its result ignored", {{3, 0}, {-1, 1}}, {take, take}, false, text, "01",
         EV_TEXT, false},
        {"kind 4 shares the observer slot", {{3, 0}, {4, 2}, {-1, 1}}, {take, take, decline}, false,
         text, "21", EV_TEXT, false},
        {"exclusive owner takes it alone", {{0, 0}, {1, 1}, {-1, 2}}, {take, take, take}, true, text,
         "0", EV_TEXT, true},
        {"owner without kind-0 handler drops everything", {{1, 1}, {-1, 2}}, {take, take, take}, true,
         text, "", SES_EVENT_ENDED, true},
        {"declined text releases the owner and goes on", {{0, 0}, {1, 1}}, {decline, take}, true, text,
         "01", EV_TEXT, false},
        {"declined move keeps the owner, event dropped", {{0, 0}, {1, 1}}, {decline, take}, true, move,
         "0", SES_EVENT_ENDED, true},
        {"single slots 1, 7, 5, 6 then listeners",
         {{6, 6}, {5, 5}, {7, 7}, {1, 1}, {-1, 2}},
         {decline, decline, take, decline, decline, decline, decline, decline}, false, text, "17562",
         EV_TEXT, false},
        {"a slot that consumes stops the offer", {{1, 1}, {7, 7}, {-1, 2}},
         {decline, take, take, decline, decline, decline, decline, take}, false, text, "1", EV_TEXT,
         false},
        {"modal top alone, even when it declines", {{2, 3}, {-1, 1}}, {decline, take, decline, decline},
         false, text, "3", SES_EVENT_ENDED, false},
        {"listeners in registration order until one consumes", {{-1, 4}, {-1, 2}, {-1, 1}},
         {decline, take, take, decline, decline}, false, text, "42", EV_TEXT, false},
        {"consumed without a class reads the next event", {{-1, 1}}, {decline, {0, 0}}, false, text, "1",
         SES_EVENT_ENDED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp once for a test, not for each row, so it is called again here to keep
        // handlers, owner and trace of one row out of the next.
        SetUp();
        for (std::size_t i = 0; i < c.answers.size(); ++i) answers[i] = c.answers[i];
        for (const auto& r : c.registrations) {
            if (r.kind < 0) SES_input_AddListener(handlers[r.handler]);
            else SES_input_AddHandler(r.kind, 0, handlers[r.handler]);
        }
        if (c.owner) SES_input_SetOwner(33, nullptr);
        Queue(c.event);
        std::int16_t word = 0;
        SES_input_NextEvent(word);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(word, c.eventWord);
        // An owner id of -1 means that no exclusive owner is set.
        EXPECT_EQ(SES_input_GetOwner() != -1, c.ownerAfter);
    }
}

TEST_F(InputTest, ModalStackOf64) {
    // All three decline. Only the top of the modal stack is asked, so the trace names the top
    // entry and nothing else.
    answers[1] = answers[2] = answers[3] = {-1, 0};
    // The modal stack takes the same handler many times, unlike the listener list, which keeps one
    // entry for each handler.
    for (int i = 0; i < 63; ++i) SES_input_AddHandler(2, 0, handlers[1]);
    SES_input_AddHandler(2, 0, handlers[2]);  // the 64th
    SES_input_AddHandler(2, 0, handlers[3]);  // the 65th replaces it
    // RemoveHandler returns 0 when it removed the entry and 2 when it did not.
    EXPECT_EQ(SES_input_RemoveHandler(handlers[2]), 2) << "the replaced entry is gone";
    Queue(Text("a"));
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(trace, "3");

    // The overflow replaced the 64th entry and did not count a 65th, so a single removal uncovers
    // handler 1 again.
    EXPECT_EQ(SES_input_RemoveHandler(handlers[3]), 0);
    trace.clear();
    Queue(Text("b"));
    SES_input_NextEvent(word);
    EXPECT_EQ(trace, "1") << "popped to the 63rd";
    EXPECT_EQ(SES_input_ModalActive(), 1);
}

TEST_F(InputTest, RemoveAndListeners) {
    SES_input_AddHandler(2, 0, handlers[1]);
    SES_input_AddHandler(2, 0, handlers[2]);
    // Handler 1 is registered, but only the top modal entry can be removed, so it stays until
    // handler 2 has gone.
    EXPECT_EQ(SES_input_RemoveHandler(handlers[1]), 2) << "below the modal top";
    EXPECT_EQ(SES_input_RemoveHandler(handlers[9]), 2);
    EXPECT_EQ(SES_input_RemoveHandler(nullptr), 2);
    SES_input_AddHandler(9, 0, handlers[5]);  // unknown kind: ignored
    EXPECT_EQ(SES_input_RemoveHandler(handlers[5]), 2);

    // Needed before the listener part: the two modal entries are still stacked, and a modal top is
    // asked alone, so no listener would see the text.
    SES_input_Reset();
    EXPECT_EQ(SES_input_AddListener(handlers[1]), 0);
    // Adding a listener again reports success but makes no second entry, which the trace below
    // shows by naming handler 1 once.
    EXPECT_EQ(SES_input_AddListener(handlers[1]), 0);
    EXPECT_EQ(SES_input_AddListener(handlers[2]), 0);
    EXPECT_EQ(SES_input_AddListener(handlers[3]), 0);
    EXPECT_EQ(SES_input_RemoveHandler(handlers[2]), 0);
    Queue(Text("a"));
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(trace, "13") << "one entry for the listener added twice; later ones moved down";

}

namespace {
// Each N gives a function of its own. The listener list ignores a handler it already holds, so
// adding one function repeatedly would never fill it.
template <int N>
std::int32_t Nth(RawEvent*, std::int16_t*) { return -1; }
template <int... I>
std::vector<InputHandler> MakeNth(std::integer_sequence<int, I...>) { return {Nth<I>...}; }

// Outside the test because the release callback is a plain function with nowhere else to keep its
// ids. It outlives a test, so a test that uses it must clear it first.
std::vector<std::int32_t> released;
std::int32_t NoteRelease(std::int32_t id) {
    released.push_back(id);
    return 0;
}
}  // namespace

TEST_F(InputTest, ListenerListHolds64) {
    // One handler more than the list holds, so the last one is the one refused.
    const auto many = MakeNth(std::make_integer_sequence<int, kListenerMax + 1>{});
    for (int i = 0; i < kListenerMax; ++i) ASSERT_EQ(SES_input_AddListener(many[static_cast<std::size_t>(i)]), 0);
    // A full list answers 1, unlike the 0 given for a new listener and for one already present.
    EXPECT_EQ(SES_input_AddListener(many.back()), 1);
    EXPECT_EQ(SES_input_RemoveHandler(many.back()), 2) << "the 65th was not added";
}

TEST_F(InputTest, OwnerLifecycle) {
    released.clear();
    // Shown first so that the check below proves that setting an owner hides the panel.
    SES_shell_ShowMovablePanel(1);
    SES_input_SetOwner(40, NoteRelease);
    EXPECT_EQ(Layer().InputWindow(), GW_WINDOW_BASE + 40);
    EXPECT_EQ(SES_shell_MovablePanelShown(), 0);
    SES_input_SetOwner(40, NoteRelease);
    EXPECT_TRUE(released.empty()) << "the same id again does nothing";
    // A change of owner calls the former owner's release function with the former id, here 40, and
    // the new owner is released only by the next change.
    SES_input_SetOwner(41, NoteRelease);
    EXPECT_EQ(released, std::vector<std::int32_t>{40});
    EXPECT_EQ(SES_input_GetOwner(), 41);
    // Setting -1 clears the owner: it releases 41 and takes the input window back to 0.
    SES_input_SetOwner(-1, nullptr);
    EXPECT_EQ(released, (std::vector<std::int32_t>{40, 41}));
    EXPECT_EQ(SES_input_GetOwner(), -1);
    EXPECT_EQ(Layer().InputWindow(), 0);
    SES_input_ReleaseOwner();
    EXPECT_EQ(released.size(), 2u) << "nothing to release";
}

// --- Raw events ---------------------------------------------------------------

namespace {

// A null count leaves the three settings out, which tests the case of a layer that does not tell
// its buttons. The settings have to be in place before InitDevices runs, since the button count is
// taken up there.
void SetButtons(const char* count) {
    if (count) {
        GW_query_PutSetting(SES_SETTING_POINTER, "user");
        GW_query_PutSetting(SES_SETTING_POINTER_TYPE, "mouse");
        GW_query_PutSetting(SES_SETTING_BUTTONS, count);
    }
    SES_input_InitDevices();
}

// The value d1 goes into the first three device numbers. With button 'v' and value 1 it decides
// between a pick (0) and a key (-1). The 20 in device[4] is looked for again after the read.
GwEvent Select(char button, std::int32_t value, float d1, std::size_t dataBytes = 8) {
    GwEvent e;
    e.eventClass = GW_CLASS_SELECT;
    e.x = 5;
    e.y = 6;
    e.button = button;
    e.value = value;
    e.device = {d1, d1, d1, 10, 20, 0};
    e.data.assign(dataBytes, 0xAB);
    return e;
}

}  // namespace

TEST_F(InputTest, DeviceSubKinds) {
    struct Case {
        const char* buttons;  // layer setting, null: not given
        GwEvent event;
        std::int32_t subKind;  // -1: dropped
    };
    // The button count changes what a value means. For a select with 'v', two buttons make 2 the
    // select release, 3 the plain release and drop 4. Three buttons make 4 the select release, 3
    // and 5 the plain release and drop 2. The data rows set the limits: 0 bytes are dropped, 124
    // fit and 125 are too many.
    const Case cases[] = {
        {"2", Locator(0, 0, '^', 9), SUB_LOC_PRESS},
        {"2", Locator(0, 0, '*', 0), SUB_LOC_MOVE},
        {"2", Locator(0, 0, 'v', 2), -1},
        {"2", Locator(0, 0, 'v', 3), SUB_RELEASE},
        {"2", Locator(0, 0, 'v', 5), -1},
        {"3", Locator(0, 0, 'v', 2), SUB_LOC_SECOND},
        {"3", Locator(0, 0, 'v', 3), SUB_RELEASE},
        {"3", Locator(0, 0, 'v', 5), SUB_RELEASE},
        {nullptr, Locator(0, 0, 'v', 3), SUB_RELEASE},
        {"2", Locator(0, 0, 'O', 1), -1},  // the tablet does not take it
        {"2", Locator(0, 0, 'q', 1), -1},
        {"2", Select('O', 7, 0), SUB_SELECT_OTHER},
        {"2", Select('*', 7, 0), SUB_SELECT_MOVE},
        {"2", Select('v', 1, 0), SUB_PICK},
        {"2", Select('v', 1, -1), SUB_KEY},
        {"2", Select('v', 2, 0), SUB_SELECT_RELEASE},
        {"2", Select('v', 3, 0), SUB_RELEASE},
        {"2", Select('v', 4, 0), -1},
        {"3", Select('v', 4, 0), SUB_SELECT_RELEASE},
        {"3", Select('v', 5, 0), SUB_RELEASE},
        {"3", Select('v', 3, 0), SUB_RELEASE},
        {"3", Select('v', 2, 0), -1},
        {"2", Select('O', 1, 0, 0), -1},    // no select data
        {"2", Select('O', 1, 0, 124), SUB_SELECT_OTHER},
        {"2", Select('O', 1, 0, 125), -1},  // more than the record holds
        {"2", Select('v', 3, 0, 0), SUB_RELEASE},  // a release reads no data
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event.eventClass) + " " + c.event.button + " " +
                     std::to_string(c.event.value) + " B=" + (c.buttons ? c.buttons : "-") +
                     " data " + std::to_string(c.event.data.size()));
        SetUp();
        SetButtons(c.buttons);
        Queue(c.event);
        RawEvent* raw = nullptr;
        std::int16_t word = 0;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        // The reader hands out the one global record, so the next read overwrites what the pointer
        // shows.
        ASSERT_EQ(raw, &RAWEVT);
        // A dropped event is never returned. The reader goes on, finds the queue empty and reports
        // the end of input with an empty record.
        if (c.subKind < 0) {
            EXPECT_EQ(word, SES_EVENT_ENDED);
            EXPECT_EQ(raw->kind, RAW_NONE);
            continue;
        }
        EXPECT_EQ(word, 0);
        EXPECT_EQ(raw->kind, RAW_DEVICE);
        EXPECT_EQ(raw->subKind, c.subKind);
        EXPECT_EQ(raw->value, c.event.value);
        EXPECT_EQ(JOURNAL.withRaw, 1) << "the event read is journaled";
        // A plain release does not read the select data, so length and device numbers are checked
        // only for the other selects.
        if (c.event.eventClass == std::string(GW_CLASS_SELECT) && c.subKind != SUB_RELEASE) {
            EXPECT_EQ(raw->selectLength, static_cast<std::int32_t>(c.event.data.size()));
            EXPECT_EQ(raw->device[4], 20);
        }
    }
}

TEST_F(InputTest, WrongSelectDataIsReported) {
    // 200 bytes exceed the 124 that the record holds.
    Queue(Select('O', 1, 0, 200));
    Queue(Text("next"));
    RawEvent* raw = nullptr;
    std::int16_t word = 0;
    SES_input_ReadRawEvent(0, 0, 0, raw, word);
    EXPECT_EQ(raw->kind, RAW_TEXT) << "the dropped event is followed by the next one";
    EXPECT_NE(kvdtrdv_status_view().text.find("200 bytes of select data"), std::string::npos);
}

TEST_F(InputTest, TextKeySpecialAndWindowEvents) {
    // Carries both a cell name and data bytes, which makes the reader treat it as a select. The
    // "3,2" event has no data and stays a window event.
    GwEvent cell = Named(GW_CLASS_WINDOW, "4 5");
    cell.data = {1, 2, 3, 4};
    struct Case {
        const char* name;
        GwEvent event;
        std::int16_t kind;
        // 0 where the reader leaves the class open. Drop and choice events already get their class
        // here, and SES_EVENT_ENDED marks a dropped event with nothing queued after it.
        std::int16_t eventWord;
    };
    const Case cases[] = {
        {"text", Text(std::string(600, 'x')), RAW_TEXT, 0},
        {"key", Named(GW_CLASS_KEY, "enter"), RAW_KEY, 0},
        {"f5 redraws, dropped", Named(GW_CLASS_KEY, "f5"), RAW_NONE, SES_EVENT_ENDED},
        {"f8 dumps the screen, dropped", Named(GW_CLASS_KEY, "f8"), RAW_NONE, SES_EVENT_ENDED},
        {"drop special", Named(GW_CLASS_SPECIAL, "drop"), RAW_SPECIAL7, EV_DROP},
        {"wake special", Named(GW_CLASS_SPECIAL, "wake"), RAW_SPECIAL5, 0},
        {"choice special", Named(GW_CLASS_SPECIAL, "choice"), RAW_WINDOW, EV_COMMAND},
        {"aspect special, no event", Named(GW_CLASS_SPECIAL, "aspect"), RAW_NONE, SES_EVENT_ENDED},
        {"unknown special", Named(GW_CLASS_SPECIAL, "other"), RAW_NONE, SES_EVENT_ENDED},
        {"cell 3,2", Named(GW_CLASS_WINDOW, "3,2"), RAW_WINDOW, 0},
        {"cell 4 5 is a select", cell, RAW_DEVICE, 0},
        {"cell not a digit", Named(GW_CLASS_WINDOW, "x1"), RAW_NONE, SES_EVENT_ENDED},
        {"cell 7 out of range", Named(GW_CLASS_WINDOW, "7 1"), RAW_NONE, SES_EVENT_ENDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Queue(c.event);
        RawEvent* raw = nullptr;
        std::int16_t word = 0;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        EXPECT_EQ(raw->kind, c.kind);
        EXPECT_EQ(word, c.eventWord);
    }
    // The rows above check only kind and event word. This second round queues four events at once
    // and looks at the contents of the record.
    SetUp();
    Queue(Text(std::string(600, 'x')));
    Queue(Named(GW_CLASS_KEY, "f8"));
    Queue(Named(GW_CLASS_WINDOW, "3,2"));
    Queue(cell);
    RawEvent* raw = nullptr;
    std::int16_t word = 0;
    SES_input_ReadRawEvent(0, 0, 0, raw, word);
    // The 600 characters are cut to 512, and the string still ends with a terminator.
    EXPECT_EQ(raw->textLength, 512);
    EXPECT_EQ(std::strlen(raw->text), 512u);
    EXPECT_EQ(raw->textKind, 1);
    // This one read uses up two queued events: f8 dumps the screen and is dropped, then "3,2" is
    // returned with its two numbers in the device values.
    SES_input_ReadRawEvent(0, 0, 0, raw, word);
    EXPECT_EQ(RAS_dump_Count(), 1);
    EXPECT_FLOAT_EQ(raw->device[0], 3);
    EXPECT_FLOAT_EQ(raw->device[1], 2);
    SES_input_ReadRawEvent(0, 0, 0, raw, word);
    EXPECT_EQ(raw->subKind, SUB_SELECT_RELEASE);
    EXPECT_EQ(raw->value, 2) << "fewer than three buttons";
    EXPECT_EQ(raw->selectLength, 4);
}

TEST_F(InputTest, ReplayCodeFiltersAndReplacesValue) {
    Queue(Text("typed while replaying"));
    Queue(Locator(3, 4, '^', 1));
    RawEvent* raw = nullptr;
    std::int16_t word = 0;
    // Code 1 lets only the device event through, so the text queued ahead of it is skipped. The 9
    // replaces the value 1 that the locator came with.
    SES_input_ReadRawEvent(0, 1, 9, raw, word);
    EXPECT_EQ(raw->kind, RAW_DEVICE);
    EXPECT_EQ(raw->value, 9);
    EXPECT_FLOAT_EQ(raw->x, 3);

    // Mode -1 builds the event from what the replay left in the raw event.
    std::strcpy(RAWEVT.key, "kp4");
    // Code 4 selects the key class, and the name is the one just copied into the record, with no
    // event queued for it.
    SES_input_ReadRawEvent(-1, 4, 0, raw, word);
    EXPECT_EQ(raw->kind, RAW_KEY);
    EXPECT_STREQ(raw->key, "kp4");
    SES_input_ReadRawEvent(-1, 7, 0, raw, word);
    EXPECT_EQ(raw->kind, RAW_NONE) << "a code without a class gives no event";
    EXPECT_EQ(word, 0) << "and does not read the layer";
}

TEST_F(InputTest, DoubleClickUsesTheMonotonicClock) {
    // Static, so that the lambda can read it without a capture and still convert to a plain
    // function pointer.
    static std::int64_t now = 0;
    SES_input_SetClock([] { return now; });
    struct Case {
        std::int64_t second;
        std::int32_t value;
        std::int32_t doubleClick;
    };
    // A gap of 200 still counts as a double click and 201 does not. The last row is well within
    // the limit at 100, but its second event has value 2 where the first had 3.
    const Case cases[] = {{150, 3, 1}, {200, 3, 1}, {201, 3, 0}, {100, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // Forgets the previous row's click, which could otherwise pair with the first click of
        // this row.
        SES_input_Reset();
        now = 1000;
        Queue(Locator(0, 0, 'v', 3));
        Queue(Locator(0, 0, 'v', c.value));
        RawEvent* raw = nullptr;
        std::int16_t word = 0;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        EXPECT_EQ(SES_input_WasDoubleClick(), 0);
        // Both events are already queued. Moving the clock between the two reads shows that the
        // gap is measured when events are read, not when they are queued.
        now = 1000 + c.second;
        SES_input_ReadRawEvent(0, 0, 0, raw, word);
        EXPECT_EQ(SES_input_WasDoubleClick(), c.doubleClick);
    }
}

TEST_F(InputTest, LoopStripsAskMarkWhileRecording) {
    // With this mode a leading "?" is taken off the text and noted as a pending ask: "?12" becomes
    // "12", and the length goes from 3 to 2.
    InputMode = 1;
    SES_input_AddListener(TakeAll);
    Queue(Text("?12"));
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(word, EV_TEXT);
    EXPECT_STREQ(RAWEVT.text, "12");
    EXPECT_EQ(RAWEVT.textLength, 2);
    EXPECT_EQ(SES_macro_AskPending(), 1);

    // The listener is still registered, so the mode is the only thing that differs from the first
    // half.
    InputMode = 0;
    Queue(Text("?34"));
    SES_input_NextEvent(word);
    EXPECT_STREQ(RAWEVT.text, "?34") << "kept outside recording and play-back";
}

TEST_F(InputTest, CommandAndKeyEventsAreJournaledWithTheirRawRecord) {
    SES_input_AddListener(UIT_key_HandleEvent);
    // The -1 makes this select a key instead of a pick. The filler bytes that Select puts in are
    // replaced below.
    GwEvent key = Select('v', 1, -1, 12);
    const std::uint8_t data[12] = {0x07, 0x02, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0x01};
    key.data.assign(data, data + 12);
    Queue(key);
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(word, EV_FKEY);
    EXPECT_EQ(JOURNAL.records, 2) << "once as read, once as a function key";
    EXPECT_EQ(JOURNAL.lastEventWord, EV_FKEY);
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(number, 7);
}

// The event script of a short input session (fixture in tests/data).
TEST_F(InputTest, ScriptedSession) {
    ASSERT_EQ(Layer().AttachScriptFile(KV_TEST_DATA "/input_session.evs"), 0);
    // Listeners are asked in the order they were added, and the first to consume an event ends the
    // offer. The key handler must come before TakeAll to get its events first.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(TakeAll);
    // The command step below expects this number in INPEVT.type.
    CMDSTATE.function = 12;
    struct Step {
        std::int32_t cls;
        std::int32_t a, b;  // a function key's group and number; a command's number in b
    };
    const Step expected[] = {
        {EV_TEXT, 0, 0}, {EV_FKEY, 2, 7}, {EV_COMMAND, 0, 12}, {EV_LOCATOR, 0, 0},
        {SES_EVENT_ENDED, 0, 0}};
    std::vector<std::int32_t> classes;
    for (const auto& s : expected) {
        SCOPED_TRACE(s.cls);
        std::int16_t word = 0;
        // Wait goes one stage further than NextEvent: the checks that follow read the converted
        // event in INPEVT, not the raw record.
        SES_input_Wait(0x7E00, word);
        EXPECT_EQ(INPEVT.cls, s.cls);
        // A command's conversion sets only the type word.
        if (s.cls == EV_FKEY) {
            EXPECT_EQ(INPEVT.model, s.a);
        }
        if (s.cls == EV_FKEY || s.cls == EV_COMMAND) {
            EXPECT_EQ(INPEVT.type, s.b);
        }
        if (s.cls == EV_TEXT) {
            EXPECT_STREQ(reinterpret_cast<const char*>(INPEVT.text), "12.5 ");
        }
    }
    // The script also holds a select without data. It is reported here but takes up none of the
    // steps, because it is dropped on the way to the next event.
    EXPECT_NE(kvdtrdv_status_view().text.find("0 bytes of select data"), std::string::npos);
    std::int16_t word = 0;
    SES_input_Wait(0x7E00, word);
    EXPECT_EQ(word, SES_EVENT_ENDED) << "input end is reported again, never waited for";
}
