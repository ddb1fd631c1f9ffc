/*
 * Turns a script's name into a checked disc path, an action-set file's bytes into a
 * MusicActionSet, and a blank-separated text form into those same bytes. The text goes through
 * ParseMusicActionSetText into a list of MusicActionText, which WriteMusicActionSet lays out in
 * the form ReadMusicActionSet takes. The two directions share only the field sizes and the
 * big-endian count; type names become numbers on reading alone, through the name table. A refusal
 * comes back as false with a message, not as an exception.
 */
#include "formats/MusicActionSet.h"

#include <cstdlib>
#include <cstring>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

// A name's index here is its MusicActionType value, so the order must follow the enum.
const char* const kMusicActionTypeNames[kMusicActionTypes] = {"COMMAND_LEFT", "COMMAND_RIGHT", "COMMAND_DOWN", "END",
                                                              "MAX"};

// The compare takes the whole name, so "END" gives 3 and "end" gives -1. ReadMusicActionSet stores
// that -1 as the action's type without refusing the file.
int MusicActionTypeValue(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kMusicActionTypes; ++i) {
        if (std::strcmp(name, kMusicActionTypeNames[i]) == 0) return i;
    }
    return -1;
}

bool MusicActionSetPath(const char* name, std::string& path, std::string& why) {
    if (name == nullptr || *name == '\0') {
        why = "no file name";
        return false;
    }
    const std::string n(name);
    if (n.find_first_of("/\\") != std::string::npos) {
        why = "a file name may not hold a folder";
        return false;
    }
    if (n.find("..") != std::string::npos) {
        why = "a file name may not hold \"..\"";
        return false;
    }
    std::string full = std::string(kMusicActionSetFolder) + n;
    // The bound counts the folder's 22 characters too, which leaves 233 for the name.
    if (full.size() > kMusicActionSetPathMax) {
        why = "the path is longer than " + std::to_string(kMusicActionSetPathMax) + " characters";
        return false;
    }
    // Written only after every check, so a refused name leaves the caller's path as it was.
    path = std::move(full);
    return true;
}

namespace {

// Spaces skipped, each other byte at its own position; the buffer's first
// zero ends the text.
void ReadActionText(const uint8_t* field, char* out, size_t keep) {
    // One byte longer than the field and zero-filled, so a field with 16 characters and no space
    // still ends in a zero.
    char buffer[kMusicActionTextSize + 1] = {};
    for (size_t i = 0; i < kMusicActionTextSize; ++i) {
        if (field[i] != ' ') buffer[i] = char(field[i]);
    }
    // A field "AB CD" leaves a zero at position 2 and so reads as "AB". The caller's out must hold
    // keep + 1 bytes.
    const size_t length = strnlen(buffer, keep);
    std::memcpy(out, buffer, length);
    out[length] = '\0';
}

}  // namespace

bool ReadMusicActionSet(const uint8_t* data, size_t size, const char* file, size_t room, MusicActionSet& out,
                        std::string& error) {
    const std::string name = file != nullptr ? file : "music action set";
    ByteReader reader(data, size);
    const uint32_t n = reader.U32();
    if (!reader.Ok()) {
        error = name + ": shorter than its count (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (n == 0) {
        error = name + ": holds no action to play";
        return false;
    }
    // Widened before adding one: a count of 0xFFFFFFFF gives 4294967296 records, where 32 bits
    // would wrap to 0 and pass the room check.
    const uint64_t records = uint64_t(n) + 1;
    if (records > room) {
        error = name + ": " + std::to_string(records) + " records do not fit the " + std::to_string(room) +
                " left in the track";
        return false;
    }
    // A count of 2 means 3 records, so 4 + 3 * 36 = 112 bytes. Matching the size exactly before
    // the resize keeps a wrong count from asking for a huge allocation, and means the reads below
    // cannot run short.
    const uint64_t expected = 4 + records * kMusicActionRecordSize;
    if (expected != size) {
        error = name + ": " + std::to_string(size) + " bytes, not the " + std::to_string(expected) + " of " +
                std::to_string(n) + " actions and the end";
        return false;
    }
    // Filled apart from out, which therefore changes only when the whole file has been accepted.
    MusicActionSet set;
    set.count = n;
    set.actions.resize(size_t(records));
    for (MusicAction& a : set.actions) {
        uint8_t field[kMusicActionTextSize];
        char type[kMusicActionTextSize + 1];
        reader.Bytes(field, sizeof field);
        ReadActionText(field, type, kMusicActionTextSize);
        a.type = MusicActionTypeValue(type);
        reader.Bytes(field, sizeof field);
        ReadActionText(field, a.label, kMusicActionLabelMax);
        a.time = reader.F32();
    }
    out = std::move(set);
    return true;
}

std::vector<uint8_t> WriteMusicActionSet(const std::vector<MusicActionText>& records) {
    ByteWriter w;
    // An empty list is written as count 0, which ReadMusicActionSet refuses.
    w.u32(records.empty() ? 0u : uint32_t(records.size() - 1));
    for (const MusicActionText& r : records) {
        std::string type = r.type.substr(0, kMusicActionTextSize);
        std::string label = r.label.substr(0, kMusicActionTextSize);
        // Trailing spaces are what the reader ends a text at; with them a record comes to 16 + 16
        // + 4 = 36 bytes.
        type.resize(kMusicActionTextSize, ' ');
        label.resize(kMusicActionTextSize, ' ');
        w.text(type);
        w.text(label);
        w.f32(r.time);
    }
    return w.data();
}

bool ParseMusicActionSetText(const std::string& text, const char* file, std::vector<MusicActionText>& out,
                             std::string& error) {
    out.clear();
    size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        std::vector<std::string> words;
        std::string word;
        // The added blank ends the last word, which would otherwise never be pushed.
        for (char c : raw + ' ') {
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (words.empty()) continue;
        char* stop = nullptr;
        const float time = words.size() == 3 ? std::strtof(words[2].c_str(), &stop) : 0.0f;
        // The word count is tested first because stop is still null unless there are three words.
        // A time such as "1.5x" is refused, since the conversion stops at the x.
        if (words.size() != 3 || stop == words[2].c_str() || *stop != '\0') {
            error = std::string(file) + " line " + std::to_string(line) + ": not a type, a label and a time";
            return false;
        }
        out.push_back({words[0], words[1], time});
    }
    return true;
}

}  // namespace formats
