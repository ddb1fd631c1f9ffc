#pragma once
// interim(game/render): the world renderer; nothing is drawn yet.
class CEntity;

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
};
