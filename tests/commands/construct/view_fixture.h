// tests/commands/construct/view_fixture.h — drawings of several views for the
// view commands: views made with a frame and a placement, elements stored
// into a view, and the container words and names read back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "commands/construct/view.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/root.h"
#include "store/view.h"
#include "tests/commands/construct/cmd_fixture.h"

namespace contest {

using Frame = std::array<float, 12>;
inline constexpr Frame kFront = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// Seen from above: x stays, the sheet's y is the model's -z, the depth runs along y.
inline constexpr Frame kTop = {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0};
// Seen from the side: the sheet shows the model's y and z, the depth runs along x.
inline constexpr Frame kSide = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};

class ViewTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_view_Reset();
        CON_cmd_EnableInput();
        std::int16_t st = 0;
        SES_msg_SelectSection(21, st);
        first = {g_row, 5};
    }

    // A new view (current afterwards) derived from parent.
    ElementHandle MakeView(const char* name, const Frame& frame, std::array<float, 5> placement,
                           ElementHandle parent = {}) {
        ElementHandle h;
        Status err = 9;
        MS_view_StoreViewRecords(parent, name, frame.data(), placement.data(), h, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    static ElementHandle CurrentContainer() {
        std::int16_t isSub = 0;
        ElementHandle c;
        MS_cont_GetCurrent(isSub, c);
        return c;
    }
    static std::string NameOf(const ElementHandle& c) {
        char name[2] = {' ', ' '};
        ElementHandle h = c;
        Status st = 0;
        MS_cont_FindByName(2, name, h, st);
        return st == 0 ? std::string(name, 2) : std::string();
    }
    static std::uint16_t Word(const ElementHandle& c, int k) {
        MS_model_Select(c.model);
        return MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(c.number)), k));
    }
    // The placement {tx, ty, cos, sin, scale} of a view's default view element.
    static std::vector<float> PlacementOf(const ElementHandle& c) {
        ElementHandle v;
        MS_cont_GetViewElement(c, v);
        std::vector<float> r(5);
        std::uint32_t raw[5] = {};
        MS_elem_ReadData(v, 5, 0, raw);
        std::memcpy(r.data(), raw, sizeof raw);
        return r;
    }
    static Frame MatrixOf(const ElementHandle& c) {
        Frame f{};
        MS_view_GetTransform(c, f.data());
        return f;
    }
    static bool Live(const ElementHandle& h) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        return type != 0;
    }
    static std::int16_t Visible(const ElementHandle& h) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        return flag;
    }
    static void Protect(const ElementHandle& h) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        A[10] = 1;
        MS_attr_PackDirectoryEntry(h, A);
    }

    ElementHandle first;
};

// A side view VS at (0, 100) and a top view VT at (100, 0) beside the principal
// view (the side view shows (y, z) 100 up, the top view (x, -z) 100 right),
// command 21 run on queued events, and the elements a view holds.
class SideAndTopViews : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        side = MakeView("VS", kSide, {0, 100, 1, 0, 1}, first);
        top = MakeView("VT", kTop, {100, 0, 1, 0, 1}, first);
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
    static std::vector<Stored> In(const ElementHandle& c, std::initializer_list<std::int16_t> types) {
        std::vector<Stored> out;
        for (const auto& s : Elements(types)) {
            std::int16_t A[kAttributeWords] = {};
            std::int16_t len = 0;
            MS_attr_GetAttributes({g_row, s.number}, A, len);
            if (A[8] == c.number) out.push_back(s);
        }
        return out;
    }
    ElementHandle side, top;
};

}  // namespace contest
