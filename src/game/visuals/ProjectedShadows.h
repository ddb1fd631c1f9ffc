#pragma once
// interim(game/visuals): projected shadows.

class CEntity;

class CProjectedShadows {
public:
    // interim(game/visuals): no shadow is projected yet; adding an entity
    // only names itself with the entity's model.
    static void addEntity(CEntity* entity);
    static void init();
    // interim(game/visuals): no shadow textures are drawn yet.
    static void initFrame() {}
    static void renderShadowCastersToTextures() {}
    static void render();
    // interim(game/visuals): no vehicle casts a projected shadow yet.
    static bool isShadowCastingVehicle(const CEntity*) { return false; }
};
