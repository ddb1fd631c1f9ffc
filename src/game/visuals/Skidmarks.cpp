/*
 * Keeps a fixed pool of trails that go from free to growing to fading and back to free, and draws
 * them as textured ribbons. RegisterOne claims a trail for a contact or extends the one its owner
 * already has, and marks it as registered. Update starts the fade of growing trails left unmarked,
 * frees those whose fade has ended and clears the marks, so it has to run once per frame, after
 * that frame's registrations. Render reads the pool without changing it and works out the fade
 * from the game clock.
 */
#include "game/visuals/Skidmarks.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr float kRaise = 0.05f;
// Squared distance the head must have moved from the point before it.
constexpr float kMinStepSquared = 0.025f;

// Both offsets are milliseconds from now. The trail keeps full alpha until the first has passed,
// then falls linearly to zero at the second.
void StartFading(skidmark& s, uint32_t now, uint32_t from, uint32_t to) {
    s.m_state = skidmark::kFading;
    s.m_fadeStart = now + from;
    s.m_fadeEnd = now + to;
}

float HalfWidthFactor(uint8_t widthClass) {
    switch (widthClass) {
        case 1: return 0.04f;
        case 2: return 0.125f;
        default: return 1.0f / 27.0f;
    }
}

// A vector without horizontal length comes back as zero instead of being divided by zero, so a dot
// product with it is 0.
CVector Flat(const CVector& v) {
    CVector f(v.x, v.y, 0.0f);
    const float m = f.Magnitude();
    return m > 0.0f ? f * (1.0f / m) : f;
}

}  // namespace

CRGBA Skidmarks::SurfaceColour(uint8_t surface) {
    switch (surface) {
        case 1: return CRGBA(90, 62, 9, 255);
        case 2: return CRGBA(108, 108, 96, 255);
        case 3: return CRGBA(64, 64, 96, 255);
        default: return CRGBA(0, 0, 0, 255);
    }
}

void Skidmarks::Init() {
    MARROWFEN_TRACE("Skidmarks::Init");
    // The current dictionary is pushed before the switch and popped after the reads, so the switch
    // does not outlast this function.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("particle", false));
    gpSkidTex = CTexture::Read("particleskid");
    gpSkateSkidTex = CTexture::Read("skateskid");
    CTxdStore::PopCurrentTxd();
    for (skidmark& s : aSkidmarks) {
        s.m_state = skidmark::kFree;
        s.m_bRegistered = 0;
    }
}

void Skidmarks::RegisterOne(uintptr_t id, const CVector& at, float dirX, float dirY, uint8_t surface,
                            uint8_t widthClass, uint8_t skateboard) {
    MARROWFEN_TRACE("Skidmarks::RegisterOne", at.x, at.y, at.z);
    const uint32_t key = static_cast<uint32_t>(id);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVector point(at.x, at.y, at.z + kRaise);
    skidmark* free = nullptr;
    for (skidmark& s : aSkidmarks) {
        // Only a growing trail matches, so an owner whose earlier trail is already fading gets a
        // new one.
        if (s.m_state == skidmark::kGrowing && s.m_nId == key) {
            s.m_bSkateboard = skateboard;
            s.m_bRegistered = 1;
            const int last = s.m_nLast;
            // The head follows the contact until more than 100 ms have passed and it lies over
            // about 0.16 units from the point before it; then it stays put and a new head is
            // added. A trail of one point has nothing to measure against and needs only the time.
            const bool moved = last < 1 || (s.m_aPos[last] - s.m_aPos[last - 1]).MagnitudeSqr() > kMinStepSquared;
            if (now - s.m_lastUpdate > 100 && moved) {
                if (last + 1 < skidmark::kPoints) {
                    s.m_lastUpdate = now;
                    const int head = last + 1;
                    s.m_nLast = static_cast<uint8_t>(head);
                    s.m_aPos[head] = point;
                    // Movement parallel to the given direction gives 1 and the plain width;
                    // movement across it gives 0 and twice that, so width class 2 runs from 0.125
                    // to 0.25. The width is set once here and stays when the head is moved later.
                    const float along = std::fabs(DotProduct(Flat(CVector(dirX, dirY, 0.0f)),
                                                             Flat(point - s.m_aPos[last])));
                    s.m_aHalfWidth[head] = (1.0f + (1.0f - along)) * HalfWidthFactor(widthClass);
                } else {
                    // A trail with all 16 points used fades even while its owner keeps sliding;
                    // the owner's next registration starts another trail.
                    s.m_lastUpdate = now;
                    StartFading(s, now, 5000, 10000);
                }
            } else {
                s.m_aPos[last] = point;
            }
            return;
        }
        // The search goes on past a free slot, because the owner's growing trail may lie further
        // along.
        if (s.m_state == skidmark::kFree) free = &s;
    }
    // With no slot free the contact is dropped, and the owner's next registration tries again.
    if (free == nullptr) return;
    skidmark& s = *free;
    s.m_state = skidmark::kGrowing;
    s.m_nId = key;
    s.m_aPos[0] = point;
    s.m_aHalfWidth[0] = 0.0f;
    s.m_bRegistered = 1;
    s.m_nLast = 0;
    // Backdating by a second lets the very next registration add the second point. Unsigned
    // wraparound keeps the difference right even when now is below 1000.
    s.m_lastUpdate = now - 1000;
    s.m_nSurface = surface;
    s.m_bSkateboard = skateboard;
}

void Skidmarks::Update() {
    MARROWFEN_TRACE("Skidmarks::Update");
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (skidmark& s : aSkidmarks) {
        if (s.m_state == skidmark::kGrowing && s.m_bRegistered == 0) {
            // Trails of up to 4 points fade fastest, those of 5 to 9 take twice as long, and
            // longer ones twice as long again.
            if (s.m_nLast < 4) {
                StartFading(s, now, 1250, 2500);
            } else if (s.m_nLast < 9) {
                StartFading(s, now, 2500, 5000);
            } else {
                StartFading(s, now, 5000, 10000);
            }
        } else if (s.m_state == skidmark::kFading && now > s.m_fadeEnd) {
            s.m_state = skidmark::kFree;
        }
        s.m_bRegistered = 0;
    }
}

void Skidmarks::Render() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    bool any = false;
    for (const skidmark& s : aSkidmarks) any = any || (s.m_state != skidmark::kFree && s.m_nLast >= 1);
    if (!any) return;
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    for (const skidmark& s : aSkidmarks) {
        if (s.m_state == skidmark::kFree || s.m_nLast < 1) continue;
        const CRGBA colour = SurfaceColour(s.m_nSurface);
        int alpha = 255;
        if (s.m_state == skidmark::kFading && now >= s.m_fadeStart) {
            const int span = int(s.m_fadeEnd - s.m_fadeStart);
            // With a fade from 1250 to 2500 ms, a trail at 1875 ms gets 255 * 625 / 1250 = 127.
            alpha = span > 0 ? std::max(0, 255 * int(s.m_fadeEnd - now) / span) : 0;
            if (now > s.m_fadeEnd) alpha = 0;
        }
        const int last = s.m_nLast;
        // The ribbon as a strip: two black invisible vertices to begin, a
        // pair at each point, one black invisible vertex to end.
        _tag_Wii_Unlit3DVertex strip[2 + 2 * skidmark::kPoints + 1];
        int n = 0;
        auto put = [&](const CVector& p, float u, float v, const CRGBA& c, int a) {
            strip[n++] = _tag_Wii_Unlit3DVertex{p.x, p.y, p.z, c.red, c.green, c.blue, uint8_t(a), u, v};
        };
        const CRGBA black(0, 0, 0, 0);
        for (int i = 0; i <= last; ++i) {
            CVector d;
            if (i == 0) {
                d = (s.m_aPos[1] - s.m_aPos[0]) * 2.0f;
            } else if (i == last) {
                d = (s.m_aPos[last] - s.m_aPos[last - 1]) * 2.0f;
            } else {
                d = (s.m_aPos[i + 1] - s.m_aPos[i]) + (s.m_aPos[i] - s.m_aPos[i - 1]);
            }
            const float m = d.Magnitude();
            // Only the direction of d matters, since its length is replaced by the half width. Two
            // coinciding neighbours leave d at zero, and the pair collapses onto its point.
            if (m > 0.0f) d = d * (s.m_aHalfWidth[i] / m);
            const CVector offset(d.y, -d.x, 0.0f);
            const float v = 5.01f * float(i);
            // The tail is transparent, and the head is drawn at half alpha while growing and at
            // none while fading, which softens both ends.
            const int a = i == 0 ? 0 : i < last ? alpha : s.m_state == skidmark::kGrowing ? alpha / 2 : 0;
            if (i == 0) {
                put(s.m_aPos[0] + offset, 0.0f, v, black, 0);
                put(s.m_aPos[0] + offset, 0.0f, v, black, 0);
            }
            put(s.m_aPos[i] + offset, 0.0f, v, colour, a);
            put(s.m_aPos[i] - offset, 1.0f, v, colour, a);
            if (i == last) put(s.m_aPos[i] - offset, 1.0f, v, black, 0);
        }
        const int triangles = n - 2;
        uint16_t* idx = nullptr;
        _tag_Wii_Unlit3DVertex* vtx = nullptr;
        int first = 0;
        QvlRenderStateSet(QVLRS_TEXTURE, s.m_bSkateboard != 0 ? gpSkateSkidTex : gpSkidTex);
        RenderBuffer::Begin();
        if (!RenderBuffer::StartStoring(triangles * 3, n, &idx, &vtx, &first)) continue;
        for (int i = 0; i < n; ++i) vtx[i] = strip[i];
        for (int t = 0; t < triangles; ++t) {
            const bool even = (t & 1) == 0;
            // The strip becomes a triangle list. Odd triangles swap their first two corners to
            // keep the same winding: 0,1,2 then 2,1,3 then 2,3,4.
            idx[3 * t + 0] = static_cast<uint16_t>(first + (even ? t : t + 1));
            idx[3 * t + 1] = static_cast<uint16_t>(first + (even ? t + 1 : t));
            idx[3 * t + 2] = static_cast<uint16_t>(first + t + 2);
        }
        RenderBuffer::StopStoring();
        // Each trail has its own texture state: draw it before the next.
        RenderBuffer::End();
    }
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    // The two pops match the depth-write and cull-mode pushes; the other states are set to fixed
    // values, not to what they were before.
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    NrRenderer::RenderStateSetBlendDefault();
}
