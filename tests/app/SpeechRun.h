#pragma once
// The whole-game runs' speech, shared by their tests: a run's trace read
// frame by frame of the audio service (the lines started, the listener
// after each frame's output, the other calls), the lines' loudness from
// their lip-sync entries on the disc, and the sound capture's loudness, to
// find where in the capture a line starts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/ArchiveDirectory.h"
#include "formats/LipSyncBlock.h"
#include "writers/formats/SampleKinds.h"

namespace speech_run {

namespace fs = std::filesystem;

constexpr int kOutputRate = 32000;

inline std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The numbers between a traced call's brackets.
inline std::vector<double> Numbers(const std::string& line) {
    std::vector<double> out;
    const size_t open = line.find('(');
    if (open == std::string::npos) return out;
    std::istringstream in(line.substr(open + 1));
    for (std::string word; std::getline(in, word, ',');) {
        if (word == " true" || word == " true)") {
            out.push_back(1.0);
        } else if (word == " false" || word == " false)") {
            out.push_back(0.0);
        } else {
            out.push_back(std::atof(word.c_str()));
        }
    }
    return out;
}

struct SpokenLine {
    int frame = 0;
    int channel = 0, event = 0, sample = 0;
    double x = 0.0, y = 0.0, volume = 0.0;
    bool offScreen = false;
};

struct HeardFrom {
    int64_t mixed = 0;  // frames of output so far
    double x = 0.0, y = 0.0;
};

// A run's speech as traced, by the audio service's frames.
struct SpeechRun {
    std::vector<SpokenLine> lines;              // the lines started
    std::vector<std::pair<int, std::string>> calls;
    std::map<int, HeardFrom> listener;     // after each frame's output
    int frames = 0;

    void Read(const std::string& text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (line == "cSfxAudioManager::Service") {
                ++frames;
                continue;
            }
            const std::vector<double> n = Numbers(line);
            if (line.rfind("AudioWii::UpdateAudioDevice(", 0) == 0 && n.size() == 5) {
                listener[frames] = {static_cast<int64_t>(n[0]), n[1], n[2]};
            } else if (line.rfind("SpeechStreamMgrType::Play(", 0) == 0 && n.size() == 8) {
                lines.push_back({frames, int(n[0]), int(n[1]), int(n[2]), n[3], n[4], n[6], n[7] != 0.0});
            } else {
                calls.emplace_back(frames, line);
            }
        }
    }
    // The last frame at or before `frame`, within `back` frames, with a call
    // beginning with text; -1 when none.
    int Last(const std::string& text, int frame, int back) const {
        int found = -1;
        for (const auto& [f, call] : calls)
            if (f <= frame && f >= frame - back && call.rfind(text, 0) == 0) found = f;
        return found;
    }
    std::string Dump() const {
        std::string out;
        for (const SpokenLine& l : lines) {
            char row[160];
            std::snprintf(row, sizeof row, "%d: channel %d event %d sample %d at (%.1f, %.1f) volume %.2f%s\n", l.frame,
                          l.channel, l.event, l.sample, l.x, l.y, l.volume, l.offScreen ? " off screen" : "");
            out += row;
        }
        return out;
    }
};

// The lines' loudness from their lip-sync entries in the disc's streaming
// archive: per sample number its mouth values (0..3), one a window.
inline std::map<int, std::vector<int>> MouthsOnTheDisc() {
    std::map<int, std::vector<int>> out;
    const std::string dir = FileText(fs::path(SAMPLE_DISC_DIR) / formats::kStreamDirectoryName);
    const std::string img = FileText(fs::path(SAMPLE_DISC_DIR) / formats::kStreamImageName);
    const auto* dirBytes = reinterpret_cast<const uint8_t*>(dir.data());
    const formats::DirectoryContents contents =
        formats::ReadDirectory({dirBytes, dir.size()}, formats::ImageSectors(img.size()));
    for (const auto& entry : contents.entries) {
        if (entry.fault != nullptr || entry.record.Name().rfind("LIPSYNC_", 0) != 0) continue;
        const uint64_t at = uint64_t(entry.record.position) * formats::kSectorSize;
        const uint64_t size = std::min<uint64_t>(uint64_t(entry.record.size) * formats::kSectorSize, img.size() - at);
        formats::LipSyncBlock block;
        std::string error;
        if (!formats::ReadLipSyncBlock(reinterpret_cast<const uint8_t*>(img.data()) + at, size, block, error)) continue;
        for (const formats::LipSyncEntry& e : block.entries) {
            std::vector<int>& values = out[e.key];
            for (unsigned i = 0; i < e.sampleCount; ++i)
                values.push_back(int(formats::LipSyncSample(block.samples.data() + e.sampleOffset, i)));
        }
    }
    return out;
}

// The capture's energy, summed, for the loudness of any stretch.
class SoundCapture {
public:
    explicit SoundCapture(const std::string& wav) {
        const size_t frames = wav.size() > 44 ? (wav.size() - 44) / 4 : 0;
        m_sum.assign(frames + 1, 0.0);
        for (size_t i = 0; i < frames; ++i) {
            double e = 0.0;
            for (size_t c = 0; c < 2; ++c) {
                const size_t at = 44 + i * 4 + c * 2;
                const auto s = static_cast<int16_t>(uint16_t(uint8_t(wav[at])) | uint16_t(uint8_t(wav[at + 1])) << 8);
                e += double(s) * s;
            }
            m_sum[i + 1] = m_sum[i] + e;
        }
    }
    int64_t Frames() const { return int64_t(m_sum.size()) - 1; }
    // Log loudness of [from, to).
    double Level(int64_t from, int64_t to) const {
        from = std::clamp<int64_t>(from, 0, Frames());
        to = std::clamp<int64_t>(to, from, Frames());
        return to > from ? std::log1p(std::sqrt((m_sum[to] - m_sum[from]) / double(to - from))) : 0.0;
    }

private:
    std::vector<double> m_sum;
};

// Where in [from, to) the capture's loudness follows the line's mouth
// values best (their correlation), in steps of a millisecond.
struct LineMatch {
    int64_t at = 0;
    double r = -1.0;
};
inline LineMatch FindLine(const SoundCapture& capture, const std::vector<int>& mouth, int64_t from, int64_t to) {
    constexpr int64_t kWindow = kOutputRate / 20;  // a mouth value's window
    LineMatch best;
    const double n = double(mouth.size());
    double mm = 0.0;
    for (int v : mouth) mm += v;
    mm /= n;
    std::vector<double> levels(mouth.size());
    for (int64_t at = from; at < to; at += kOutputRate / 1000) {
        double mc = 0.0;
        for (size_t k = 0; k < mouth.size(); ++k) {
            levels[k] = capture.Level(at + int64_t(k) * kWindow, at + int64_t(k + 1) * kWindow);
            mc += levels[k];
        }
        mc /= n;
        double num = 0.0, dc = 0.0, dm = 0.0;
        for (size_t k = 0; k < mouth.size(); ++k) {
            num += (levels[k] - mc) * (mouth[k] - mm);
            dc += (levels[k] - mc) * (levels[k] - mc);
            dm += (mouth[k] - mm) * (mouth[k] - mm);
        }
        const double r = dc > 0.0 && dm > 0.0 ? num / std::sqrt(dc * dm) : 0.0;
        if (r > best.r) best = {at, r};
    }
    return best;
}

}  // namespace speech_run
