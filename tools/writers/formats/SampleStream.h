#pragma once
// The sample disc's streaming archive: the sample level's models, in disc
// order, with their directory.
namespace tools {
class DiscBuild;
bool GenerateSampleStreamArchive(DiscBuild& build);
}  // namespace tools
