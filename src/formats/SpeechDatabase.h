#pragma once
// The speech database "audio/CONFIG/SpeechDB.bin": per speech event one
// package of recorded lines (speaker model, line number, sample number).
// Big-endian: a u32 package count, then the packages back to back, each
// u16 event, u16 item count, a byte last speaker, a byte of flags, a u16
// last index taken, and 4 bytes per item. The reader decodes it into tables
// and checks it whole; the writer writes only what the reader accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr uint8_t kSpeechPackageSequential = 0x80;
constexpr uint8_t kSpeechPackageReuse = 0x20;
constexpr unsigned kSpeechDatabaseEvents = 489;

struct SpeechItem {
    uint8_t speaker = 0;
    uint8_t line = 0;
    uint16_t sample = 0;
};

struct SpeechPackage {
    uint16_t event = 0;
    uint8_t lastSpeaker = 0;
    uint8_t flags = 0;
    uint16_t lastIndex = 0;
    std::vector<SpeechItem> items;
};

struct SpeechDatabase {
    std::vector<SpeechPackage> packages;
};

// False with a message naming `name` when the bytes are truncated, a count
// runs past the end, bytes are left over or an event is out of range.
bool ReadSpeechDatabase(const char* name, const uint8_t* data, size_t size, SpeechDatabase& out, std::string& error);
std::vector<uint8_t> WriteSpeechDatabase(const SpeechDatabase& db);

}  // namespace formats
