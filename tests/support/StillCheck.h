#pragma once
// Compares the 640 × 480 picture in the software GPU's EFB with a stored
// still (tests/data/pictures/<name>.png); with MARROWFEN_UPDATE_PICTURES
// set the picture drawn is stored instead and the test skipped. A picture
// that differs is written beside the build as <name>.actual.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/Framebuffer.h"
#include "host/Png.h"
#include "support/PngDecode.h"

namespace stillcheck {

inline void CheckStill(const std::string& name) {
    const std::string stored = std::string(MARROWFEN_SOURCE_DIR "/tests/data/pictures/") + name + ".png";
    std::vector<uint32_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = GXHostEfbColor()[i];
    const std::vector<uint8_t> drawn = platform::EncodePng(640, 480, pixels.data());
    if (std::getenv("MARROWFEN_UPDATE_PICTURES") != nullptr) {
        std::ofstream(stored, std::ios::binary)
            .write(reinterpret_cast<const char*>(drawn.data()), std::streamsize(drawn.size()));
        GTEST_SKIP() << "stored " << stored;
    }
    DecodedPng want, got;
    ASSERT_EQ(DecodePngFile(stored, &want), "");
    ASSERT_EQ(DecodePng(drawn, &got), "");
    size_t differing = 0;
    for (size_t i = 0; i < want.rgb.size() && i < got.rgb.size(); ++i) differing += want.rgb[i] != got.rgb[i];
    if (differing != 0 || want.rgb.size() != got.rgb.size()) {
        const std::string actual = std::string(MARROWFEN_BINARY_DIR "/") + name + ".actual.png";
        std::ofstream(actual, std::ios::binary)
            .write(reinterpret_cast<const char*>(drawn.data()), std::streamsize(drawn.size()));
        ADD_FAILURE() << differing << " bytes differ from " << stored << "; drawn: " << actual;
    }
}

}  // namespace stillcheck
