// commands/annotate/ival.h — the values of an item number's parts: one
// ItemValueEntry per member position under key 5006 of the item number's
// secondary record (reference numbers, tag texts and the six column kinds),
// the column notes that show them after their own label, yes/no groups and
// the check of tag texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"

inline constexpr std::uint16_t kKeyItemValues = 5006;
// Entry kinds: column kinds 1..6, a reference number, a tag text.
inline constexpr std::int16_t kColumnInteger = 1, kColumnReal = 2, kColumnLongReal = 3, kColumnText = 4,
                              kColumnYesNo = 5, kColumnComposite = 6, kValueReference = 10, kValueTag = 20;
inline constexpr int kTagChars = 8;
inline constexpr int kCompositeChars = 30;  // A (4), B (6), C (16), D (4)
inline constexpr int kColumnNoteMax = 78;   // characters of a column note
inline constexpr int kMaxColumnWidth = 78;
inline constexpr int kYesNoGroupMax = 20;
// The subtype of a note that shows a column value.
inline constexpr std::int16_t kColumnNoteSubtype = 5;

// The built-in texts of the column kinds.
inline constexpr char kRealFormat[] = "%-13.3f";      // kind 2: 13 characters
inline constexpr char kLongRealFormat[] = "%-22.6f";  // kind 3: 22 characters
inline constexpr char kYesWord[] = "TRUE";
inline constexpr char kNoWord[] = "OFF";
inline constexpr char kYesNoPlaceholder[] = "???";

// A value as the program carries it: kind negative (-1..-6) for a column
// value that has only its placeholder; a partial composite (-6) also
// carries its sub-code 1..7 telling which sub-fields are given.
struct ItemValue {
    std::int16_t kind = 0;
    std::int16_t subcode = 0;     // -6 only: 1 none, 2 C D, 3 B, 4 A, 5 B C D, 6 A C D, 7 A B
    std::int16_t valueStart = 0;  // column kinds: label length + 1
    std::int32_t integer = 0;     // kind 1
    double real = 0;              // kinds 2, 3
    std::int16_t flag = 0;        // kind 5: 0 or 1; kind 10: the reference number
    std::string text;             // kind 4 (its width is its length), 6 (30), 20 (8)
};

// The entry of a value as stored (dwords, little-endian bytes): 0, or 2
// when no entry can be built from it.
std::int16_t ANN_ival_Encode(const ItemValue& v, std::vector<std::uint32_t>& entry);
// The value of a stored entry: 0; 1 when the entry is damaged (unknown
// kind, shorter than its kind, a width over 78 or a state outside the
// table) and v then is its kind's placeholder.
std::int16_t ANN_ival_Decode(const std::uint32_t* entry, int dwords, ItemValue& v);
// 0 when v may be written, 1 refused (value start above 256 for column
// kinds; a text whose value start plus width reaches 80; a composite
// sub-code outside 1..7).
std::int16_t ANN_ival_Check(const ItemValue& v);

// Attaches part to item number n (made when missing): position -1 appends
// it with its entry, another position replaces the entry there. 0; 1 n
// outside the range, no numbered-item element or a refused value; 100 no room.
std::int16_t ANN_ival_Attach(std::int16_t n, int position, const ElementHandle& part, const ItemValue& v);
// The three front ends: a column part's placeholder (text columns of width w),
// a reference number, a tag text (8 characters).
std::int16_t ANN_ival_AttachColumn(std::int16_t n, int position, const ElementHandle& part, std::int16_t kind,
                                   std::int16_t valueStart, std::int16_t width = 0);
std::int16_t ANN_ival_AttachReference(std::int16_t n, int position, const ElementHandle& part, std::int16_t number);
std::int16_t ANN_ival_AttachTag(std::int16_t n, int position, const ElementHandle& part, const char tag[kTagChars]);

// The value of part under the current item number: 0; 1 damaged (the
// placeholder of its kind); 2 the item number does not exist; 3 part is no
// member; 4 no entry.
std::int16_t ANN_ival_Read(const ElementHandle& part, ItemValue& v, int* position = nullptr);
// The value of an expected kind: 0 a given value of that kind (kinds 2 and 3
// either; kind 6 complete), -6 a partial composite, 1 otherwise.
std::int16_t ANN_ival_ReadExpected(std::int16_t kind, const ElementHandle& part, int& position, ItemValue& v);
// Writes part's value: 0; 1 refused; 2 no entry can be built (or the part is
// not found); 100 no room.
std::int16_t ANN_ival_Write(const ElementHandle& part, const ItemValue& v);
// op 1 reads the value start of a column part, other ops write it: 0; 1 not
// a column part; 2 the current item number does not exist; 3 not its
// member; 4 no entry.
std::int16_t ANN_ival_ValueStart(int op, const ElementHandle& part, std::int16_t& value);
// The column kind 1..6 of a column part of the current item number, else 0.
std::int16_t ANN_ival_ColumnKind(const ElementHandle& part);
// The note of a column part (its first member of type 1000 subtype 5): 0, 2 none.
std::int16_t ANN_ival_NoteOf(const ElementHandle& part, ElementHandle& note);
// The value text as shown: 0 a value was given; 1 the placeholder.
std::int16_t ANN_ival_ValueText(const ElementHandle& part, std::string& text);
// The note text that shows value text after the note's label: 0, or 1 when
// it would exceed 78 characters. labelLength = the label's length.
std::int16_t ANN_ival_ComposeNote(std::int16_t kind, const ElementHandle& note, const std::string& value,
                                  std::string& out, int& labelLength);
// Makes note a column note showing the value text (subtype 5): 0; 1 it does
// not fit; 100 no room. ANN_ival_RewriteNote keeps the subtype.
std::int16_t ANN_ival_MakeColumnNote(std::int16_t kind, const ElementHandle& note, const std::string& value);
std::int16_t ANN_ival_RewriteNote(std::int16_t kind, const ElementHandle& note, const std::string& value);
// A column note back to its label (asterisks for a blank label), subtype 0.
std::int16_t ANN_ival_ReleaseNote(const ElementHandle& note, bool redraw);
// The operator's value for a column part of kind 1..4 (number for kinds
// 1-3, text for 4): written, its note rewritten; the previous value back
// when the note cannot be. 0; 1 the part is not of kind k or refused.
std::int16_t ANN_ival_SetColumnValue(std::int16_t kind, const ElementHandle& part, float number,
                                     const std::string& text);
// The operator's composite line "A,B,C[,D]": 0; 1 refused.
std::int16_t ANN_ival_SetComposite(const ElementHandle& part, const std::string& line);
// Toggles a yes/no part and rewrites its note (the old value back when the
// note cannot be rewritten).
std::int16_t ANN_ival_ToggleYesNo(const ElementHandle& part);
// Toggles p, keeping exactly one member of its group on; the picked note
// must belong to p. 0; 1 refused.
std::int16_t ANN_ival_ToggleInGroup(const ElementHandle& part, const ElementHandle& note);

// 0 when the text has 1 to 8 characters that pass the tag character test.
std::int16_t ANN_ival_TagCheck(const std::string& text);
// The tag of a note into out (8 characters blank-padded): 0; 1 no note,
// a note of subtype 12 or 15, or a text that fails the check.
std::int16_t ANN_ival_TagFromNote(const ElementHandle& note, char out[kTagChars]);
// The text of a note (at most 256 characters) and its subtype; false for another element.
bool ANN_ival_NoteText(const ElementHandle& note, std::string& text, std::int16_t* subtype = nullptr);
