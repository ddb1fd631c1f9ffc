#pragma once
// The check a conversation's run makes of its sound: each line it said is
// found in the capture where the trace puts its start.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SpeechRun.h"

namespace speech_run {

inline void ExpectEachLineHeardWhereItStarts(const SpeechRun& run, const SoundCapture& capture,
                                             const std::vector<const SpokenLine*>& said) {
    constexpr int64_t frameSamples = kOutputRate / 30;
    const std::map<int, std::vector<int>> mouths = MouthsOnTheDisc();
    for (const SpokenLine* l : said) {
        const auto before = run.listener.find(l->frame - 1), after = run.listener.find(l->frame);
        ASSERT_NE(before, run.listener.end());
        ASSERT_NE(after, run.listener.end());
        const auto mouth = mouths.find(l->sample);
        ASSERT_NE(mouth, mouths.end()) << "sample " << l->sample;
        const LineMatch m = FindLine(capture, mouth->second, before->second.mixed - kOutputRate / 2,
                                     after->second.mixed + kOutputRate / 2);
        EXPECT_GE(m.r, 0.5) << "sample " << l->sample << " is not heard clearly";
        EXPECT_GE(m.at, before->second.mixed - 2 * frameSamples) << "sample " << l->sample << ", r " << m.r;
        EXPECT_LE(m.at, after->second.mixed + 2 * frameSamples) << "sample " << l->sample << ", r " << m.r;
    }
}

}  // namespace speech_run
