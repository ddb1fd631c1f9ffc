#pragma once
// Readable music scores, rendered to samples at disc build with FluidSynth
// and a General MIDI sound font. A score is a text file, one statement a
// line; a word beginning with "#" starts a comment (a sharp inside a key
// does not); words are separated by blanks:
//
//   tempo <beats per minute>              (default 120)
//   length <beats>                        the piece's length (required); a
//                                         looped piece loops over exactly
//                                         this, the notes ringing past its
//                                         end folded over its start
//   gain <0..4>                           output level (default 1)
//   voice <channel> <program> [volume] [pan]
//                                         a channel (0-15; 9 is the drum
//                                         kit) plays a General MIDI program
//                                         (0-127), volume and pan 0-127
//                                         (default 100 and 64)
//   note <channel> <beat> <beats> <key> [velocity]
//   chord <channel> <beat> <beats> <velocity> <key>...
//   seq <channel> <beat> <step> <velocity> <key>...
//                                         keys one after another, each
//                                         lasting step beats; "-" rests and
//                                         "_" holds the previous key a step
//                                         longer
//   repeat <first beat> <beats> <times>   the notes starting in [first,
//                                         first + beats) are played again
//                                         times more, beats apart
//
// Beats and lengths are decimal numbers. A key is a MIDI number (0-127) or
// a name: a letter A-G, then "#" or "b" any number of times, then an octave
// -1 to 9 (C4 is 60). Velocities are 1-127 (default 100).
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct ScoreNote {
    int channel = 0;
    double beat = 0.0;
    double beats = 1.0;
    int key = 60;
    int velocity = 100;
};

struct ScoreVoice {
    int channel = 0;
    int program = 0;
    int volume = 100;
    int pan = 64;
};

struct MusicScore {
    double tempo = 120.0;
    double length = 0.0;  // beats
    double gain = 1.0;
    std::vector<ScoreVoice> voices;
    std::vector<ScoreNote> notes;

    double SecondsPerBeat() const { return 60.0 / tempo; }
};

// Reads a score's text. Empty on success; otherwise what is wrong, naming
// the file (as given) and the line.
std::string ParseMusicScore(const std::string& text, const std::string& fileName, MusicScore& out);

// The General MIDI sound font the scores are rendered with (the first of the
// usual places that holds one); empty when none is installed.
std::string FindGeneralMidiSoundFont();

// Renders a score to interleaved 16-bit stereo at rate. A looped piece is
// exactly its length, with what rings past the end added over its start so
// that the loop is seamless; a piece played once keeps a short release
// after its length. Empty, with why set, when the sound font or the
// synthesizer cannot be had.
std::vector<int16_t> RenderMusicScore(const MusicScore& score, int rate, bool looped, const std::string& soundFont,
                                      std::string& why);

}  // namespace tools
