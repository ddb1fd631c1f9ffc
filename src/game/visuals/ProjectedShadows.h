#pragma once
// Real-shape shadows: each frame the nearest casters (peds, cutscene
// objects) are drawn from the sun into small intensity textures, the
// buildings' upward, sunlit triangles under each are gathered into a cache,
// and those triangles are drawn darkened through the caster's texture.
#include <cstdint>

#include "base/Vector.h"

class CCamera;
class CEntity;
class CTexture;
class CWorldScan;
class CPtrList;

// What a caster tells about itself: where its shadow hangs from, how far it
// reaches, the weapon in its hand and the vehicle it rides (drawn into its
// texture with it, or instead of it when that vehicle hides its rider).
struct ShadowCaster {
    CVector position;
    float radius = 0.0f;
    CEntity* weapon = nullptr;
    CEntity* vehicle = nullptr;
    bool hideSelf = false;
    // Drawn whole by its own Render (a cutscene object), not only its model.
    bool drawsItself = false;
};

class CProjectedShadows {
public:
    static constexpr int kMaxCandidates = 64;
    static constexpr int kMaxCasters = 10;
    static constexpr int kCacheSize = 600;
    static constexpr int kTextureSize = 256;
    static constexpr float kMaxDistanceSqr = 1296.0f;  // 36 units
    static constexpr float kFadeDistanceSqr = 625.0f;  // 25 units

    static CProjectedShadows& getInstance();

    static void init();
    // Empties the frame's casters and takes the sun of the frame.
    static void initFrame();
    // A candidate at the entity's own position and bound radius, drawn
    // whole (a cutscene object).
    static void addEntity(CEntity* entity);
    static void addEntity(CEntity* entity, const ShadowCaster& caster);
    // Whether the caster's shadow could show: it qualifies, lies within 36
    // units and its shadow's sphere is in view.
    static bool isShadowVisible(CEntity* entity, const ShadowCaster& caster);
    static void renderShadowCastersToTextures();
    static void render();
    // No vehicle model of the game carries a shadow model, so every vehicle
    // gets the blob shadow.
    static bool isShadowCastingVehicle(const CEntity* vehicle) { return false; }
    // By vehicle class: cars, trucks and the like hide their riders; the
    // extra reach of a rider's shadow.
    static bool isVehicleThatHidesPed(int vehicleClass);
    static float getVehicleRadiusAdjustment(int vehicleClass);

    // The light for the shadows, from the time cycle's vector to the sun.
    void setLight(const CVector& towardsScene);
    static CVector minimiseLightAngle(const CVector& direction);
    void calculateBaseShadowAlpha();
    void prioritiseShadowCasters();
    // The receiver triangles under chosen caster i; the cache's count.
    int updateTriangleCache(int caster);
    void updateTextureCoords(int caster);

    // What the frame chose, read-only.
    int candidateCount() const { return static_cast<int>(m_nCandidates); }
    int casterCount() const { return static_cast<int>(m_nCasters); }
    CEntity* caster(int i) const { return m_apCasters[i]; }
    float casterAlpha(int i) const { return m_afAlpha[i]; }
    uint8_t baseAlpha() const { return m_nBaseAlpha; }
    const CVector& lightDirection() const { return m_vecLight; }
    int cachedVertices() const { return static_cast<int>(m_nCacheVerts); }
    const CVector& cachedVertex(int i) const { return m_aCacheVerts[i]; }
    const CVector& cachedTexCoord(int i) const { return m_aCacheUVs[i]; }
    CTexture* shadowTexture(int i) const { return m_apTextures[i]; }

private:
    CProjectedShadows() = default;
    CVector visibilityCentre(const ShadowCaster& c) const;
    void searchSectorList(const CWorldScan& scan, CPtrList& list, const CVector& sphereCentre, float sphereRadius);
    // The point's place in the texture of the caster the camera is set up
    // for.
    CVector textureCoordOf(const CVector& p) const;
    void cacheTriangle(const CVector& a, const CVector& b, const CVector& c, const CVector& normal);
    // The caster's camera: back along the steepened light from it.
    void setupCamera(int caster);
    void renderEntityToTexture(int caster);
    void renderShadowReceiverTriangles(int caster);

    CEntity* m_apCandidates[kMaxCandidates] = {};
    ShadowCaster m_aCandidateInfo[kMaxCandidates];
    uint32_t m_nCandidates = 0;
    CEntity* m_apCasters[kMaxCasters] = {};
    ShadowCaster m_aCasterInfo[kMaxCasters];
    uint32_t m_nCasters = 0;
    float m_afAlpha[kMaxCasters] = {};
    bool m_abDrawn[kMaxCasters] = {};  // the caster's texture holds it this frame
    float m_aafLit[kMaxCasters][4] = {};  // u0, v0, u1, v1 of its drawn texels
    float m_afLitBox[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // the cache's clip, in texture space
    CTexture* m_apTextures[kMaxCasters] = {};
    CCamera* m_apCameras[kMaxCasters] = {};
    uint8_t* m_apTexels[kMaxCasters] = {};
    CVector m_aCacheVerts[kCacheSize];
    CVector m_aCacheUVs[kCacheSize];
    uint32_t m_nCacheVerts = 0;
    CVector m_vecLight{0.0f, 0.0f, -1.0f};
    CVector m_vecCacheCentre, m_vecCacheMin, m_vecCacheMax;
    // The shadow camera of the caster the cache was built for.
    CVector m_vecCamPos, m_vecCamRight, m_vecCamUp, m_vecCamDir;
    float m_fCamFar = 1.0f;
    uint8_t m_nBaseAlpha = 20;
};

// The separating-axis overlap of a triangle and a box (centre, half size).
bool triangleAABBIntersect(const CVector& centre, const CVector& half, const CVector& a, const CVector& b,
                           const CVector& c);
