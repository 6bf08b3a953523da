// platform/hlog.cpp — the headless layer's request log: requests kept as compact
// records and written out as their lines when the log is read.
#include "platform/headless.h"

#include <cstdio>
#include <cstring>

#include "platform/hnum.h"

namespace {

using hnum::Hex;
using hnum::Num;

// Each Add call goes through Begin, which trims the log and starts a byte record in pending_, and
// then Put appends the payload. A record is one form byte, the address of the name and values in
// native byte layout; nothing separates records, so the form alone tells where one ends. Lines
// turns the pending records into strings through Format, while Bound steps over them with Skip.
// The writers, Skip and Format must therefore agree on the layout of every form. Records lie
// unaligned in the buffer, so values are copied out with memcpy, and the offset moves past each
// value read.
template <typename T>
T Read(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

}  // namespace

// Runs before each record, so the size is exactly twice the limit when the trim happens, and
// exactly kLogLimit lines go.
void HeadlessLayer::RequestLog::Bound() {
    // A session of hours must not grow the log for ever: past twice the
    // limit, the oldest half goes at once (each line is moved once per half).
    if (Size() < 2 * kLogLimit) return;
    // With 100000 entries, 30000 of them written out, drop is 50000: all 30000 strings go first,
    // being the oldest, then 20000 pending records.
    std::size_t drop = Size() - kLogLimit;
    const std::size_t written = std::min(drop, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(written));
    drop -= written;
    std::size_t at = 0;
    // Record lengths vary, so the cut is found by walking from the front; a cut inside a record
    // would make every later read wrong.
    for (std::size_t i = 0; i < drop; ++i) at = Skip(at);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    pendingCount_ -= drop;
    dropped_ += kLogLimit;
}

// Bound comes before the form byte is pushed, since Skip must only ever meet complete records. The
// caller has to Put the payload of the form right afterwards.
void HeadlessLayer::RequestLog::Begin(Form form, const char* name) {
    Bound();
    pending_.push_back(static_cast<std::uint8_t>(form));
    // Stores the pointer itself, not the characters, so the name must outlive the record.
    Put(&name, sizeof name);
    ++pendingCount_;
}

void HeadlessLayer::RequestLog::Put(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    pending_.insert(pending_.end(), p, p + n);
}

void HeadlessLayer::RequestLog::Add(std::string_view line) {
    // A plain line has no name, but the null pointer is still stored: Skip and Format expect that
    // field in every record.
    Begin(Form::line, nullptr);
    const auto n = static_cast<std::uint32_t>(line.size());
    Put(&n, sizeof n);
    Put(line.data(), n);
}

void HeadlessLayer::RequestLog::AddName(const char* name) { Begin(Form::name, name); }

void HeadlessLayer::RequestLog::AddHex(const char* name, std::int32_t key) {
    Begin(Form::hex, name);
    Put(&key, sizeof key);
}

void HeadlessLayer::RequestLog::AddHexInt(const char* name, std::int32_t key, std::int32_t v) {
    Begin(Form::hexInt, name);
    Put(&key, sizeof key);
    Put(&v, sizeof v);
}

void HeadlessLayer::RequestLog::AddInt(const char* name, std::int32_t v) {
    Begin(Form::integer, name);
    Put(&v, sizeof v);
}

void HeadlessLayer::RequestLog::AddPoints(const char* name, const std::vector<GwPoint>& points) {
    Begin(Form::points, name);
    const auto n = static_cast<std::uint32_t>(points.size());
    Put(&n, sizeof n);
    for (const GwPoint& p : points) {
        Put(&p.x, sizeof p.x);
        Put(&p.y, sizeof p.y);
    }
}

void HeadlessLayer::RequestLog::AddPoint(const char* name, float x, float y) {
    Begin(Form::point, name);
    Put(&x, sizeof x);
    Put(&y, sizeof y);
}

void HeadlessLayer::RequestLog::AddPointText(const char* name, float x, float y, std::string_view text) {
    Begin(Form::pointText, name);
    Put(&x, sizeof x);
    Put(&y, sizeof y);
    const auto n = static_cast<std::uint32_t>(text.size());
    Put(&n, sizeof n);
    Put(text.data(), n);
}

// Must mirror what the Add functions write. With 8-byte pointers a hexInt record takes 1 + 8 + 8 =
// 17 bytes.
std::size_t HeadlessLayer::RequestLog::Skip(std::size_t at) const {
    const auto form = static_cast<Form>(pending_[at]);
    at += 1 + sizeof(const char*);
    switch (form) {
    case Form::name: return at;
    case Form::hex: case Form::integer: return at + 4;
    case Form::hexInt: case Form::point: return at + 8;
    case Form::line: {
        const auto n = Read<std::uint32_t>(pending_, at);
        // Read has already moved at past the count, so only the n characters remain.
        return at + n;
    }
    case Form::points: {
        const auto n = Read<std::uint32_t>(pending_, at);
        // Each point is two 4-byte floats: three points add 24 bytes after the count.
        return at + 8 * std::size_t{n};
    }
    case Form::pointText: {
        at += 8;
        const auto n = Read<std::uint32_t>(pending_, at);
        return at + n;
    }
    }
    return at;
}

// Decodes the record at at and leaves at on the next one, which is how Lines advances. Reads must
// follow the order of writing, because each one moves the shared offset.
std::string HeadlessLayer::RequestLog::Format(std::size_t& at) const {
    const auto form = static_cast<Form>(pending_[at++]);
    const std::string name = [&] {
        const char* n = Read<const char*>(pending_, at);
        return std::string(n ? n : "");
    }();
    // A lambda rather than a value, as only two forms carry text and calling it consumes bytes;
    // pointText must read x and y first.
    auto text = [&] {
        const auto n = Read<std::uint32_t>(pending_, at);
        std::string t(reinterpret_cast<const char*>(pending_.data() + at), n);
        at += n;
        return t;
    };
    switch (form) {
    case Form::line: return text();
    case Form::name: return name;
    // Hex shows the key as unsigned 32 bits: 26 gives 0x1a and -1 gives 0xffffffff.
    case Form::hex: return name + " " + Hex(Read<std::int32_t>(pending_, at));
    case Form::hexInt: {
        const auto key = Read<std::int32_t>(pending_, at);
        return name + " " + Hex(key) + " " + std::to_string(Read<std::int32_t>(pending_, at));
    }
    case Form::integer: return name + " " + std::to_string(Read<std::int32_t>(pending_, at));
    case Form::points: {
        const auto n = Read<std::uint32_t>(pending_, at);
        std::string line = name + " " + std::to_string(n);
        // The points (0, 0) and (1, 0.5) end the line as "2 0 0 1 0.5".
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto x = Read<float>(pending_, at);
            const auto y = Read<float>(pending_, at);
            line += " " + Num(x) + " " + Num(y);
        }
        return line;
    }
    case Form::point: {
        const auto x = Read<float>(pending_, at);
        const auto y = Read<float>(pending_, at);
        return name + " " + Num(x) + " " + Num(y);
    }
    case Form::pointText: {
        const auto x = Read<float>(pending_, at);
        const auto y = Read<float>(pending_, at);
        return name + " " + Num(x) + " " + Num(y) + " " + text();
    }
    }
    return name;
}

// Const to callers, yet it moves the pending records into lines_, hence the mutable members. The
// reference is to the live vector: later requests show up only after another call, and a trim or
// Clear invalidates iterators and references to its elements.
const std::vector<std::string>& HeadlessLayer::RequestLog::Lines() const {
    if (pendingCount_ != 0) {
        lines_.reserve(lines_.size() + pendingCount_);
        // No increment here: Format advances at.
        for (std::size_t at = 0; at < pending_.size();) lines_.push_back(Format(at));
        pending_.clear();
        pendingCount_ = 0;
    }
    return lines_;
}

void HeadlessLayer::RequestLog::Clear() {
    lines_.clear();
    pending_.clear();
    pendingCount_ = 0;
    dropped_ = 0;
}
