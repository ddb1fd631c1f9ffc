#pragma once
// A test's action tree, compiled from the text form and loaded; null with
// actc's or the loader's message otherwise.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/CompressedActionTree.h"
#include "writers/actiontree/CatText.h"

namespace test_trees {

inline std::unique_ptr<ActionNodeBankWithCompressedData> CompileTreeText(const std::string& text, const char* name,
                                                                         std::string* error) {
    std::vector<uint8_t> image;
    if (!actc::CompileCatText(text, &image, error)) return nullptr;
    return std::unique_ptr<ActionNodeBankWithCompressedData>(
        CompressedActionTree::decompress(image.data(), image.size(), name, error));
}

// One of the sample's trees, compiled from its text in data/act (file is
// the text's name there, e.g. "Door.txt").
inline std::unique_ptr<ActionNodeBankWithCompressedData> CompileSampleTree(const std::string& file,
                                                                           std::string* error) {
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/act/" + file, std::ios::binary);
    if (!in) {
        *error = file + ": cannot be read";
        return nullptr;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return CompileTreeText(text, file.c_str(), error);
}

}  // namespace test_trees
