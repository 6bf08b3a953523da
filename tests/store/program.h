// tests/store/program.h — a small stand-in for the program around the store.
// While a ProgramStandIn lives, the store's services answer from its fields
// and record what the store asked for; the services table is put back when
// it goes. The store's tests link no program: what the stand-in does not
// answer, the services' defaults do.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "store/model.h"
#include "store/scan.h"
#include "store/services.h"
#include "store/text.h"
#include "tests/store/fixture.h"

namespace storetest {

struct Program {
    // Messages: the last one asked for, as the message catalogue keeps it.
    std::int16_t shownNumber = 0;
    std::int16_t shownCount = 0;
    std::int16_t shownKind = 0;
    int shown = 0;                            // messages asked for
    std::vector<std::int16_t> messages;       // every message asked for, in turn
    std::array<std::uint8_t, 214> parameters{};  // the message parameter block
    std::vector<std::int16_t> clearedLines;
    std::string area;                         // the status area's text
    int areaShown = 0;                        // times the status area was set

    // Input: the event, its text copy, and what typed values and waits give.
    InputEvent event;
    std::array<std::uint8_t, 528> textCopy{};
    // The values of each typed text the value reader takes, one text at a time;
    // an empty text ends the reading (end 1).
    std::deque<std::vector<float>> typed;
    // The events the waits return, one a wait; none left: input has ended.
    std::deque<InputEvent> events;
    bool replaying = false;

    // The recorder's created elements: refused (1) once full.
    std::vector<std::uint16_t> created;
    std::size_t createdRoom = 1000;
    std::int32_t dropped = 0;
    std::vector<std::uint16_t> forgotten;

    // The display list and the colour override.
    int listMode = 0;
    std::int16_t listModelRow = 0;
    std::int16_t activeRow = 0;
    struct ListEntry {
        std::int16_t number = -1;  // -1 free
        std::uint16_t row = 0;
        std::int16_t state = 0;    // 0 normal, 1 active, 2 protected
        std::int16_t shown = 0;
    };
    std::array<ListEntry, 200> list{};
    struct ListBlock {
        std::int16_t used = 0;
        std::int16_t words[15] = {};
    } listBlock;                               // the block a nested session saves
    std::int16_t overrideMode = 0, overrideColour = 0, deviceColours = 16;

    // What the display was asked for; the work model's number while the
    // container and the scale were shown (0 before).
    int drawn = 0;
    // Each draw asked for: its two options and the scan classes then set.
    struct Draw {
        int a = 0, b = 0;
        std::array<std::uint16_t, 8> classes{};
    };
    std::vector<Draw> draws;
    std::vector<std::pair<int, ElementHandle>> shownOrHidden;  // {op, element}
    int cleared = 0;
    // The extents each model row's current container gives (none: empty),
    // the window's view, and the centre and scale the store set.
    std::array<std::array<float, 4>, 221> extents{};
    std::array<bool, 221> hasExtents{};
    double zoom = 0, field[2] = {0, 0}, middle[2] = {0, 0};
    bool window = false;
    float centreSet[2] = {0, 0};
    double scaleSet = 0;
    int centreSets = 0, scaleSets = 0;
    std::uint16_t containerShownFor = 0;
    std::uint16_t scaleShownFor = 0;
    int locatorForgotten = 0;

    // The drawing files: the current drawing's entry and path, the state block.
    std::array<std::uint8_t, kDrawingEntryBytes> current{};
    std::string drawingPath;
    std::array<std::uint8_t, kDrawingStateBytes> state{};
    void (*openAuxDrawing)(const AuxDrawingRequest& request, Status& status) = nullptr;
};

inline Program* program = nullptr;

class ProgramStandIn {
public:
    ProgramStandIn() : saved_(MS_services()) {
        program = &state_;
        StoreServices& s = MS_services();
        s = MS_services_Defaults();
        s.showMessage = [](std::int16_t n) { asked(n, 0, 0); };
        s.clearMessageLine = [](std::int16_t line) { program->clearedLines.push_back(line); };
        s.showFieldMessage = [](const std::int16_t& n, std::int16_t count, std::int16_t kind) { asked(n, count, kind); };
        s.messageParameters = []() { return std::span<std::uint8_t>(program->parameters); };
        s.showStatusArea = [](const char* text) -> std::int32_t {
            if (!text) return -1;
            program->area = text;
            ++program->areaShown;
            return 0;
        };
        s.inputEvent = []() -> InputEvent& { return program->event; };
        s.inputTextCopy = []() { return std::span<std::uint8_t>(program->textCopy); };
        s.waitInput = [](std::uint16_t, std::int16_t& eventWord) {
            if (program->events.empty()) {
                eventWord = SES_EVENT_ENDED;
                return;
            }
            program->event = program->events.front();
            program->events.pop_front();
            eventWord = static_cast<std::int16_t>(program->event.cls);
        };
        s.readReals = [](std::int16_t n, std::int16_t& count, float* values, std::int16_t& end) {
            count = 0;
            end = 0;
            if (program->typed.empty() || program->typed.front().empty()) {
                end = 1;
                if (!program->typed.empty()) program->typed.pop_front();
                return;
            }
            const std::vector<float> v = program->typed.front();
            program->typed.pop_front();
            for (std::size_t i = 0; i < v.size() && count < n; ++i) values[count++] = v[i];
        };
        // The event's text as it stands, in single bytes.
        s.typedText = [](std::int16_t& length, std::uint8_t* text) {
            const int n = std::min<int>(program->event.textLength, kTypedTextLimit);
            length = static_cast<std::int16_t>(n < 0 ? 0 : n);
            if (length > 0) std::memcpy(text, program->event.text, static_cast<std::size_t>(length));
            TEXTSTATE.doubleByte = 0;
        };
        s.replaying = []() { return program->replaying; };
        s.addCreatedElement = [](std::uint16_t number, std::int16_t) -> std::int16_t {
            if (program->created.size() >= program->createdRoom) {
                ++program->dropped;
                return 1;
            }
            program->created.push_back(number);
            return 0;
        };
        s.forgetCreatedElement = [](std::uint16_t number) { program->forgotten.push_back(number); };
        s.createdCapacity = []() { return static_cast<std::int16_t>(program->createdRoom); };
        s.createdDropped = []() { return program->dropped; };
        s.drawElement = [](int a, int b, const ElementHandle&, std::int16_t& drawn) -> std::int16_t {
            ++program->drawn;
            Program::Draw d{a, b, {}};
            std::uint16_t flag = 0, position = 0;
            MS_scan_GetState(d.classes.data(), flag, position);
            program->draws.push_back(d);
            drawn = 1;
            return 0;
        };
        s.showHide = [](int op, const ElementHandle& h) { program->shownOrHidden.emplace_back(op, h); };
        s.displayListMode = []() { return program->listMode; };
        s.displayListModelRow = []() { return program->listModelRow; };
        s.displayListActiveRow = []() { return program->activeRow; };
        s.displayListRows = []() { return static_cast<int>(program->list.size()); };
        s.displayListEntry = [](int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state) {
            number = -1;
            row = 0;
            state = 0;
            if (i < 0 || i >= static_cast<int>(program->list.size())) return;
            const Program::ListEntry& e = program->list[static_cast<std::size_t>(i)];
            number = e.number;
            row = e.row;
            state = e.state;
        };
        s.displayListShown = [](int i) -> std::int16_t {
            if (i < 0 || i >= static_cast<int>(program->list.size())) return 0;
            return program->list[static_cast<std::size_t>(i)].shown;
        };
        s.displayListState = []() { return std::as_writable_bytes(std::span(&program->listBlock, 1)); };
        s.colourOverride = [](std::int16_t& mode, std::int16_t& colour, std::int16_t& deviceColours) {
            mode = program->overrideMode;
            colour = program->overrideColour;
            deviceColours = program->deviceColours;
        };
        s.endColourOverride = []() { program->overrideMode = 0; };
        s.showContainer = []() { program->containerShownFor = workModelNumber(); };
        s.showScale = []() { program->scaleShownFor = workModelNumber(); };
        s.clearDisplay = []() { ++program->cleared; };
        s.containerExtents = [](std::int16_t row, float box[4]) {
            if (row < 0 || row >= static_cast<int>(program->extents.size()) || !program->hasExtents[static_cast<std::size_t>(row)]) return;
            std::copy(program->extents[static_cast<std::size_t>(row)].begin(), program->extents[static_cast<std::size_t>(row)].end(), box);
        };
        s.windowView = [](double& zoom, double field[2], double centre[2]) -> std::int32_t {
            if (!program->window) return 1;
            zoom = program->zoom;
            field[0] = program->field[0];
            field[1] = program->field[1];
            centre[0] = program->middle[0];
            centre[1] = program->middle[1];
            return 0;
        };
        s.setViewCentre = [](const float point[2]) {
            program->centreSet[0] = point[0];
            program->centreSet[1] = point[1];
            ++program->centreSets;
        };
        s.setViewScale = [](double scale) {
            program->scaleSet = scale;
            ++program->scaleSets;
        };
        s.forgetLocatorEvent = []() { ++program->locatorForgotten; };
        s.currentEntry = [](std::uint8_t entry[kDrawingEntryBytes]) {
            std::memcpy(entry, program->current.data(), kDrawingEntryBytes);
        };
        s.setCurrentEntry = [](const std::uint8_t entry[kDrawingEntryBytes]) -> std::int16_t {
            std::memcpy(program->current.data(), entry, kDrawingEntryBytes);
            return 0;
        };
        s.drawingState = []() { return program->state.data(); };
        s.drawingPath = [](const std::uint8_t*, std::string& path) { path = program->drawingPath; };
        s.openAuxDrawing = [](const AuxDrawingRequest& request, Status& status) {
            if (program->openAuxDrawing) program->openAuxDrawing(request, status);
            else status = 1;
        };
    }
    ~ProgramStandIn() {
        MS_services() = saved_;
        program = nullptr;
    }
    ProgramStandIn(const ProgramStandIn&) = delete;
    ProgramStandIn& operator=(const ProgramStandIn&) = delete;

    Program* operator->() { return &state_; }
    Program& operator*() { return state_; }

private:
    static void asked(std::int16_t n, std::int16_t count, std::int16_t kind) {
        program->shownNumber = n;
        program->shownCount = count;
        program->shownKind = kind;
        ++program->shown;
        program->messages.push_back(n);
    }
    static std::uint16_t workModelNumber() { return MS_model_RowNumber(MS_model_GetWorkRow()); }

    StoreServices saved_;
    Program state_;
};

}  // namespace storetest

// A model table with one fresh work model (StoreTest), the store's services
// answered by the stand-in.
class StandInTest : public StoreTest {
protected:
    storetest::ProgramStandIn program;
};
