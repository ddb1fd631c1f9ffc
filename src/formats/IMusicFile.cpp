#include "formats/IMusicFile.h"

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {
namespace {

// Whether count pieces from first lie inside the piece list; the "any"
// counts hold no list.
bool ListFits(uint8_t count, uint16_t first, size_t pieces) {
    if (count == 0 || count == kIMusicAnyPieces) return true;
    return size_t(first) + count <= pieces;
}

bool EventOrAny(int8_t e) { return e >= 0 && e <= kIMusicNoEvent; }

void ReadEvent(ByteReader& r, IMusicEvent& e) {
    e.event = r.S8();
    e.priority = r.U8();
    r.Skip(2);  // reserved, run-time flags
    e.fadeIn = r.U16();
    e.fadeOut = r.U16();
    e.onDelayMin = r.U16();
    e.onDelayMax = r.U16();
    e.offDelayMin = r.U16();
    e.offDelayMax = r.U16();
    e.minPlayTime = r.U16();
    r.Skip(10);  // run-time intensities, timer and level
    e.volumeScale = r.U8();
    e.flags = r.U8();
    r.Skip(2);
    for (IMusicIntensity& k : e.intensities) {
        k.repeatMin = r.U8();
        k.repeatMax = r.U8();
        k.variations = r.U8();
        k.volume = r.U8();
        k.firstPiece = r.U16();
        k.variationTime = r.U16();
        k.volumeFadeTime = r.U16();
        r.Skip(2);
    }
}

void ReadBridge(ByteReader& r, IMusicBridge& b) {
    b.fromCount = r.U8();
    b.toCount = r.U8();
    b.bridgeCount = r.U8();
    b.behaviour = r.U8();
    b.fromEvent = r.S8();
    b.toEvent = r.S8();
    b.appendFirst = r.U8();
    b.appendLast = r.U8();
    b.firstFrom = r.U16();
    b.firstTo = r.U16();
    b.bridgeOrDelay = r.U16();
    b.fadeTime = r.U16();
    b.repeatMin = r.U8();
    b.repeatMax = r.U8();
    b.variationTime = r.U16();
    b.volume = r.U8();
    b.use = r.U8();
    r.Skip(2);
}

const char* Check(const IMusicData& d) {
    const size_t pieces = d.pieces.size();
    for (const IMusicEvent& e : d.events) {
        if (e.event < 0 || e.event >= kIMusicEventCount) return "an event number outside 0..30";
        for (const IMusicIntensity& k : e.intensities) {
            if (size_t(k.firstPiece) + k.variations > pieces) return "an intensity's pieces run past the piece list";
            if (k.repeatMax != 0 && k.repeatMin > k.repeatMax) return "an intensity's repeat range runs backwards";
        }
        if (e.onDelayMin > e.onDelayMax || e.offDelayMin > e.offDelayMax) return "an event's delay range runs backwards";
    }
    for (const IMusicBridge& b : d.bridges) {
        if (!EventOrAny(b.fromEvent) || !EventOrAny(b.toEvent)) return "a bridge's event outside 0..31";
        if (!ListFits(b.fromCount, b.firstFrom, pieces) || !ListFits(b.toCount, b.firstTo, pieces))
            return "a bridge's from or to pieces run past the piece list";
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

const char* ReadIMusic(const uint8_t* data, size_t size, IMusicData& out) {
    out = IMusicData{};
    if (data == nullptr || size < kIMusicHeaderSize) return "shorter than its header";
    if (size > kIMusicMaxBytes) return "larger than the 114,688-byte work buffer";
    ByteReader r(data, size);
    const uint64_t events = r.U32(), bridges = r.U32();
    const uint32_t reserved = r.U32();
    const uint64_t pieces = r.U32();
    const uint64_t need =
        kIMusicHeaderSize + events * kIMusicEventSize + bridges * kIMusicBridgeSize + pieces * 4;
    if (need > size) return "its counts run past the end of the file";
    IMusicData d;
    d.reserved = reserved;
    d.events.resize(size_t(events));
    d.bridges.resize(size_t(bridges));
    d.pieces.resize(size_t(pieces));
    for (IMusicEvent& e : d.events) ReadEvent(r, e);
    for (IMusicBridge& b : d.bridges) ReadBridge(r, b);
    for (uint32_t& p : d.pieces) p = r.U32();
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
    for (const IMusicEvent& e : d.events) {
        w.u8(static_cast<uint8_t>(e.event));
        w.u8(e.priority);
        w.zeros(2);
        for (uint16_t v : {e.fadeIn, e.fadeOut, e.onDelayMin, e.onDelayMax, e.offDelayMin, e.offDelayMax,
                           e.minPlayTime})
            w.u16(v);
        w.zeros(10);
        w.u8(e.volumeScale);
        w.u8(e.flags);
        w.zeros(2);
        for (const IMusicIntensity& k : e.intensities) {
            w.u8(k.repeatMin);
            w.u8(k.repeatMax);
            w.u8(k.variations);
            w.u8(k.volume);
            w.u16(k.firstPiece);
            w.u16(k.variationTime);
            w.u16(k.volumeFadeTime);
            w.zeros(2);
        }
    }
    for (const IMusicBridge& b : d.bridges) {
        w.u8(b.fromCount);
        w.u8(b.toCount);
        w.u8(b.bridgeCount);
        w.u8(b.behaviour);
        w.u8(static_cast<uint8_t>(b.fromEvent));
        w.u8(static_cast<uint8_t>(b.toEvent));
        w.u8(b.appendFirst);
        w.u8(b.appendLast);
        w.u16(b.firstFrom);
        w.u16(b.firstTo);
        w.u16(b.bridgeOrDelay);
        w.u16(b.fadeTime);
        w.u8(b.repeatMin);
        w.u8(b.repeatMax);
        w.u16(b.variationTime);
        w.u8(b.volume);
        w.u8(b.use);
        w.zeros(2);
    }
    for (uint32_t p : d.pieces) w.u32(p);
    return std::move(w.data());
}

}  // namespace formats
