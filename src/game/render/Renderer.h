#pragma once
// interim(game/render): the world renderer; nothing is drawn yet.
class CEntity;
class CVector;

class CRenderer {
public:
    static void Init();
    static void ConstructRenderList();
    static void PreRender(bool full);
    static void RenderEverythingBarRoads();
    static void RenderBoats();
    static void RenderFadingInUnderwaterEntities();
    static void RenderFadingInEntities();
    static void RenderFirstPersonVehicle();
    static void RenderOneNonRoad(CEntity* entity);

    // The visibility answer that asks for the entity's model.
    static constexpr int kVisibilityStreamMe = 4;
    // interim(game/render): no visibility classes yet: an entity whose model
    // has a streaming record and is not loaded answers kVisibilityStreamMe,
    // any other 0.
    static int SetupEntityVisibility(CEntity* entity);

    // Set while the render list asks for models it needs now: the camera
    // sweep then stops early once a few requests are queued.
    static inline bool m_loadingPriority = false;
    // interim(game/render): the distance test of the render lists is still to
    // come; every big building streamed by distance counts as wanted.
    static bool ShouldModelBeStreamed(CEntity*, const CVector&) { return true; }
};
