// platform/render.h — the one renderer of both graphics layers: it draws the
// retained state a layer keeps (windows with their extents, views and options,
// segments and their primitives, pens, the echo text with its cursor, the
// ready symbol) onto any Cairo surface, in device pixels with the origin top
// left. The headless layer renders into an image surface for snapshots; the
// window layer renders into its window on every expose and update.
//
// Text uses one fixed-pitch face of our own: every byte takes a cell of
// GW_CELL_WIDTH x GW_CELL_HEIGHT pixels whose bottom edge is the text's
// baseline, so PF_render_TextWidth is exactly the width drawn. A line of width
// one pixel runs through pixel centres: device point (x, y) names the pixel
// whose top left corner it is.
#pragma once

#include "platform/headless.h"

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the window layer shows beyond the retained state: text typed but not
// yet handed to the session, drawn at the echo cursor (in the screen's last
// cell row while no echo window is open).
struct PF_RenderOverlay {
    std::string typing;
};

// Draws the whole screen of GW_DEVICE_WIDTH x GW_DEVICE_HEIGHT pixels.
void PF_render_Draw(cairo_t* cr, const HeadlessLayer& state, const PF_RenderOverlay* overlay = nullptr);

// Draws text in the face, its cells' bottom edge on the baseline, in the
// current source colour.
void PF_render_Text(cairo_t* cr, double x, double baseline, std::string_view text);

// Width and height in pixels that text takes when drawn.
float PF_render_TextWidth(std::string_view text);
float PF_render_TextHeight();

// The colour a pen draws with: its defined colour, else the built-in palette
// (interface pens 125.. take colours 0..15 of it, other pens their number
// modulo 16).
std::array<float, 3> PF_render_PenColour(const HeadlessLayer& state, std::int32_t pen);

// Renders the screen into a new image surface (ARGB32), with the open dialogs
// of the dialog layer over it (platform/uidlg.h); the caller destroys it.
cairo_surface_t* PF_render_Image(const HeadlessLayer& state, const PF_RenderOverlay* overlay = nullptr);

// Writes a surface as a PNG file at a native path, replacing the file as a
// whole (flags of platform/file.h: PF_REPLACE_NEW never replaces a file):
// 0, or GW_REFUSED when it cannot be encoded or written.
int PF_render_WritePng(cairo_surface_t* surface, const std::string& native, int flags = 0);

// Tests: turns the direct drawing of wholly covered opaque pixels (texts,
// markers, lines along rows and columns) on or off, so that its pictures can
// be held against cairo's own; gives the number of primitives and texts
// drawn directly since the last call.
std::size_t PF_render_SetDirect(bool on);
