#pragma once
// The input script file: timed changes to the remotes, one a line, read for
// headless runs and tests (--input) and written by whoever records or makes
// one. Its form, its limits, the reader and the writer.
//
// One change a line: "<time ms> <channel> <command> [arguments]"; "#"
// starts a comment; words are separated by blanks. Commands:
//   connect [remote|nunchuk|classic]   plug in (default: remote with nunchuk)
//   disconnect
//   press <button>...                  buttons: A B 1 2 PLUS MINUS HOME
//   release <button>...                         LEFT RIGHT UP DOWN C Z
//   stick <x> <y>                      nunchuk stick, -1 to 1 (y forward)
//   pointer <x> <y> | pointer off      -1 to 1 across and down (to 2 off it)
//   accel <x> <y> <z> | accel off      the remote's acceleration in g
//   nunchuk-accel <x> <y> <z> | nunchuk-accel off
//   motion <kind> [nunchuk]            a synthesised motion: left right up
//                                      down arc thrust lift stab-down stab
//                                      twist-ccw twist-cw
//   shake on [strength] [nunchuk] | shake off [nunchuk]
//                                      strength 0 to 1 (default 1)
// Lines need not be in time order; changes at the same time keep their file
// order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace remote {

// The largest input script read: far beyond any hand-written or recorded
// one, and small enough that a wrong file is refused before it fills memory.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;
// The latest time a change may have (about 35 years of ms).
constexpr int64_t kMaxScriptTimeMs = int64_t{1} << 40;
// The largest magnitudes of the stick, the pointer and an acceleration.
constexpr float kMaxStick = 1.0f;
constexpr float kMaxPointer = 2.0f;
constexpr float kMaxAccel = 3.6f;

struct InputEvent {
    int64_t time = 0;
    int line = 0;  // in the file read; not written
    int chan = 0;
    std::string command;
    std::vector<std::string> args;
};

// The button bit of a button's name; false for a name not in the list.
bool InputButtonBit(const std::string& name, uint32_t* bit);
// Reads a number argument within ±limit; false for anything else.
bool ParseInputNumber(const std::string& word, float limit, float* out);

// Parses a script into its changes, in time order. On failure returns false
// with a message naming the line ("line N: ..."), and `events` is empty.
bool ReadInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error);
// Reads a regular file of at most kMaxScriptBytes and parses it (a folder,
// device or pipe is refused without being read from, so it can neither
// block nor run on for ever). A failure's message names the file, and the
// line for a script error.
bool ReadInputScriptFile(const std::string& path, std::vector<InputEvent>* events, std::string* error);

// One line per change, in the order given. Only changes the reader takes
// are written: false, with why, for one it would refuse.
bool WriteInputScript(const std::vector<InputEvent>& events, std::string* text, std::string* error);

}  // namespace remote
