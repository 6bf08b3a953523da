// store/elem_copy.h — copies of single elements, of curves with their
// defining elements, of picked items with their members, and the bulk copy
// of listed containers through the transfer buffer.
#pragma once

#include <cstdint>

#include "common/types.h"

// Copies element h (not its members) into the current container of the
// work model with its attributes, payload, property records and size
// value. A point becomes subtype 0; a curve of subtype 0, 1 or 4 loses the
// link to its defining points; an instance or a detail reference (only
// within the work model) counts one more use; a fill one more use of its
// pattern. A raster image gets an image block and image number of its own
// (err -1 when they cannot be had). err 0; 1 bad handle or refused; 100 no room.
void MS_elem_DuplicateElement(const ElementHandle& h, std::uint16_t& serial, ElementHandle& hNew, Status& err);
// As above; a curve of subtype 0, 1 or 4 has its defining elements copied
// too and tied to the copy; a spline of subtype 2 is not copied (err 0,
// nothing stored).
void MS_elem_DuplicateWithDefinitions(const ElementHandle& h, std::uint16_t& serial, ElementHandle& hNew,
                                      Status& err);
// Transforms h from one placement {tx, ty, cos, sin, scale} to another; a
// curve of subtype 0, 1 or 4 takes its defining elements along when the
// two scales differ.
void MS_elem_TransformWithDefiners(const double from[5], const double to[5], const ElementHandle& h);
// Copies a picked element with what belongs to it (a composite or
// annotation with its members) and moves the copy from one placement to
// another. An element owned by an annotation and a spline of subtype 2 are
// not copied on their own (err 0, nothing stored); a numbered item is
// renumbered into the work model through the item-number map instead.
void MS_item_CopyItem(const double from[5], const double to[5], const ElementHandle& h, ElementHandle& hNew,
                      Status& err);

// The containers MS_model_CopyElements copies: their numbers and names.
inline constexpr int kCopyListContainers = 256;
struct CopyList {
    std::int16_t count = 0;
    std::int16_t numbers[kCopyListContainers] = {};
    char names[kCopyListContainers][9] = {};
};
extern CopyList COPYLIST;
// Mode 1 remembers h and value; mode 2 runs only when a handle was
// remembered; any other mode runs: every listed container of the current
// model is saved into the transfer buffer (opened as sub-container, with
// flag value for the remembered one, 1 for the others) and the buffer is
// flushed. Returns the transfer's status.
Status MS_model_CopyElements(int mode, std::int16_t value, const ElementHandle& h);
void MS_model_ResetCopy();

// The containers an instance copy has made: {source model, source
// container, target model, target container} rows.
struct ContainerMapRow {
    std::uint16_t sourceModel = 0, sourceContainer = 0, targetModel = 0, targetContainer = 0;
};
// Limits on the containers of a model (999; 64 under the compatibility limit).
inline constexpr int kContainerLimit = 999;
inline constexpr int kContainerLimitCompat = 64;
// Copies group instance h (2001) into the current container of the work
// model with the named container that defines it (copied once per map,
// instances inside it recursively), moving the instance from one placement
// to the other. The map holds at most mapCapacity rows. err 0; 1 not an
// instance or a full map; 9 the model has no room for another container;
// 100 no room.
void MS_xfer_InsertDetail(const ElementHandle& h, const double from[5], const double to[5], ElementHandle& hNew,
                          ContainerMapRow map[], int mapCapacity, std::int16_t& mapCount, Status& err);
