#pragma once
// The default files of the social actions' override nodes on the sample
// disc: 25 ambient and 13 player files, each a small tree whose root is the
// node "Override" with one leaf, compiled from actc text.
#include <set>
#include <string>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "writers/DiscBuilder.h"

namespace tools {

// The file names (without ".act"), ambient files first.
const std::vector<std::string>& SampleSocialTreeNames();
// The text of one default file.
std::string SampleSocialTreeText(const std::string& name);
// Adds the default files not already listed to the archive's members;
// false (with the error told to the build) when one does not compile.
bool AddSampleSocialTrees(DiscBuild& build, std::vector<formats::NamedBytes>& members, std::set<std::string>& names);

}  // namespace tools
