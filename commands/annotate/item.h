// commands/annotate/item.h — numbered items: the item table, item numbers
// and their reference, tag and column parts, all elements of type 3012
// told apart by their subtype. Each is a composite whose member 0 is its
// name record (3009, 20 characters) and whose further members are the
// grouped elements. Every type-3012 element of a model carries a sequence
// number 1..K without gaps (attribute words 7 and 3). ITEMSTATE holds what
// the numbered-item command works on.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

// The kinds of numbered-item elements (ANN_item_KindOf); kinds 1..3 are
// the parts of an item number.
using ItemKind = std::int16_t;
inline constexpr ItemKind kItemNone = 0, kItemReference = 1, kItemTag = 2, kItemColumn = 3, kItemNumber = 4,
                          kItemTable = 5;
// Subtypes of the kinds 5, 4, 1, 2 and 3.
inline constexpr std::int16_t kItemTableSubtype = 25, kItemNumberSubtype = 26, kReferencePartSubtype = 27,
                              kTagPartSubtype = 28, kColumnPartSubtype = 29;

inline constexpr int kItemNameLength = 20;
inline constexpr int kLowestItem = 1, kHighestItem = 60;
// The highest sequence number a model may hold.
inline constexpr int kHighestSequence = 32767;
// An item number's name: this label, a filler of three characters (one
// digit) or two (two digits), the number ending in character 12.
inline constexpr char kItemLabel[] = "ITEM NO.";
inline constexpr char kItemFiller[] = "   ";
// The container that holds the item table, and the one the walk over item
// numbers needs to be current.
inline constexpr char kItemTableContainer[] = "IT";
inline constexpr char kItemWalkContainer[] = "IW";

inline constexpr int kListRows = 10;      // rows of a page of the item list
inline constexpr int kListLineBytes = 82; // 81 characters read (the newline included) and a terminator
inline constexpr int kListKeyChars = 8;

// What the numbered-item command works on.
struct ItemState {
    std::int16_t rangeLow = 0, rangeHigh = 0;  // both 0 until the command first runs
    std::int16_t currentItem = 1;
    ElementHandle currentPart;
    std::int16_t groupMode = 0;  // 1 while the current part stands for a yes/no group
    char drive = 0;
    char directory[5] = {};  // up to 4 characters and a terminator
    // The current item number kept between runs of the command.
    std::int16_t keptItem = 1;
    // The item list (commands/annotate/ilist.h).
    std::string listPath;    // the item-list file, normalised
    std::string accessPath;  // where the libraries are looked for, normalised
    char listKey[kListKeyChars] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char page[kListRows][kListLineBytes] = {};  // the loaded page
    std::int32_t currentPage = 1;
    std::int32_t chosenRow = 0, chosenPage = 0;
    std::int32_t lineCount = 0;
    std::int16_t listFlag = 0;     // a chosen line's description is typed into the text input
    std::int16_t panelFlag = 0;    // the list palette belongs to the file options
    std::int16_t waitingFlag = 0;  // the access-path dialog waits
    std::int32_t palettePage = 1;  // the next page the item-name palette reads
    // The file options and library runs (commands/annotate/ilist_run.cpp).
    ElementHandle savedPart;          // the part kept while a library runs or the item numbers are browsed
    std::int16_t savedPartItem = 0;   // the item number the saved part belongs to
    std::uint16_t rememberedModel = 0;  // the drawing shown before the options took over (0 none)
    float savedArea[4] = {};          // the window area the options saved
    char lastDrive = 0;               // the drive and directory model 6999 was kept for
    char lastDirectory[5] = {};
    char lastLibrary[96] = {};        // the library file run last
    char browseDrive = 0;             // the drive and directory of the last browse
    char browseDirectory[5] = {};
    std::int16_t keepMode = 1;        // what follows a library run: 1 ask, 2 restore, 3 by the models
    std::int32_t tempWindow = 0;      // the temporary window's id (0 none)
    std::int16_t firstShow = 0;       // 1 until the temporary window has been drawn once
    std::int16_t firstStart = 1;      // 1 until the numbered-items command first runs
    std::int16_t columnKind = 1;      // the column kind kept between runs (menu 11)
};
extern ItemState ITEMSTATE;
void ANN_item_ResetState();

// Kind 0..5 of element h.
ItemKind ANN_item_KindOf(const ElementHandle& h);
// The sequence number of h (0 when it has none).
std::int16_t ANN_item_Sequence(const ElementHandle& h);
// Sets or clears the protect flag of h.
void ANN_item_SetProtect(const ElementHandle& h, bool on);
bool ANN_item_IsProtected(const ElementHandle& h);

// The item number n of the current container: 0 found; 1 n outside the
// range words (h = {0, 0}); 2 none.
std::int16_t ANN_item_FindByNumber(std::int16_t n, ElementHandle& h);
// A new numbered-item element of the subtype (n only for an item number),
// pending elements committed: 0, or 100 when the store is full. Other
// subtypes take the elements of the selection list as their members.
std::int16_t ANN_item_Create(std::int16_t subtype, std::int16_t n, ElementHandle& h);
// Releases h before it is deleted: protect flags of members no other
// protected element refers to are cleared, h leaves its owners, and the
// sequence numbers above h's move down by one.
void ANN_item_Release(const ElementHandle& h);

// Member i of item element h (0 its name record): 0; 1 h is no
// numbered-item element; 2 i is past the member count.
std::int16_t ANN_item_Member(const ElementHandle& h, int i, ElementHandle& m);
// The members of h (name record included); 0 for another element.
int ANN_item_MemberCount(const ElementHandle& h);
// The position (1..count-1) of part p in h: 0 found, 1 not a member.
std::int16_t ANN_item_MemberIndex(const ElementHandle& h, const ElementHandle& p, int& index);
// The parts of item number h by kind (reference, tag, column): 0, or 1
// when h is no item number.
std::int16_t ANN_item_CountParts(const ElementHandle& h, int counts[3]);
// The first numbered-item element in e's back-references: its kind (0 for
// none) and handle; with current, only when that owner is a member of the
// current item number.
ItemKind ANN_item_Owner(const ElementHandle& e, bool current, ElementHandle& owner);
// Whether h is a note (its subtype into *subtype when asked), and whether e
// may be taken into an item part (kind 0 of the store's classification).
bool ANN_item_IsNote(const ElementHandle& h, std::int16_t* subtype = nullptr);
bool ANN_item_MayJoinPart(const ElementHandle& e);
// 1 when the item-table container holds an item table, else 0.
std::int16_t ANN_item_HasTable();
// op 2 marks, op 1 unmarks the members of the current part that are not
// themselves type 3012 (name record included); in group mode those of
// every part of the group.
void ANN_item_MarkCurrentPart(int op);
// From the current part, the next part of the same kind of the current
// item number (status 0, ITEMSTATE.currentPart updated): 1 the current part
// is no part; 2 unknown kind; 3 not a member; 4 no other part of the kind;
// 5 the item number does not exist.
std::int16_t ANN_item_NextPart();
