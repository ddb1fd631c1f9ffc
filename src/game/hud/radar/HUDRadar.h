#pragma once
// The radar (component 11, "Radar"): the world round the player as a round
// mini-map in a corner of the screen, or, while the pause menu's map is
// open, a framed thumbnail map or a full-screen big map with a legend. It
// keeps the blips (300 slots known outside by unique indexes), the area
// table (which interior a position lies in, and on which floor), the exits
// through which a blip in another area is shown, the zones the map fogs
// until the story opens them, and draws the map from streamed texture
// sections round the viewer.
//
// There is one radar; its operations are static and act on it (Get), so
// that every folder above the HUD reaches it by name.
#include <array>
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "engine/render/Sprite2d.h"
#include "formats/HudTextures.h"
#include "formats/RadarTables.h"
#include "game/hud/HUDComponent.h"

class CEntity;
class CPed;

namespace BlipTypeEnum {
enum Enum : int32_t {
    FREE = 0,
    VEHICLE = 1,
    PED = 2,
    OBJECT = 3,
    COORD = 4,
    COORD_MISSION = 5,
    AMBIENT_PED = 6,
    PROP = 7,
    COORD_8 = 8,
    COORD_9 = 9,
    SAVE_POINT = 10,
    PICKUP = 11,
    PLAYER_VEHICLE = 12,
    SCRIPT_PED = 13,
};
}

namespace BlipStyleEnum {
enum Enum : int32_t { NONE = 0, RADAR = 1, MARKER = 2, AMBIENT = 3, RADAR_AND_MARKER = 4, RADAR_MARKER_CONE = 5 };
}

namespace RadarIconEnum {
enum Enum : int32_t { NONE = -1, MISSION = 0, MISSION_AMBIENT = 1, DOT = 2, NEXT_CLASS = 5, NEXT_CLASS_DONE = 6,
                      HIDDEN = 7, SAVE = 8, SLEEP = 18, ENEMY_DOT = 27, BUS = 28, COUNT = 39 };
}

namespace RadarMapEnum {
enum Enum : int32_t { OUTDOOR = 0, FIRST_FLOOR = 1, SECOND_FLOOR = 2, THIRD_FLOOR = 3, MULTI_FLOOR = 4,
                      RING_ONLY = 5, NONE = 6 };
// The kind of a name; -1 for an unknown one.
int GetType(const char* name);
}

// One slot of the blip table.
struct RadarBlip {
    static constexpr uint8_t kInUse = 0x40, kShortRange = 0x20, kConeAlwaysOn = 0x10, kCanSee = 0x08,
                             kMade = 0x80;
    int32_t handle = 0;  // the entity's pool slot, a pickup's handle, 0 for a place
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t collectibleKey = 0;
    int32_t reuse = 1;
    uint32_t flashUntil = 0;
    float markerScale = 0.5f;
    int32_t type = BlipTypeEnum::FREE;
    int32_t style = BlipStyleEnum::NONE;
    int32_t icon = RadarIconEnum::NONE;
    int16_t mission = -1;
    uint8_t scale = 1;
    uint8_t flags = 0;
};

// The area table's record of one area.
struct RadarArea {
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    int32_t mapType = RadarMapEnum::NONE;
    float compass = 0.0f;
};

// The constant table of the radar's 39 icons.
struct RadarIcon {
    const char* texture;
    int8_t category;  // its legend toggle, -1 none
    uint8_t layer;
    uint8_t r, g, b;
    bool hasTexture, heightIndoors, heightOutdoors, otherArea;
};

class HUDRadar : public HUDComponent {
public:
    enum MapState : int32_t { MINIMAP = 0, THUMBNAIL = 1, BIGMAP = 2 };

    static constexpr int kBlips = 300;
    static constexpr int kAreas = formats::kRadarAreas;
    static constexpr int kExits = formats::kRadarAreaExits;
    static constexpr int kSleepMarkers = 8;
    static constexpr int kMaxSections = 32;
    static constexpr int kLegendRows = 10;
    static constexpr int kButtons = formats::kBigMapButtonCount;
    static const RadarIcon ms_Icons[RadarIconEnum::COUNT];
    static const char* const ms_ToggleKeys[kLegendRows];
    static const char* const ms_ButtonKeys[kButtons];

    // The one radar, made on first use (the component table's entry 11).
    static HUDRadar& Get();

    // ---- The component (HUDRadar.cpp) ----
    // The component answers its own type as well as the HUD's.
    static short GetHUDRadar();
    bool IsType(short id) const override { return id == GetHUDRadar() || HUDComponent::IsType(id); }
    // The 212-byte "Radar" record; a short one leaves the layout as it was.
    void ReadFromArchive(BinArchive& archive) override;
    // Base reset, then shown; locks, the 3D-only pass and the hidden player
    // arrow off; the range back to setting [1]; no exclusive flash; no
    // sleep markers; bus stops shown.
    void Reset() override;
    void Draw() override;
    // Once at start-up: reset, blips, section dictionaries, textures, then
    // "ExitLocs.dat", "BlipLocs.dat" and "areabbox.dat" and the zones.
    static void Initialize();
    // Lets go of the radar's pictures, before the dictionaries that hold
    // them go (a level torn down; Initialize reads them again).
    static void ReleaseTextures();
    static void SetMapState(MapState state);
    static MapState GetMapState() { return Get().m_eMapState; }
    static void RestoreDefaultRadarRange();
    static void SetMinMaxRadarRange(int minimum, int maximum, int third);
    static void SetIndoorRange(int range) { Get().m_aRangeSettings[3] = range; }

    // Script locks: a floor of the interior map, or a point and an angle
    // (radians) the mini-map centres on and turns by; released together.
    static void LockOnFloor(int floor);
    static void LockOnPoint(const CVector& point, float angle);
    static void ReleaseLock();
    static void HidePlayerBlip(bool hide) { Get().m_bHidePlayerBlip = hide; }
    static void ShowBusStops(bool show) { Get().m_bShowBusStops = show; }

    // ---- Areas and map data (HUDRadar.cpp) ----
    // The area table, exits and exit choices from the disc's texts; a
    // second load rewrites them.
    static void LoadAreaBoxes(const char* text, size_t size, const char* file);
    static void LoadAreaExits(const char* text, size_t size, const char* file);
    static void LoadBlipExits(const char* text, size_t size, const char* file);
    static void LoadMapZones(const char* text, size_t size, const char* file);
    // Strictly inside the area's x and y bounds.
    static bool InArea(const CVector& position, int area);
    // The first area 2 to 63 holding the position (31 counts as 0); 0 when
    // none does.
    static int GetBlipZone(const CVector& position);
    // The area's map kind; a multi-floor area gives its floor 1 to 3 by the
    // position's height.
    static int GetRadarLevel(const CVector& position);
    static bool IsInSchool(const CVector& position);
    // Where a position shows on the current map: at the exit through which
    // its area is reached when the viewer is elsewhere.
    static CVector GetBlipCoordBasedOnZone(const CVector& position);
    static bool PointUnlocked(const CVector2D& point);
    static bool PointInZone(int vertexCount, const float* vertices, int triangleCount, const int* triangles,
                            const CVector& point);
    static bool TestPoint(const CVector& p, const CVector& a, const CVector& b, const CVector& c);
    static const RadarArea& Area(int area);
    static const CVector& AreaExit(int area, int exit);
    static int BlipExit(int viewerArea, int blipArea);

    // ---- Blips (RadarBlips.cpp) ----
    static int SetEntityBlip(int type, int handle, const CRGBA& colour, int style, int icon, bool shortRange);
    static int SetCoordBlipWithSprite(int type, const CVector& position, const CRGBA& colour, int style, int icon,
                                      bool shortRange);
    static int SetPickupBlip(int pickup, unsigned int collectibleKey, const CRGBA& colour, int style, int icon,
                             bool shortRange);
    static void ClearBlip(int blip);
    static void ClearBlipForEntity(int type, int handle);
    static void InitBlips();
    static void SetBlipIcon(int blip, int icon);
    static void SetBlipRange(int blip, bool shortRange);
    static void SetBlipScale(int blip, int scale);
    static void ChangeBlipScale(int blip, int scale) { SetBlipScale(blip, scale); }
    static void SetArrowScale(int blip, float scale);
    static void SetCanSee(int blip, bool canSee);
    static void SetVisionConeAlwaysOn(int blip, bool on);
    static void ChangeBlipPosition(int blip, const CVector& position);
    static void AssociateMissionWithBlip(int blip, int mission);
    static int GetAssociatedBlipForMission(int mission);
    static bool IsPedBlipped(int handle);
    static int GetActualBlipArrayIndex(int blip);
    static int GetNewUniqueBlipIndex(int slot);
    static void SetBlipFlashing(int blip);
    static void SetBlipsFlashing(int icon);
    static void SetAllObjectiveBlipsFlashing();
    static void SetExclusiveBlipFlashing(int blip);
    static void ClearExclusiveBlipFlashing(int blip);
    static void LockRadarIcon(int icon, bool locked);
    static void SetRadarMarkerState(int slot, bool on);
    static bool GetBlipCoronaPosition(int blip, CVector* position);
    // The record of a blip in use by its unique index; null for a cleared
    // blip and an index that names none.
    static const RadarBlip* Blip(int blip);
    static CSprite2d* GetRadarSprite(int icon);
    static void ResetSleep();
    static void AddSleep(const CVector2D& point);
    static void DrawSleep();
    // The blips' 3D markers while the radar itself is hidden or locked.
    static void Draw3D();
    void DrawBlips();

    // ---- Sections and drawing (RadarSections.cpp, RadarDraw.cpp) ----
    static void SetupRadarTxdIds();
    static void SetRadarTxd(int section);
    static void GetRadarTextureName(char* out, size_t size, int season, int section, bool interior);
    static int GetRadarTxdIds(int section, bool interior);
    static bool LookForInteriorTxd();
    static void StreamRadarSections(const CVector& position);
    static void StreamRadarSections(int column, int row);
    static void RequestMapSection(int column, int row);
    static void RemoveMapSection(int column, int row);
    static void ClipRadarTileCoords(int& column, int& row);
    static void RemoveRadarSections();
    static void ChangeSeason();
    static void LoadTextures();
    // The section (column, row) of a world position.
    static void SectionOf(const CVector2D& position, int& column, int& row);
    int Sections() const { return m_nSections; }
    // The picture of section (column, row) drawn now: from the interior
    // dictionary by floor (LookForInteriorTxd) or the exterior one by
    // season; null when its dictionary is not loaded or lacks the texture.
    static CTexture* SectionTexture(int column, int row, bool interior);
    float SectionSize() const { return formats::kRadarMapSize / float(m_nSections); }

    void DrawMap();
    void DrawRadarMiniMap();
    void DrawRadarMask();
    void DrawRadarSection(int column, int row);
    void DrawThumbnailMap();
    void DrawRadarBigMap();
    void DrawBigMapSection(int column, int row);
    void ProcessBigMapInput();
    void CalculateBigMapVariables();
    void DrawLegend();
    void DrawButton(int button, float x);
    void DrawZone();
    void RenderPoly(int vertexCount, const float* vertices, int triangleCount, const int* triangles,
                    const CRGBA& colour);
    void DrawRotatingRadarSprite(CSprite2d* sprite, float x, float y, float angle, uint8_t alpha);

    void CalculateCachedSinCos();
    CVector2D TransformRealWorldPointToRadarSpace(const CVector2D& world) const;
    CVector2D TransformRadarPointToRealWorldSpace(const CVector2D& radar) const;
    CVector2D TransformRadarPointToScreenSpace(const CVector2D& radar) const;
    CVector2D TransformRealWorldToTexCoordSpace(const CVector2D& world, int column, int row) const;
    float LimitRadarPoint(CVector2D& point) const;
    bool IsPointInsideRadar(const CVector2D& point) const;
    // Clips the polygon (4 points) to the square -1..1 and, on the mini-map,
    // to the radar's round mask; the number of points left (at most 40).
    int ClipRadarPoly(CVector2D* out, const CVector2D* in) const;
    void GetTextureCorners(int column, int row, CVector2D* corners) const;
    void ClipToMapEdge(float& x, float& y) const;

    // Big map state, open to the map screen and tests.
    float m_fBigMapZoom = 1.0f;
    CVector2D m_BigMapCentre{198.0f, -73.0f};
    bool m_bLegendEdit = false;
    int m_nLegendRow = 0;
    bool m_abToggles[kLegendRows] = {true, true, true, true, true, true, true, true, true, true};
    float m_fZoomLower = 0.5f, m_fZoomUpper = 2.0f;

    // The radar's view of the frame.
    CVector m_RadarCentre;
    CVector2D m_RadarCentre2D;
    float m_fRadarRange = 40.0f;
    int m_nCurrentZone = 0;
    int m_nRadarLevel = 0;
    bool m_bShownThisFrame = true;
    bool m_b3DOnly = false;
    float m_fCachedSin = 0.0f, m_fCachedCos = 1.0f;
    int32_t m_aRangeSettings[4] = {40, 80, 80, 30};
    bool m_bWinter = false;

private:
    HUDRadar();
    float PlayerHeading() const;
    float CameraHeading() const;
    bool WideScreenBorders() const;
    // Drawing one blip of each kind (RadarBlips.cpp).
    void DrawCoordBlip(int slot);
    void DrawEntityBlip(int slot);
    void DrawPickupBlip(int slot);
    void DrawRadarSprite(int icon, float x, float y, uint8_t alpha, int height, float scale);
    void ShowRadarTraceWithHeight(float x, float y, float size, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                  int height) const;
    void DrawVisionCone(const CPed& ped, const CVector2D& at, int kind);
    CEntity* BlipEntity(const RadarBlip& blip) const;
    bool BlipVisible(const RadarBlip& blip) const;
    int HeightOf(const RadarBlip& blip, const CVector& at) const;
    // The textured polygon of a section, clipped, in screen space.
    void DrawSectionPolygon(CTexture* texture, int column, int row, bool bigMap);
    // The layout record's derived values.
    void PlaceLayout();

    MapState m_eMapState = MINIMAP;
    RadarBlip m_aBlips[kBlips];
    int m_nExclusiveFlash = -1;
    uint32_t m_uExclusiveUntil = 0;
    uint32_t m_uLockedIcons = 0;
    bool m_bFloorLocked = false;
    int m_nLockedFloor = 0;
    bool m_bPointLocked = false;
    CVector m_LockedPoint;
    float m_fLockedAngle = 0.0f;
    bool m_bHidePlayerBlip = false;
    bool m_bShowBusStops = true;
    bool m_bExteriorReleased = false;

    struct SleepMarker {
        CVector2D offset, velocity;
        float life = 0.0f;
        float phase = 0.0f;
    };
    SleepMarker m_aSleep[kSleepMarkers];
    CVector2D m_SleepOrigin;
    float m_fSleepTimer = 0.0f;

    // The layout record (defaults until it is read).
    float m_afThumbSource[4] = {0.0f, 0.0f, 256.0f, 256.0f};
    float m_fRangeStep = 1.0f;
    CRGBA m_aBlipColours[5] = {{127, 127, 127, 255}, {64, 160, 64, 255}, {215, 180, 3, 255}, {200, 40, 40, 255},
                               {60, 120, 220, 255}};
    int m_nSections = 20;
    CRect m_MiniRect{20.0f, 352.0f, 128.0f, 460.0f};
    CVector2D m_MiniCentre{74.0f, 406.0f};
    float m_fMiniRadius = 52.0f;
    float m_fBlipIconSize = 8.0f;
    float m_fBigSectionWidth = 64.0f, m_fBigSectionHeight = 64.0f;
    float m_fThumbTexelScale = 1.0f;
    CRect m_ThumbRect{170.0f, 90.0f, 470.0f, 390.0f};
    int32_t m_aDefaultRanges[4] = {40, 80, 80, 30};
    CRect m_LegendRect{40.0f, 40.0f, 240.0f, 200.0f};
    float m_fLegendLine = 16.0f;
    CVector2D m_ButtonLine{40.0f, 440.0f};
    float m_afButtonMetrics[7] = {0.0f, 16.0f, 16.0f, 24.0f, 16.0f, 32.0f, 16.0f};
    float m_fButtonLine2 = 460.0f;
    // Derived big-map values.
    float m_fBigPixelsPerSectionX = 64.0f, m_fBigPixelsPerSectionY = 64.0f;
    float m_fThumbWorldPerTexel = 1.0f;
    CRect m_PolyClip{0.0f, 0.0f, 640.0f, 480.0f};

    // Section dictionaries (slots, -1 none), by section number.
    int16_t m_aInteriorTxd[kMaxSections * kMaxSections];
    int16_t m_aExteriorTxd[kMaxSections * kMaxSections];
    int16_t m_aWinterTxd[kMaxSections * kMaxSections];
    int m_nRadarItemsSlot = -1;

    CSprite2d m_aPieces[formats::kRadarPieceCount];
    CSprite2d m_aIconSprites[RadarIconEnum::COUNT];
    CSprite2d m_aButtons[kButtons];

    // The map data.
    RadarArea m_aAreas[kAreas];
    CVector m_aExits[kAreas][kExits];
    int32_t m_aBlipExits[kAreas][kAreas] = {};
    std::array<formats::MapZone, formats::kMapZones> m_Zones;
};
