#pragma once
// The binary placement format: a pull reader that walks a placement file's
// sections and reports every element through the callbacks below. The two
// large sections (object and projectile instances) stop after 8 ms and
// resume on a later call from the state kept in the slot record.
#include <cstdint>

class InStream;
struct IplDef;

namespace IplFileFormat {

// A section tag: its four bytes in file order, as a big-endian word.
using Tag = uint32_t;
constexpr Tag MakeTag(const char (&t)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}
constexpr Tag kInst = MakeTag("tsni");
constexpr Tag kProj = MakeTag("jorp");
constexpr Tag kSpec = MakeTag("ceps");
constexpr Tag kOccl = MakeTag("lcco");
constexpr Tag kPerm = MakeTag("mrep");
constexpr Tag kTrig = MakeTag("girt");
constexpr Tag kPont = MakeTag("tnop");
constexpr Tag kPthx = MakeTag("xhtp");
constexpr Tag kProp = MakeTag("porp");
constexpr Tag kPois = MakeTag("siop");
constexpr Tag kRail = MakeTag("liar");

constexpr uint32_t kObjectInstanceSize = 120;
constexpr uint32_t kSpecObjectInstanceSize = 128;
constexpr uint32_t kProjectileInstanceSize = 108;
constexpr uint32_t kTimeSliceMs = 8;

// The fields of the fixed-size records that the game uses.
struct ObjectInstanceFileObject {
    int32_t modelIndex = 0;
    float areaCode = 0.0f;
    float pos[3] = {};
    float rotation[4] = {};  // quaternion x, y, z, w
    float nearDrawDistance = 0.0f;
    uint32_t collectibleKey = 0;
};
struct SpecObjectInstanceFileObject : ObjectInstanceFileObject {
    uint32_t persistentKey = 0;
    int32_t persistentId = 0;
};
struct ProjectileInstanceFileObject {
    int32_t modelIndex = 0;
    float areaCode = 0.0f;
    float pos[3] = {};
    float angles[3] = {};  // degrees
};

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
