#pragma once
// A mission test's tree, compiled from the text form and loaded; null with
// actc's or the loader's message otherwise.
#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/CompressedActionTree.h"
#include "writers/actiontree/CatText.h"

inline std::unique_ptr<ActionNodeBankWithCompressedData> LoadMissionTreeText(const std::string& text, const char* name,
                                                                              std::string* error) {
    std::vector<uint8_t> image;
    if (!actc::CompileCatText(text, &image, error)) return nullptr;
    return std::unique_ptr<ActionNodeBankWithCompressedData>(
        CompressedActionTree::decompress(image.data(), image.size(), name, error));
}
