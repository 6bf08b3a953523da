// commands/annotate/rec.h — item records: type-3012 elements that are no
// numbered items and group drawing elements and further records under a
// 20-character name and a sequence number. Option 5 of the
// annotation-editing command inspects, edits, steps through and finishes
// them (ITEMRECORDS); the creation sub-options are in rec_new.cpp.
#pragma once

#include <cstdint>

#include "commands/annotate/item.h"
#include "common/types.h"

inline constexpr int kRecordNameChars = 20;
inline constexpr int kRecordKindChars = 8;
// The subtype of a finished record.
inline constexpr std::int16_t kFinishedRecordSubtype = 6;
// Records nest at most this deep.
inline constexpr int kMaxRecordNesting = 9;
// Settings of the record options: the confirmation word of the finish, the
// character names may not hold, and the marker of a typed sequence number.
inline constexpr char kFinishWord[] = "FINISH  ";
inline constexpr char kForbiddenNameChar = '*';
inline constexpr char kSequenceMarker = '#';
// The kind texts: creation from new elements (two each for the first and
// the second kind), creation from the selection (one each).
inline constexpr const char* kNewKindTexts[4] = {"PART    ", "P       ", "ASSEMBLY", "A       "};
inline constexpr char kSelectionKindFirst[] = "PART";
inline constexpr char kSelectionKindSecond[] = "ASSEM";

struct ItemRecordsState {
    ElementHandle current;
    std::int16_t pending = 0;  // a creation from new elements is under way
    std::int16_t plain = 0, records = 0, owners = 0;
    char name[kRecordNameChars] = {};
    char kind[kRecordKindChars] = {};
    std::int16_t rememberedIsSub = 0;
    ElementHandle remembered;
    std::int16_t nestMarker = 0, depthAbove = 0, depthBelow = 0;
    // The bookmarks of a pending creation, one per chain class 1..7.
    ElementHandle bookmarks[7];
};
extern ItemRecordsState ITEMRECORDS;
void ANN_rec_ResetState();

// 1 when h is an item record: type 3012 and no numbered-item kind.
bool ANN_rec_IsRecord(const ElementHandle& h);
// The counts and name of a record (status 0); for other types plain 0, a
// blank name and status 1.
void ANN_rec_Counts(const ElementHandle& record, char name[kRecordNameChars], std::int16_t& owners,
                    std::int16_t& plain, std::int16_t& records, std::int16_t& status);
// Option 5 of the annotation-editing command.
void ANN_cmd_F10ItemRecords(std::int16_t& status);
void ANN_rec_Inspect(std::int16_t& status);
void ANN_rec_Edit(std::int16_t& status);
void ANN_rec_Finish(std::int16_t& status);
// The next (direction 1) or previous record of the current container,
// wrapping; show 1 redraws and shows it.
void ANN_rec_Step(std::int16_t show, std::int16_t direction);
// The element before e among the current container's elements of the type
// (0 any); {0, 0} when e is the first.
void ANN_rec_PrevOfType(std::int16_t type, const ElementHandle& e, ElementHandle& previous);
// Whether candidate may become a member of current: 0 with the depth the
// nesting would reach; 1 a cycle (or the record itself); 2 deeper than 9.
void ANN_rec_CheckNesting(std::int16_t& status, const ElementHandle& current, const ElementHandle& candidate,
                          std::int16_t& depth);
// The workers of the edit.
void ANN_rec_Delete(std::int16_t& status);
void ANN_rec_EditMembers(std::int16_t& status);
void ANN_rec_AddSubRecords(std::int16_t& status);
void ANN_rec_RemoveSubRecords(std::int16_t& status);
void ANN_rec_SelectMembers(std::int16_t& status);
void ANN_rec_Rename(std::int16_t& status);
// Releases a record before deletion and deletes it.
void ANN_rec_Release(const ElementHandle& record);
// Selects the drawing elements of the current record, nested records
// replaced by their members (each record expanded once).
void ANN_rec_SelectRecordMembers();

// Creation (rec_new.cpp): sub-options 2 and 3.
void ANN_rec_CreateFromNew(std::int16_t& status);
void ANN_rec_CreateFromSelection(std::int16_t& status);
void ANN_rec_SetBookmarks(std::int16_t unused, Status& status);
void ANN_rec_ClearBookmarks();
void ANN_rec_NextNew(const ElementHandle& element, ElementHandle& next);
void ANN_rec_ShowNew(std::int16_t mode);

// A typed line as a marked sequence number (result 1, number) or a name
// (result 2; columns 1..20 of the line).
void ANN_input_ReadMarkedNumber(std::int16_t& number, char name[kRecordNameChars], std::int16_t& result);
// The element the typed line names: by its sequence number or by name
// ({0, 0} when none has it).
ElementHandle ANN_input_FindMarked();
// Message 4 with the name, any other with the item's sequence number and name.
void ANN_item_ShowNameMessage(std::int16_t message, const ElementHandle& item, const char name[kRecordNameChars]);
