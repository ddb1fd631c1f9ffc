#pragma once
// Flat shadows and light pools laid on the buildings under a point: a
// rectangle in the ground plane projected straight down onto the collision
// triangles below it, clipped to each and drawn textured. Stored shadows
// are asked for each frame and projected while drawn; static ones are
// projected once into pooled polygons and drawn from those until they are
// no longer renewed.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPtrList;
class CTexture;
class CWorldScan;

extern CTexture* g_pShadowCarTex;
extern CTexture* g_pShadowPedTex;
extern CTexture* g_pShadowBikeTex;
extern CTexture* g_pShadowExplosionTex;
extern CTexture* g_pShadowHeadLightsTex;
extern CTexture* g_pPostShadowTex;

// The ped shadow's shape for the sun of the frame.
extern float g_fShadowFrontX, g_fShadowFrontY, g_fShadowSideX, g_fShadowSideY;
extern float g_fShadowDisplacementX, g_fShadowDisplacementY;

// Peds cast their shadows twice as far while set (scripts set it).
inline bool g_bDoublePedShadowDistance = false;

enum VEH_SHD_TYPE : int { VEH_SHD_CAR = 0, VEH_SHD_BIKE = 1 };

// One clipped polygon of a static shadow; texture coordinates in steps of
// 1/200 across the shadow.
class CPolyBunch {
public:
    static constexpr int kMaxVerts = 7;
    CVector m_aVerts[kMaxVerts];
    CPolyBunch* m_pNext = nullptr;
    int16_t m_nNumVerts = 0;
    uint8_t m_aU[kMaxVerts] = {};
    uint8_t m_aV[kMaxVerts] = {};
};

class CStaticShadow {
public:
    uint32_t m_nId = 0;
    CPolyBunch* m_pPolyBunch = nullptr;
    uint32_t m_nTimeCreated = 0;
    CVector m_vecPosn;
    float m_fFrontX = 0.0f, m_fFrontY = 0.0f, m_fSideX = 0.0f, m_fSideY = 0.0f;
    float m_fZDistance = 0.0f;
    float m_fScale = 1.0f;
    CTexture* m_pTexture = nullptr;
    int16_t m_nIntensity = 0;
    uint8_t m_nType = 0;
    uint8_t m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    bool m_bJustCreated = false;
    bool m_bRendered = false;
    bool m_bTemp = false;  // lingers 5 s without renewal

    // Gives the polygons back to the pool and frees the slot.
    void Free();
};

class CStoredShadow {
public:
    CVector m_vecPos;
    float m_fFrontX = 0.0f, m_fFrontY = 0.0f, m_fSideX = 0.0f, m_fSideY = 0.0f;
    float m_fZDistance = 0.0f;
    CTexture* m_pTexture = nullptr;
    int16_t m_nIntensity = 0;
    uint8_t m_ShadowType = 0;
    uint8_t m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
};

class Shadows {
public:
    static constexpr int kMaxStoredShadows = 20;
    static constexpr int kMaxStaticShadows = 20;
    static constexpr int kNumPolyBunches = 380;
    static constexpr uint32_t kLingerMs = 5000;

    // Reads the textures, and the first time builds the slots and the
    // polygon pool; every call frees every shadow.
    static void Init();
    // Records one for this frame: above intensity 10, and while there is room.
    static void AddStoredShadow(uint8_t type, CTexture* texture, const CVector* pos, float frontX, float frontY,
                                float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green,
                                uint8_t blue, float verticalReach);
    // False only when a new shadow was built and its projection gave no
    // polygon.
    static bool AddStaticShadow(uint32_t id, uint8_t type, CTexture* texture, const CVector* pos, float frontX,
                                float frontY, float sideX, float sideY, int16_t intensity, uint8_t red,
                                uint8_t green, uint8_t blue, float verticalReach, float textureScale,
                                float drawDistance, bool lingers, float moveTolerance);
    // The blob under a car (kind 0) or bike (kind 1). The bike's lean (in
    // radians) widens it; the player's own vehicle always re-projects.
    static void AddShadowVehicle(CEntity* vehicle, int kind, float leanAngle = 0.0f, bool playersVehicle = false);
    // The light pool of one vehicle light. The identity is the vehicle's own
    // (from its pool slot and the light's number), never an address. The
    // last argument has no effect.
    static void AddShadowCarLight(CEntity* vehicle, uint32_t id, CTexture* texture, const CVector& position,
                                  float frontX, float frontY, float sideX, float sideY, uint8_t red, uint8_t green,
                                  uint8_t blue, float height);
    static void UpdateStaticShadows();
    static void RenderStaticShadows();
    static void RenderStoredShadows();
    static void CalcPedShadowValues(const CVector& toSun);

    // The identity of an entity's shadow `part`: its pool and slot, so two
    // vehicles never share one whatever their addresses.
    static uint32_t IdentityFor(const CEntity* entity, uint32_t part);

    // Projects a shadow's rectangle onto the buildings under it; with `out`
    // the polygons are kept there, else drawn at once. The number of
    // polygons made.
    static int CastShadowSectorList(const CWorldScan& scan, CPtrList& list, float minX, float minY, float maxX,
                                    float maxY, const CVector* centre, float frontX, float frontY, float sideX, float sideY,
                                    int16_t intensity, uint8_t red, uint8_t green, uint8_t blue,
                                    float verticalReach, float textureScale, CPolyBunch** out);
    static int CastShadowEntityXY(CEntity* entity, float minX, float minY, float maxX, float maxY,
                                  const CVector* centre, float frontX, float frontY, float sideX, float sideY,
                                  int16_t intensity, uint8_t red, uint8_t green, uint8_t blue, float verticalReach,
                                  float textureScale, CPolyBunch** out);

    // The stored shadows of the frame and the static slots, read-only.
    static int StoredShadowCount() { return ms_nStoredShadows; }
    static const CStoredShadow& StoredShadow(int i) { return ms_aStoredShadows[i]; }
    static const CStaticShadow& StaticShadow(int i) { return ms_aStaticShadows[i]; }
    static int FreePolyBunches();
    // Polygons the projection made for a slot (0 for a free one).
    static int PolyCount(int slot);

private:
    static int GeneratePolysForStaticShadow(int slot);
    static int ProjectOnto(const CVector& centre, float frontX, float frontY, float sideX, float sideY,
                           int16_t intensity, uint8_t red, uint8_t green, uint8_t blue, float verticalReach,
                           float textureScale, CPolyBunch** out);

    static CStoredShadow ms_aStoredShadows[kMaxStoredShadows];
    static int ms_nStoredShadows;
    static CStaticShadow ms_aStaticShadows[kMaxStaticShadows];
};

// The blend of a shadow type: 1 darkens by alpha, 2 adds light, 3 darkens
// by the texture's colour.
void SetRenderModeForShadowType(uint8_t type);
