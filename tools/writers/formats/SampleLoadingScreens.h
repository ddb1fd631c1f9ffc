#pragma once
// The sample disc's loading-screen pictures: the numbered splash pictures
// ("TXD/ls/loadsc01.txd" … "loadsc09", wide screen "TXD/lsw/wloads01.txd" …),
// the first loading picture of each language, the loading icon
// ("TXD/liNA.TXD", texture "GrispB2": five coin faces side by side) and the
// remote-strap warning ("TXD/Singles/strap_a_eu_fr.txd" and the others, in
// the languages of kStrapLanguages).
// Every picture is a generated pattern of shapes, without text.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {
class DiscBuild;
}

namespace formats {

// The language codes the strap warning's pictures are made in.
extern const char* const kStrapLanguages[5];

struct SampleDiscFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// The picture of a splash texture (128 × 128 RGBA words, rows top down);
// seed picks its colours and shapes.
std::vector<uint32_t> SampleSplashPicture(int seed);
std::vector<SampleDiscFile> SampleLoadingScreenFiles();

}  // namespace formats

namespace tools {
bool GenerateSampleLoadingScreens(DiscBuild& build);
}  // namespace tools
