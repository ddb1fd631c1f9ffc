#pragma once

// The sample trees' readable sources and their compiled images, for tests
// that play a tree as the disc holds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "writers/actiontree/CatText.h"

namespace act_source {

inline std::string Read(const char* name) {
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/act/" + name);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline std::vector<uint8_t> Compile(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    return image;
}

}  // namespace act_source
