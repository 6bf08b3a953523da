// plot/drivers/cop.cpp — the framed plotter stream writer.
#include "plot/drivers/cop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// Writes plots as text pen commands, normally straight to the output. When the copies switch is on
// and the paper is longer than one frame, begin opens a temporary file instead and notes where the
// drawing body starts after the set-up. The primitives append to that body and keep track of the
// largest x; end then repeats the body after frame advances if the drawing is long enough, and
// copies the whole into the real output. COPSTATE carries the scale, frame count and file
// positions between these calls, so begin must come before drawing and end after it.
FramedStreamState COPSTATE;

namespace {

constexpr const char* kDescription = "Frame";
static_assert(sizeof "Frame" - 1 == 5);
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kExtension = ".hgl";
constexpr const char* kTempExtension = ".tmp";

constexpr const char* kStart = "%c.(;%c.I81;;17:%c.N;19:";
constexpr const char* kStart2 = "IN;";
constexpr const char* kScalingPoints = "IP%d,%d,%d,%d;";
// The minus signs are part of the format, so the caller passes positive values.
constexpr const char* kWindowFrom = "IW-%d,-%d,";
constexpr const char* kWindowTo = "%d,%d;";
constexpr const char* kForce = "FS%d,%d;";
constexpr const char* kAcceleration = "AS%d,%d;";
constexpr const char* kVelocity = "VS%d,%d;";
constexpr const char* kSetupEnd = "PU;\n";
constexpr const char* kPen = "SP%d;";
constexpr const char* kWidth = "PW%.3f;";
constexpr const char* kDefaultWidth = "PW;";
// The absolute forms serve the copies switch; without it the relative forms are used, where each
// pair is a step from the point before.
constexpr const char* kStartAbsolute = "PA;PU%d,%d;PD";
constexpr const char* kStartRelative = "PA;PU%d,%d;PR;PD";
constexpr const char* kPoint = "%d,%d";
constexpr const char* kSeparator = ",";
constexpr const char* kTerminator = ";\n";
constexpr const char* kAreaAbsolute = "PA;PU%d,%d;PM0;PD";
constexpr const char* kAreaRelative = "PA;PU%d,%d;PM0;PR;PD";
constexpr const char* kRingAbsolute = "PM1;PA;PU%d,%d;PD";
constexpr const char* kRingRelative = "PM1;PA;PU%d,%d;PR;PD";
constexpr const char* kAreaEnd = "PM2;FP;\n";
constexpr const char* kCircle = "PA;PU%d,%d;CI%d,%d;\n";
constexpr const char* kArc = "PA;PU%d,%d;PD;AA%d,%d,%.2f,%d;PU;\n";
constexpr const char* kFrameAdvance = "FR;\n";
constexpr const char* kFramesEnd = "PU;\n";
constexpr const char* kEnd = "PA;PU%d,%d;SP0;\n";
constexpr const char* kMediaCut = "PG1;\n";
constexpr const char* kMediaAdvance = "PG;\n";
constexpr const char* kMediaNone = "";
constexpr long kCopyPiece = 32767;

// An absent, empty or single-blank control counts as not given; two blanks count as given.
bool blankControl(const Text& t) { return !t || t->empty() || *t == " "; }

// The text goes through %s, so a percent sign in it would not be taken as a format.
void put(OutputDevice* d, const char* text) { PLT_out_Printf(d, d->output, "%s", text); }

void penCheck(OutputDevice* d) {
    if (d->currentPen != d->lastColour) {
        PLT_out_Printf(d, d->output, kPen, d->currentPen);
        d->lastColour = d->currentPen;
    }
}

void widthCheck(OutputDevice* d) {
    // Devices of kind 1 get no width commands. The float comparison also keeps a fractional width
    // from being written again for every line.
    if (d->deviceKind == 1 || d->currentWidth == COPSTATE.lastWidth) return;
    // A zero or negative width sends the command without a number, which selects the plotter's
    // default.
    if (d->currentWidth > 0) PLT_out_Printf(d, d->output, kWidth, d->currentWidth * kCopWidthFactor);
    else put(d, kDefaultWidth);
    d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
    COPSTATE.lastWidth = d->currentWidth;
}

void devicePoint(OutputDevice* d, const float* p, int& x, int& y) {
    x = PLT_out_ToDevice(d, 0, p[0], p[1]);
    y = PLT_out_ToDevice(d, 1, p[0], p[1]);
    // End decides from this maximum whether the frames are written, so points must pass through
    // here; arcs update it themselves.
    COPSTATE.largestX = std::max(COPSTATE.largestX, static_cast<float>(x));
}

// Opens the temporary output: named like every output (created exclusively),
// then opened for reading and writing without following a link; no control
// strings go into it (the real output gets them).
bool openTemporary(OutputDevice* d) {
    // This call supplies the name and the file; the stream is opened separately below because end
    // must read the body back while appending to it.
    if (PLT_out_OpenFile(d, kOutputBase, nullptr, kTempExtension) != 0 || !d->outputFileName) return false;
    const int fd = ::open(d->outputFileName->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // On success the stream owns the descriptor, so the descriptor is closed directly just when
    // this fails.
    d->output = ::fdopen(fd, "w+b");
    if (!d->output) {
        ::close(fd);
        return false;
    }
    // Marks the output as a plain file; begin records bodyStart only with this value.
    d->portHandle = -1;
    d->writeErrorReported = 0;
    return true;
}

}  // namespace

void PLT_cop_ResetState() { COPSTATE = FramedStreamState{}; }

// The raster method is left as the device has it.
int PLT_drv_InstallCopies(OutputDevice* device) {
    if (!device) return -1;
    COPSTATE.device = device;
    device->methods.begin = PLT_cop_Begin;
    device->methods.end = PLT_cop_End;
    device->methods.arc = PLT_cop_Arc;
    device->methods.devicePolyline = PLT_cop_DevicePolyline;
    device->methods.fillArea = PLT_cop_FillArea;
    return 0;
}

// Works on the whole part: 1..14 gives 1, 15..22 gives 2, 23..30 gives 3, and from 63 up the
// result stays 8. Zero comes back as zero, which makes begin leave the force command out.
int PLT_cop_ForceClass(float p4) {
    const int v = static_cast<int>(p4);
    if (v <= 0) return v;
    if (v <= 14) return 1;
    return std::min(8, (v - 15) / 8 + 2);
}

int PLT_cop_Begin(OutputDevice* d) {
    if (!d) return -1;
    COPSTATE.device = d;
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    float s = d->unitFactor * d->secondUnitFactor;
    const int wst = static_cast<int>(s * d->paperWidth * kCopScaleK);
    const int hst = static_cast<int>(d->paperHeight * s * kCopScaleK);
    COPSTATE.frames = 0;
    COPSTATE.largestX = 0;
    COPSTATE.bodyStart = 0;
    COPSTATE.scaled = false;
    COPSTATE.temporary = false;
    COPSTATE.finalNamed = false;
    COPSTATE.lastWidth = static_cast<float>(d->lastWidth);
    int a = -wst, b = wst, c = wst, dd = hst, w = wst;
    if (d->copiesSwitch && d->unitFactor > 0) {
        // Counts the frames after the first. A paper of 2.5 frame lengths gives 2, and one of
        // exactly 2 gives 1, because the comparison is strict.
        for (float l = d->paperWidth / d->unitFactor; l > kCopFrameLength; l -= kCopFrameLength) ++COPSTATE.frames;
        if (COPSTATE.frames > 0) {
            const int t = static_cast<int>(kCopScaleK * s * kCopFrameLength);
            w = static_cast<int>(kCopScaleK * s * d->paperWidth);
            const int h = static_cast<int>(s * kCopFrameLength);
            a = -t * (2 * COPSTATE.frames + 1);
            b = a + 2 * w;
            // The fallback of 1 avoids a division by zero when the width truncates to nothing.
            const float r = w > 0 ? static_cast<float>(h) / (2.0f * static_cast<float>(w)) : 1.0f;
            d->secondUnitFactor = d->secondUnitFactor * r * kCopScaleK;
            // The second factor has just changed, so s must be worked out again: it is stored as
            // steps, which end uses to turn the largest x back into a length.
            s = d->unitFactor * d->secondUnitFactor;
            c = t / 4;
            dd = static_cast<int>(r * kCopScaleK * static_cast<float>(hst));
        }
    }
    if (d->copiesSwitch && COPSTATE.frames > 0) {
        // The wanted name is kept aside, because the temporary file takes over outputFileName
        // until end restores it.
        COPSTATE.finalNamed = static_cast<bool>(d->outputFileName);
        try {
            if (COPSTATE.finalNamed) COPSTATE.finalName = *d->outputFileName;
        } catch (const std::bad_alloc&) {
            // The final output gets a numbered name instead.
            PLT_drv_Message(3000, nullptr);
            COPSTATE.finalNamed = false;
        }
        d->outputFileName.reset();
        if (!openTemporary(d)) {
            PLT_drv_Message(3001, d->outputFileName.value_or("").c_str());
            // Removes a temporary file that was created but could not be opened, then gives the
            // device its own name back.
            if (d->outputFileName) ::unlink(d->outputFileName->c_str());
            if (COPSTATE.finalNamed) d->outputFileName = COPSTATE.finalName;
            else d->outputFileName.reset();
            return -1;
        }
        COPSTATE.temporary = true;
    } else {
        PLT_out_OpenFile(d, kOutputBase, "wb", kExtension);
    }
    COPSTATE.steps = s;
    const std::string variant = d->variant.value_or("");
    // Only a variant starting with SCALED is rescaled, and only if a doubled extent passes 32767:
    // a w of 20000 gives 40000 and qualifies.
    if (variant.rfind("SCALED", 0) == 0 && (2 * w > 32767 || 2 * hst > 32767)) {
        d->secondUnitFactor *= kCopScaleK;
        COPSTATE.scaled = true;
    }
    PLT_out_ResetDeviceState(d);
    if (!d->output) return -1;  // no output: the plot has failed
    if (blankControl(d->startControl)) {
        // The three values are the ASCII escape character, one for each %c. A start control that
        // is given suppresses both start strings.
        PLT_out_Printf(d, d->output, kStart, 27, 27, 27);
        put(d, kStart2);
    }
    if (d->copiesMode == 1) {
        PLT_out_Printf(d, d->output, kScalingPoints, a, -hst, b, hst);
        // The window limits are doubled only when the stream was not rescaled above.
        const int k = COPSTATE.scaled ? 1 : 2;
        PLT_out_Printf(d, d->output, kWindowFrom, k * c, k * dd);
        PLT_out_Printf(d, d->output, kWindowTo, k * c, k * dd);
    }
    // Pens are numbered from 1 in the stream but from 0 in the table.
    for (int i = 1; i <= std::min(d->colourCountDefined, 256); ++i) {
        const PenEntry& p = d->pens[static_cast<std::size_t>(i - 1)];
        const int k = PLT_cop_ForceClass(p.p4);
        if (k != 0) PLT_out_Printf(d, d->output, kForce, k, i);
        const int acc = static_cast<int>(p.p4);
        // Force and acceleration come from the same p4: a value of 20 gives force 2 and
        // acceleration 4. A value that truncates to zero writes no command.
        if (acc != 0) PLT_out_Printf(d, d->output, kAcceleration, std::clamp(acc, 1, 4), i);
        const int vel = static_cast<int>(p.p2);
        if (vel != 0) PLT_out_Printf(d, d->output, kVelocity, std::clamp(vel, 5, 120), i);
    }
    put(d, kSetupEnd);
    if (d->copiesSwitch && COPSTATE.frames > 0 && d->portHandle == -1) {
        PLT_out_FlushOutput(d->output);
        // Everything before this position is set-up and appears once; only what follows is
        // repeated for the frames. The flush puts the buffered set-up into the file before the
        // position is taken.
        COPSTATE.bodyStart = std::ftell(d->output);
    }
    return 0;
}

int PLT_cop_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    return PLT_cop_WritePolyline(d, n, points);
}

int PLT_cop_WritePolyline(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    penCheck(d);
    widthCheck(d);
    int x = 0, y = 0;
    devicePoint(d, points, x, y);
    PLT_out_Printf(d, d->output, d->copiesSwitch ? kStartAbsolute : kStartRelative, x, y);
    // Relative steps are differences of converted integer points, so rounding does not add up
    // along the line: 10,10 then 15,12 writes 5,2.
    int px = x, py = y;
    for (int i = 1; i < n; ++i) {
        devicePoint(d, points + 2 * i, x, y);
        if (d->copiesSwitch) PLT_out_Printf(d, d->output, kPoint, x, y);
        else PLT_out_Printf(d, d->output, kPoint, x - px, y - py);
        put(d, i + 1 < n ? kSeparator : kTerminator);
        px = x;
        py = y;
    }
    // The loop writes nothing for a single point, so the open pen-down command is ended here.
    if (n == 1) put(d, kTerminator);
    return 0;
}

int PLT_cop_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    // Areas of 512 points or more, and devices without native fill, go to the general fill
    // routine.
    if (n >= 512 || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (n <= 0 || !points) return 0;
    // Each piece clipping leaves is an area of its own.
    return PLT_drv_FillPieces(d, n, points, PLT_cop_WriteArea);
}

int PLT_cop_WriteArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!d->output || n <= 0 || !points) return 0;
    // The width is not checked, since a filled area draws no line of its own.
    penCheck(d);
    const bool absolute = d->copiesSwitch != 0;
    int x = 0, y = 0;
    devicePoint(d, points, x, y);
    PLT_out_Printf(d, d->output, absolute ? kAreaAbsolute : kAreaRelative, x, y);
    int px = x, py = y;
    std::size_t ring = 0;  // index of the ring's first point
    bool ringNext = false;
    for (int i = 1; i < n; ++i) {
        const float* p = points + 2 * i;
        devicePoint(d, p, x, y);
        if (ringNext) {
            // The pen-up move to the ring's first point already holds its coordinates, and the
            // points after it follow the new pen-down, so no separator is written here.
            PLT_out_Printf(d, d->output, absolute ? kRingAbsolute : kRingRelative, x, y);
            ring = static_cast<std::size_t>(i);
            ringNext = false;
        } else {
            if (absolute) PLT_out_Printf(d, d->output, kPoint, x, y);
            else PLT_out_Printf(d, d->output, kPoint, x - px, y - py);
            // A point that closes its ring with two or more points after it
            // makes the next one start a ring.
            ringNext = p[0] == points[2 * ring] && p[1] == points[2 * ring + 1] && n - 1 - i >= 2;
            // A ring change starts with a new command, so the current point list must be
            // terminated, not continued with a comma.
            put(d, i + 1 < n && !ringNext ? kSeparator : kTerminator);
        }
        px = x;
        py = y;
    }
    if (n == 1) put(d, kTerminator);
    put(d, kAreaEnd);
    return 0;
}

int PLT_cop_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d) return -1;
    float g[12] = {}, work[12] = {};
    // When the geometry yields no arc, nothing is written and the call still returns 0.
    if (PLT_def_ArcGeometry(d, arc, flag, 1, g, work) != 0) return 0;
    if (!d->output) return 0;
    penCheck(d);
    widthCheck(d);
    // The last parameter of both arc commands is held to 1 or 2, also for a zero width.
    const int q = std::clamp(static_cast<int>(d->currentWidth * d->xFactor * std::trunc(d->deviceScale)), 1, 2);
    if (flag == 0) {
        PLT_out_Printf(d, d->output, kCircle, static_cast<int>(g[0]), static_cast<int>(g[1]), static_cast<int>(g[2]), q);
    } else {
        // Moves to the start point, then gives the centre and the sweep; the sign of the angle
        // difference sets the direction.
        PLT_out_Printf(d, d->output, kArc, static_cast<int>(g[5]), static_cast<int>(g[6]), static_cast<int>(g[0]),
                       static_cast<int>(g[1]), (g[4] - g[3]) * kCopSweepFactor, q);
    }
    // Takes the right edge of the full circle even for a partial arc, so it may exceed what is
    // drawn: centre 1000 and radius 200 count as 1200.
    COPSTATE.largestX = std::max(COPSTATE.largestX, g[0] + g[2]);
    return 0;
}

// Appends a copy of a stretch of the stream to its own end and leaves the position there, so later
// writes follow the copy. The end is measured once, before copying, and the stretch must lie
// before it.
int PLT_cop_CopyBody(std::FILE* stream, long length, long from) {
    if (!stream || length < 0 || from < 0) return -1;
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long to = std::ftell(stream);
    std::vector<char> piece(static_cast<std::size_t>(kCopyPiece));
    for (long done = 0; done < length;) {
        // A body of 70000 bytes goes in pieces of 32767, 32767 and 4466.
        const long n = std::min(kCopyPiece, length - done);
        if (std::fseek(stream, from + done, SEEK_SET) != 0) return -1;
        if (std::fread(piece.data(), 1, static_cast<std::size_t>(n), stream) != static_cast<std::size_t>(n)) return -1;
        // Besides finding the place, the seek is required by the C library between reading and
        // writing on one stream.
        if (std::fseek(stream, to + done, SEEK_SET) != 0) return -1;
        if (std::fwrite(piece.data(), 1, static_cast<std::size_t>(n), stream) != static_cast<std::size_t>(n)) return -1;
        done += n;
    }
    return std::fseek(stream, 0, SEEK_END) == 0 ? 0 : -1;
}

int PLT_cop_End(OutputDevice* d) {
    if (!d) return -1;
    if (!COPSTATE.temporary) {
        if (d->output) {
            PLT_out_Printf(d, d->output, kEnd, 0, static_cast<int>(d->paperHeight * d->unitFactor * d->secondUnitFactor));
            // Code 1 cuts the media, 0 advances it, and other codes write nothing.
            put(d, d->mediaCode == 1 ? kMediaCut : d->mediaCode == 0 ? kMediaAdvance : kMediaNone);
            PLT_out_CloseFile(d, d->output);
            d->output = nullptr;
        }
        PLT_out_RunPostCommand(d);
        return 0;
    }
    std::FILE* temp = d->output;
    const float inches = COPSTATE.steps > 0 ? COPSTATE.largestX / COPSTATE.steps : 0;
    // Uses the length really drawn, not the paper: a drawing within one frame is not repeated even
    // if begin counted more frames.
    if (temp && inches > kCopFrameLength) {
        PLT_out_FlushOutput(temp);
        // Taken before the first frame advance, so each copy holds the original body alone and not
        // the copies before it.
        const long p = std::ftell(temp);
        for (int i = 0; i < COPSTATE.frames; ++i) {
            put(d, kFrameAdvance);
            PLT_out_FlushOutput(temp);
            PLT_cop_CopyBody(temp, p - COPSTATE.bodyStart, COPSTATE.bodyStart);  // failures are not reported
        }
        put(d, kFramesEnd);
    }
    // Saved before the final name replaces it, because the file must still be removed at the end.
    const std::string tempName = d->outputFileName.value_or("");
    if (COPSTATE.finalNamed) d->outputFileName = COPSTATE.finalName;
    else d->outputFileName.reset();
    d->output = nullptr;
    if (temp) {
        PLT_out_ForgetStream(temp);
        // Written data must be flushed and the position reset before the stream can be read from
        // the start.
        std::fflush(temp);
        std::rewind(temp);
    }
    if (PLT_out_OpenFile(d, kOutputBase, "wb", kExtension) == 0 && d->output) {
        // A port gets the plot too: the bytes go through the same writes.
        if (temp)
            for (int c = std::fgetc(temp); c != EOF; c = std::fgetc(temp)) PLT_out_WriteByte(d, c, d->output);
        PLT_out_CloseFile(d, d->output);
        d->output = nullptr;
        PLT_out_RunPostCommand(d);
    }
    // The state is cleared whether or not the final output opened, so a later end does not take
    // the temporary path again.
    COPSTATE.finalName.clear();
    COPSTATE.finalNamed = false;
    COPSTATE.temporary = false;
    // The temporary file is closed first and then removed by its saved name, also when the final
    // output could not be opened.
    if (temp) std::fclose(temp);
    if (!tempName.empty()) ::unlink(tempName.c_str());
    return 0;
}
