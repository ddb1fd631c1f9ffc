#pragma once
// The yearbook's photos: the town's named characters by model name ("N_"
// and the first name, sorted), which the game's photo list and the disc's
// "Yearbook" dictionary (textures named without the "N_", and "unknown"
// for a photo not yet taken) share.
namespace formats {

inline constexpr int kYearbookPhotoCount = 61;
inline constexpr const char* kYearbookDictionary = "Yearbook";
inline constexpr const char* kYearbookPlaceholder = "unknown";
inline constexpr const char* kYearbookPhotoNames[kYearbookPhotoCount] = {
    "N_Abrel",   "N_Adwin",   "N_Alsa",    "N_Anwick",  "N_Barro",   "N_Belmin",  "N_Brisk",   "N_Calder",
    "N_Corrin",  "N_Dabney",  "N_Delphry", "N_Dorrit",  "N_Elbrin",  "N_Emmory",  "N_Fallow",  "N_Fenrow",
    "N_Gaddis",  "N_Garnet",  "N_Hollin",  "N_Hubert",  "N_Ilsbeth", "N_Jaspin",  "N_Jolwen",  "N_Kedric",
    "N_Kestry",  "N_Lanvel",  "N_Lisbet",  "N_Marlo",   "N_Medwin",  "N_Morvan",  "N_Nettle",  "N_Norris",
    "N_Odell",   "N_Orwin",   "N_Pellam",  "N_Pipwen",  "N_Quilla",  "N_Radley",  "N_Rhosyn",  "N_Rowan",
    "N_Selwyn",  "N_Sorrel",  "N_Tamsin",  "N_Tarrow",  "N_Thessaly", "N_Tobin",  "N_Ulric",   "N_Underly",
    "N_Vesna",   "N_Vinnet",  "N_Wadley",  "N_Wenna",   "N_Whitby",  "N_Wistan",  "N_Wren",    "N_Yarrow",
    "N_Yestin",  "N_Zabel",   "N_Zeller",  "N_Zinnia",  "N_Zorrow",
};

}  // namespace formats
