/*
 * Builds the stream containers that audio/streams.txt lists, beside the source tree.
 * GenerateStreamContainers turns each list entry into an item through MakeStreamItem, groups the
 * items by container, then builds, checks and writes each container as an index and a sample file.
 * An item's sound is either a bed computed here from filtered noise and chirps, or a music score
 * rendered to stereo. A bad entry or container is reported and skipped while the others go on, but
 * the result is then false.
 */
#include "writers/formats/StreamWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/Hash.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/MusicScore.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator per bed, so a disc builds the same bytes.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / double(1u << 23) - 1.0;
    }
    double Unit() { return (Next() + 1.0) * 0.5; }

private:
    uint32_t m_state;
};

// A one-pole low-pass.
struct LowPass {
    double a, y = 0.0;
    LowPass(double hz, int rate) : a(1.0 - std::exp(-2.0 * kPi * hz / rate)) {}
    // Every call advances the filter, so each signal needs its own instance, called once a sample
    // in order.
    double operator()(double x) { return y += a * (x - y); }
};

// A chirp added at a time: a sine swept from f0 to f1 under a smooth bump.
void AddChirp(std::vector<double>& out, size_t at, double seconds, double f0, double f1, double level, int rate) {
    const auto n = static_cast<size_t>(seconds * rate);
    double phase = 0.0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = double(i) / double(n);
        // Summed step by step because the frequency moves; a sine of frequency times time would
        // overshoot f1.
        phase += 2.0 * kPi * (f0 + (f1 - f0) * t) / rate;
        out[at + i] += level * std::sin(kPi * t) * std::sin(kPi * t) * std::sin(phase);
    }
}

// Mixes the tail past `frames` over the start with a crossfade, so the bed
// loops without a seam, and scales it to 16 bits.
std::vector<int16_t> Loop(const std::vector<double>& raw, size_t frames, size_t fade, double gain) {
    std::vector<double> mixed(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(frames));
    // At i = 0 the output is raw[frames] alone, the sample that follows the last one kept, so the
    // jump back is continuous; halfway it is an even mix, and after fade frames the bed's own
    // start. raw must hold at least frames samples, and fade must not exceed frames.
    for (size_t i = 0; i < fade && frames + i < raw.size(); ++i) {
        const double t = double(i) / double(fade);
        mixed[i] = mixed[i] * t + raw[frames + i] * (1.0 - t);
    }
    std::vector<int16_t> out(frames);
    // The gain is fixed rather than fitted to the peak, so samples that come out too loud are
    // clamped.
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(std::clamp(mixed[i] * gain * 32767.0, -32768.0, 32767.0));
    return out;
}

// ok tells only whether the file opened: an empty file gives an empty string and ok true.
std::string ReadFileText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Writes 12 seconds of mono noise plus half a second of tail into raw, adds the single events, and
// lets Loop fold the tail back over the start. The generator is seeded by the name, and a draw
// added or dropped changes all that follow. An unknown name returns no samples, which
// MakeStreamItem reports.
std::vector<int16_t> MakeAmbienceBed(const std::string& name) {
    const int rate = kStreamRate;
    const double seconds = 12.0;
    const auto frames = static_cast<size_t>(seconds * rate);
    const size_t fade = rate / 2;
    std::vector<double> raw(frames + fade, 0.0);
    Noise noise(HashUCstring(name.c_str()));
    if (name == "street_day") {
        // Wheels and hooves far off (a low rumble that swells), the murmur
        // of people (a mid band that comes and goes) and now and then a
        // near step.
        LowPass rumble(120.0, rate), murmur(900.0, rate), murmurLow(300.0, rate);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = double(i) / rate;
            const double swell = 0.6 + 0.4 * std::sin(2.0 * kPi * t / 6.0);
            const double band = murmur(noise.Next()) - murmurLow(noise.Next());
            // 0.7 and 0.23 Hz do not fit whole cycles into 12 seconds; the crossfade covers the
            // mismatch. talk stays from 0 to 1.
            const double talk = 0.5 + 0.5 * std::sin(2.0 * kPi * t * 0.7) * std::sin(2.0 * kPi * t * 0.23);
            raw[i] = 0.9 * swell * rumble(noise.Next()) * 4.0 + 0.5 * talk * band;
        }
        // Steps come 0.45 to 0.65 seconds apart. One that starts just before frames runs on into
        // the tail and so sounds over the start of the loop.
        for (size_t at = rate / 3; at < frames; at += static_cast<size_t>(rate * (0.45 + 0.2 * noise.Unit()))) {
            for (size_t k = 0; k < 300 && at + k < raw.size(); ++k)
                raw[at + k] += 0.15 * std::exp(-double(k) / 60.0) * noise.Next();
        }
        return Loop(raw, frames, fade, 0.55);
    }
    if (name == "street_night") {
        // A low wind and crickets in slow pulses.
        LowPass wind(200.0, rate);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = double(i) / rate;
            raw[i] = 2.0 * wind(noise.Next()) * (0.5 + 0.3 * std::sin(2.0 * kPi * t / 9.0));
        }
        for (size_t at = 0; at < frames; at += static_cast<size_t>(rate * (0.8 + 0.6 * noise.Unit()))) {
            // One pitch for all four pulses of a group, which start 50 ms apart and last 30 ms.
            const double f = 4200.0 + 300.0 * noise.Unit();
            for (int pulse = 0; pulse < 4; ++pulse) AddChirp(raw, at + size_t(pulse) * rate / 20, 0.03, f, f, 0.12, rate);
        }
        return Loop(raw, frames, fade, 0.5);
    }
    if (name == "park") {
        // Wind in the leaves (high noise that breathes) and birds: short
        // falling and rising whistles in little phrases.
        LowPass leaves(3000.0, rate), leavesLow(600.0, rate);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = double(i) / rate;
            const double breath = 0.45 + 0.35 * std::sin(2.0 * kPi * t / 5.0) + 0.1 * std::sin(2.0 * kPi * t / 1.7);
            raw[i] = 0.5 * breath * (leaves(noise.Next()) - leavesLow(noise.Next()));
        }
        for (size_t at = rate / 4; at < frames; at += static_cast<size_t>(rate * (0.9 + 1.2 * noise.Unit()))) {
            const double base = 2500.0 + 2000.0 * noise.Unit();
            // Unit stays below 1, so the cast gives 0 to 3 and a phrase 2 to 5 notes.
            const int notes = 2 + static_cast<int>(noise.Unit() * 4);
            for (int n = 0; n < notes; ++n) {
                const double up = noise.Unit() < 0.5 ? 1.25 : 0.8;
                AddChirp(raw, at + size_t(n) * rate / 9, 0.07, base, base * up, 0.22, rate);
            }
        }
        return Loop(raw, frames, fade, 0.6);
    }
    if (name == "hall") {
        // Room tone: a soft hum, air and the far murmur of the hall, with a
        // slow echo.
        LowPass air(400.0, rate), murmur(700.0, rate), murmurLow(250.0, rate);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = double(i) / rate;
            raw[i] = 0.04 * std::sin(2.0 * kPi * 100.0 * t) + 1.2 * air(noise.Next()) +
                     0.4 * (0.5 + 0.5 * std::sin(2.0 * kPi * t * 0.31)) * (murmur(noise.Next()) - murmurLow(noise.Next()));
        }
        const size_t echo = rate / 8;
        // Running forwards in place, each sample adds one that already holds its own echo, so the
        // repeats fade as 0.35, 0.1225, 0.043 and on; running backwards would give a single
        // repeat.
        for (size_t i = echo; i < raw.size(); ++i) raw[i] += 0.35 * raw[i - echo];
        return Loop(raw, frames, fade, 0.5);
    }
    return {};
}

// Returns false with the reason in why; out is then only partly filled and must not be used.
bool MakeStreamItem(const formats::StreamListEntry& entry, const std::string& folder, formats::StreamItem& out,
                    std::string& why) {
    out = formats::StreamItem();
    out.name = entry.name;
    out.looped = entry.looped;
    out.loopStart = entry.loopStart;
    out.loopEnd = entry.loopEnd;
    out.sound.rate = kStreamRate;
    out.sound.codec = formats::SampleCodec::kAdpcm;
    const std::string& source = entry.source;
    // rfind from position 0 can match only at the start, so this is a prefix test: "bed:hall"
    // passes "hall" on.
    if (source.rfind("bed:", 0) == 0) {
        out.sound.channels = 1;
        out.sound.samples = MakeAmbienceBed(source.substr(4));
        if (out.sound.samples.empty()) {
            why = "no bed named \"" + source.substr(4) + "\"";
            return false;
        }
    } else if (source.rfind("score:", 0) == 0) {
        const std::filesystem::path path = std::filesystem::path(folder) / source.substr(6);
        bool read = false;
        const std::string text = ReadFileText(path, read);
        if (!read) {
            why = "cannot read " + path.string();
            return false;
        }
        MusicScore score;
        why = ParseMusicScore(text, path.string(), score);
        if (!why.empty()) return false;
        out.sound.channels = 2;
        out.sound.samples = RenderMusicScore(score, kStreamRate, entry.looped, FindGeneralMidiSoundFont(), why);
        if (out.sound.samples.empty()) {
            if (why.empty()) why = path.string() + ": renders no samples";
            return false;
        }
    } else {
        why = "unknown source \"" + source + "\" (bed:<name> or score:<path>)";
        return false;
    }
    // Samples count each channel, so 96000 stereo samples are 48000 frames, the unit of loopEnd:
    // 47999 passes, 48000 fails.
    const uint32_t frames = static_cast<uint32_t>(out.sound.samples.size() / out.sound.channels);
    if (out.looped && out.loopEnd >= frames) {
        why = "loop end " + std::to_string(out.loopEnd) + " past the item's " + std::to_string(frames) + " frames";
        return false;
    }
    return true;
}

bool GenerateStreamContainers(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path folder = build.Src().parent_path() / "audio";
    const fs::path list = folder / "streams.txt";
    // Without a list there is nothing to build, which counts as success.
    if (!fs::is_regular_file(list)) return true;
    bool read = false;
    const std::string text = ReadFileText(list, read);
    std::vector<formats::StreamListEntry> entries;
    std::string why;
    if (!read || formats::ReadStreamList(text, list.string(), entries, why) != nullptr) {
        build.Error(read ? why : "cannot read " + list.string());
        return false;
    }
    std::map<std::string, std::vector<formats::StreamItem>> containers;
    bool ok = true;
    for (const formats::StreamListEntry& e : entries) {
        formats::StreamItem item;
        if (!MakeStreamItem(e, folder.string(), item, why)) {
            build.Error(list.string() + ":" + std::to_string(e.line) + ": " + e.name + ": " + why);
            ok = false;
            continue;
        }
        containers[e.container].push_back(std::move(item));
    }
    for (const auto& [name, items] : containers) {
        std::vector<uint8_t> index, samples;
        if (!formats::BuildStreamContainer(items, index, samples, why)) {
            build.Error("stream container " + name + ": " + why);
            ok = false;
            continue;
        }
        // The built bytes are read back before either file is written, so a container that fails
        // the check leaves no files from this run.
        if (formats::CheckStreamContainer(index.data(), index.size(), samples.data(), samples.size(), why) != nullptr) {
            build.Error("stream container " + name + " does not check: " + why);
            ok = false;
            continue;
        }
        // Beside the banks in the disc's "Audio" folder (the game's paths
        // are read without regard to case).
        ok = build.WriteFile("A" + formats::StreamIndexPath(name).substr(1), index) && ok;
        ok = build.WriteFile("A" + formats::StreamSamplePath(name).substr(1), samples) && ok;
    }
    return ok;
}

}  // namespace tools
