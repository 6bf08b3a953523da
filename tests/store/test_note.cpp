#include "store/note.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NoteWorkspace, SavedCopyIsKeptApartFromTheBuiltIn) {
    MS_note_ResetWorkspace();
    std::uint32_t rec[kNoteWorkspaceDwords];
    for (int i = 0; i < kNoteWorkspaceDwords; ++i) rec[i] = 100u + static_cast<std::uint32_t>(i);
    MS_note_SaveWorkspace(0, rec);
    std::fill(rec, rec + kNoteWorkspaceDwords, 7u);
    MS_note_SaveWorkspace(3, rec);  // other modes leave rec alone
    EXPECT_EQ(rec[0], 7u);
    MS_note_SaveWorkspace(1, rec);
    EXPECT_EQ(rec[13], 0u);
    MS_note_SaveWorkspace(2, rec);
    EXPECT_EQ(rec[0], 100u);
    EXPECT_EQ(rec[13], 113u);
    MS_note_ResetWorkspace();
}

}  // namespace
