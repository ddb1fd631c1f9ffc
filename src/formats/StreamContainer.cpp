/*
 * Turns a text list of streams into checked entries, builds a container's index and samples from
 * items, and checks such a pair against each other. Index and samples are linked by sub-sound
 * number, the item's position when built, which survives the sorting of the index by hash. The
 * sound id hash decides what counts as a duplicate both in the list and in the build. Failures
 * give a text in why, and the list reader and the builder then leave their outputs empty.
 */
#include "formats/StreamContainer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

#include "formats/SoundIndexFile.h"

namespace formats {

namespace {

constexpr const char* kPlaylist = "audio/PLAYLIST/";

bool ContainerName(const std::string& s) {
    if (s.empty() || s.size() > kStreamContainerNameMax) return false;
    // The cast is needed because isalnum is undefined for negative values. Dots and slashes are
    // refused, as the name becomes part of a file path.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool ParseU32(const std::string& s, uint32_t& out) {
    // Ten digits are enough for 4294967295, and no ten-digit number overflows the 64-bit parse, so
    // the range test that follows can be relied on.
    if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

uint32_t FramesOf(const SampleSource& s) {
    // Whole frames only: 7 samples in 2 channels make 3. No channels counts as no frames, which
    // avoids a division by zero.
    return s.channels == 0 ? 0 : static_cast<uint32_t>(s.samples.size() / s.channels);
}

}  // namespace

std::vector<std::string> ListLineWords(std::string line) {
    // The mark starts a comment even inside a word: "a b#c" gives "a" and "b".
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    return w;
}

std::string StreamIndexPath(const std::string& container) { return kPlaylist + container + ".BIN"; }
std::string StreamSamplePath(const std::string& container) { return kPlaylist + container + ".fsb"; }

const char* ReadStreamList(const std::string& text, const std::string& fileName, std::vector<StreamListEntry>& out,
                           std::string& why) {
    out.clear();
    why.clear();
    std::vector<StreamListEntry> entries;
    std::set<std::pair<std::string, uint32_t>> seen;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        why = fileName + ":" + std::to_string(number) + ": " + what;
        out.clear();
        return why.c_str();
    };
    while (std::getline(in, line)) {
        // Counted before the line is looked at, so blank and comment lines keep the numbers in
        // messages right.
        ++number;
        if (line.size() > kStreamListLineMax) return fail("a line longer than 512 characters");
        const std::vector<std::string> w = ListLineWords(line);
        if (w.empty()) continue;
        if (w.size() != 4 && w.size() != 6) return fail("wants a container, an item, a source and once or loop");
        StreamListEntry e;
        e.line = number;
        e.container = w[0];
        e.name = w[1];
        e.source = w[2];
        if (!ContainerName(e.container)) return fail("\"" + e.container + "\" is not a container name");
        if (e.name.size() > kStreamItemNameMax) return fail("an item name longer than 63 characters");
        if (e.source.size() > kStreamSourceMax) return fail("a source longer than 127 characters");
        // "once" followed by two numbers does not match here and ends in the last branch as a
        // fault.
        if (w[3] == "once" && w.size() == 4) {
            e.looped = false;
        } else if (w[3] == "loop") {
            e.looped = true;
            // The points are compared only after both have parsed. A loop without points leaves
            // the entry's points untouched.
            if (w.size() == 6 && (!ParseU32(w[4], e.loopStart) || !ParseU32(w[5], e.loopEnd) || e.loopStart > e.loopEnd))
                return fail("loop points want a start and an end in sample frames, start not after end");
        } else {
            return fail("\"" + w[3] + "\" is neither once nor loop (with its points)");
        }
        // The key is the container with the hash, so one name may appear in several containers.
        // "Wind" and "wind" clash within one, because the hash lowers letters.
        if (!seen.insert({e.container, SoundIdHash(e.name.c_str(), e.name.size())}).second)
            return fail("\"" + e.name + "\" is in " + e.container + " already (or shares its sound id)");
        if (entries.size() >= kStreamListMaxItems) return fail("more than 1024 items");
        entries.push_back(std::move(e));
    }
    out = std::move(entries);
    return nullptr;
}

// Items keep their given order in the samples; only the index is sorted.
bool BuildStreamContainer(const std::vector<StreamItem>& items, std::vector<uint8_t>& index,
                          std::vector<uint8_t>& samples, std::string& why) {
    index.clear();
    samples.clear();
    why.clear();
    std::vector<SampleSource> sounds;
    std::vector<SoundIndexEntry> entries;
    std::set<uint32_t> hashes;
    for (size_t i = 0; i < items.size(); ++i) {
        const StreamItem& item = items[i];
        const uint32_t frames = FramesOf(item.sound);
        if (frames == 0) {
            why = item.name + ": no samples";
            return false;
        }
        // The loop end is the last frame played, not the one after it: with 100 frames, 99 is the
        // highest allowed.
        if (item.looped && (item.loopStart > item.loopEnd || item.loopEnd >= frames)) {
            why = item.name + ": loop points outside its samples";
            return false;
        }
        SoundIndexEntry e;
        e.hash = SoundIdHash(item.name.c_str(), item.name.size());
        if (!hashes.insert(e.hash).second) {
            why = item.name + ": its sound id is another item's";
            return false;
        }
        e.subSound = static_cast<uint32_t>(i);
        e.kept = frames;
        e.loopStart = item.looped ? item.loopStart : 0;
        e.loopEnd = item.looped ? item.loopEnd : 0;
        entries.push_back(e);
        SampleSource s = item.sound;
        // The loop points travel in the index entry, so they are cleared in the copy that goes to
        // the samples.
        s.loopStart = 0;
        s.loopEnd = 0;
        sounds.push_back(std::move(s));
    }
    samples = BuildSampleContainer(sounds);
    if (samples.empty()) {
        why = "the samples do not encode";
        return false;
    }
    index = BuildSoundIndex(std::move(entries));
    return true;
}

// Each part must pass its own reader before the two are compared. The comparison runs from index
// to samples, so a sub-sound that no entry names is accepted. The text returned points into why
// and lasts only while why is unchanged.
const char* CheckStreamContainer(const uint8_t* index, size_t indexSize, const uint8_t* samples, size_t samplesSize,
                                 std::string& why) {
    why.clear();
    std::vector<SoundIndexEntry> entries;
    if (const char* bad = ReadSoundIndex(index, indexSize, entries)) {
        why = std::string("index: ") + bad;
        return why.c_str();
    }
    std::vector<SampleInfo> sounds;
    std::string detail;
    if (const char* bad = ReadSampleContainer(samples, samplesSize, sounds, detail)) {
        why = std::string("samples: ") + bad;
        return why.c_str();
    }
    for (const SoundIndexEntry& e : entries) {
        if (e.subSound >= sounds.size()) {
            why = "index: an entry names sub-sound " + std::to_string(e.subSound) + " of " + std::to_string(sounds.size());
            return why.c_str();
        }
        const SampleInfo& s = sounds[e.subSound];
        // An end of 0 is exempt from the length test, because entries that do not loop are written
        // with 0 and 0. A start of 5 with an end of 0 is still refused.
        if (e.loopStart > e.loopEnd || (e.loopEnd != 0 && e.loopEnd >= s.length)) {
            why = "index: loop points outside sub-sound " + std::to_string(e.subSound);
            return why.c_str();
        }
    }
    return nullptr;
}

}  // namespace formats
