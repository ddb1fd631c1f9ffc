/*
 * Reads and builds the interactive music file: a header of counts, then tables of events, bridges
 * and pieces. One set of templates lists the fields in file order, and the Reading or Writing
 * object passed to it decides which way the bytes go, so both directions share one layout.
 * ReadIMusic tests the counts against the size, fills the tables and runs Check over the result
 * before handing it out. BuildIMusic writes the same layout but does not run Check.
 */
#include "formats/IMusicFile.h"

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {
namespace {

// Whether count pieces from first lie inside the piece list; the "any"
// counts hold no list.
bool ListFits(uint8_t count, uint16_t first, size_t pieces) {
    // With either of these counts, first is not looked at and may hold any value.
    if (count == 0 || count == kIMusicAnyPieces) return true;
    return size_t(first) + count <= pieces;
}

// Accepts the no-event number too, which lies just past the last real event; events in the table
// itself are held to the narrower range in Check.
bool EventOrAny(int8_t e) { return e >= 0 && e <= kIMusicNoEvent; }

// The file's three tables go through one description of their fields, in
// file order, that reads (into the data) or writes (from it).
struct Reading {
    // Has the same method names as Writing, since the templates below call either one; a new field
    // width has to be added to both.
    ByteReader& r;
    void U8(uint8_t& v) { v = r.U8(); }
    void S8(int8_t& v) { v = r.S8(); }
    void U16(uint16_t& v) { v = r.U16(); }
    void U32(uint32_t& v) { v = r.U32(); }
    void Pad(size_t n) { r.Skip(n); }
};

struct Writing {
    ByteWriter& w;
    void U8(uint8_t v) { w.u8(v); }
    void S8(int8_t v) { w.u8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v) { w.u16(v); }
    void U32(uint32_t v) { w.u32(v); }
    // Skipped bytes come out as zeros, so whatever a file held in them is lost when it is read and
    // built again.
    void Pad(size_t n) { w.zeros(n); }
};

// An event takes 32 bytes and then 12 for each intensity. Adding or resizing a field must keep
// that sum equal to kIMusicEventSize, which ReadIMusic uses to test the counts.
template <typename Io, typename Event>
void EventFields(Io& io, Event& e) {
    io.S8(e.event);
    io.U8(e.priority);
    io.Pad(2);  // reserved, run-time flags
    for (auto* v : {&e.fadeIn, &e.fadeOut, &e.onDelayMin, &e.onDelayMax, &e.offDelayMin, &e.offDelayMax,
                    &e.minPlayTime})
        io.U16(*v);
    io.Pad(10);  // run-time intensities, timer and level
    io.U8(e.volumeScale);
    io.U8(e.flags);
    io.Pad(2);
    for (auto& k : e.intensities) {
        io.U8(k.repeatMin);
        io.U8(k.repeatMax);
        io.U8(k.variations);
        io.U8(k.volume);
        io.U16(k.firstPiece);
        io.U16(k.variationTime);
        io.U16(k.volumeFadeTime);
        io.Pad(2);
    }
}

// The fields and padding add up to 24 bytes for each bridge, to be kept equal to
// kIMusicBridgeSize.
template <typename Io, typename Bridge>
void BridgeFields(Io& io, Bridge& b) {
    for (auto* v : {&b.fromCount, &b.toCount, &b.bridgeCount, &b.behaviour}) io.U8(*v);
    io.S8(b.fromEvent);
    io.S8(b.toEvent);
    io.U8(b.appendFirst);
    io.U8(b.appendLast);
    for (auto* v : {&b.firstFrom, &b.firstTo, &b.bridgeOrDelay, &b.fadeTime}) io.U16(*v);
    io.U8(b.repeatMin);
    io.U8(b.repeatMax);
    io.U16(b.variationTime);
    io.U8(b.volume);
    io.U8(b.use);
    io.Pad(2);
}

// The event, bridge and piece tables, their sizes already set.
template <typename Io, typename Data>
void Tables(Io& io, Data& d) {
    for (auto& e : d.events) EventFields(io, e);
    for (auto& b : d.bridges) BridgeFields(io, b);
    for (auto& p : d.pieces) io.U32(p);
}

// Returns null when the data holds together, else the first fault found as fixed text.
const char* Check(const IMusicData& d) {
    const size_t pieces = d.pieces.size();
    for (const IMusicEvent& e : d.events) {
        if (e.event < 0 || e.event >= kIMusicEventCount) return "an event number outside 0..30";
        for (const IMusicIntensity& k : e.intensities) {
            // Ten variations from piece 5 need 15 pieces. With no variations the first piece must
            // still not exceed the list's length.
            if (size_t(k.firstPiece) + k.variations > pieces) return "an intensity's pieces run past the piece list";
            // A maximum of 0 turns the test off, so 3 to 0 passes and 3 to 2 does not.
            if (k.repeatMax != 0 && k.repeatMin > k.repeatMax) return "an intensity's repeat range runs backwards";
        }
        if (e.onDelayMin > e.onDelayMax || e.offDelayMin > e.offDelayMax) return "an event's delay range runs backwards";
    }
    for (const IMusicBridge& b : d.bridges) {
        if (!EventOrAny(b.fromEvent) || !EventOrAny(b.toEvent)) return "a bridge's event outside 0..31";
        if (!ListFits(b.fromCount, b.firstFrom, pieces) || !ListFits(b.toCount, b.firstTo, pieces))
            return "a bridge's from or to pieces run past the piece list";
        // bridgeOrDelay is a place in the piece list only for a seamless bridge that has bridge
        // pieces; otherwise it is not tested against the list.
        if ((b.behaviour & kBridgeSeamless) != 0 && b.bridgeCount != 0 &&
            size_t(b.bridgeOrDelay) + b.bridgeCount > pieces)
            return "a bridge's bridge pieces run past the piece list";
        if (b.repeatMax != 0 && b.repeatMin > b.repeatMax) return "a bridge's repeat range runs backwards";
        // A destination rule names the event whose variations it picks from.
        if ((b.use & (kBridgeNewEvent | kBridgeNewIntensity | kBridgeNewVariation)) != 0 &&
            b.toEvent != kIMusicNoEvent) {
            bool present = false;
            for (const IMusicEvent& e : d.events) present = present || e.event == b.toEvent;
            if (!present) return "a destination rule names an event the file does not hold";
        }
    }
    return nullptr;
}

}  // namespace

// Returns null on success, else the reason. out is emptied first and filled last, so after a
// failure it holds no partial data.
const char* ReadIMusic(const uint8_t* data, size_t size, IMusicData& out) {
    out = IMusicData{};
    if (data == nullptr || size < kIMusicHeaderSize) return "shorter than its header";
    if (size > kIMusicMaxBytes) return "larger than the 114,688-byte work buffer";
    ByteReader r(data, size);
    // The counts are widened to 64 bits so that the products and their sum below cannot wrap round
    // and pass as a small size.
    const uint64_t events = r.U32(), bridges = r.U32();
    const uint32_t reserved = r.U32();
    const uint64_t pieces = r.U32();
    const uint64_t need =
        kIMusicHeaderSize + events * kIMusicEventSize + bridges * kIMusicBridgeSize + pieces * 4;
    // Comes before the resizes, so a false count cannot ask for more memory than the file's size
    // warrants.
    if (need > size) return "its counts run past the end of the file";
    IMusicData d;
    d.reserved = reserved;
    d.events.resize(size_t(events));
    d.bridges.resize(size_t(bridges));
    d.pieces.resize(size_t(pieces));
    Reading io{r};
    Tables(io, d);
    if (!r.Ok()) return "its counts run past the end of the file";
    if (const char* why = Check(d)) return why;
    out = std::move(d);
    return nullptr;
}

std::vector<uint8_t> BuildIMusic(const IMusicData& d) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(d.events.size()));
    w.u32(static_cast<uint32_t>(d.bridges.size()));
    w.u32(d.reserved);
    w.u32(static_cast<uint32_t>(d.pieces.size()));
    // The counts above must match the tables' lengths, as the reader sizes its tables from them
    // alone.
    Writing io{w};
    Tables(io, d);
    return std::move(w.data());
}

}  // namespace formats
