// platform/kv410u01.h — the product's outside model store, as the display
// service sees it: models of elements with 20-word headers, 32-bit data words
// (reals 64-bit over two words) in one data area per model, header chains,
// member lists, per-viewport display bits and colour records. A host fills it
// (KV_u01_*); the display service reads it only through the C_ calls, each of
// which records what it was asked (Calls()) while recording is on.
//
// One store serves the whole process: a library's own copy defers to the
// program's when the program exports one (see platform/kv410u02.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A handle is two 32-bit words {model, element number}; number 0 is none.
using KvHandle = std::int32_t[2];

// Grid record as C_grid_brkgrd gives it.
struct KvGridBreak {
    std::int32_t nx, ny;          // intervals per period in x and y
    std::int32_t bound;           // 1 unbounded, 2 bounded
    std::int32_t xmin, xmax, ymin, ymax;
    double ox, oy;                // origin
    double xs[40], ys[40];        // the two interval lists
};

// ---- Filling the store (hosts and tests) ----
void KV_u01_Reset();
// Records every C_ call as a text line while on (on after a reset).
void KV_u01_SetRecording(bool on);
const std::vector<std::string>& KV_u01_Calls();
void KV_u01_ClearCalls();
// Adds a model (no effect when it exists); the first model added is the work model.
void KV_u01_AddModel(int model);
// Appends an element: header words as given, except word 14 (its data position,
// set here) and 18/8 as given; returns its number (> 0) or 0 for an unknown model.
int KV_u01_AddElement(int model, const std::int32_t header[20], const std::int32_t* data, int words);
// Appends reals to a word list, low word first.
void KV_u01_PutReal(std::vector<std::int32_t>& words, double v);
// Marks an element as reached only through the header chain of another.
void KV_u01_SetChained(int model, int number);
void KV_u01_AddMember(int model, int list, int memberModel, int member);
void KV_u01_SetView(int model, int view, int kind);
void KV_u01_SetGrid(int model, int number);
// A header element of a type (3100 colour header, 3004 symbol table).
void KV_u01_SetModelHeader(int model, int type, int number);
// Text style and slant records by key (C_meqry_txtp2, C_meqry_txtp6).
void KV_u01_SetTextStyle(std::int32_t key, const std::int32_t style[6]);
void KV_u01_SetSlant(std::int32_t key, const std::int32_t slant[2]);
// The definition element of a hatch pattern kind (C_meqry_gptptr).
void KV_u01_SetPattern(int model, int kind, int number);
// Explicit width of width code 100 (model units) and the axis scale.
void KV_u01_SetWidth(int model, int number, double width);
void KV_u01_SetAttribute(int model, int attribute, int value);
// Property and colour records of an element: code -> words.
void KV_u01_SetRecord(int model, int number, int code, const std::vector<std::int32_t>& words);
const std::vector<std::int32_t>* KV_u01_Record(int model, int number, int code);
int KV_u01_DisplayBit(int model, int number, int viewport);
void KV_u01_SetDisplayBit(int model, int number, int viewport, int bit);
// The data words of an element (tests).
std::vector<std::int32_t> KV_u01_Data(int model, int number);

extern "C" {
// ---- Walks ----
void C_mgoper_rsttrv(int op);
void C_mgoper_sttrvs(const std::int32_t classes[8], int flag);
void C_mgoper_gettrv(std::int32_t state[10]);
void C_mgoper_settrv(const std::int32_t state[10]);
void C_mgoper_activd(int kind, const std::int32_t view[2]);
void C_mgoper_activv(const std::int32_t view[2]);
void C_mgoper_activdp(int kind, const std::int32_t view[2]);
// The next element of the active view after prev ({0, 0} starts); number 0 ends.
void C_mgqry_nexte(const std::int32_t prev[2], std::int32_t next[2]);
// The next top-level element of the active view (as C_mgqry_nexte: the
// chains of elements are followed by their header word 18).
void C_mgqry_bnexte(const std::int32_t prev[2], std::int32_t next[2]);
// The parent of an element (number 0: none; the stand-in keeps no parents).
void C_mgqry_getpar(const std::int32_t h[2], int a, int b, std::int32_t parent[2]);
// ---- Models ----
// Makes a model current: 0, or 1 for a model the store does not hold.
int C_mltmi_micrnt(int model);
void C_mltmi_mistrv(int op);
void C_mltmi_mitrve(int op, const std::int32_t model[2]);
void C_mltmi_mitrvs(int a, int b, int c);
int C_mltmi_miqatr(int model, int attribute);
void C_mltmi_miactv(int model);
// ---- Queries ----
// The 20 header words and the data length in words; 0, or 1 for a bad handle.
int C_mgqry_rtrvhd(const std::int32_t h[2], std::int32_t header[20], std::int32_t* length);
// n data words from word offset off; 0, or 1 when they are not all there.
int C_mgqry_retrve_l(const std::int32_t h[2], int n, int off, std::int32_t* out);
// n reals from word offset off.
int C_mgqry_retrve(const std::int32_t h[2], int n, int off, double* out);
int C_mgqry_getgt(const std::int32_t h[2]);
int C_mgqry_getsgt(const std::int32_t h[2]);
int C_mgqry_getdleng(const std::int32_t h[2]);
int C_mgqry_ptrchk(const std::int32_t h[2]);
void C_meqry_getvdt(std::int32_t* kind, std::int32_t view[2]);
// Up to n members from index first (0-based); the rest of out gets number 0.
int C_meqry_getmem(const std::int32_t h[2], int n, int first, std::int32_t* out);
int C_mgqry_getdspb(const std::int32_t h[2], int viewport);
void C_mgrpl_setdspb2(int bit, const std::int32_t h[2], int viewport);
int C_mgqry_getshob(const std::int32_t h[2]);
void C_mgrpl_setshob(const std::int32_t h[2], int word);
void* C_subcore_malloc(long bytes);
void C_meqry_grdptr(int mode, std::int32_t h[2]);
int C_grid_brkgrd(int mode, const std::int32_t h[2], KvGridBreak* out);
// Mode 1: model point xy -> nearest index pair ij; mode 2: ij -> point xy.
int C_grid_grcnvt(int mode, const KvGridBreak* g, double xy[2], std::int32_t ij[2]);
void C_meqry_getax(double axis[4]);
void C_geom_t2dpt(const double axis[4], const double in[2], double out[2]);
// Width code, kind and width (model units) of an element; 0, or 1 for a bad handle.
int C_mgqry_getwdth(const std::int32_t h[2], std::int32_t* code, std::int32_t* kind, double* width);
double C_meqry_gtaxscl(void);
// The owning annotation of an element (the element itself when none).
void C_meqry_cmpchk(const std::int32_t h[2], std::int32_t owner[2], std::int32_t* type, std::int32_t* subtype);
int C_mgqry_gethcolr(const std::int32_t h[2]);
// A property record of an element: 0 and its words (up to max), 1 when absent.
int C_mgqry_retadta(const std::int32_t h[2], int a, int b, int code, std::int32_t* out, int max, std::int32_t* n);
int C_mgrpl_repadta(const std::int32_t h[2], int a, int code, int n, const std::int32_t* words);
// The model's header element of a type; 0 found, 1 none.
int C_meqry_getmdlh(int type, std::int32_t h[2]);
// Colour records: code 10 old table (20 16-bit codes), 27 class record, 30 view list.
void C_merpl_stcolr(int code, const std::int16_t* codes, const std::int32_t h[2], std::int32_t* status);
void C_merpl_stcolr2(int n, int code, const void* record, const std::int32_t h[2], std::int32_t* status);
// Reads a colour record: its length in words (-1 absent), up to max words copied.
int C_mgqry_getcolr(const std::int32_t h[2], int code, std::int32_t* out, int max);
void C_mgqry_getvwptr(const std::int32_t h[2], std::int32_t view[2]);
void C_meqry_vuid(int mode, char code[2], const std::int32_t view[2]);
void C_mgqry_getmcurp(std::int32_t h[2]);
int C_meqry_getpahdr(const std::int32_t h[2]);
int C_mgqry_getpshob(const std::int32_t h[2]);
// Non-zero when a part reference asks to be shown as a label (KV_u01_SetLabelled).
int C_meqry_getnbxb(const std::int32_t h[2]);
void C_bnd_bndbrtgp(int a, int b);
void C_group_nxttmp(const std::int32_t prev[2], std::int32_t next[2]);
void C_mgqry_lst2nx(const std::int32_t prev[2], std::int32_t next[2]);
// The definition element of a pattern kind in the current model: 0, or 1 for none.
int C_meqry_gptptr(int kind, std::int32_t h[2]);
int C_cptxt_brktxt(const std::int32_t h[2]);
double C_func1_atanx(double s, double c);
// The line through two model points as {nx, ny, c}; 0, or 1 when they coincide.
int C_geom_ptlpt(const double p1[2], const double p2[2], double line[3]);
// The foot of a point on a line {nx, ny, c}.
void C_intsc_ptxln(const double p[2], const double line[3], double out[2]);
// The common tangent of two circles {cx, cy, r} whose stretch between its two
// touching points lies nearest to a point, as a line payload {nx, ny, c, t0,
// t1} running between the touching points (t0 <= t1); 0, or 1 when the
// circles have no common tangent (one inside the other, or the same centre).
int C_geom_crlcr(const double c1[3], const double c2[3], const double nearPoint[2], double line[5]);

// ---- Splines ----
// What the host registered for a spline element (KV_u01_SetSpline): the true
// point count n, and of it at most `capacity` points {x, y}, capacity - 1
// span sample counts and amplitudes, written into the caller's tables; one
// more output (the registered flag word). 0, or 1 when the element has none.
int C_meqry_brkotdat(const std::int32_t h[2], int capacity, double* points, std::int32_t* n,
                     std::int32_t* counts, double* amplitudes, std::int32_t* extra);
// Tangents of a chain of n points (mode 2): a unit tangent {x, y} per point
// (interior points along the chord of their neighbours, the ends mirrored
// about their first or last chord) and a length factor per span (its chord
// length). The three outputs after the points are not used and may be null.
// Status 0, or 1 for fewer than 2 points or another mode.
void C_fksp1_dspl3d(int mode, int n, int flag, const double* points, double* unused1, double* unused2,
                    double* unused3, double* tangents, double* factors, std::int32_t* status);
// A span block {P0, D0, (1, 0), (1, 0), D1, P1} as a cubic Hermite piece: the
// coefficients {x, y} of t^3, t^2, t and 1 (8 reals).
void C_splin_blnbay(const double block[12], double piece[8]);
// The point p and the derivative v of a piece at t; the two words are not read.
void C_splin_baypt(double t, const double piece[8], int word1, int word2, double p[2], double v[2]);

// ---- Texts ----
// The text style record of a key: {angle in tenths of a degree, size mode,
// angle mode, justification, horizontal and vertical alignment}; 0, or 1
// (all 0) for a key without a record.
int C_meqry_txtp2(std::int32_t key, std::int32_t out[6]);
// The slant record of a key: {slant in tenths of a degree, fixed count}.
int C_meqry_txtp6(std::int32_t key, std::int32_t out[2]);
// Mode 2 turns single-byte text into the double-byte code set in place: each
// byte becomes the pair {0, byte}; the length doubles. Only as many
// characters as `capacity` bytes take are turned (the rest are cut).
void C_func1_kjchng(int mode, char* text, std::int32_t* length, int capacity);
// A number as decimal characters from the first of 12 bytes, blanks after.
void C_func1_i2chr(int value, char out[12]);
// The position (1-based) of the last character of the first n bytes that is
// neither blank nor NUL; 0 when there is none.
int C_func1_lstchr(const char* text, int n);

// Mode 1 widens n single-byte characters into two-byte codes {0, byte}
// (2n bytes out); mode 2 narrows n two-byte codes to their second bytes.
void C_func2_zmovec(int mode, const char* in, int n, char* out);
void* KV410U01_Instance(void);
}

// Test groups: elements that C_group_nxttmp and C_mgqry_lst2nx walk.
void KV_u01_SetGroup(const std::vector<std::pair<int, int>>& handles);

// The break-out data of a spline element: its points {x, y}, then per span a
// sample count and an amplitude.
struct KvSplineData {
    std::vector<double> points;
    std::vector<std::int32_t> counts;
    std::vector<double> amplitudes;
};
void KV_u01_SetSpline(int model, int number, const KvSplineData& data);
// Marks a part reference as shown by a label (C_meqry_getnbxb answers 1).
void KV_u01_SetLabelled(int model, int number, bool on);
