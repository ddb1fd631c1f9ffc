#pragma once
// Sound banks from their readable sources (data/audio/banks/*.txt), built
// into ".sea" files (formats/SeaBank.h) with their samples made from
// recipes (SoundRecipes.h). A source, line by line ("#" starts a comment):
//
//   sound NAME KIND [length=S] [pitch=HZ] [noise=F] [level=F] [seed=N]
//              [rate=HZ] [codec=pcm16|adpcm] [loop=0|1]
//   cue NAME [id=HASH] [max=N] [volume=F]
//     GRAIN [field=value]...
//   end
//
// A cue's id is the sound id of its name unless given. Grains are named as
// in formats::kGrainTable; their fields:
//   every grain   delay (ms)
//   Wave          sound (a sound's name), pitch, pitchlow, pitchhigh,
//                 volsource, volume, panmode, pan, attack, release, hold,
//                 reverb (0 or 1), loop (0 or 1)
//   PlayChild     child (a cue's name), volsource, volume
//   RandomPlay, PlayCycle   count, length
//   RandomDelay   range (ms)
//   SetRegister   register, value;   SetRegisterRandom   register, low, high
//   DecRegister   register;          AddToRegister   register, amount
//   TestRegister  register, expect (less, equal or greater), value
//   Marker, GotoMarker   marker;     GotoRandomMarker   lowest, highest
//   LFOSettings   a, b, c
// The bank list "bankinfo.txt" beside the banks names them for the game.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/SeaBank.h"
#include "writers/formats/SoundRecipes.h"

namespace formats {

struct SoundBankSound {
    std::string name;
    SoundRecipe recipe;
    SampleCodec codec = SampleCodec::kPcm16;
    bool loop = false;
};

struct SoundBankSource {
    std::vector<SoundBankSound> sounds;
    std::vector<SeaCue> cues;  // grains encoded, child cues by their place here
};

// Reads a source; false with error naming the file and line.
bool ReadSoundBankSource(const std::string& text, const char* file, SoundBankSource& out, std::string& error);
// The ".sea" image: the cues and the sounds' container.
std::vector<uint8_t> BuildSoundBank(const SoundBankSource& source);

}  // namespace formats

namespace tools {
class DiscBuild;
// Every bank source of the "audio/banks" folder beside the source tree into
// "Audio/Wii/<name>.sea", and its "bankinfo.txt" into
// "Audio/Config/bankinfo.txt", each checked with the game's readers; a
// static bank of the list must have its source.
bool GenerateSampleAudio(DiscBuild& build);
}  // namespace tools
