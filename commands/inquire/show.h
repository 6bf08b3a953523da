// commands/inquire/show.h — the element read-outs of the geometry inquiry:
// one routine per element kind shows the picked element's geometry as
// numbered messages of the current section, in pages. A no-data event turns
// to the next page (after the last, back to the first); any other event ends
// the read-out and its class comes back in the status word, so that the
// caller can take the pick, the key or the command.
#pragma once

#include <cstdint>

#include "common/types.h"

// The frame a picked element is read out in, filled for each pick.
struct InquiryViewFrame {
    float placement1[5] = {0, 0, 1, 0, 1};  // the element's container as seen in the current view
    float placement2[5] = {0, 0, 1, 0, 1};  // the element's own view
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // view plane into model space
};
extern InquiryViewFrame INQFRAME;

// The last values read out, which the construction commands offer as their
// defaults: length and angle (radians) of a line, radius of a circle, the
// two axes of a conic arc (view units).
struct LastValues {
    float length = 0;
    float angle = 0;
    float radius = 0;
    float axisA = 0;
    float axisB = 0;
};
extern LastValues LASTVALUES;

// The points of the polyline read out last (view coordinates).
inline constexpr int kInquiryPoints = 1000;
extern float INQPOINTS[kInquiryPoints][2];

void INQ_show_Reset();

// Wait masks of the read-outs.
inline constexpr std::uint16_t kMaskReadOut = 0x4e00;   // locator, no data, key, command
inline constexpr std::uint16_t kMaskCommandOnly = 0x0200;
inline constexpr std::uint16_t kMaskPickKeyCommand = 0x4600;

// pl1 = placement 1, pl2 = placement 2, xf = the view transform.
void INQ_show_Point(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                    std::int16_t& status);
void INQ_show_Position(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                       std::int16_t& status);
// line = {nx, ny, c, t0, t1}; the read-out may change the copy.
void INQ_show_Line(float* line, const float* pl1, const float* pl2, const float* xf, std::int16_t& status);
void INQ_show_Circle(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                     std::int16_t& status);
void INQ_show_ConicArc(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                       std::int16_t& status);
// located = the model position of the pick; a typed direction finds the
// point of the curve, nearest it, where the curve runs along the direction.
void INQ_show_Curve(const ElementHandle& h, const float* located, const float* pl1, const float* pl2,
                    const float* xf, std::int16_t& status);
// A point chain: n = payload real 0 rounded, its n points after it; a count
// that the payload or the point buffer cannot hold shows message 47.
void INQ_show_Polyline(const ElementHandle& h, const float* pl1, std::int16_t& status);
void INQ_show_View(const float* pl1, const float* pl2, const float* xf, std::int16_t& status);
void INQ_show_LabelCircle(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                          std::int16_t& status);
// A temporary point for a label's leader start (3018 subtype 1) or the
// centre of a four-point element (2002 subtype 6); handle cleared and status
// 0 for other elements. A full store shows message 8 and waits for a
// command, whose class comes back.
void INQ_show_MakeReferencePoint(const ElementHandle& h, const ElementHandle& located, ElementHandle& point,
                                 std::int16_t& status);

// Helpers the inquiry command shares: view and model-space coordinates of
// a model point in the frame given.
void INQ_show_ToView(const float* pl1, const float* p, float* out);
void INQ_show_ToModel(const float* pl2, const float* xf, const float* p, float* out3);
// Waits with mask, clears message line 3 and returns the event's class.
std::int16_t INQ_show_Wait(std::uint16_t mask);
