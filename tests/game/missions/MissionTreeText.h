#pragma once
// A mission test's tree, compiled from the text form and loaded; null with
// actc's or the loader's message otherwise.
#include <memory>
#include <string>

#include "support/TreeText.h"

inline std::unique_ptr<ActionNodeBankWithCompressedData> LoadMissionTreeText(const std::string& text, const char* name,
                                                                              std::string* error) {
    return test_trees::CompileTreeText(text, name, error);
}
