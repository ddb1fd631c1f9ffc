#pragma once
// A test's action tree, compiled from the text form and loaded; null with
// actc's or the loader's message otherwise.
#include <cstdint>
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

}  // namespace test_trees
