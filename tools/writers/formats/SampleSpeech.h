#pragma once
// The sample speech: lines written as text in "data/audio/speech/lines.txt"
// ("EVENT NUMBER SPEAKER: words"), spoken at disc build by espeak-ng with
// one voice per speaker, and stored as the speech sample file (one 4-bit
// ADPCM item per line), the speech database, one lip-sync entry per event
// (its lines' places in the sample file and mouth samples that follow each
// line's loudness) and the lines' subtitles "S<sample number>".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/ByteWriter.h"

namespace tools {
class DiscBuild;
}

namespace formats {

struct SpeechLineSource {
    std::string eventName;
    int event = 0;
    std::string speaker;
    std::string words;
};

// The rows of a lines file; false with `error` naming the line.
bool ParseSpeechLines(const std::string& text, std::vector<SpeechLineSource>& out, std::string& error);
// The model index of a sample speaker's name, -1 when unknown.
int SampleSpeakerModel(const std::string& speaker);

struct SampleSpeech {
    std::vector<uint8_t> database;    // "audio/CONFIG/SpeechDB.bin"
    std::vector<uint8_t> samples;     // "audio/PLAYLIST/SPEECH.fsb"
    std::vector<NamedBytes> lipSync;  // streaming archive members "<8 letters><event>.LIP"
    std::vector<std::pair<std::string, std::u16string>> subtitles;
};

// Speaks the lines; false with `error` when a line cannot be spoken.
bool BuildSampleSpeech(const std::vector<SpeechLineSource>& lines, SampleSpeech& out, std::string& error);
// The sample speech from the lines file under `dataRoot` ("data").
bool LoadSampleSpeech(const std::string& dataRoot, SampleSpeech& out, std::string& error);

}  // namespace formats

namespace tools {
// Writes the speech database and sample file.
bool GenerateSampleSpeech(DiscBuild& build);
}  // namespace tools
