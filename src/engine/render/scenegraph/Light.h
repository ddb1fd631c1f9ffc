#pragma once
// A scene light: a kind, a colour, a frame that gives its position (the
// world matrix's translation) and direction (its second row), and flags
// that say which draws it takes part in.
#include <cstdint>

#include "base/RGBAReal.h"
#include "engine/render/scenegraph/NrBase.h"

class CFrame;
class NrWorld;

enum eLightType : int32_t {
    LIGHT_DIRECTIONAL = 0,
    LIGHT_SPOT = 1,  // 1 and 2: point lights that can be spots
    LIGHT_SPOT_SOFT = 2,
    LIGHT_POINT = 3,
    LIGHT_AMBIENT = 4,
    LIGHT_GLOBAL_AMBIENT = 5,
};

// Which draws a light takes part in: those whose mask shares a bit.
enum : uint32_t { LIGHTFLAG_ENABLED = 0x1 };

class CLight : public NrBase {
public:
    explicit CLight(eLightType type = LIGHT_DIRECTIONAL);
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;
    // Deletes the light's frame with it.
    ~CLight() override;

    // A directional (type 0) or ambient (type 4) light without frame; null
    // when memory is short.
    static CLight* CreateDirectional();
    static CLight* CreateAmbient();

    // Takes ownership of the frame; an old one is deleted.
    void SetFrame(CFrame* frame);
    CFrame* GetFrame() const { return m_pFrame; }
    void SetColour(const RGBAReal& colour) { m_colour = colour; }
    const RGBAReal& GetColour() const { return m_colour; }
    eLightType GetType() const { return m_eType; }
    void SetFlags(uint32_t flags) { m_nFlags = flags; }
    uint32_t GetFlags() const { return m_nFlags; }

    CFrame* m_pFrame = nullptr;  // owned
    NrWorld* m_pWorld = nullptr;
    eLightType m_eType;
    uint8_t m_nSecond = 1;
    RGBAReal m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fConeAngle = 45.0f;  // degrees
    float m_fRadius = 1.0f;
    uint32_t m_nFlags = 0;
};
