#pragma once
// The HUD's texture dictionaries and the names of the textures in them.
//
// "TXD/HUDElems.TXD" (dictionary slot "HUDElems") holds the shared HUD
// textures the HUD manager reads by slot number, the radar's icons, its
// player arrow "radar_centre" and the big map's button pictures; names are
// matched without regard to letter case.
//
// "TXD/RdrItems.TXD" (slot "Radar") holds the map screens' pieces.
//
// The radar's map is cut into N × N sections; each section has an interior
// dictionary "radar%03d" (the section's number s = column + row × N) with
// the textures of its floors "1stradar%02d", "2ndradar%02d" and
// "3rdradar%02d", and each pair of sections (s and s xor 1) an exterior
// dictionary "EXTradar%03d" (in winter "EXTwinradar%03d", with s | 1)
// holding "radar%02d" (in winter "winradar%02d") of both. The dictionaries
// are members of the streaming archive.
#include <cstddef>

namespace formats {

constexpr const char* kHudElemsFile = "TXD/HUDElems.TXD";
constexpr const char* kHudElemsSlot = "HUDElems";
// The target marks' picture in "HUDElems" (its mask is the name with "_x").
constexpr const char* kTargetCrosshairTexture = "HUD_xhair";
constexpr const char* kRadarItemsFile = "TXD/RdrItems.TXD";
// The diary's page: its own dictionary file, loaded while the diary shows.
constexpr const char* kDiaryFile = "TXD/DiaryPage.TXD";
constexpr const char* kDiarySlot = "DiaryPage";
constexpr const char* kDiaryTexture = "diary_page";
// The surveillance monitor's frame: its own dictionary file, loaded while
// the monitor is open.
constexpr const char* kMonitorFile = "TXD/HudMontr.txd";
constexpr const char* kMonitorSlot = "HudMntor";
constexpr const char* kMonitorTexture = "monitor";
// The prank gestures' pictures in "HUDElems", by gesture number.
constexpr int kPrankGestureCount = 20;
extern const char* const kPrankGestureTextures[kPrankGestureCount];
constexpr const char* kRadarItemsSlot = "Radar";

// The shared textures by slot; null for slots 51 to 58, which take copies
// of the arrows.
constexpr int kHudTextureSlots = 161;
extern const char* const kHudTextureNames[kHudTextureSlots];

// The radar's icons by number: their texture names, empty for the icons
// drawn as coloured dots.
constexpr int kRadarIconCount = 39;
extern const char* const kRadarIconTextures[kRadarIconCount];

// The map pieces: 0 the player's arrow (from "HUDElems"), 1 none, 2 to 13
// from "Radar": the legend's frame, its check mark and the whole map in
// four quarters (summer 6 to 9, winter 10 to 13).
constexpr int kRadarPieceCount = 14;
extern const char* const kRadarPieceNames[kRadarPieceCount];

// The big map's six button pictures (from "HUDElems").
constexpr int kBigMapButtonCount = 6;
extern const char* const kBigMapButtonTextures[kBigMapButtonCount];

// Section dictionary and texture name formats, each taking one number.
constexpr const char* kRadarInteriorTxd = "radar%03d";
constexpr const char* kRadarExteriorTxd = "EXTradar%03d";
constexpr const char* kRadarWinterTxd = "EXTwinradar%03d";
constexpr const char* kRadarSummerTexture = "radar%02d";
constexpr const char* kRadarWinterTexture = "winradar%02d";
extern const char* const kRadarFloorTextures[3];

// The map's extent in world units (centred on the world's origin).
constexpr float kRadarMapSize = 1600.0f;

}  // namespace formats
