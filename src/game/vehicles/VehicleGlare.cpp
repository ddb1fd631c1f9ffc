// A vehicle's registered identities and the sun's glints on a car's body.
#include <algorithm>
#include <cmath>

#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/Pools.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"

// Shifting the slot by 16 bits gives each one its own range of 65536 identities: slot 0 starts at
// 0x20000, slot 1 at 0x30000. An offset must stay below 65536, or it would run into the next
// slot's range.
uintptr_t CVehicle::LightIdentity(int offset) const {
    int pool = -1, slot = -1;
    CPools::GetIndexFromPool(this, &pool, &slot);
    return (static_cast<uintptr_t>(slot + 2) << 16) + static_cast<uintptr_t>(offset);
}

namespace sun_glare {

constexpr int kIdSunGlint = 27;
constexpr int kFlagNoGlare = 13;

// Collision vertices are stored in steps of 1/128 unit, so a stored 64 becomes 0.5 in the body's
// own frame.
CVector Vertex(const CColData& data, int index) {
    const CompressedVector& v = data.m_pVertices[index];
    return CVector(v.x / 128.0f, v.y / 128.0f, v.z / 128.0f);
}

}  // namespace sun_glare

void CVehicle::DoSunGlare() {
    using namespace sun_glare;
    CMatrix m;
    GetTransform(&m);
    if (GetFlag(kFlagNoGlare) || m.GetUp().z < 0.0f || GetVehicleAppearance() != 1 || Weather::SunGlare <= 0.0f) {
        return;
    }
    CVector toCar = GetPosition() - CameraService().Position();
    const float distance = toCar.Magnitude();
    toCar = distance > 0.0f ? toCar * (1.0f / distance) : CVector(1.0f, 0.0f, 0.0f);
    // Twice the unit direction from camera to car. It is used both to find the glint direction
    // and, at the end, to push each glint 2 units away from the camera.
    const CVector v = toCar * 2.0f;
    const CVector hv = v + CTimeCycle::m_VectorToSun;
    // The dot products turn the sum into the car's frame. With z left at 0, a glint slides only in
    // the body's own plane.
    CVector n(DotProduct(m.GetRight(), hv), DotProduct(m.GetForward(), hv), 0.0f);
    n.Normalize();

    // Only when the camera looks within about 8 degrees of the car's axis.
    CVector2D along(m.GetForward().x, m.GetForward().y), view(v.x, v.y);
    along.Normalise();
    view.Normalise();
    // The absolute value makes the view from the front and from the rear count alike.
    const float k = std::fabs(along.x * view.x + along.y * view.y);
    float g = 0.0f;
    if (k > 0.995f) {
        g = 1.0f;
    } else if (k > 0.99f) {
        // Ramps from 0 at 0.99 to 1 at 0.995, so the glint doesn't pop in; 0.9925 gives 0.5.
        g = 200.0f * (k - 0.99f);
    } else {
        return;
    }
    if (distance <= 13.0f) return;
    // Fades in with distance: 21.5 units gives half strength, and past 30 the factor stays as it
    // is.
    if (distance <= 30.0f) g *= (distance - 13.0f) / 17.0f;
    g *= 0.8f;
    const simpleColor& sun = CTimeCycle::m_currentCycle.sunCore;
    const auto channel = [g](uint8_t byte) {
        // The added 510 pulls the sun's colour toward white: with g at 0.8 and SunGlare at 1, a
        // byte of 0 gives 136 and 255 gives 204.
        return static_cast<uint8_t>(std::clamp((byte + 510.0f) * g * Weather::SunGlare / 3.0f, 0.0f, 255.0f));
    };
    const uint8_t red = channel(sun.red), green = channel(sun.green), blue = channel(sun.blue);

    const CColModel* col = GetColModel();
    const CColData* data = col != nullptr ? col->m_pColData : nullptr;
    if (data == nullptr || data->m_pVertices == nullptr || data->m_pTriangles == nullptr) return;
    // Pairs of triangles that share an edge make the body's quads; each
    // flat enough, facing up, glints once at its middle.
    for (int i = 0; i + 1 < data->m_numTriangles; i += 2) {
        const CColTriangle& t0 = data->m_pTriangles[i];
        const CColTriangle& t1 = data->m_pTriangles[i + 1];
        const CVector v0 = Vertex(*data, t0.m_a);
        if (v0.z <= 0.0f) continue;
        int extra = -1, extras = 0;
        for (int c = 0; c < 3; ++c) {
            const uint16_t w = t1.Vertex(c);
            if (w != t0.m_a && w != t0.m_b && w != t0.m_c) {
                extra = w;
                ++extras;
            }
        }
        // Exactly one corner of the second triangle may be new: corners 1, 2, 3 and 3, 2, 4 leave
        // 4 as the fourth. Other pairs are no quad and are skipped.
        if (extras != 1) continue;
        const CVector centre =
            (v0 + Vertex(*data, t0.m_b) + Vertex(*data, t0.m_c) + Vertex(*data, extra)) * 0.25f;
        // Centre to corner is half the extent of an upright rectangle, so a quad 1.0 wide on its
        // shorter side gives 0.7 and passes, while 0.8 gives 0.56 and is dropped.
        const float size = 1.4f * std::min(std::fabs(centre.y - v0.y), std::fabs(centre.x - v0.x));
        if (size <= 0.6f) continue;
        const CVector at = Multiply4x3(m, centre + n * size) + v;
        CCoronas::RegisterCorona(LightIdentity(kIdSunGlint + i), red, green, blue, 255, at, 0.9f * Weather::SunGlare,
                                 90.0f, 0, 0, 0, 0, 0.0f, false, false, 1.5f);
    }
}
