// tests/commands/edit/detref_fixture.h — option 1 of command 12 on queued
// events: the work model with a container table and one loaded detail
// (detail 7, sheet 1), anchors with text fields added to it, and the placed
// elements read back.
#pragma once

#include "tests/commands/edit/curve_fixture.h"

#include <bit>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_file.h"
#include "commands/edit/detail_ref.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/file.h"
#include "store/note.h"
#include "store/xfer.h"
#include "tests/store/model_check.h"

namespace detreftest {

using namespace curvetest;

inline constexpr std::int16_t kDetail = 7;

class DetRefTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_comp_Reset();
        EDT_detail_ResetSelection();
        // A drive that can be searched (Z is the root): the option starts
        // without the failure wait of a missing detail directory.
        DETAILSEL.drive = 'Z';
        Located();
        std::int16_t old = 0;
        SES_msg_SelectSection(12, old);
        Status st = 9;
        MS_model_LoadContainerTable(1, st);
        ASSERT_EQ(st, 0);
        ElementHandle c;
        MS_xfer_AddDetailContainer(kDetail, 1, c, row_, st);
        ASSERT_EQ(st, 0);
        detail_ = c;
        DETAILSEL.detailNumber = kDetail;
        DETAILSEL.sheetNumber = 1;
        EDT_detail_ResetPlacement();
    }

    void TearDown() override {
        // The store's detail location goes back to the setting.
        EDT_detail_ResetSelection();
        CurveTest::TearDown();
    }

    // The detail directory of DETAILSEL as found by an earlier start: the
    // option starts without searching it (the detail is loaded already).
    static void Located() {
        EDT_detail_Location();
        MS_file_SetDetailLocated(true);
    }

    // An anchor with text fields at the given x positions in the detail.
    // angles: the fields' text angles in tenths of a degree (0 when not given).
    ElementHandle AddAnchor(std::initializer_list<float> xs, std::vector<std::string> texts = {},
                            std::vector<int> angles = {}) {
        const std::uint16_t keep = CURMODEL.header.subContainer;
        CURMODEL.header.subContainer = detail_.number;
        std::vector<ElementHandle> notes;
        std::size_t k = 0;
        for (float x : xs) {
            const std::string text = k < texts.size() ? texts[k] : "F";
            ++k;
            std::uint32_t style[kNoteStyleValues] = {};
            style[4] = std::bit_cast<std::uint32_t>(0.5f);
            style[5] = static_cast<std::uint32_t>(k - 1 < angles.size() ? angles[k - 1] : 0);
            const float at[2] = {x, 0};
            NoteSubtypeWord = 4;
            ElementHandle note;
            Status st = 9;
            MS_note_StoreNote(1, at, style, static_cast<int>(text.size()),
                              reinterpret_cast<const std::uint8_t*>(text.data()), note, st);
            NoteSubtypeWord = 0;
            EXPECT_EQ(st, 0);
            notes.push_back(note);
        }
        const ElementHandle anchor = annotate(3011, notes, 2);
        MS_cont_CommitOrRollback(1);
        CURMODEL.header.subContainer = keep;
        return anchor;
    }

    // Live elements outside the detail container.
    std::vector<Stored> Placed(std::int16_t type, std::int16_t subtype) {
        std::vector<Stored> out;
        for (const Stored& s : Elements({type}, subtype))
            if (MS_dir_ReadWord(dirent::ownerWord(s.number)) != detail_.number) out.push_back(s);
        return out;
    }
    std::int16_t Uses() const { return CONTTABLE.rows[row_ - 1][3]; }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = 0;
        EDT_cmd_F12Option1(event);
        return event;
    }

    ElementHandle detail_{};
    std::int16_t row_ = 0;
};

}  // namespace detreftest
