#pragma once
// The names of the loading pictures: the numbered splash pictures, the
// first picture of each language, the loading icon and the strap warning's
// dictionaries, as the game looks them up and the sample disc writes them.
// Index [0] is the standard screen, [1] the wide one.

namespace formats {

// A numbered picture's texture name, from a number 1 to 9.
inline constexpr const char* kSplashNameFormat[2] = {"loadsc%02d", "wloads%02d"};
// The dictionary holding a splash picture, from its texture name.
inline constexpr const char* kSplashPathFormat[2] = {"TXD/ls/%s.txd", "TXD/lsw/%s.txd"};
// The picture shown from the start of loading, by language.
inline constexpr int kSplashLanguages = 5;
inline constexpr const char* kFirstSplashNames[2][kSplashLanguages] = {
    {"loadscam", "loadscfr", "loadscde", "loadscit", "loadsces"},
    {"wloadscn", "wloadsfr", "wloadsde", "wloadsit", "wloadses"},
};
// The loading icon's dictionary and its one texture.
inline constexpr const char* kLoadingIconFile = "TXD/liNA.TXD";
inline constexpr const char* kLoadingIconTexture = "GrispB2";
// A strap warning picture's dictionary, from its texture name.
inline constexpr const char* kStrapWarningPathFormat = "TXD/Singles/%s.txd";

}  // namespace formats
