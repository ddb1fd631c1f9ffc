/*
 * Turns the rows of the speech lines file into spoken samples and the data that goes with them.
 * LoadSampleSpeech reads the file, passes its text through ParseSpeechLines and the rows through
 * BuildSampleSpeech, and keeps a good result for the rest of the process. BuildSampleSpeech has
 * espeak-ng speak one row at a time, gathers the sound through a callback and a shared pointer,
 * trims it and derives the mouth samples. A row's place among the spoken rows, counted from 1,
 * ties the database, lip-sync entries and subtitles together, so inserting a row renumbers those
 * after it.
 */
#include "writers/formats/SampleSpeech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "formats/LipSyncBlock.h"
#include "formats/SampleContainer.h"
#include "formats/SpeechDatabase.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleKinds.h"

namespace formats {

namespace {

// The speakers and their voices.
struct SampleVoice {
    const char* speaker;
    int model;
    int pitch;  // espeak-ng's 0..100
    // Also 0..100 in espeak-ng: how far the voice swings around its pitch, 0 being a monotone.
    int range;
    int rate;   // words a minute
};
// The first entry is also the voice BuildSampleSpeech starts from before it looks for the speaker.
constexpr SampleVoice kSampleVoices[] = {
    {kSamplePrefect, kSamplePrefectIndex, 35, 40, 160},
    {kSamplePlayer, kSamplePlayerIndex, 55, 60, 180},
};

// Mouth samples: one per 50 ms, by the window's loudness.
constexpr int kMouthWindowsPerSecond = 20;
// Below this a sample is quiet; the tail of silence after each line.
constexpr int16_t kQuiet = 64;
constexpr int kTailMs = 150;
// The lip-sync entries are named eight letters and the event number.
constexpr const char* kLipSyncPrefix = "LIPSYNC_";

// Carriage returns count as blanks, so files with Windows line ends parse alike. A row of blanks
// only gives an empty string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Where CollectSpeech puts its samples. BuildSampleSpeech points it at the current line's vector
// and sets it back to null before that vector can go away, so only one line can be spoken at a
// time.
std::vector<int16_t>* g_speechSink = nullptr;

// espeak-ng calls this with successive pieces of sound and with a null `wav` at the end, hence the
// test. Returning 0 lets the synthesis go on; 1 would stop it.
int CollectSpeech(short* wav, int count, espeak_EVENT*) {
    if (wav != nullptr && count > 0 && g_speechSink != nullptr) g_speechSink->insert(g_speechSink->end(), wav, wav + count);
    return 0;
}

// Loudness 0..3 of each window.
std::vector<uint8_t> MouthSamples(const std::vector<int16_t>& pcm, int rate) {
    // At a rate of 22050 a window is 22050 / 20 = 1102 samples. The lower bound of 1 keeps the
    // loop below moving at very small rates.
    const size_t window = static_cast<size_t>(std::max(1, rate / kMouthWindowsPerSecond));
    std::vector<uint8_t> out;
    for (size_t at = 0; at < pcm.size(); at += window) {
        const size_t end = std::min(pcm.size(), at + window);
        double sum = 0.0;
        for (size_t i = at; i < end; ++i) sum += double(pcm[i]) * pcm[i];
        // The last window may be shorter, so the mean is taken over its own samples. It holds at
        // least one, as `at` is below the size.
        const double rms = std::sqrt(sum / double(end - at));
        out.push_back(rms < 400.0 ? 0 : rms < 1500.0 ? 1 : rms < 4000.0 ? 2 : 3);
    }
    return out;
}

}  // namespace

int SampleSpeakerModel(const std::string& speaker) {
    for (const SampleVoice& v : kSampleVoices)
        if (speaker == v.speaker) return v.model;
    return -1;
}

// Rows are appended to `out`, which is not cleared; after a failure it still holds the good rows
// before the bad one.
bool ParseSpeechLines(const std::string& text, std::vector<SpeechLineSource>& out, std::string& error) {
    std::istringstream in(text);
    std::string row;
    int number = 0;
    while (std::getline(in, row)) {
        ++number;
        row = Trim(row);
        if (row.empty() || row[0] == '#') continue;
        // Only the first colon splits the row, so the words may hold further colons. Without a
        // colon the head is empty and the row fails the test below, before `colon + 1` is used.
        const size_t colon = row.find(':');
        SpeechLineSource line;
        std::istringstream head(colon == std::string::npos ? std::string() : row.substr(0, colon));
        if (!(head >> line.eventName >> line.event >> line.speaker) || line.event < 0 ||
            line.event >= static_cast<int>(kSpeechDatabaseEvents)) {
            error = "line " + std::to_string(number) + ": expected \"EVENT NUMBER SPEAKER: words\"";
            return false;
        }
        if (SampleSpeakerModel(line.speaker) < 0) {
            error = "line " + std::to_string(number) + ": unknown speaker \"" + line.speaker + "\"";
            return false;
        }
        line.words = Trim(row.substr(colon + 1));
        if (line.words.empty()) {
            error = "line " + std::to_string(number) + ": no words";
            return false;
        }
        out.push_back(line);
    }
    return true;
}

bool BuildSampleSpeech(const std::vector<SpeechLineSource>& lines, SampleSpeech& out, std::string& error) {
    out = SampleSpeech();
    // Started once a process. What the synthesiser said before shapes what
    // it says next, so a disc build speaks the lines once, in file order,
    // from a fresh start (LoadSampleSpeech keeps them).
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // The static keeps a failed start too, so every later call in the process ends here.
    if (rate <= 0) {
        error = "espeak-ng could not start";
        return false;
    }
    espeak_SetSynthCallback(CollectSpeech);
    std::vector<SampleSource> sounds;
    std::vector<std::vector<uint8_t>> mouths;
    for (const SpeechLineSource& line : lines) {
        // ParseSpeechLines refuses unknown speakers, so rows that come from it find their own
        // voice in the loop.
        SampleVoice voice = kSampleVoices[0];
        for (const SampleVoice& v : kSampleVoices)
            if (line.speaker == v.speaker) voice = v;
        std::vector<int16_t> pcm;
        g_speechSink = &pcm;
        // The first call that fails ends the chain. The text's size includes its closing zero, and
        // the sink has to stay set until espeak_Synchronize has returned, or late pieces of sound
        // would be dropped.
        const bool spoken = espeak_SetVoiceByName("en") == EE_OK &&
                            espeak_SetParameter(espeakPITCH, voice.pitch, 0) == EE_OK &&
                            espeak_SetParameter(espeakRANGE, voice.range, 0) == EE_OK &&
                            espeak_SetParameter(espeakRATE, voice.rate, 0) == EE_OK &&
                            espeak_Synth(line.words.c_str(), line.words.size() + 1, 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8, nullptr, nullptr) == EE_OK &&
                            espeak_Synchronize() == EE_OK;
        g_speechSink = nullptr;
        if (!spoken || pcm.empty()) {
            error = "espeak-ng could not speak \"" + line.words + "\"";
            return false;
        }
        // The synthesiser's pauses before and after a clause depend on what
        // it said before: the quiet ends are cut and a fixed tail of
        // silence closes every line (and its mouth).
        const auto loud = [](int16_t v) { return v > kQuiet || v < -kQuiet; };
        const auto first = std::find_if(pcm.begin(), pcm.end(), loud);
        // `base()` of the reverse iterator is one past the last loud sample, so [first, last)
        // includes it. With no loud sample `first` is the end and `last` the beginning, which the
        // next test catches.
        const auto last = std::find_if(pcm.rbegin(), pcm.rend(), loud).base();
        if (first >= last) {
            error = "espeak-ng gave only silence for \"" + line.words + "\"";
            return false;
        }
        pcm = std::vector<int16_t>(first, last);
        // At a rate of 22050 the tail is 22050 * 150 / 1000 = 3307 zero samples. It is added
        // before MouthSamples runs, so the mouth closes within the line's own samples.
        pcm.resize(pcm.size() + static_cast<size_t>(rate) * kTailMs / 1000, 0);
        SampleSource s;
        s.rate = static_cast<uint32_t>(rate);
        s.codec = SampleCodec::kAdpcm;
        s.samples = pcm;
        mouths.push_back(MouthSamples(pcm, rate));
        sounds.push_back(std::move(s));
    }
    out.samples = BuildSampleContainer(sounds);
    std::vector<SampleInfo> records;
    std::string why;
    // The finished file is read back because the lip-sync entries need each item's offset and size
    // in it. The counts must agree, since records[i] is taken below as the item of lines[i].
    if (out.samples.empty() || ReadSampleContainer(out.samples.data(), out.samples.size(), records, why) != nullptr ||
        records.size() != lines.size()) {
        error = "the speech sample file could not be built: " + why;
        return false;
    }

    // Per event its lines, numbered from 1 in file order.
    std::map<int, std::vector<size_t>> byEvent;
    for (size_t i = 0; i < lines.size(); ++i) byEvent[lines[i].event].push_back(i);
    SpeechDatabase db;
    // Every event number gets a package, so a package's place equals its event; those without
    // lines hold no items.
    for (unsigned e = 0; e < kSpeechDatabaseEvents; ++e) {
        SpeechPackage p;
        p.event = static_cast<uint16_t>(e);
        p.lastIndex = 0xFFFF;
        auto it = byEvent.find(static_cast<int>(e));
        if (it != byEvent.end()) {
            p.flags = kSpeechPackageReuse;
            LipSyncBlock block;
            for (size_t i : it->second) {
                // The number runs over the whole file, not the event: if an event owns the rows at
                // 0 and 2, its samples are 1 and 3 and its subtitles "S1" and "S3".
                const uint16_t sample = static_cast<uint16_t>(i + 1);
                p.items.push_back({static_cast<uint8_t>(SampleSpeakerModel(lines[i].speaker) & 0xFF), 0, sample});
                LipSyncEntry entry;
                entry.key = sample;
                entry.length = float(records[i].length) / float(records[i].rate);
                entry.sampleCount = static_cast<uint16_t>(mouths[i].size());
                // Taken before the packed samples are appended, so it is where this line's part
                // starts in the event's shared block. `sampleCount` counts the mouth samples
                // before packing.
                entry.sampleOffset = static_cast<uint16_t>(block.samples.size());
                entry.streamOffset = records[i].dataOffset;
                entry.streamSize = records[i].dataSize;
                const std::vector<uint8_t> packed = PackLipSyncSamples(mouths[i]);
                block.samples.insert(block.samples.end(), packed.begin(), packed.end());
                block.entries.push_back(entry);
                std::u16string subtitle(lines[i].words.begin(), lines[i].words.end());
                out.subtitles.emplace_back("S" + std::to_string(sample), subtitle);
            }
            out.lipSync.push_back({kLipSyncPrefix + std::to_string(e) + ".LIP", WriteLipSyncBlock(block)});
        }
        db.packages.push_back(std::move(p));
    }
    out.database = WriteSpeechDatabase(db);
    return true;
}

bool LoadSampleSpeech(const std::string& dataRoot, SampleSpeech& out, std::string& error) {
    // The disc build asks three times (sample file, archive, texts): the
    // lines are spoken once.
    static std::map<std::string, SampleSpeech> s_spoken;
    // The key is the path as given, so callers must spell it alike to share one result. Only
    // successes are stored; after a failure the next call reads the file again.
    if (auto it = s_spoken.find(dataRoot); it != s_spoken.end()) {
        out = it->second;
        return true;
    }
    const std::string path = (std::filesystem::path(dataRoot) / "audio" / "speech" / "lines.txt").string();
    std::vector<uint8_t> bytes;
    if (!ReadHostFile(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<SpeechLineSource> lines;
    if (!ParseSpeechLines(std::string(bytes.begin(), bytes.end()), lines, error) ||
        !BuildSampleSpeech(lines, out, error)) {
        error = path + ": " + error;
        return false;
    }
    s_spoken[dataRoot] = out;
    return true;
}

}  // namespace formats

namespace tools {

// Writes two of the four results. The lip-sync entries and subtitles go out through
// GenerateSampleStreamArchive and GenerateSampleTexts, which get the same kept speech.
bool GenerateSampleSpeech(DiscBuild& build) {
    formats::SampleSpeech speech;
    std::string error;
    if (!formats::LoadSampleSpeech(build.Src().parent_path().string(), speech, error)) {
        build.Error(error);
        return false;
    }
    return build.WriteFile("Audio/Config/SpeechDB.bin", speech.database) &&
           build.WriteFile("Audio/PLAYLIST/SPEECH.fsb", speech.samples);
}

}  // namespace tools
