/*
 * Either overwrites the stored picture with the drawn one or decodes both and counts unequal
 * pixels; a picture that fails to decode or differs in size ends the comparison early.
 */
#pragma once
// Compares a still a game run wrote (--screenshot-at) with the stored one
// (tests/data/pictures/<name>.png), pixel for pixel; with
// MARROWFEN_UPDATE_PICTURES=1 the drawn still is stored instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PngDecode.h"

namespace runstill {

inline bool Updating() {
    const char* v = std::getenv("MARROWFEN_UPDATE_PICTURES");
    // Only the exact value "1" counts; "0" or an empty value still compares.
    return v != nullptr && std::string(v) == "1";
}

inline void CompareStill(const std::filesystem::path& drawn, const std::string& name) {
    SCOPED_TRACE(name);
    const std::filesystem::path stored =
        std::filesystem::path(MARROWFEN_SOURCE_DIR "/tests/data/pictures") / (name + ".png");
    if (Updating()) {
        std::filesystem::copy_file(drawn, stored, std::filesystem::copy_options::overwrite_existing);
        std::printf("stored %s\n", stored.string().c_str());
        return;
    }
    DecodedPng a, s;
    ASSERT_EQ(DecodePngFile(drawn.string(), &a), "");
    ASSERT_EQ(DecodePngFile(stored.string(), &s), "")
        << "no stored picture " << stored << ": run with MARROWFEN_UPDATE_PICTURES=1";
    // The loop below indexes both buffers by the first one's size, so unequal dimensions must stop
    // here.
    ASSERT_EQ(a.width, s.width);
    ASSERT_EQ(a.height, s.height);
    size_t differing = 0;
    // A pixel is three bytes and counts once: bytes 3 to 5 differing in two channels add 1, not 2.
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        differing += a.rgb[i] != s.rgb[i] || a.rgb[i + 1] != s.rgb[i + 1] || a.rgb[i + 2] != s.rgb[i + 2] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels differ from " << stored << "; drawn: " << drawn;
}

}  // namespace runstill
