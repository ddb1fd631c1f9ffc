#pragma once
// A stream container: the pair of disc files "audio/PLAYLIST/<name>.BIN"
// (the index, SoundIndexFile.h) and "audio/PLAYLIST/<name>.fsb" (the
// samples, SampleContainer.h), one sub-sound per stream item. An index
// entry holds the hash of the item's name, its sub-sound, its length in
// sample frames (the value the stream keeps), and its loop start and loop
// end in sample frames (both 0: the whole item loops).
//
// The disc build makes the containers from a readable list (one item a
// line; "#" starts a comment):
//
//   <container> <item name> <source> once
//   <container> <item name> <source> loop [<loop start> <loop end>]
//
// The container is a name of up to 15 letters, digits or "_"; the item's
// name up to 63 characters without blanks; the source up to 127 (what
// makes the samples: "bed:<name>" a sound made by code, "score:<path>" a
// score under the list's folder).
#include <cstdint>
#include <string>
#include <vector>

#include "formats/SampleContainer.h"

namespace formats {

constexpr size_t kStreamContainerNameMax = 15;
constexpr size_t kStreamItemNameMax = 63;
constexpr size_t kStreamSourceMax = 127;
constexpr size_t kStreamListLineMax = 512;
constexpr size_t kStreamListMaxItems = 1024;

std::string StreamIndexPath(const std::string& container);
std::string StreamSamplePath(const std::string& container);

struct StreamListEntry {
    std::string container;
    std::string name;
    std::string source;
    bool looped = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    int line = 0;
};

// The words of a line of a readable list, what follows a "#" left out.
std::vector<std::string> ListLineWords(std::string line);

// Reads the list. Null when read; otherwise why not (naming the file and
// the line), out empty. An item named twice in one container is refused.
const char* ReadStreamList(const std::string& text, const std::string& fileName, std::vector<StreamListEntry>& out,
                           std::string& why);

struct StreamItem {
    std::string name;
    SampleSource sound;  // its own loop points are the whole sound when looped
    bool looped = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

// The index and sample file of the items in order. False, with why, when a
// sound does not encode, two names share a hash or loop points lie outside
// their item.
bool BuildStreamContainer(const std::vector<StreamItem>& items, std::vector<uint8_t>& index,
                          std::vector<uint8_t>& samples, std::string& why);

// Checks a pair read whole: every entry's sub-sound is in the sample file
// and its loop points within the sub-sound. Null when sound.
const char* CheckStreamContainer(const uint8_t* index, size_t indexSize, const uint8_t* samples, size_t samplesSize,
                                 std::string& why);

}  // namespace formats
