#pragma once
// A speech database for tests and benchmarks, written by the project's
// writer: a package for every event, lines (ordinary, line 0) only for the
// events asked for, `lines` of them for each voice, samples numbered from 1.
// The packages reuse their lines once all are said.
#include <cstdint>
#include <vector>

#include "formats/SpeechDatabase.h"
#include "game/audio/SpeechEventNames.h"

inline std::vector<uint8_t> SpeechTestDatabase(const std::vector<int>& voices, const std::vector<int>& events,
                                               int lines = 1) {
    formats::SpeechDatabase db;
    uint16_t sample = 1;
    for (int e = 0; e < NUM_SPEECH_EVENTS; ++e) {
        formats::SpeechPackage p;
        p.event = static_cast<uint16_t>(e);
        p.flags = formats::kSpeechPackageReuse;
        for (const int wanted : events) {
            if (wanted != e) continue;
            for (const int voice : voices) {
                for (int l = 0; l < lines; ++l) p.items.push_back({static_cast<uint8_t>(voice), 0, sample++});
            }
        }
        db.packages.push_back(p);
    }
    return formats::WriteSpeechDatabase(db);
}
