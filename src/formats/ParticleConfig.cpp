/*
 * Reads the particle text in one pass, line by line and then token by token, into a list of
 * systems. ReadParticleConfig keeps the position within a system and hands each value to SetToken,
 * which stores it in the field that position stands for. Lines and systems that cannot be used are
 * passed over with a fault, so the caller gets whatever could be read and must look at the faults
 * to learn of the rest.
 */
#include "formats/ParticleConfig.h"

#include <cstdlib>
#include <string_view>

namespace formats {

namespace {

// Each token is converted both ways and the field picks one: "12.7" is 12 for a whole field and
// 12.7 for a real one. Narrow fields keep only the low bits, so 300 becomes 44 in a colour.
void SetToken(ParticleSystemConfig& s, int k, const std::string& token) {
    const char* t = token.c_str();
    const float real = static_cast<float>(std::atof(t));
    const int whole = std::atoi(t);
    switch (k) {
        case 1: s.red = static_cast<uint8_t>(whole); break;
        case 2: s.green = static_cast<uint8_t>(whole); break;
        case 3: s.blue = static_cast<uint8_t>(whole); break;
        case 9: s.initialSize = real; break;
        case 10: s.sizeChange = real; break;
        case 14: s.initialAlpha = static_cast<uint8_t>(whole); break;
        case 15: s.fadeDivisor = static_cast<uint16_t>(whole); break;
        case 16: s.fadeAmount = static_cast<int16_t>(whole); break;
        case 23: s.frameDelay = static_cast<uint16_t>(whole); break;
        case 25: s.lastFrame = static_cast<uint8_t>(whole); break;
        case 27: s.gravity = real; break;
        case 28: s.damping = DampingCode(whole); break;
        case 29: s.lifeSpan = whole; break;
        case 30: s.positionJitter = real; break;
        case 31: s.velocityJitter = real; break;
        case 35: s.stretch = real; break;
        case 36: s.widthGrowth = real; break;
        case 37: s.heightGrowth = real; break;
        case 38: s.windFactor = real; break;
        // Squared once here, so 30 is kept as 900; whoever compares against it needs a squared
        // distance.
        case 39: s.creationRangeSquared = real * real; break;
        case 40: s.flags = static_cast<uint32_t>(whole); break;
        default: break;  // read and not used
    }
}

// Through unsigned char, bytes from 0x80 up pass as text; where char is signed they would be
// negative and fail the first test.
bool IsText(std::string_view line) {
    for (const char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
    }
    return true;
}

}  // namespace

// Only these exact percentages have a code; 85 gives 0, not the nearest one.
uint8_t DampingCode(int percent) {
    switch (percent) {
        case 50: return 1;
        case 80: return 2;
        case 90: return 3;
        case 95: return 4;
        case 96: return 5;
        case 99: return 6;
        default: return 0;
    }
}

ParticleConfig ReadParticleConfig(const char* text, size_t size, const char* file) {
    ParticleConfig out;
    const std::string name = file != nullptr ? file : "particle configuration";
    auto fault = [&](int line, const std::string& what) {
        out.faults.push_back(name + ":" + std::to_string(line) + ": " + what);
    };
    // Outlives the line loop so that surplus systems are reported once for the file, not once
    // each.
    bool seventhNamed = false;
    size_t at = 0;
    int lineNumber = 0;
    while (at < size) {
        ++lineNumber;
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::string_view line(text + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Must come before the comment test, which would swallow this line as it also begins with
        // ';'. Only the first eight characters are compared, so text may follow them.
        if (line.substr(0, 8) == kParticleEndLine) {
            out.ended = true;
            break;
        }
        if (line.empty() || line.front() == ';') continue;
        if (line.size() > kParticleLineMax) {
            fault(lineNumber, "line longer than " + std::to_string(kParticleLineMax) + " characters; passed over");
            continue;
        }
        if (!IsText(line)) {
            fault(lineNumber, "line holds bytes that are not text; passed over");
            continue;
        }
        // Starts again on each line, so a system cannot run over a line's end: the next data
        // line's first token opens a new one.
        int k = 0;
        bool filling = false;
        size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
            if (p >= line.size()) break;
            size_t q = p;
            while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
            const std::string token(line.substr(p, q - p));
            p = q;
            if (k == 0) {
                // Decided at token 0 and held until the next token 0, so a system beyond the limit
                // has all its tokens dropped and none reaches the last stored system.
                filling = static_cast<int>(out.systems.size()) < kParticleSystems;
                if (filling) {
                    out.systems.emplace_back();
                } else if (!seventhNamed) {
                    seventhNamed = true;
                    fault(lineNumber, "more than " + std::to_string(kParticleSystems) +
                                          " particle systems; this one and later ones are passed over");
                }
            } else if (filling) {
                SetToken(out.systems.back(), k, token);
            }
            // A line of 82 tokens thus gives two systems of 41.
            k = k == 40 ? 0 : k + 1;
        }
    }
    return out;
}

}  // namespace formats
