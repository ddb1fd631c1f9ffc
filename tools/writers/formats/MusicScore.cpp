/*
 * Reads a small text score into voices and notes, and plays it through FluidSynth into 16-bit
 * stereo samples. ParseMusicScore keeps time in beats and bounds the numbers it accepts.
 * RenderMusicScore turns the beats into frames, sorts the key presses and releases, and renders
 * the stretches between them so that each falls on its exact frame. Ringing past the end is kept
 * as a tail or, for a loop, folded over the start. The sound font is found separately and passed
 * in, and an empty path is reported as an error.
 */
#include "writers/formats/MusicScore.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace tools {

namespace {

// Lines are measured before comments are cut off, so a long comment counts too.
constexpr size_t kMaxLine = 1024;
constexpr int kMaxNotes = 100000;
// The release a once-only piece keeps after its length, and what a looped
// piece renders past its end to fold over its start (seconds).
constexpr double kTailSeconds = 2.0;

// The whole word must be a number within lo and hi, both included: "12x" fails at the x, and "inf"
// fails as not finite. out is written only on success, so a failed word leaves the caller's
// default in place.
bool ParseNumber(const std::string& word, double lo, double hi, double& out) {
    if (word.empty() || word.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads through a double, so "4.0" and "1e1" pass as 4 and 10 while "4.5" is refused. The range is
// checked before the cast, which keeps the value within an int.
bool ParseInt(const std::string& word, int lo, int hi, int& out) {
    double v = 0;
    if (!ParseNumber(word, lo, hi, v) || v != std::floor(v)) return false;
    out = static_cast<int>(v);
    return true;
}

// Takes a MIDI key number or a note name with sharps or flats and an octave. C4 is 0 + (4 + 1) *
// 12 = 60, and Bb3 is 11 - 1 + 48 = 58. Octaves start at -1, so C-1 is key 0. G9 is 127, the
// highest, and G#9 is refused.
bool ParseKey(const std::string& word, int& out) {
    if (word.empty()) return false;
    if (std::isdigit(static_cast<unsigned char>(word[0]))) return ParseInt(word, 0, 127, out);
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (letter < 'A' || letter > 'G') return false;
    int key = kSemitone[letter - 'A'];
    size_t i = 1;
    // The first letter is already taken, so a "b" from here on is a flat: "bb3" is B flat. Several
    // signs add up.
    for (; i < word.size() && (word[i] == '#' || word[i] == 'b'); ++i) key += word[i] == '#' ? 1 : -1;
    int octave = 0;
    if (!ParseInt(word.substr(i), -1, 9, octave)) return false;
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) return false;
    out = key;
    return true;
}

}  // namespace

// Returns an empty string on success, otherwise the message with file and line. Statements act in
// the order they stand: a later tempo, length or gain replaces the earlier one, and a repeat sees
// just the notes above it.
std::string ParseMusicScore(const std::string& text, const std::string& fileName, MusicScore& out) {
    out = MusicScore();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) { return fileName + ":" + std::to_string(number) + ": " + what; };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > kMaxLine) return fail("line longer than 1024 characters");
        // A comment starts with "#" at the start of a word (F#4 is a key).
        for (size_t i = 0; i < line.size(); ++i) {
            // Without the look at the character before it, the sharp in a key would cut the rest
            // of the line away.
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.erase(i);
                break;
            }
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& op = w[0];
        auto need = [&](size_t lo, size_t hi) { return w.size() >= lo && w.size() <= hi; };
        if (op == "tempo") {
            if (!need(2, 2) || !ParseNumber(w[1], 10, 400, out.tempo)) return fail("tempo wants 10 to 400 beats a minute");
        } else if (op == "length") {
            if (!need(2, 2) || !ParseNumber(w[1], 0.25, 4096, out.length)) return fail("length wants 0.25 to 4096 beats");
        } else if (op == "gain") {
            if (!need(2, 2) || !ParseNumber(w[1], 0, 4, out.gain)) return fail("gain wants 0 to 4");
        } else if (op == "voice") {
            ScoreVoice v;
            if (!need(3, 5) || !ParseInt(w[1], 0, 15, v.channel) || !ParseInt(w[2], 0, 127, v.program) ||
                (w.size() > 3 && !ParseInt(w[3], 0, 127, v.volume)) || (w.size() > 4 && !ParseInt(w[4], 0, 127, v.pan)))
                return fail("voice wants a channel 0-15, a program 0-127 and optional volume and pan 0-127");
            out.voices.push_back(v);
        } else if (op == "note") {
            ScoreNote n;
            if (!need(5, 6) || !ParseInt(w[1], 0, 15, n.channel) || !ParseNumber(w[2], 0, 4096, n.beat) ||
                !ParseNumber(w[3], 0.01, 4096, n.beats) || !ParseKey(w[4], n.key) ||
                (w.size() > 5 && !ParseInt(w[5], 1, 127, n.velocity)))
                return fail("note wants a channel, a beat, a length, a key and an optional velocity 1-127");
            out.notes.push_back(n);
        } else if (op == "chord" || op == "seq") {
            // Both statements share their first five words. A chord starts all its keys on one
            // beat, while a seq moves on by the length with each word.
            ScoreNote n;
            double step = 0;
            if (w.size() < 6 || !ParseInt(w[1], 0, 15, n.channel) || !ParseNumber(w[2], 0, 4096, n.beat) ||
                !ParseNumber(w[3], 0.01, 4096, step) || !ParseInt(w[4], 1, 127, n.velocity))
                return fail(op + " wants a channel, a beat, a length, a velocity 1-127 and keys");
            n.beats = step;
            ScoreNote* last = nullptr;
            for (size_t i = 5; i < w.size(); ++i) {
                // A rest or a hold takes up a step in a seq as well. "seq 0 0 0.5 100 C4 _ - E4"
                // gives C4 at beat 0 lasting 1 beat, and E4 at 0 + 0.5 * 3 = 1.5.
                const double at = op == "seq" ? n.beat + step * double(i - 5) : n.beat;
                if (w[i] == "-") {
                    // A rest ends the run, so a "_" straight after it has nothing to lengthen and
                    // is an error.
                    last = nullptr;
                    continue;
                }
                if (w[i] == "_" && op == "seq") {
                    if (last == nullptr) return fail("\"_\" holds no key");
                    last->beats += step;
                    continue;
                }
                ScoreNote k = n;
                k.beat = at;
                if (!ParseKey(w[i], k.key)) return fail("\"" + w[i] + "\" is not a key");
                out.notes.push_back(k);
                // The pointer stays good until the next note is added, and that addition sets it
                // again, so a hold lengthens the right note even after the vector has moved.
                last = &out.notes.back();
            }
        } else if (op == "repeat") {
            double first = 0, beats = 0;
            int times = 0;
            if (!need(4, 4) || !ParseNumber(w[1], 0, 4096, first) || !ParseNumber(w[2], 0.25, 4096, beats) ||
                !ParseInt(w[3], 1, 256, times))
                return fail("repeat wants a first beat, a span of beats and 1 to 256 times");
            // The count is fixed before copying, so copies are not copied again. The times are
            // extra soundings: "repeat 0 4 2" takes a note at beat 1 to beats 5 and 9, three in
            // all. A note is chosen by its start alone, and one at beat 4 lies outside the span.
            const size_t count = out.notes.size();
            for (int t = 1; t <= times; ++t) {
                for (size_t i = 0; i < count; ++i) {
                    // A copy rather than a reference, since push_back may move the notes.
                    ScoreNote k = out.notes[i];
                    if (k.beat < first || k.beat >= first + beats) continue;
                    k.beat += beats * t;
                    out.notes.push_back(k);
                }
            }
        } else {
            return fail("unknown statement \"" + op + "\"");
        }
        if (out.notes.size() > size_t(kMaxNotes)) return fail("more than 100000 notes");
    }
    number = 0;
    // A length statement gives at least 0.25, so a score that has one does not stop here.
    if (out.length <= 0.0) return fileName + ": no length";
    return {};
}

namespace {

constexpr int kRenderChunk = 4096;

// Full scale 1.0 becomes 32766, and louder values are held at the limits rather than wrapping
// round: 1.5 gives 49149, which is cut to 32767.
int16_t ToSample16(float v) {
    const long s = std::lrint(v * 32766.0f);
    return static_cast<int16_t>(std::clamp<long>(s, -32768, 32767));
}

}  // namespace

// The first path that leads to a regular file wins, so the order of the list is the preference.
// The same score sounds different with another font.
std::string FindGeneralMidiSoundFont() {
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        struct stat st {};
        if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

// Gives interleaved samples, left before right, at rate frames a second. On failure the result is
// empty and why holds the reason.
std::vector<int16_t> RenderMusicScore(const MusicScore& score, int rate, bool looped, const std::string& soundFont,
                                      std::string& why) {
    why.clear();
    if (soundFont.empty()) {
        why = "no General MIDI sound font (install timgm6mb-soundfont)";
        return {};
    }
    // Quiet: FluidSynth's own notes are not the build's.
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        why = "FluidSynth's settings cannot be made";
        return {};
    }
    // The settings go in before the synth is made, because it takes them up at its creation.
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.5 * score.gain);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<int16_t> out;
    if (synth == nullptr || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        why = "FluidSynth cannot load " + soundFont;
    } else {
        for (const ScoreVoice& v : score.voices) {
            // Channel 9 is the drum channel, and bank 128 holds the drum kits. The bank must be
            // chosen before the program, which is looked up in the current bank.
            if (v.channel == 9) fluid_synth_bank_select(synth, 9, 128);
            fluid_synth_program_change(synth, v.channel, v.program);
            // Controllers 7 and 10 are MIDI's channel volume and pan.
            fluid_synth_cc(synth, v.channel, 7, v.volume);
            fluid_synth_cc(synth, v.channel, 10, v.pan);
        }
        struct Event {
            int64_t frame;
            bool on;
            int channel, key, velocity;
        };
        const double framesPerBeat = score.SecondsPerBeat() * rate;
        std::vector<Event> events;
        events.reserve(score.notes.size() * 2);
        for (const ScoreNote& n : score.notes) {
            // Both ends are rounded from the beat itself, not added up from note to note, so
            // rounding errors do not grow along the piece. At half a second a beat and 44100 Hz,
            // beat 1.5 falls on frame 33075.
            const auto start = static_cast<int64_t>(std::llround(n.beat * framesPerBeat));
            const auto end = static_cast<int64_t>(std::llround((n.beat + n.beats) * framesPerBeat));
            events.push_back({start, true, n.channel, n.key, n.velocity});
            // A release comes at least one frame after its press. On the same frame the sort below
            // would put it first, and the note would be left ringing.
            events.push_back({std::max(end, start + 1), false, n.channel, n.key, 0});
        }
        // Offs before ons at one frame, so a repeated key sounds again.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
        });
        const auto length = static_cast<int64_t>(std::llround(score.length * framesPerBeat));
        const auto tail = static_cast<int64_t>(kTailSeconds * rate);
        // After the sort the last event is the latest, so notes that run past the score's length
        // are still released before the tail begins.
        const int64_t total = std::max<int64_t>(length, events.empty() ? 0 : events.back().frame) + tail;
        std::vector<int16_t> all(static_cast<size_t>(total) * 2);
        std::vector<float> left(kRenderChunk), right(kRenderChunk);
        int64_t at = 0;
        size_t next = 0;
        while (at < total) {
            // Sends what is due now, so the next event lies ahead of at. The chunk then ends at
            // that event or after 4096 frames: with the next one 10000 frames away, the chunks are
            // 4096, 4096 and 1808.
            while (next < events.size() && events[next].frame <= at) {
                const Event& e = events[next++];
                if (e.on) fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
                else fluid_synth_noteoff(synth, e.channel, e.key);
            }
            int64_t until = total;
            if (next < events.size()) until = std::min(until, events[next].frame);
            const int n = static_cast<int>(std::min<int64_t>(std::max<int64_t>(until - at, 1), kRenderChunk));
            // Rendered as floats and rounded here: FluidSynth's own 16-bit
            // output adds a dither drawn from the C library's shared random
            // sequence, which any other caller in the process moves, so the
            // same score could come out different from one build to the next.
            fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
            int16_t* p = all.data() + at * 2;
            for (int i = 0; i < n; ++i) {
                p[2 * i] = ToSample16(left[size_t(i)]);
                p[2 * i + 1] = ToSample16(right[size_t(i)]);
            }
            at += n;
        }
        if (looped) {
            // What rings past the end sounds again over the start.
            out.assign(all.begin(), all.begin() + length * 2);
            for (int64_t i = length * 2; i < total * 2; ++i) {
                // Wraps as often as needed when the rest is longer than the loop. With a length of
                // 100000 frames, what sounds at frame 250000 is added at (250000 - 100000) %
                // 100000 = 50000. The length must be at least one frame, since it is the divisor.
                const int64_t j = (i - length * 2) % (length * 2);
                // Added as int and then clamped, so 30000 + 5000 stops at 32767 instead of turning
                // negative.
                out[size_t(j)] = static_cast<int16_t>(std::clamp(int(out[size_t(j)]) + int(all[size_t(i)]), -32768, 32767));
            }
        } else {
            out = std::move(all);
        }
    }
    // Failures to make the synth or load the font end up here too, hence the null test. The synth
    // goes before the settings it was made from.
    if (synth != nullptr) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

}  // namespace tools
