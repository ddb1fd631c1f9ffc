#pragma once
// The binary placement format: a pull reader that walks a placement file's
// sections and reports every element through the callbacks below. The two
// large sections (object and projectile instances) stop after 8 ms and
// resume on a later call from the state kept in the slot record. An
// instance record with a value that cannot be placed (not a finite number,
// an area code out of range) is passed over with a line naming the file and
// the record.
#include <cstdint>

#include "formats/PlacementFile.h"

class InStream;
struct IplDef;

namespace IplFileFormat {

using Tag = formats::PlacementTag;
using formats::MakePlacementTag;
constexpr Tag kInst = formats::kPlacementInst;
constexpr Tag kProj = formats::kPlacementProj;
constexpr Tag kSpec = formats::kPlacementSpec;
constexpr Tag kOccl = formats::kPlacementOccl;
constexpr Tag kPerm = formats::kPlacementPerm;
constexpr Tag kTrig = formats::kPlacementTrig;
constexpr Tag kPont = formats::kPlacementPont;
constexpr Tag kPthx = formats::kPlacementPthx;
constexpr Tag kProp = formats::kPlacementProp;
constexpr Tag kPois = formats::kPlacementPois;
constexpr Tag kRail = formats::kPlacementRail;

using formats::kObjectInstanceSize;
using formats::kProjectileInstanceSize;
using formats::kSpecObjectInstanceSize;
constexpr uint32_t kTimeSliceMs = 8;

using formats::ObjectInstanceFileObject;
using formats::ProjectileInstanceFileObject;
using formats::SpecObjectInstanceFileObject;

class ObjectInstanceLoader {
public:
    virtual ~ObjectInstanceLoader() = default;
    virtual void Begin(int, char*, int, float) {}
    virtual void SetPosn(float, float, float) {}
    virtual void SetScale(float, float, float) {}
    virtual void SetAxis(float, float, float) {}
    virtual void End(float, float, int) {}
    virtual void Create(ObjectInstanceFileObject*) {}
    virtual void CreateSpec(SpecObjectInstanceFileObject*) {}
};

class ProjectileInstanceLoader {
public:
    virtual ~ProjectileInstanceLoader() = default;
    virtual void Create(ProjectileInstanceFileObject*) {}
};

class OcclusionVolumeLoader {
public:
    virtual ~OcclusionVolumeLoader() = default;
    virtual void Begin() {}
    virtual void SetPosn(float, float, float) {}
    virtual void End(float, float, float, float) {}
};

class PerimeterLoader {
public:
    virtual ~PerimeterLoader() = default;
    virtual void Begin(const char*, int, uint32_t, float, float, uint32_t) {}
    virtual void BeginPointsArray(uint32_t) {}
    virtual void SetPointsElement(int, float) {}
    virtual void EndPointsArray() {}
    virtual void End() {}
};

class TriggerLoader {
public:
    virtual ~TriggerLoader() = default;
    virtual void Begin(const char*, int, uint32_t) {}
    virtual void SetPosn(float, float, float) {}
    virtual void SetYawpitchroll(float, float, float) {}
    virtual void SetYaw(float) {}
    virtual void SetZheight(float) {}
    virtual void SetIsMissionSpecific(float) {}
    virtual void SetIsLocked(float) {}
    virtual void SetAmbient(float, float, float) {}
    virtual void End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
};

class PointLoader {
public:
    virtual ~PointLoader() = default;
    virtual void Begin(const char*, int, uint32_t) {}
    virtual void SetPosn(float, float, float) {}
    virtual void SetYawpitchroll(float, float, float) {}
    virtual void End(float value, const char* text, int textLength, const char* pickup, int pickupLength,
                     const char* emitter, int emitterLength, uint32_t first, uint32_t second,
                     uint32_t third, uint32_t i1, uint32_t i2, uint32_t i3, const char* text2,
                     int text2Length, const char* attributes, int attributesLength) {}
};

class PathPointsLoader {
public:
    virtual ~PathPointsLoader() = default;
    virtual void Begin() {}
    virtual void SetPosn(float, float, float) {}
    virtual void SetYawpitchroll(float, float, float) {}
    virtual void End(float, uint32_t, uint32_t) {}
};

class PathLoader {
public:
    virtual ~PathLoader() = default;
    virtual void Begin(const char*, int, uint32_t, uint32_t, uint32_t) {}
    virtual void BeginPointsArray(uint32_t) {}
    virtual PathPointsLoader* BeginPointsElement(int) { return nullptr; }
    virtual void EndPointsElement(int, PathPointsLoader*) {}
    virtual void EndPointsArray() {}
    virtual void End() {}
};

class PropLoader {
public:
    virtual ~PropLoader() = default;
    virtual void Begin(const char*, int) {}
    virtual void End() {}
};

class PoiPointsLoader {
public:
    virtual ~PoiPointsLoader() = default;
    virtual void Begin(const char* gender, int genderLength, const char* name, int nameLength,
                       const char* pointType, int pointTypeLength, const char* pedType,
                       int pedTypeLength, uint32_t typeValue) {}
    virtual void SetPosn(float, float, float) {}
    virtual void SetYawpitchroll(float, float, float) {}
    // values: the eleven integers; then the float and the last two integers.
    virtual void End(const uint32_t (&values)[11], float value, uint32_t value12, uint32_t value13) {}
};

class PoiLoader {
public:
    virtual ~PoiLoader() = default;
    virtual void Begin(const char*, int, uint32_t, uint32_t) {}
    virtual void BeginPointsArray(uint32_t) {}
    virtual PoiPointsLoader* BeginPointsElement(int) { return nullptr; }
    virtual void EndPointsElement(int, PoiPointsLoader*) {}
    virtual void EndPointsArray() {}
    virtual void End() {}
};

class RailLoader {
public:
    virtual ~RailLoader() = default;
    virtual void Begin(const char*, int, uint32_t, uint32_t) {}
    virtual void BeginPointsArray(uint32_t) {}
    virtual void SetPointsElement(int, float, float, float) {}
    virtual void EndPointsArray() {}
    virtual void End() {}
};

// One section's callbacks. The element loaders returned may be null: the
// element is then read and passed over.
class SectionLoader {
public:
    virtual ~SectionLoader() = default;
    virtual void Begin(Tag) {}
    virtual void BeginObjectInstancesArray(unsigned long) {}
    virtual ObjectInstanceLoader* BeginObjectInstancesElement(int) { return nullptr; }
    virtual void EndObjectInstancesElement(int, ObjectInstanceLoader*) {}
    virtual void EndObjectInstancesArray() {}
    virtual void BeginSpecObjectInstancesArray(unsigned long) {}
    virtual void BeginProjectileInstancesArray(unsigned long) {}
    virtual ProjectileInstanceLoader* BeginProjectileInstancesElement(int) { return nullptr; }
    virtual void EndProjectileInstancesElement(int, ProjectileInstanceLoader*) {}
    virtual void EndProjectileInstancesArray() {}
    virtual void EndSpecObjectInstancesElement(int, ObjectInstanceLoader*) {}
    virtual void EndSpecObjectInstancesArray() {}
#define IPL_SECTION_OPS(X, Loader)                          \
    virtual void Begin##X##Array(unsigned long) {}          \
    virtual Loader* Begin##X##Element(int) { return nullptr; } \
    virtual void End##X##Element(int, Loader*) {}           \
    virtual void End##X##Array() {}
    IPL_SECTION_OPS(OcclusionVolumes, OcclusionVolumeLoader)
    IPL_SECTION_OPS(Perimeters, PerimeterLoader)
    IPL_SECTION_OPS(Triggers, TriggerLoader)
    IPL_SECTION_OPS(Points, PointLoader)
    IPL_SECTION_OPS(Paths, PathLoader)
    IPL_SECTION_OPS(Props, PropLoader)
    IPL_SECTION_OPS(Pois, PoiLoader)
    IPL_SECTION_OPS(Rails, RailLoader)
#undef IPL_SECTION_OPS
    virtual void End() {}

    // False when interrupted (the slot keeps where) or when the file is
    // malformed (Failed() then tells).
    bool Read(InStream* stream);

    IplDef* m_pSlot = nullptr;
    bool m_bTimeSliced = true;
    bool m_bFailed = false;
    const char* m_pFileName = "placement file";
};

// The file's callbacks.
class IplLoader {
public:
    explicit IplLoader(IplDef* slot) : m_pSlot(slot) {}
    virtual ~IplLoader() = default;
    virtual void Begin() {}
    virtual void BeginSectionsArray(unsigned long) {}
    virtual SectionLoader* BeginSectionsElement(int) { return nullptr; }
    virtual void EndSectionsElement(int, SectionLoader*) {}
    virtual void EndSectionsArray() {}
    virtual void End() {}

    // True when the whole file was read; false when interrupted (resume with
    // another call, the stream at the slot's resume offset) or malformed
    // (Failed(); a message names the file and the slot's resume state is
    // cleared).
    bool Read(InStream* stream);
    bool Failed() const { return m_bFailed; }
    void SetFileName(const char* name) { m_pFileName = name; }

protected:
    IplDef* m_pSlot;
    bool m_bFailed = false;
    const char* m_pFileName = "placement file";
    // Set: the two large sections are read whole, whatever the slot says.
    bool m_bUntimed = false;
};

}  // namespace IplFileFormat
