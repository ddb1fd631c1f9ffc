#pragma once
// The placement store's callbacks of the placement reader: object instances
// become buildings, dummy objects and animated props, and the world data
// sections become triggers, perimeters, point lists, paths and rails, all
// tagged with the slot so the store can remove them. A bounds pass measures
// a slot instead: its instances grow the slot's rectangle and go again.
#include <cstdint>

#include "base/Rect.h"
#include "game/placement/IplFileFormat.h"
#include "game/placement/detail/IplWorldDataLoaders.h"

class CEntity;
struct IplDef;

// The entity turned and placed as the record says: its own matrix when the
// quaternion tilts it, else the simple transform with the heading about z.
void RotateEntity(CEntity* entity, const float (&quaternion)[4]);
void PlaceEntity(CEntity* entity, const IplFileFormat::ObjectInstanceFileObject& o);
// The rectangle within which the entity's model is drawn.
CRect GetLodRect(CEntity* entity);

class ObjectInstanceLoaderImpl : public IplFileFormat::ObjectInstanceLoader {
public:
    void Create(IplFileFormat::ObjectInstanceFileObject* o) override;
    void CreateSpec(IplFileFormat::SpecObjectInstanceFileObject* o) override;

    IplDef* m_pDef = nullptr;
    CEntity* m_pEntity = nullptr;
    int m_nAreaCode = 0;
    bool m_bBoundsPass = false;
    int m_nSlot = 0;
};

class ProjectileInstanceLoaderImpl : public IplFileFormat::ProjectileInstanceLoader {
public:
    void Create(IplFileFormat::ProjectileInstanceFileObject* o) override;
    bool m_bBoundsPass = false;
    int m_nSlot = 0;
};

class OcclusionVolumeLoaderImpl : public IplFileFormat::OcclusionVolumeLoader {
public:
    void SetPosn(float x, float y, float z) override;
    void End(float width, float length, float height, float rotation) override;
    float m_pos[3] = {};
    int m_nAreaCode = 0;
    bool m_bBoundsPass = false;
};

class PropLoaderImpl : public IplFileFormat::PropLoader {
public:
    void Begin(const char* name, int length) override;
    int m_nSlot = 0;
};

class IplLoaderImpl : public IplFileFormat::IplLoader {
public:
    class SectionLoaderImpl : public IplFileFormat::SectionLoader {
    public:
        IplFileFormat::ObjectInstanceLoader* BeginObjectInstancesElement(int) override;
        IplFileFormat::ProjectileInstanceLoader* BeginProjectileInstancesElement(int) override;
        IplFileFormat::OcclusionVolumeLoader* BeginOcclusionVolumesElement(int) override;
        IplFileFormat::PerimeterLoader* BeginPerimetersElement(int) override;
        IplFileFormat::TriggerLoader* BeginTriggersElement(int) override;
        IplFileFormat::PointLoader* BeginPointsElement(int) override;
        IplFileFormat::PathLoader* BeginPathsElement(int) override;
        IplFileFormat::PropLoader* BeginPropsElement(int) override;
        IplFileFormat::PoiLoader* BeginPoisElement(int) override;
        IplFileFormat::RailLoader* BeginRailsElement(int) override;

        IplDef* m_pDef = nullptr;
        bool m_bUntimed = false;
        int m_nSlot = 0;
        bool m_bBoundsPass = false;
        ObjectInstanceLoaderImpl m_objects;
        ProjectileInstanceLoaderImpl m_projectiles;
        OcclusionVolumeLoaderImpl m_occlusion;
        PerimeterLoaderImpl m_perimeters;
        TriggerLoaderImpl m_triggers;
        PointLoaderImpl m_points;
        PathLoaderImpl m_paths;
        PropLoaderImpl m_props;
        PoiLoaderImpl m_pois;
        RailLoaderImpl m_rails;
    };

    IplLoaderImpl(int slot, IplDef* def, bool boundsPass, bool untimed);
    void Begin() override;
    IplFileFormat::SectionLoader* BeginSectionsElement(int index) override;

private:
    IplDef* m_pDef;
    int m_nSlot;
    bool m_bBoundsPass;
    SectionLoaderImpl m_sections;
};
