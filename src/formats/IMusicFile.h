#pragma once
// The interactive music's data "audio/config/IMusic.bin": the game-state
// events with their three intensities of variation pieces, the bridge
// records that shape the changes between pieces, and the piece list (the
// stream items' sound ids). Big-endian: a 16-byte header (event count E,
// bridge count B, a reserved word, piece count P), E event records of 68
// bytes, B bridge records of 24 bytes, P 32-bit piece ids. The file is
// checked whole before use: counts against its size, event numbers, and
// every piece, bridge and destination index inside the piece list.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace formats {

constexpr const char* kIMusicFile = "audio/config/IMusic.bin";
// The work buffer the file is read into.
constexpr size_t kIMusicMaxBytes = 114688;
constexpr size_t kIMusicHeaderSize = 16;
constexpr size_t kIMusicEventSize = 68;
constexpr size_t kIMusicBridgeSize = 24;
// Event numbers 0..30; 31 means none (or any, in a bridge record).
constexpr int kIMusicEventCount = 31;
constexpr int kIMusicNoEvent = 31;
constexpr int kIMusicIntensities = 3;
// A bridge's piece count that matches any piece (fade overrides).
constexpr uint8_t kIMusicAnyPieces = 0xFF;

// Event flags (byte 29): scale the playing volume by the volume scale.
constexpr uint8_t kIMusicScaleVolume = 0x80;

// Bridge behaviour flags (byte 3).
constexpr uint8_t kBridgeStopSearch = 0x80;
constexpr uint8_t kBridgeSeamless = 0x40;
constexpr uint8_t kBridgeSetsVolume = 0x20;
constexpr uint8_t kBridgeSetsVariation = 0x10;
// Bridge use flags (byte 21).
constexpr uint8_t kBridgeTransition = 0x80;
constexpr uint8_t kBridgeNewEvent = 0x40;
constexpr uint8_t kBridgeNewIntensity = 0x20;
constexpr uint8_t kBridgeNewVariation = 0x10;
constexpr uint8_t kBridgeFadeOverride = 0x08;

struct IMusicIntensity {
    uint8_t repeatMin = 0;
    uint8_t repeatMax = 0;  // 0: no repeat rule
    uint8_t variations = 0;
    uint8_t volume = 255;   // value / 255
    uint16_t firstPiece = 0;
    uint16_t variationTime = 0;  // ms; 0 never by time
    uint16_t volumeFadeTime = 0;
};

struct IMusicEvent {
    int8_t event = 0;
    uint8_t priority = 0;  // smaller is more important
    uint16_t fadeIn = 0, fadeOut = 0;
    uint16_t onDelayMin = 0, onDelayMax = 0;
    uint16_t offDelayMin = 0, offDelayMax = 0;
    uint16_t minPlayTime = 0;
    uint8_t volumeScale = 255;
    uint8_t flags = 0;
    IMusicIntensity intensities[kIMusicIntensities];
};

struct IMusicBridge {
    uint8_t fromCount = 0, toCount = 0, bridgeCount = 0;
    uint8_t behaviour = 0;
    int8_t fromEvent = kIMusicNoEvent, toEvent = kIMusicNoEvent;
    uint8_t appendFirst = 0, appendLast = 0;
    uint16_t firstFrom = 0, firstTo = 0;
    // A seamless bridge's first bridge piece, a timed bridge's delay (ms).
    uint16_t bridgeOrDelay = 0;
    uint16_t fadeTime = 0;
    uint8_t repeatMin = 0, repeatMax = 0;
    uint16_t variationTime = 0;
    uint8_t volume = 0;
    uint8_t use = 0;
};

struct IMusicData {
    uint32_t reserved = 0;
    std::vector<IMusicEvent> events;
    std::vector<IMusicBridge> bridges;
    std::vector<uint32_t> pieces;
};

// Reads and checks a whole file. Null when read; otherwise why not, and out
// is left empty.
const char* ReadIMusic(const uint8_t* data, size_t size, IMusicData& out);

// The file of the data (run-time fields zero).
std::vector<uint8_t> BuildIMusic(const IMusicData& data);

}  // namespace formats
