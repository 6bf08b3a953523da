// store/prop.h — property records (type 3008): small shared texts attached
// to elements through link lists on both sides (payload word 0 a count,
// element numbers after it). A property record holds its key in payload
// word 0, {subkey high byte (1 when the text is not empty), text length low
// byte} in word 1 and the text, blank-padded, from payload dword 1.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kPropertyTextChars = 255;

// Stores a property record (type 3008, or the type given) with the text cut
// to 255 characters in the work model, with an empty link list of (n + 4) / 2
// dwords. err 1 when the work model cannot be selected, else the store's
// status (nothing is stored when the room for both is missing).
void MS_elem_StoreTextElement(std::int16_t type, std::int16_t key, const char* text, std::int16_t len,
                              std::int16_t n, std::uint16_t& serial, ElementHandle& h, Status& err);
// For a property record: key, subkey, text (len characters, up to 255; text
// must hold 255) and the number of elements in its link list. Nothing for
// other types (len 0).
void MS_prop_ReadProperty(const ElementHandle& h, std::int16_t& key, std::int16_t& subkey, char* text,
                          std::int16_t& len, std::int16_t& links);
// The first property record of the current container with equal key,
// subkey, length and text; {0, 0} when none.
void MS_prop_FindProperty(std::int16_t key, std::int16_t subkey, const char* text, std::int16_t len,
                          ElementHandle& h);
// Unhooks an element of the work model from its container chain; nothing
// for elements of other models.
void MS_elem_UnchainElement(const ElementHandle& h);
// Detaches everything h's link list names from h (an element lets go of its
// property records, a property record of its elements) and frees the list.
// Used by the element removal.
void MS_prop_DetachAll(const ElementHandle& h);
