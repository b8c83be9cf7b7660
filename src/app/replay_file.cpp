// Replay files: the byte layout, the incremental writer and the bounded reader.
//
// Layout (little-endian): the magic "TBREPLAY", then records of
//   [u8 type][u32 payload length][payload][u32 CRC-32 of type and payload]
// with types 'H' header (first, once), 'S' screen size change (before its frame), 'F' frame and
// 'C' state checksum (after its frame). Strings are a u32 length and the bytes.
//
// Sections: limits and hashes; writing (a record's fields); reading (every read bounded); the
// header's settings and the state's hashes; ReplayWriter; ReplayReader.
#include "app/replay_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/quote.h"

#ifndef TOSSBALL_VERSION
// Used when the build defines no version. The string goes into every recorded header and open
// refuses a file whose string differs, so two builds left at this value accept each other's
// replays.
#define TOSSBALL_VERSION "dev"
#endif

namespace app {

namespace {

// ---- limits and hashes ----

constexpr char kMagic[8] = {'T', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr std::uint32_t kMaxRecord = 64u << 20; // a header with its saves stays far below
constexpr std::uint32_t kMaxString = 8u << 20;
// 1u << 30 is 1073741824 bytes, the 1 GiB named in open's message; the two have to change
// together.
constexpr std::uintmax_t kMaxFile = 1u << 30;    // an hour of play is a few MB
constexpr std::uint32_t kMaxEvents = 100000;     // in one frame
constexpr std::uint32_t kMaxEntries = 4096;      // settings, files, checksum keys
constexpr long long kFlushEveryNs = 200'000'000; // what a kill can lose at most

// The standard reflected CRC-32, made to be chained: passing an earlier result as crc continues
// it, so crc32(b, n, crc32(a, m)) equals the CRC of a followed by b. Records use this to cover the
// type byte and the payload, which are not adjacent in the file.
std::uint32_t crc32(const char* data, std::size_t n, std::uint32_t crc = 0) {
    // Built once, on the first call. Entry 128 shows the steps: seven shifts bring it down to 1,
    // and the eighth drops that bit and leaves the polynomial 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Undoes the inversion at the end of an earlier call, which is what makes chaining work; with
    // the default 0 it gives the usual all-ones start.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) {
        // The cast keeps bytes above 0x7F from being sign-extended where char is signed; without
        // it they would flip the upper 24 bits too, and the same text would hash differently
        // between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// A steady clock, so that setting the system time can neither hold back a flush nor force one.
long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- writing ----

void put_u8(std::string& out, std::uint8_t v) {
    out.push_back(static_cast<char>(v));
}
// Low byte first whatever the host's order: 320 as a uint16 is 0x0140 and becomes 40 01. Callers
// name T explicitly because its size is the field's width in the file. A negative int32 is
// sign-extended to 64 bits, but only its own four bytes are written, and le<std::int32_t> turns
// them back into the same value.
template <typename T> void put_le(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFFu));
}
// Copies the bit pattern, so a value comes back exactly as it was, with no rounding: 1.0f is
// 0x3F800000 and is stored as 00 00 80 3F.
void put_f32(std::string& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put_le<std::uint32_t>(out, bits);
}
// The length comes first and there is no terminator, so zero bytes inside a string survive; the
// data files' contents rely on that.
void put_str(std::string& out, const std::string& s) {
    put_le<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

// Writes the kind, then only the fields that kind uses: a touch takes 13 bytes, one for the kind
// and four each for finger, x and y. No length is stored per event, so read_event must read the
// same fields in the same order, or every later event in the frame is misread.
void put_event(std::string& out, const engine::InputEvent& e) {
    using K = engine::InputEvent::Kind;
    put_u8(out, static_cast<std::uint8_t>(e.kind));
    switch (e.kind) {
    case K::touch_down:
    case K::touch_move:
    case K::touch_up:
    case K::touch_cancel:
        put_le<std::int32_t>(out, e.finger);
        put_f32(out, e.position.x);
        put_f32(out, e.position.y);
        break;
    case K::pointer:
        put_f32(out, e.position.x);
        put_f32(out, e.position.y);
        break;
    case K::axis:
        put_str(out, e.text);
        put_f32(out, e.value);
        break;
    case K::key:
        put_u8(out, static_cast<std::uint8_t>(e.key));
        put_u8(out, e.down ? 1 : 0);
        break;
    case K::text:
    case K::action:
        put_str(out, e.text);
        break;
    }
}

// ---- reading: every read is bounded by what is left ----

class Cursor {
public:
    // Borrows the bytes without copying them, so they must outlive the cursor; the reader's
    // cursors point into bytes_.
    Cursor(const char* p, std::size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    bool done() const { return at_ == n_; }
    // A read that does not fit returns 0, moves nothing and marks the cursor as failed. A caller
    // can therefore read several fields in a row and check ok() once, before it relies on them.
    template <typename T> T le() {
        T v = 0;
        if (!need(sizeof(T))) return v;
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::uint64_t>(static_cast<unsigned char>(p_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        return static_cast<T>(u);
    }
    float f32() {
        const std::uint32_t bits = le<std::uint32_t>();
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string str(std::uint32_t max = kMaxString) {
        const std::uint32_t n = le<std::uint32_t>();
        // The length is checked against both the cap and the bytes left before anything is
        // allocated. If reading the length itself failed, n is 0, but need(0) still refuses
        // because the failure sticks.
        if (n > max || !need(n)) {
            ok_ = false;
            return {};
        }
        std::string s(p_ + at_, n);
        at_ += n;
        return s;
    }

private:
    // Once failed, the cursor stays failed. at_ moves only after this has agreed, so it never
    // passes n_ and the subtraction cannot wrap; comparing at_ + k with n_ instead could overflow.
    bool need(std::size_t k) {
        if (!ok_ || n_ - at_ < k) ok_ = false;
        return ok_;
    }
    const char* p_;
    std::size_t n_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

bool finite(float f) {
    // NaN is the only value unequal to itself, and the two bounds exclude the infinities.
    return f == f && f <= std::numeric_limits<float>::max() && f >= -std::numeric_limits<float>::max();
}

std::optional<engine::InputEvent> read_event(Cursor& c) {
    using K = engine::InputEvent::Kind;
    engine::InputEvent e;
    const std::uint8_t kind = c.le<std::uint8_t>();
    // Checked before the cast, so the switch sees no value above action. A kind added after action
    // would be refused here until this bound moves.
    if (kind > static_cast<std::uint8_t>(K::action)) return std::nullopt;
    e.kind = static_cast<K>(kind);
    switch (e.kind) {
    case K::touch_down:
    case K::touch_move:
    case K::touch_up:
    case K::touch_cancel:
        e.finger = c.le<std::int32_t>();
        // Braces evaluate their items from left to right, so x is read before y as put_event wrote
        // them; the arguments of a plain function call would have no such guarantee.
        e.position = {c.f32(), c.f32()};
        if (e.finger < 0 || e.finger > 63) return std::nullopt;
        break;
    case K::pointer:
        e.position = {c.f32(), c.f32()};
        break;
    case K::axis:
        e.text = c.str(256);
        e.value = c.f32();
        if (!finite(e.value)) return std::nullopt;
        break;
    case K::key:
        e.key = c.le<std::uint8_t>();
        e.down = c.le<std::uint8_t>() != 0;
        break;
    case K::text:
    case K::action:
        e.text = c.str(64u << 10);
        break;
    }
    // A short read shows up only here: the zeros it yields pass the range checks above.
    if (!c.ok() || !finite(e.position.x) || !finite(e.position.y)) return std::nullopt;
    return e;
}

// Both ends are inclusive. The messages in open and first_bad_screen spell the limits out as text,
// so changing the constants means changing those too.
bool screen_size_allowed(int w, int h) {
    return w >= kMinReplaySide && h >= kMinReplaySide && w <= kMaxReplaySide && h <= kMaxReplaySide;
}

// A data folder file name as a replay may carry it: a plain name, never a path.
bool plain_name(const std::string& name) {
    // The loop below also refuses backslashes and bytes below 0x20, which includes an embedded
    // zero. Its unsigned cast lets the bytes of UTF-8 names through, since as signed chars they
    // would be negative and count as below 0x20.
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

} // namespace

// ---- the header's settings and the state's hashes ----

const char* game_version() {
    return TOSSBALL_VERSION;
}

// The first entry wins if a key occurs twice. A key that is absent gives nullopt, which a key
// stored with an empty value does not.
std::optional<std::string> ReplayHeader::setting(const std::string& key) const {
    for (const auto& [k, v] : settings)
        if (k == key) return v;
    return std::nullopt;
}

// One hash for each top-level key, taken over the value's JSON text, so a mismatch can be traced
// to a key but not to a place inside its value. nlohmann::json keeps object keys sorted by
// default, so the order in which members were inserted does not affect the hash. Anything but an
// object gives an empty list.
std::vector<std::pair<std::string, std::uint32_t>> state_hashes(const nlohmann::json& dump) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    if (!dump.is_object()) return out;
    out.reserve(dump.size());
    for (auto it = dump.begin(); it != dump.end(); ++it)
        out.emplace_back(it.key(), fnv1a(it.value().dump()));
    return out;
}

// ---- ReplayWriter ----

ReplayWriter::ReplayWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

std::unique_ptr<ReplayWriter> ReplayWriter::create(const std::string& path, const ReplayHeader& header,
                                                   std::string* error) {
    // An existing file at this path is emptied at once, even if writing the header then fails.
    // O_CLOEXEC keeps the descriptor out of programs the process starts.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot write the replay " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // From here the writer owns the descriptor, so the early return below closes it through the
    // destructor.
    std::unique_ptr<ReplayWriter> w(new ReplayWriter(fd, path));
    w->buffer_.append(kMagic, sizeof kMagic);
    std::string h;
    // The format goes first so that open can refuse another format before it decodes fields that
    // may be laid out differently. The order of everything after it must match open.
    put_le<std::uint16_t>(h, kReplayFormat);
    put_str(h, header.game_version);
    put_le<std::uint64_t>(h, header.seed);
    put_le<std::uint16_t>(h, static_cast<std::uint16_t>(header.width));
    put_le<std::uint16_t>(h, static_cast<std::uint16_t>(header.height));
    put_u8(h, header.window ? 1 : 0);
    put_le<std::uint32_t>(h, static_cast<std::uint32_t>(header.settings.size()));
    for (const auto& [k, v] : header.settings) {
        put_str(h, k);
        put_str(h, v);
    }
    put_le<std::uint32_t>(h, static_cast<std::uint32_t>(header.files.size()));
    for (const auto& [name, bytes] : header.files) {
        put_str(h, name);
        put_str(h, bytes);
    }
    w->put_record('H', h);
    // Written out straight away, so that a full disk or similar is reported when recording starts
    // and the file has a whole header before the first frame.
    w->flush();
    if (!w->error_.empty()) {
        if (error) *error = w->error_;
        return nullptr;
    }
    return w;
}

// The flush has to come before the close: end_frame often leaves records in the buffer.
ReplayWriter::~ReplayWriter() {
    flush();
    if (fd_ >= 0) ::close(fd_);
}

void ReplayWriter::record(const engine::InputEvent& event) {
    // Inside a frame only the game's own automation feeds input; the replay runs it again.
    if (in_frame_) return;
    if (event.kind == engine::InputEvent::Kind::pointer) {
        // The pointer is a position, not a queue: the last one before the frame is all it reads.
        pointer_ = event.position;
        return;
    }
    // Kept in order of arrival until the next begin_frame writes them into its frame.
    pending_.push_back(event);
}

// The CRC leaves out the length field. A damaged length still shows, because the reader then takes
// the payload and the CRC from the wrong place or finds too few bytes. Framing costs 9 bytes, so a
// screen record with its 4-byte payload takes 13.
void ReplayWriter::put_record(char type, const std::string& payload) {
    // An index and not a pointer, because the appends below may move the buffer.
    const std::size_t start = buffer_.size();
    buffer_.push_back(type);
    put_le<std::uint32_t>(buffer_, static_cast<std::uint32_t>(payload.size()));
    buffer_ += payload;
    const std::uint32_t crc = crc32(buffer_.data() + start, 1, 0);
    put_le<std::uint32_t>(buffer_, crc32(payload.data(), payload.size(), crc));
}

// Closes the list of input gathered since the last frame and writes it as one record. It must be
// paired with end_frame: until that runs, record drops everything it is given.
void ReplayWriter::begin_frame(float dt, int screen_width, int screen_height) {
    // The size is written only when it changes, and ahead of the frame, since the reader attaches
    // it to the frame that follows.
    if (screen_width != screen_w_ || screen_height != screen_h_) {
        std::string s;
        put_le<std::uint16_t>(s, static_cast<std::uint16_t>(screen_width));
        put_le<std::uint16_t>(s, static_cast<std::uint16_t>(screen_height));
        put_record('S', s);
        screen_w_ = screen_width;
        screen_h_ = screen_height;
    }
    // The pointer goes after all the other input of the frame, wherever it arrived among them, and
    // at most once.
    if (pointer_) {
        engine::InputEvent e{engine::InputEvent::Kind::pointer};
        e.position = *pointer_;
        pending_.push_back(e);
        pointer_.reset();
    }
    std::string f;
    put_f32(f, dt);
    put_le<std::uint32_t>(f, static_cast<std::uint32_t>(pending_.size()));
    for (const auto& e : pending_)
        put_event(f, e);
    pending_.clear();
    put_record('F', f);
    // Counted before end_frame runs, so a checksum's number includes the frame it describes.
    ++frames_;
    in_frame_ = true;
}

// Compares whole seconds: after a checksum at 4.2, 4.9 is not due and 5.0 is. A jump from 4.9 to
// 7.2 gives one checksum, not three. If the game time falls back, none is due until it passes the
// highest second already written.
bool ReplayWriter::checksum_due(double game_time) const {
    return static_cast<long long>(game_time) > last_second_;
}

// state may be null, and then no checksum is written. When there is one it follows its frame's
// record in the buffer, which is the order the file layout asks for.
void ReplayWriter::end_frame(double game_time,
                             const std::vector<std::pair<std::string, std::uint32_t>>* state) {
    in_frame_ = false;
    if (state && checksum_due(game_time)) {
        last_second_ = static_cast<long long>(game_time);
        std::string c;
        put_le<std::uint64_t>(c, frames_);
        put_le<std::uint32_t>(c, static_cast<std::uint32_t>(state->size()));
        for (const auto& [key, hash] : *state) {
            put_str(c, key);
            put_le<std::uint32_t>(c, hash);
        }
        put_record('C', c);
    }
    const long long now = now_ns();
    // Flushes at 64 KiB or after 200 ms, whichever comes first. The test runs only between frames,
    // so the buffer holds whole records when it is written out.
    if (buffer_.size() >= (64u << 10) || now - last_flush_ns_ >= kFlushEveryNs) {
        flush();
        last_flush_ns_ = now;
    }
}

// write may take only part of the buffer, hence the loop. The first failure stays in error_ and
// stops all later writing.
void ReplayWriter::flush() {
    std::size_t done = 0;
    while (done < buffer_.size() && error_.empty()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as a failure too; otherwise the loop would never advance.
        if (n <= 0) {
            error_ = "cannot write the replay " + path_ + ": " + std::strerror(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Cleared after a failure as well, so a recording that can no longer write does not keep
    // growing in memory.
    buffer_.clear();
}

// ---- ReplayReader ----

std::unique_ptr<ReplayReader> ReplayReader::open(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = "the replay " + path + " " + why;
        return nullptr;
    };
    std::optional<std::string> bytes = engine::read_file(path, kMaxFile);
    if (!bytes) return fail("cannot be read (missing, unreadable or over 1 GiB)");
    std::unique_ptr<ReplayReader> r(new ReplayReader());
    r->bytes_ = std::move(*bytes);
    if (r->bytes_.size() < sizeof kMagic || std::memcmp(r->bytes_.data(), kMagic, sizeof kMagic) != 0)
        return fail("is not a tossball replay");
    r->at_ = sizeof kMagic;
    // The header is a record like the others, but nothing can be played without a whole one.
    if (r->bytes_.size() - r->at_ < 9) return fail("has no header (cut short)");
    // A record starts with its type at offset 0, the length at 1 and the payload at 5, with the
    // CRC right after the payload: 9 bytes around n.
    const char type = r->bytes_[r->at_];
    Cursor len(r->bytes_.data() + r->at_ + 1, 4);
    const std::uint32_t n = len.le<std::uint32_t>();
    if (type != 'H' || n > kMaxRecord) return fail("has a damaged header");
    // n has to be checked against the bytes left before the CRC is looked up at payload + n, which
    // would otherwise lie outside the file.
    if (r->bytes_.size() - r->at_ < 9ull + n) return fail("has no header (cut short)");
    const char* payload = r->bytes_.data() + r->at_ + 5;
    Cursor crc_at(payload + n, 4);
    if (crc32(payload, n, crc32(&type, 1)) != crc_at.le<std::uint32_t>()) return fail("has a damaged header");
    r->at_ += 9 + n;

    Cursor c(payload, n);
    const std::uint16_t format = c.le<std::uint16_t>();
    if (format != kReplayFormat)
        return fail("is of replay format " + std::to_string(format) + "; this game reads format " +
                    std::to_string(kReplayFormat));
    ReplayHeader& h = r->header_;
    h.game_version = c.str(256);
    // Another game's replay is refused before its files are looked at. Its version is outside text.
    if (c.ok() && h.game_version != game_version())
        return fail("was recorded by tossball " + engine::quote_text(h.game_version) + "; this is tossball " +
                    game_version() + ", which cannot play it the same way");
    h.seed = c.le<std::uint64_t>();
    h.width = c.le<std::uint16_t>();
    h.height = c.le<std::uint16_t>();
    h.window = c.le<std::uint8_t>() != 0;
    const std::uint32_t settings = c.le<std::uint32_t>();
    // The count is capped before the loop, and the loop also stops at the first failed read, so a
    // wrong count does not append empty entries up to the cap.
    if (!c.ok() || settings > kMaxEntries) return fail("has a damaged header");
    for (std::uint32_t i = 0; i < settings && c.ok(); ++i) {
        std::string k = c.str(256);
        std::string v = c.str(4096);
        h.settings.emplace_back(std::move(k), std::move(v));
    }
    const std::uint32_t files = c.le<std::uint32_t>();
    if (!c.ok()) return fail("has a damaged header");
    if (files > kMaxReplayFiles)
        return fail("carries " + std::to_string(files) + " data files; a replay carries at most " +
                    std::to_string(kMaxReplayFiles));
    // Each file has its own cap in c.str; this sum limits them together, whatever their number.
    std::uintmax_t total = 0;
    for (std::uint32_t i = 0; i < files && c.ok(); ++i) {
        std::string name = c.str(256);
        std::string body = c.str(kMaxReplayFileBytes);
        if (c.ok() && !plain_name(name)) return fail("names a data file that is not a plain file name");
        total += body.size();
        if (total > kMaxReplayFilesTotal)
            return fail("carries more than " + std::to_string(kMaxReplayFilesTotal >> 20) +
                        " MiB of data files");
        h.files.emplace_back(std::move(name), std::move(body));
    }
    // Bytes left over count as damage too, so a field added at the end of the header needs a new
    // format number.
    if (!c.ok() || !c.done()) return fail("has a damaged header");
    if (!screen_size_allowed(h.width, h.height)) return fail("has a screen size outside 64x64 to 8192x8192");
    // A screen size the game could not have had is refused before anything is played (a window
    // would be asked for it); the other records are checked as they are played.
    if (const std::optional<std::string> bad = r->first_bad_screen()) return fail(*bad);
    return r;
}

// Walks the records from at_ without moving it, so playing still starts at the first one. A cut or
// damaged record ends the walk quietly: next reports it when play gets there, after the frames
// before it.
std::optional<std::string> ReplayReader::first_bad_screen() const {
    for (std::size_t at = at_; bytes_.size() - at >= 9;) {
        const char type = bytes_[at];
        Cursor len(bytes_.data() + at + 1, 4);
        const std::uint32_t n = len.le<std::uint32_t>();
        if (n > kMaxRecord || bytes_.size() - at < 9ull + n) break;
        const char* payload = bytes_.data() + at + 5;
        Cursor crc_at(payload + n, 4);
        // A size is judged only once its CRC matches; nothing after a damaged record can be
        // located reliably.
        if (crc32(payload, n, crc32(&type, 1)) != crc_at.le<std::uint32_t>()) break;
        if (type == 'S') {
            Cursor c(payload, n);
            const int w = c.le<std::uint16_t>();
            const int h = c.le<std::uint16_t>();
            if (c.ok() && !screen_size_allowed(w, h))
                return "has a screen size of " + std::to_string(w) + "x" + std::to_string(h) + " at byte " +
                       std::to_string(at) + ", outside 64x64 to 8192x8192";
        }
        at += 9 + n;
    }
    return std::nullopt;
}

// Returns the next frame, checksum or end. Framing errors leave at_ in place, but a record whose
// contents prove bad has already been passed, so a further call would carry on after it; playing
// must stop at the first End.
ReplayReader::Record ReplayReader::next() {
    // A 'S' record belongs to the frame after it.
    std::optional<std::pair<int, int>> screen;
    for (;;) {
        const std::size_t left = bytes_.size() - at_;
        // Taken before at_ moves, so every message names the byte where the record starts.
        const std::string where = " at byte " + std::to_string(at_);
        if (left == 0) {
            // begin_frame writes a size and its frame together, so a size with nothing after it
            // means the file was cut between them. Only an end exactly after a frame or a checksum
            // is a whole one.
            if (screen) return End{false, "the file ends after a screen size" + where};
            return End{true, {}};
        }
        if (left < 9) return End{false, "the file is cut short" + where};
        const char type = bytes_[at_];
        Cursor len(bytes_.data() + at_ + 1, 4);
        const std::uint32_t n = len.le<std::uint32_t>();
        if (n > kMaxRecord) return End{false, "a record is damaged" + where};
        if (left < 9ull + n) return End{false, "the file is cut short" + where};
        const char* payload = bytes_.data() + at_ + 5;
        Cursor crc_at(payload + n, 4);
        if (crc32(payload, n, crc32(&type, 1)) != crc_at.le<std::uint32_t>())
            return End{false, "a record is damaged" + where};
        at_ += 9 + n;

        Cursor c(payload, n);
        if (type == 'S') {
            const int w = c.le<std::uint16_t>();
            const int h = c.le<std::uint16_t>();
            if (!c.ok() || !c.done() || !screen_size_allowed(w, h))
                return End{false, "a record is damaged" + where};
            // Held until the frame arrives; if two sizes follow each other, the later one counts.
            screen = std::pair{w, h};
            continue;
        }
        if (type == 'F') {
            ReplayFrame f;
            f.screen = screen;
            f.dt = c.f32();
            const std::uint32_t count = c.le<std::uint32_t>();
            // The count is checked before reserve, so a wrong one cannot ask for a huge
            // allocation. dt may be 0 but not negative, and at most 3600.
            if (!c.ok() || !finite(f.dt) || f.dt < 0.0f || f.dt > 3600.0f || count > kMaxEvents)
                return End{false, "a frame is damaged" + where};
            f.events.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto e = read_event(c);
                if (!e) return End{false, "a frame is damaged" + where};
                f.events.push_back(std::move(*e));
            }
            // The events must use up the payload exactly; leftover bytes mean that the count and
            // the contents disagree.
            if (!c.done()) return End{false, "a frame is damaged" + where};
            return f;
        }
        if (type == 'C') {
            ReplayChecksum k;
            k.frame = c.le<std::uint64_t>();
            const std::uint32_t count = c.le<std::uint32_t>();
            // Nothing is compared here: the frame number and the hashes are handed on for the
            // caller to check against its own state.
            if (!c.ok() || count > kMaxEntries) return End{false, "a checksum is damaged" + where};
            for (std::uint32_t i = 0; i < count && c.ok(); ++i) {
                std::string key = c.str(256);
                const std::uint32_t hash = c.le<std::uint32_t>();
                k.keys.emplace_back(std::move(key), hash);
            }
            if (!c.ok() || !c.done()) return End{false, "a checksum is damaged" + where};
            return k;
        }
        // This also catches a second header, since 'H' is accepted only by open.
        return End{false, "a record of an unknown kind" + where};
    }
}

} // namespace app
