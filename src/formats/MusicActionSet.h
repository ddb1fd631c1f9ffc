#pragma once
// The music lesson's action-set files, "Config/MusicClassData/" + the name
// the lesson's script gives (no extension added). Big-endian: N (uint32,
// the actions to be played), then N + 1 records of 36 bytes in playing
// order, the last one "END": the type name (16 characters padded with
// spaces), a label (the same) and the time in song seconds (float) at
// which the action is due.
//
// A text field is read position by position: every character but a space
// lands at its own position of a zero-filled buffer, so the text ends at
// its first space (or zero byte); a label keeps at most 15 characters.
//
// The reader checks a file whole before anything of it is used: its size
// against N, N above 0, and the records fitting the room the caller's slot
// has left; a refused file is named with its fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kMusicActionSetFolder = "Config/MusicClassData/";
constexpr size_t kMusicActionSetPathMax = 255;
constexpr size_t kMusicActionRecordSize = 36;
constexpr size_t kMusicActionTextSize = 16;
constexpr size_t kMusicActionLabelMax = 15;
// The records one track of the lesson holds, every file loaded into it
// together.
constexpr int kMusicTrackRecords = 640;

// The action types by value: 0 "COMMAND_LEFT" (the nunchuk), 1
// "COMMAND_RIGHT" (the remote), 2 "COMMAND_DOWN" (both), 3 "END", 4 "MAX".
enum MusicActionType : int { kMusicLeft = 0, kMusicRight, kMusicDown, kMusicEnd, kMusicMax };
constexpr int kMusicActionTypes = 5;
extern const char* const kMusicActionTypeNames[kMusicActionTypes];
// Letter case counted; -1 for an unknown name.
int MusicActionTypeValue(const char* name);

struct MusicAction {
    int type = -1;
    char label[kMusicActionTextSize] = {};
    float time = 0.0f;
};

struct MusicActionSet {
    uint32_t count = 0;                // N
    std::vector<MusicAction> actions;  // N + 1, the last one ending the set
};

// The disc path of a script's name; false, with why, for an empty name, a
// name holding a separator ('/' or '\\', so no absolute path either),
// "..", or a path over 255 characters.
bool MusicActionSetPath(const char* name, std::string& path, std::string& why);

// Reads a whole file; room is the number of records the slot still takes.
// False, with an error naming the file, when it is refused.
bool ReadMusicActionSet(const uint8_t* data, size_t size, const char* file, size_t room, MusicActionSet& out,
                        std::string& error);

// One record as written: the type's name as the file spells it.
struct MusicActionText {
    std::string type;
    std::string label;
    float time = 0.0f;
};
// N is the records' count less the last, which should be "END". Text
// fields longer than 16 characters are cut.
std::vector<uint8_t> WriteMusicActionSet(const std::vector<MusicActionText>& records);

// The disc builder's text form of a set, one record a line: type, label and
// time split by blanks; '#' starts a comment. False, with the line named,
// for a line that does not hold those three or whose time is no number.
bool ParseMusicActionSetText(const std::string& text, const char* file, std::vector<MusicActionText>& out,
                             std::string& error);

}  // namespace formats
