// commands/annotate/prop.h — command 11: property records (type 3008, a
// 16-bit key and an optional text of up to 255 characters) attached to
// elements and numbered items, changed, detached and shown. Records with
// the same key and text are shared by every element of a model that
// carries the property; a record goes with its last user.
#pragma once

#include <cstdint>

#include "common/types.h"

// The current property key, kept between runs.
extern std::int16_t PROPKEY;
// The lowest key that may be typed.
inline constexpr int kLowestPropertyKey = 1;
inline constexpr int kHighestPropertyKey = 32767;
// Where an element enters the list of users of a record: at the end.
inline constexpr int kPropertyLinkPosition = 32767;
// The character that fills the text buffers of the detach item.
inline constexpr char kPropertyFillChar = ' ';

void ANN_prop_ResetState();

// Command 11.
void ANN_cmd_F11Records3008(std::int16_t& status);
// The session's command table entry.
void ANN_cmd_RunF11(std::int16_t& status, std::int32_t);
// Items 1 to 4 of its menu.
void ANN_prop_Attach(std::int16_t& status);
void ANN_prop_Change(std::int16_t& status);
void ANN_prop_Detach(std::int16_t& status);
void ANN_prop_Show(std::int16_t& status);

// Up to n users of property record p from position start into out ({0, 0}
// for the rest).
void ANN_prop_ReadUsers(const ElementHandle& p, int n, int start, ElementHandle out[]);
// found 1 with the record when element carries a property of this key,
// flag, length and text.
void ANN_prop_HasProperty(const ElementHandle& element, std::int16_t key, std::int16_t flag, std::int16_t length,
                          const char* text, ElementHandle& record, std::int16_t& found);
// mode 0: the first numbered item of the current container with a
// property; 1: item when it is one with a property; 2: item when it is of
// type 3012. notFound 0 with its number and name when found.
void ANN_item_FindWithProperties(std::int16_t mode, ElementHandle& item, std::int16_t& number, char name[20],
                                 std::int16_t& notFound);
// Attaches the property (key, text) to every element of the list in their
// models, sharing one record per model: 0, or 100 when the store is full
// (rolled back). The attach item's apply step.
std::int16_t ANN_prop_AttachTo(const ElementHandle* elements, int n, std::int16_t key, const char* text,
                               std::int16_t length);
