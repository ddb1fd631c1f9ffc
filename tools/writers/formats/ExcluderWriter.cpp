/*
 * Formats excluder pairs as CR LF text in memory, then hands the sample disc's single pair to the
 * build as bytes.
 */
#include "writers/formats/ExcluderWriter.h"

#include <cstdint>

#include "writers/DiscBuilder.h"

namespace formats {

std::string WriteExcluderText(const std::vector<ExcluderPair>& pairs) {
    // With no pairs the result is still this heading line.
    std::string text = "Excluders\r\n";
    for (const ExcluderPair& p : pairs) {
        text += p.type;
        text += ", ";
        text += p.trigger;
        text += "\r\n";
    }
    return text;
}

std::vector<ExcluderPair> SampleExcluderPairs() { return {{"Everyone", "TownBackYard"}}; }

}  // namespace formats

namespace tools {

bool GenerateSampleExcluder(DiscBuild& build) {
    const std::string text = formats::WriteExcluderText(formats::SampleExcluderPairs());
    // The range ends at the last CR LF, so no terminating null reaches the disc.
    return build.WriteFile("data/excluder.dat", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
