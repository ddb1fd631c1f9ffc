#pragma once
// Scripted input: a file of timed changes to the channels' devices, played
// against the library's clock so that tests and headless runs see exactly
// the same samples every time. Either backend plays one when given
// (--input).
//
// One change a line: "<time ms> <channel> <command> [arguments]"; "#"
// starts a comment. Commands:
//   connect [remote|nunchuk|classic]   plug in (default: remote with nunchuk)
//   disconnect
//   press <button>...                  buttons: A B 1 2 PLUS MINUS HOME
//   release <button>...                         LEFT RIGHT UP DOWN C Z
//   stick <x> <y>                      nunchuk stick, -1 to 1 (y forward)
//   pointer <x> <y> | pointer off      -1 to 1 across and down
//   accel <x> <y> <z> | accel off      the remote's acceleration in g
//   nunchuk-accel <x> <y> <z> | nunchuk-accel off
//   motion <kind> [nunchuk]            a synthesised motion: left right up
//                                      down arc thrust lift stab-down stab
//                                      twist-ccw twist-cw
//   shake on|off [nunchuk]
// Lines need not be in time order; changes at the same time apply in file
// order, before the sample of that time is made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace remote {

// The largest input script read: far beyond any hand-written or recorded
// one, and small enough that a wrong file is refused before it fills memory.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;

class ScriptPlayer {
public:
    // Parses a script. On failure returns false with a message naming the
    // line, and holds no script.
    bool Load(const std::string& text, std::string* error);
    // Reads and parses a script file: a regular file of at most
    // kMaxScriptBytes (a folder, device or pipe is refused without being
    // read from, so it can neither block nor run on for ever). A failure's
    // message names the file, and the line for a script error.
    bool LoadFile(const std::string& path, std::string* error);

    // Applies every change up to `ms`, making the samples in between and
    // setting the library's clock to `ms`.
    void AdvanceTo(int64_t ms);
    // Advances by one frame of `frameMs`.
    void AdvanceBy(int64_t frameMs) { AdvanceTo(m_now + frameMs); }
    int64_t Now() const { return m_now; }
    bool Finished() const { return m_next >= m_events.size(); }

private:
    struct Event {
        int64_t time;
        int line;
        int chan;
        std::string command;
        std::vector<std::string> args;
    };
    void Apply(const Event& e);
    void ApplyUpTo(int64_t ms);

    std::vector<Event> m_events;
    size_t m_next = 0;
    int64_t m_now = 0;
};

// A script played as a backend's input (host/Host.h): one step per frame
// shown, so that a run plays the same however fast the machine is.
class ScriptedInput {
public:
    explicit ScriptedInput(const ScriptPlayer& script);
    // Advances the script to the frame shown now (VideoShownFrames) at 50
    // or 60 frames a second, as the console is set; the first call plays
    // one frame. Further calls within the same frame do nothing.
    void Frame();
    // The script's time in ms: the remote library's clock while it plays.
    int64_t ClockMs() const { return m_player.Now(); }

private:
    ScriptPlayer m_player;
    bool m_started = false;
    uint32_t m_lastFrame = 0;
    int64_t m_lastMs = 0;
};

}  // namespace remote
