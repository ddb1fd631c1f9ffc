// The world scan of the render lists: the cells under the view, each
// entity's visibility answer by its model description and distance, and
// what each answer does (visible list, off-screen list, streaming request).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/ClumpKindModelInfos.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/ReflectionManager.h"
#include "game/world/Entity.h"
#include "game/world/ExtraArea.h"
#include "game/world/World.h"

namespace {

// Used twice: past it SimpleVisibility chooses the atomic as if at the LOD distance, and below it
// a near big building may give way to its detailed model.
constexpr float kFarDetailDistance = 330.0f;
// Within this of the camera on x and y an off-screen entity keeps animating.
constexpr float kOffScreenAnimRange = 30.0f;
// With the central cone short of a model, the rest of the scan asks for no
// more once this many are requested.
constexpr int kPriorityRequestLimit = 10;
constexpr float kAnimGroupRange2 = 299.29f;  // 17.3 units, squared

float Distance2(const CVector& a, const CVector& b) {
    const CVector d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// An index without a streaming record counts as not loaded.
bool ModelLoaded(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    return info != nullptr && info->IsLoaded();
}

int CurrentChapter() { return g_SeasonManager.GetChapter(); }

// Bit n of the mask admits chapter n: in chapter 3 a mask of 8 gives 8 >> 3 & 1 = 1, so the model
// is allowed. A chapter outside 0 to 7 has no bit to test and admits everything.
bool ChapterAllowed(const CBaseModelInfo* mi) {
    const int chapter = CurrentChapter();
    if (chapter < 0 || chapter >= 8) return true;
    return (mi->m_chapterMask >> chapter & 1u) != 0;
}

// The occlusion test runs just for entities that passed the screen test.
bool OnScreenAndNotOccluded(CEntity* e) { return e->GetIsOnScreen() && !e->IsEntityOccluded(); }

// The on and off hours of a time model: its own, or the season's night and
// day when it has none.
bool TimeModelInHours(const CTimeModelInfo* tmi) {
    // The clamp keeps the season within the four entries of the hour tables.
    const int season = std::clamp(g_SeasonManager.GetCurrentSeason(), 0, 3);
    // Each hour falls back on its own. In season 3, a model with an on hour of -1 and an off hour
    // of 5 is tested against 21 to 5.
    const int on = tmi->m_timeOn != -1 ? tmi->m_timeOn : static_cast<int>(CRenderer::gCPVNight[season]);
    const int off = tmi->m_timeOff != -1 ? tmi->m_timeOff : static_cast<int>(CRenderer::gCPVDay[season]);
    return Clock::GetIsTimeInRange(on, off, 0, 0);
}

// The object of a time model's alternative, when it has one and it is
// loaded; -1 when it has none.
int AlternativeState(const CTimeModelInfo* tmi) {
    if (tmi->m_otherTimeModel < 0) return -1;
    CBaseModelInfo* other = CModelInfo::GetModelInfo(tmi->m_otherTimeModel);
    if (other == nullptr) return -1;
    return other->GetQvlObject() != nullptr ? 1 : 0;
}

// With kGoNoRequests the visibility test goes on, but its requests by level-of-detail distance are
// held back.
enum class TimeAnswer { kInvisible, kGo, kGoNoRequests };

// The time-model step shared by both tests: outside its hours a model with
// nothing to wait for is deleted and not drawn; one whose alternative is
// still loading keeps drawing without asking for more.
TimeAnswer CheckTimeModel(CEntity* e, CBaseModelInfo* mi) {
    // The cast relies on the callers having checked for MODELINFO_TIME.
    auto* tmi = static_cast<CTimeModelInfo*>(mi);
    const int alternative = AlternativeState(tmi);
    if (!TimeModelInHours(tmi)) {
        // Both 1 (the alternative is loaded) and -1 (there is none) mean nothing is left to wait
        // for. Only 0 keeps this model on view past its hours, so no gap shows while the other one
        // loads.
        if (alternative != 0) {
            e->DeleteQvlObject();
            return TimeAnswer::kInvisible;
        }
        return TimeAnswer::kGoNoRequests;
    }
    // The alternative was there to be drawn until now, so this model takes over at full alpha
    // instead of fading in.
    if (alternative == 1) tmi->m_alpha = 255;
    return TimeAnswer::kGo;
}

// Creation can fail, so the pointer is looked at again and callers must act on a false answer.
bool EnsureObject(CEntity* e) {
    if (e->m_pQvlObject == nullptr) e->CreateQvlObject(true, true);
    return e->m_pQvlObject != nullptr;
}

// Models without the flag are requested at whatever speed the player moves.
bool PlayerTooFast(const CSimpleModelInfo* smi) {
    return (smi->m_flags & CSimpleModelInfo::FLAG_STREAMED_BY_SPEED) != 0 && FindPlayerIsMovingTooFast();
}

// Picks the atomic for the distance and decides how the entity gets drawn. An entity handed to a
// sorted or draw-first list usually answers invisible, because that list draws it and the visible
// list would draw it a second time. The alpha belongs to the model info, so entities that share a
// model also share its fade.
int SimpleVisibility(CEntity* e, CSimpleModelInfo* mi, float d, bool requests) {
    if (!e->IsInCurrentArea()) return CRenderer::kVisibilityInvisible;
    if ((mi->m_flags & CSimpleModelInfo::FLAG_NEVER_DRAWN) != 0) return CRenderer::kVisibilityInvisible;
    const float lod = mi->GetLodDistance();
    // Past the near detail range the farthest level of detail is chosen.
    if (d > kFarDetailDistance && d < lod) d = lod;
    // With a LOD distance of 400 and the entity at 350, d has become 400 here. The raised value
    // also serves the near-fade test and the sort keys below.
    CAtomic* atomic = mi->GetAtomicFromDistance(d);
    const bool mayFade = (mi->m_flags & CSimpleModelInfo::FLAG_DONT_FADE) == 0;

    // Closer than its near-fade distance the entity fades out: it stays in the sorted list while
    // alpha is left, and once the model's alpha is 0 it is no longer inserted.
    if (e->m_fNearFadeDistance > d) {
        if (atomic != nullptr && mayFade && mi->m_alpha != 0) {
            mi->DecreaseAlpha();
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, true);
        }
        return CRenderer::kVisibilityInvisible;
    }

    if (atomic != nullptr) {
        if (!EnsureObject(e)) return CRenderer::kVisibilityInvisible;
        // Additive models skip the fade-in and go straight to full alpha.
        if ((mi->m_flags & CSimpleModelInfo::FLAG_DRAW_ADDITIVE) != 0) {
            mi->m_alpha = 255;
        } else {
            mi->IncreaseAlpha();
        }
        if (!OnScreenAndNotOccluded(e)) {
            // Out of sight there is no fade to show, so the model is made opaque now and does not
            // fade in when the view turns to it.
            mi->m_alpha = 255;
            return CRenderer::kVisibilityOffScreen;
        }
        // Still fading in: it must be blended over what lies behind it, so it goes to the sorted
        // list with EF_FADING set.
        if (mi->m_alpha < 255) {
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, true);
            return CRenderer::kVisibilityInvisible;
        }
        // At full alpha but still drawn in sorted order. EF_FADING is cleared to tell it from an
        // entity that is part way through a fade.
        if ((mi->m_flags & CSimpleModelInfo::FLAG_DRAW_LAST) != 0 || e->GetFlag(EF_TRANSLUCENT)) {
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, false);
            return CRenderer::kVisibilityInvisible;
        }
        if ((mi->m_flags & CSimpleModelInfo::FLAG_DRAW_FIRST) != 0) {
            CVisibilityPlugins::InsertEntityIntoDrawFirstList(e, d);
            return CRenderer::kVisibilityInvisible;
        }
        return CRenderer::kVisibilityVisible;
    }

    // From here on there is no atomic for this distance. A model that does not fade is requested
    // up to 30 units past its LOD distance: with 100, at any distance below 130.
    if (!mayFade) {
        if (PlayerTooFast(mi)) return CRenderer::kVisibilityInvisible;
        if (lod > d - 30.0f && requests) return CRenderer::kVisibilityStreamMe;
    } else {
        // Asks for the atomic of a point 20 units nearer, so a model with a range of 100 can
        // already fade in when the entity is 110 away.
        if (mi->GetLastAtomic(d - 20.0f) != nullptr) {
            if (!EnsureObject(e)) return CRenderer::kVisibilityInvisible;
            mi->IncreaseAlpha();
            if (OnScreenAndNotOccluded(e)) {
                if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, true);
                return CRenderer::kVisibilityOffScreen;
            }
            mi->m_alpha = 255;
            return CRenderer::kVisibilityInvisible;
        }
        // A fading model is requested from 50 units out, before the 20-unit fade band is reached.
        // With a LOD distance of 100, an entity at 140 asks for its model and starts to fade in
        // below 120 if it has arrived.
        if (lod > d - 50.0f && requests) {
            if (PlayerTooFast(mi)) return CRenderer::kVisibilityInvisible;
            return CRenderer::kVisibilityStreamMe;
        }
    }
    // While an extra area loads its textures, entities of that area ask for their models even when
    // the distance tests above did not. Full alpha spares them the fade-in.
    if (CExtraArea::ms_bLoadTextures && static_cast<int8_t>(e->m_nAreaCode) == CExtraArea::ms_Area) {
        mi->m_alpha = 255;
        return CRenderer::kVisibilityStreamMe;
    }
    return CRenderer::kVisibilityInvisible;
}

// Two things are streamed on separate terms: the prop's animation group, within 17.3 units and
// while the player is not too fast, and the model itself, within 130 units.
int PropAnimVisibility(CEntity* e, CBaseModelInfo* mi, float d2, float d) {
    const auto* pmi = static_cast<const CPAnimModelInfo*>(mi);
    if (pmi->m_pedAnimGroup >= 0 && !FindPlayerIsMovingTooFast() && d2 < kAnimGroupRange2) {
        const int group = StreamIndex::kFirstAnim + pmi->m_pedAnimGroup;
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(group);
        // The request is made just from the not-loaded state, so a group already on its way is not
        // asked for again by each scan.
        if (info != nullptr && info->m_status == STREAMSTATE_NOTLOADED) CStreaming::RequestModel(group, 12);
    }
    // A proxy prop has no object of its own (another model draws its body);
    // asking for one would set its tree up afresh on every scan.
    if (pmi->IsProxyProp()) return CRenderer::kVisibilityInvisible;
    if (ModelLoaded(e->m_nModelIndex)) {
        // An object that could not be made answers off screen, so a nearby prop still reaches the
        // off-screen list.
        if (!EnsureObject(e)) return CRenderer::kVisibilityOffScreen;
        if (e->GetIsOnScreenVisi() && !e->IsEntityOccluded()) {
            e->SetFlag(EF_FADING, false);
            return CRenderer::kVisibilityVisible;
        }
        return CRenderer::kVisibilityOffScreen;
    }
    // Until the model is loaded the answer is off screen; from 130 units outwards nothing is
    // requested either.
    if (d < 100.0f + 30.0f) CStreaming::RequestModel(e->m_nModelIndex, 12);
    return CRenderer::kVisibilityOffScreen;
}

// Weapons and every clump kind: drawn when they have an object, through
// the alpha list when translucent.
int ClumpVisibility(CEntity* e, float d) {
    // This test neither creates an object nor requests a model, so an entity without an object
    // stays undrawn until other code gives it one.
    if (e->m_pQvlObject == nullptr) return CRenderer::kVisibilityInvisible;
    if (!OnScreenAndNotOccluded(e)) return CRenderer::kVisibilityOffScreen;
    if (e->GetFlag(EF_TRANSLUCENT)) {
        CVisibilityPlugins::InsertEntityIntoSortedList(e, d);
        e->SetFlag(EF_FADING, false);
        return CRenderer::kVisibilityInvisible;
    }
    return CRenderer::kVisibilityVisible;
}

}  // namespace

// Runs the tests that need no distance first, then passes the entity to the test for its kind of
// model. The answer is not a pure query: on the way objects may be created or deleted, alpha
// changed and entities put in lists.
int CRenderer::SetupEntityVisibility(CEntity* e) {
    if (e == nullptr || e->m_nModelIndex < 0) return kVisibilityInvisible;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(e->m_nModelIndex);
    if (mi == nullptr) return kVisibilityInvisible;
    const bool simple = mi->IsSimple();
    // The cast is valid because simple was tested just before it.
    if (simple && !static_cast<CSimpleModelInfo*>(mi)->GetSpecialOn()) return kVisibilityInvisible;
    if (!ChapterAllowed(mi)) {
        // Outside its chapters a ped keeps its object, while other entities give theirs up.
        if (e->GetType() != ENTITY_TYPE_PED) e->DeleteQvlObject();
        return kVisibilityInvisible;
    }
    // Tested after the chapter, so a hidden entity still loses its object outside its chapters,
    // but before the hours, so a hidden time model keeps its own.
    if (!e->GetFlag(EF_VISIBLE)) return kVisibilityInvisible;
    bool requests = true;
    if (mi->m_type == MODELINFO_TIME) {
        const TimeAnswer answer = CheckTimeModel(e, mi);
        if (answer == TimeAnswer::kInvisible) return kVisibilityInvisible;
        requests = answer == TimeAnswer::kGo;
    }
    const float d2 = Distance2(e->GetPosition(), ms_vecCameraPosition);
    const float d = std::sqrt(d2);
    if (mi->m_type == MODELINFO_PANIM) return PropAnimVisibility(e, mi, d2, d);
    // A dynamic entity takes the clump path even when its model is simple, and so neither fades by
    // distance nor asks for its model here.
    if (!simple || e->GetFlag(EF_DYNAMIC)) return ClumpVisibility(e, d);
    return SimpleVisibility(e, static_cast<CSimpleModelInfo*>(mi), d, requests);
}

// The counterpart of SimpleVisibility for the big-building list. It uses the big-building atomics,
// fades over the same 20 units and requests over the same 50, but deletes the object once neither
// range applies.
int CRenderer::SetupBigBuildingVisibility(CEntity* e) {
    if (e == nullptr || e->m_nModelIndex < 0) return kVisibilityInvisible;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(e->m_nModelIndex);
    if (mi == nullptr || !e->IsInCurrentArea()) return kVisibilityInvisible;
    // Vehicles can be in this list too; they are judged by their own visibility test, with no
    // distance or fading.
    if (mi->m_type == MODELINFO_VEHICLE) return e->IsVisible() ? kVisibilityVisible : kVisibilityInvisible;
    if (!mi->IsSimple()) return kVisibilityInvisible;
    auto* smi = static_cast<CSimpleModelInfo*>(mi);
    if ((smi->m_flags & CSimpleModelInfo::FLAG_NEVER_DRAWN) != 0 || !smi->GetSpecialOn()) return kVisibilityInvisible;
    if (!ChapterAllowed(mi)) return kVisibilityInvisible;
    bool requests = true;
    if (mi->m_type == MODELINFO_TIME) {
        const TimeAnswer answer = CheckTimeModel(e, mi);
        if (answer == TimeAnswer::kInvisible) return kVisibilityInvisible;
        requests = answer == TimeAnswer::kGo;
    }
    const float d = std::sqrt(Distance2(e->GetPosition(), ms_vecCameraPosition));
    // Near, a big building gives way to the high-detail model; without a
    // link to one it goes on choosing its own atomic by distance.
    if (d < smi->GetNearDistance() && d < kFarDetailDistance && smi->GetQvlObject() == nullptr)
        return kVisibilityInvisible;

    // Gives the entity's own atomic the geometry chosen for this distance. The geometry is set
    // only when it differs, and an object that is not an atomic is left as it is. False means the
    // entity has no object and cannot be drawn.
    auto adopt = [e](CAtomic* atomic) {
        if (!EnsureObject(e)) return false;
        NrBase* object = e->m_pQvlObject;
        if (object->m_type == NRTYPE_ATOMIC) {
            auto* own = static_cast<CAtomic*>(object);
            if (own != atomic && own->GetGeometry() != atomic->GetGeometry()) own->SetGeometry(atomic->GetGeometry());
        }
        return true;
    };
    // Worked out once, as both distance branches below need the answer.
    const bool seen = [e] { return e->GetFlag(EF_VISIBLE) && e->GetIsOnScreenComplex() && !e->IsEntityOccluded(); }();
    if (CAtomic* atomic = smi->GetBigBuildingAtomicFromDistance(d)) {
        if (!adopt(atomic)) return kVisibilityInvisible;
        smi->IncreaseAlpha();
        if (!seen) {
            // Not in view, so the fade is finished at once and the building is opaque when it next
            // appears.
            smi->m_alpha = 255;
            return kVisibilityInvisible;
        }
        if (smi->m_alpha < 255) {
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, true);
            return kVisibilityInvisible;
        }
        if ((smi->m_flags & CSimpleModelInfo::FLAG_DRAW_LAST) != 0) {
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, false);
            return kVisibilityInvisible;
        }
        if ((smi->m_flags & CSimpleModelInfo::FLAG_DRAW_FIRST) != 0) {
            CVisibilityPlugins::InsertEntityIntoDrawFirstList(e, d);
            return kVisibilityInvisible;
        }
        return kVisibilityVisible;
    }
    // No atomic for this distance, but one for 20 units nearer: the building is in its fade band
    // and is drawn through the sorted list, or made opaque if nobody sees it.
    if (CAtomic* atomic = smi->GetBigBuildingAtomicFromDistance(d - 20.0f)) {
        if (!adopt(atomic)) return kVisibilityInvisible;
        smi->IncreaseAlpha();
        if (seen) {
            if (CVisibilityPlugins::InsertEntityIntoSortedList(e, d)) e->SetFlag(EF_FADING, true);
        } else {
            smi->m_alpha = 255;
        }
        return kVisibilityInvisible;
    }
    // With a largest LOD distance of 500 the model is requested below 550, and just for a building
    // on screen. The time model's answer can hold the request back.
    if (e->GetFlag(EF_HAS_LOD) && smi->GetLargestBigBuildingLodDistance() > d - 50.0f && requests)
        return e->GetIsOnScreen() ? kVisibilityStreamMe : kVisibilityInvisible;
    // Reached when the building is neither drawn, fading nor requested, so its object is given up.
    e->DeleteQvlObject();
    return kVisibilityInvisible;
}

// Asks the distance question of SimpleVisibility for a free point instead of the camera. It
// changes no alpha and no object, which is why it calls TimeModelInHours directly and not
// CheckTimeModel, which may delete the object.
bool CRenderer::ShouldModelBeStreamed(CEntity* e, const CVector& point) {
    if (e == nullptr || !e->IsInCurrentArea()) return false;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(e->m_nModelIndex);
    if (mi == nullptr || !mi->IsSimple()) return false;
    auto* smi = static_cast<CSimpleModelInfo*>(mi);
    if (!smi->GetSpecialOn() || !ChapterAllowed(mi)) return false;
    if (mi->m_type == MODELINFO_TIME && !TimeModelInHours(static_cast<CTimeModelInfo*>(mi))) return false;
    const float d = std::sqrt(Distance2(e->GetPosition(), point));
    // With a largest LOD distance of 100 and the point 140 away, a fading model qualifies (100 >
    // 90) and a non-fading one does not (100 > 110 is false).
    const float margin = (smi->m_flags & CSimpleModelInfo::FLAG_DONT_FADE) != 0 ? 30.0f : 50.0f;
    return smi->GetLargestLodDistance() > d - margin;
}

// ---------------------------------------------------------------------------
// The scan.

void LimitFrustumVector(CVector& v, const CVector& origin, float z) {
    const float dz = v.z - origin.z;
    // A level line does not reach another height, and the division below would be by zero.
    if (dz == 0.0f) return;
    // From an origin at height 50 through a point at 30 down to -100, the factor is -150 / -20 =
    // 7.5, so the offset from the origin grows 7.5 times.
    v = origin + (v - origin) * ((z - origin.z) / dz);
}

float CalcNewDelta(const CVector2D& a, const CVector2D& b) {
    if (b.y == a.y) return 0.0f;
    return (b.x - a.x) / (b.y - a.y);
}

// Walks the rows the polygon touches and finds its leftmost and rightmost x in each. One span per
// row describes the covered cells because the polygon is convex.
void CRenderer::ScanSectorPoly(const CVector2D* corners, int count, SectorFn fn) {
    if (count <= 0 || CWorld::ms_aSectors == nullptr) return;
    float minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    // Far outside the grid (or not a number) nothing is scanned.
    if (!(maxY >= 0.0f) || !(minY < float(CWorld::kSectorsY))) return;
    // Rows are whole numbers cut from the y range: 3.4 to 5.2 covers rows 3, 4 and 5. The clamps
    // keep them in the grid.
    const int firstRow = std::max(static_cast<int>(minY), 0);
    const int lastRow = std::min(static_cast<int>(maxY), CWorld::kSectorsY - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        // The polygon's extent within this row's strip: every edge clipped
        // to the strip, corners within it included.
        const float y0 = std::max(static_cast<float>(row), minY);
        const float y1 = std::min(static_cast<float>(row + 1), maxY);
        // The span starts inside out, so a row that no edge touches keeps left above right and is
        // skipped below.
        float left = 1.0e9f, right = -1.0e9f;
        for (int i = 0; i < count; ++i) {
            const CVector2D& a = corners[i];
            // The remainder joins the last corner back to the first and so closes the polygon.
            const CVector2D& b = corners[(i + 1) % count];
            const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (hi < y0 || lo > y1) continue;
            // A level edge has no x per y, so both its ends count as they are.
            if (a.y == b.y) {
                left = std::min({left, a.x, b.x});
                right = std::max({right, a.x, b.x});
                continue;
            }
            const float delta = CalcNewDelta(a, b);
            // A straight edge has its extreme x at the ends of the clipped piece. An edge from (2,
            // 3.5) to (6, 5.5) has delta 2; in row 4 it is clipped to y 4 and 5, which gives x 3
            // and 5.
            for (float y : {std::max(lo, y0), std::min(hi, y1)}) {
                const float x = a.x + delta * (y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right) continue;
        // The floats are bounded before the conversion, because turning a value beyond the range
        // of int into one is undefined.
        const int x0 = std::max(static_cast<int>(std::max(left, -1.0f)), 0);
        const int x1 = std::min(static_cast<int>(std::min(right, 1000.0f)), CWorld::kSectorsX - 1);
        for (int x = x0; x <= x1; ++x) fn(CWorld::ms_aSectors[row * CWorld::kSectorsX + x].m_lists);
    }
}

namespace {

// An entity back on screen is posed at once: while off screen its tracks
// ran for their motion only, so its joints may never have been built, and a
// skinned body drawn with them would fold up at its feet.
void CatchUpAnimation(CEntity* e, bool wasOffScreen) {
    if (!wasOffScreen) return;
    // Set even when there is no animation to pose. Handle clears it at the entity's next scan, so
    // it marks the return for one scan.
    e->SetFlag(EF_BACK_ON_SCREEN, true);
    AM_RenObj* instance = e->m_pQvlObject != nullptr ? e->m_pAnimInstance : nullptr;
    if (instance == nullptr || (instance->m_nFlags & AM_RenObj::kHasInstance) == 0) return;
    // Without a track there is no motion to build a pose from, so the instance is left alone.
    const bool playing = std::any_of(std::begin(instance->m_apAnimTracks), std::end(instance->m_apAnimTracks),
                                     [](const AM_AnimTrack* t) { return t != nullptr; });
    if (playing) RV_AnimationManager::gAnimationManager.PreRender(instance, 0.0f, nullptr, true, true);
}

// A ped in state 13 or 14 passes by the usual test, so it cannot come out as off screen or as a
// streaming request. An opaque one goes to the visible list; a translucent one answers drawn
// elsewhere.
int ScanCode(CEntity* e) {
    if (e->GetType() == ENTITY_TYPE_PED) {
        const int state = static_cast<CPed*>(e)->m_nPedState;
        if (state == 13 || state == 14) {
            const NrBase* o = e->m_pQvlObject;
            const int alpha = o != nullptr && o->m_type == NRTYPE_CLUMP ? int(static_cast<const CClump*>(o)->m_alpha) : 255;
            return alpha == 255 ? CRenderer::kVisibilityVisible : CRenderer::kVisibilityDrawnElsewhere;
        }
    }
    return CRenderer::SetupEntityVisibility(e);
}

}  // namespace

// One entity of a scanned cell: shared by both scans, priority or not.
struct CRendererScanEntity {
    static void Handle(CEntity* e, bool priority) {
        const uint16_t code = CWorld::ms_nCurrentRenderScanCode;
        // An entity can stand in the lists of several cells, and the two cones overlap. The code
        // lets the first visit of a scan decide and drops the rest, so nothing is listed twice.
        if (e->m_nRenderScanCode == code) return;
        e->m_nRenderScanCode = code;
        // Read before the flag is cleared, because CatchUpAnimation has to know the state the last
        // scan left.
        const bool wasOff = e->GetFlag(EF_OFF_SCREEN);
        e->SetFlag(EF_OFF_SCREEN, false);
        e->SetFlag(EF_BACK_ON_SCREEN, false);
        int vis = ScanCode(e);
        const ReflectionInfo* mirror = priority ? nullptr : ReflectionManager::GetCurrentMirror();
        if (mirror != nullptr) {
            // A mirror keeps a range of heights relative to the camera; an entity above or below
            // it is dropped from the visible list whatever its own answer was.
            const float h = e->GetPosition().z - CRenderer::ms_vecCameraPosition.z;
            if (h > mirror->highest || h < mirror->lowest) vis = CRenderer::kVisibilityInvisible;
        }
        switch (vis) {
        case CRenderer::kVisibilityVisible:
            CRenderer::AddVisibleEntity(e);
            [[fallthrough]];
        case CRenderer::kVisibilityDrawnElsewhere:
            CatchUpAnimation(e, wasOff);
            break;
        case CRenderer::kVisibilityOffScreen: {
            // In a mirror's scan the flag stays clear, so the next scan does not take the entity
            // for one coming back on screen.
            e->SetFlag(EF_OFF_SCREEN, mirror == nullptr);
            // The range is a square on x and y, and height does not count: offsets of 29 and 29
            // are within it, 31 and 0 are not.
            const CVector& p = e->GetPosition();
            if (std::fabs(p.x - CRenderer::ms_vecCameraPosition.x) < kOffScreenAnimRange &&
                std::fabs(p.y - CRenderer::ms_vecCameraPosition.y) < kOffScreenAnimRange)
                CRenderer::AddInVisibleEntity(e);
            break;
        }
        case CRenderer::kVisibilityStreamMe:
            if (CStreaming::ms_disableStreaming) break;
            if (priority) {
                CStreaming::RequestModel(e->m_nModelIndex, 0);
                // A model still missing after its request raises the flag that makes the ordinary
                // scan hold back.
                if (!ModelLoaded(e->m_nModelIndex)) CRenderer::m_loadingPriority = true;
            } else if (!(CRenderer::m_loadingPriority && CStreaming::ms_numModelsRequested >= kPriorityRequestLimit)) {
                // With the flag raised and 10 models already requested, the wider scan adds no
                // more, which leaves the queue to the models in the central cone.
                CStreaming::RequestModel(e->m_nModelIndex, 0);
            }
            break;
        default: break;
        }
    }
};

namespace {
void ScanLists(CPtrList* lists, bool priority) {
    for (int l = 0; l < CSector::kNumLists; ++l) {
        for (CPtrNode* node = lists[l].GetFirst(); node != nullptr;) {
            // Fetched before Handle runs, so the walk does not depend on this node afterwards.
            CPtrNode* next = node->GetNextPtr();
            if (CEntity* e = node->GetEntity()) CRendererScanEntity::Handle(e, priority);
            node = next;
        }
    }
}
}  // namespace

// ScanSectorPoly takes a plain function with one argument, so each setting of priority needs its
// own wrapper.
void CRenderer::ScanSectorList(CPtrList* lists) { ScanLists(lists, false); }

void CRenderer::ScanSectorList_Priority(CPtrList* lists) { ScanLists(lists, true); }

// A building seen last time is taken as visible without a test in one frame out of four, and its
// random seed picks which. A seed of 6 has phase 2, so frames 2, 6 and 10 skip the test.
void CRenderer::ScanBigBuildingList(CPtrList& list) {
    const uint32_t phase = CTimer::m_FrameCounter & 3u;
    for (CPtrNode* node = list.GetFirst(); node != nullptr;) {
        CPtrNode* next = node->GetNextPtr();
        CEntity* e = node->GetEntity();
        node = next;
        if (e == nullptr) continue;
        int vis;
        if (!e->GetFlag(EF_OFF_SCREEN) && (e->m_nRandomSeed & 3u) == phase) {
            vis = kVisibilityVisible;
        } else {
            // Marked off screen before the test and cleared again below on a visible answer. A
            // building that is fading or hidden thus keeps the mark and is tested in each frame.
            e->SetFlag(EF_OFF_SCREEN, true);
            vis = SetupBigBuildingVisibility(e);
        }
        if (vis == kVisibilityVisible) {
            AddVisibleEntity(e);
            e->SetFlag(EF_OFF_SCREEN, false);
        } else if (vis == kVisibilityStreamMe && !CStreaming::ms_disableStreaming) {
            CStreaming::RequestModel(e->m_nModelIndex, 0);
        }
    }
}

namespace {

// World position to cell coordinates with the fraction kept, which ScanSectorPoly needs to clip
// its edges. The world's origin falls in the middle of the grid.
CVector2D CellOf(const CVector& p) {
    return CVector2D(p.x / CWorld::kSectorSize + CWorld::kSectorsX / 2, p.y / CWorld::kSectorSize + CWorld::kSectorsY / 2);
}

CPtrList* CellLists(int x, int y) { return CWorld::ms_aSectors[y * CWorld::kSectorsX + x].m_lists; }

// A point outside the grid has no cell and is passed over, so the index into the sectors stays in
// range.
void ScanPoint(const CVector& p) {
    const int x = CWorld::GetSectorIndexRaw(p.x), y = CWorld::GetSectorIndexRaw(p.y);
    if (x < 0 || x >= CWorld::kSectorsX || y < 0 || y >= CWorld::kSectorsY) return;
    CRenderer::ScanSectorList(CellLists(x, y));
}

}  // namespace

// Builds the view in camera space, turns it into world points and scans the cells it covers in one
// of three ways: the cells of a mirror's zone, cones on the map, or a rectangle. The big-building
// list follows in each case.
void CRenderer::ScanWorld() {
    CCamera* camera = g_CameraManager.GetQvlCamera();
    CMatrix m;
    float far = 0.0f, wx = 0.0f, wy = 0.0f;
    if (camera != nullptr) {
        if (camera->GetFrame() != nullptr) m = camera->GetFrame()->GetLocal();
        far = camera->m_fFarClip;
        wx = camera->m_viewWindow[0];
        wy = camera->m_viewWindow[1];
    }
    // Camera space: x along the frame's right row, y its up row, z its at
    // row, the direction the camera looks (CCamera::BeginUpdate).
    auto toWorld = [&m](const CVector& p) { return m.pos + m.right * p.x + m.forward * p.y + m.up * p.z; };
    // Point 0 is the eye, 1 to 4 are the corners of the far plane, 5 and 6 one edge of the view
    // brought to the scan depth, and 7 and 8 the same edge narrowed.
    CVector pts[9];
    pts[0] = CVector(0.0f, 0.0f, 0.0f);
    pts[1] = CVector(-wx * far, wy * far, far);
    pts[2] = CVector(wx * far, wy * far, far);
    pts[3] = CVector(wx * far, -wy * far, far);
    pts[4] = CVector(-wx * far, -wy * far, far);
    const float u = m.forward.z;
    // Scales a far corner to a depth of 300: with a far clip of 1200 the factor is 0.25. A far
    // clip of 0 gives 0 and avoids the division.
    const float s = far > 0.0f ? kScanDepth / far : 0.0f;
    // The sign of the up row's z decides whether the lower or the upper edge of the view supplies
    // the pair; in both cases point 5 is on the -wx side and point 6 on the +wx side.
    if (u > 0.0f) {
        pts[5] = pts[4] * s;
        pts[6] = pts[3] * s;
    } else {
        pts[5] = pts[1] * s;
        pts[6] = pts[2] * s;
    }
    // A fifth of the width at the same depth makes the central cone, whose models are asked for
    // first.
    pts[7] = CVector(pts[5].x * 0.2f, pts[5].y * 0.2f, pts[5].z);
    pts[8] = CVector(pts[6].x * 0.2f, pts[6].y * 0.2f, pts[6].z);
    // Comes after the scaling, which works from the eye and so needs the eye at zero.
    for (CVector& p : pts) p = toWorld(p);

    m_pFirstPersonVehicle = nullptr;
    CVisibilityPlugins::InitAlphaEntityList();
    // A new code makes the entities count as unvisited; with the old one Handle would skip them
    // and the lists would stay empty.
    CWorld::AdvanceCurrentRenderScanCode();
    m_loadingPriority = false;
    if (CWorld::ms_aSectors == nullptr) return;

    if (const ReflectionInfo* mirror = ReflectionManager::GetCurrentMirror()) {
        const int ax = CWorld::GetSectorIndexRaw(mirror->zoneMin.x), ay = CWorld::GetSectorIndexRaw(mirror->zoneMin.y);
        const int bx = CWorld::GetSectorIndexRaw(mirror->zoneMax.x), by = CWorld::GetSectorIndexRaw(mirror->zoneMax.y);
        auto scan = [](int x, int y) {
            if (x >= 0 && x < CWorld::kSectorsX && y >= 0 && y < CWorld::kSectorsY) ScanSectorList(CellLists(x, y));
        };
        // The cells at the corners of the mirror's zone are scanned in place of a view cone. When
        // the zone lies within one column or one row, the other two corners fall in cells already
        // scanned and are left out.
        scan(ax, ay);
        if (ax != bx || ay != by) {
            scan(bx, by);
            if (ax != bx && ay != by) {
                scan(ax, by);
                scan(bx, ay);
            }
        }
    } else if (u > -0.95f) {
        if (far > kScanDepth) {
            const CVector2D inner[3] = {CellOf(pts[0]), CellOf(pts[7]), CellOf(pts[8])};
            // The central cone must go first: its requests decide whether m_loadingPriority limits
            // the wider cone, which then skips the entities already visited.
            ScanSectorPoly(inner, 3, ScanSectorList_Priority);
            const CVector2D outer[3] = {CellOf(pts[0]), CellOf(pts[5]), CellOf(pts[6])};
            ScanSectorPoly(outer, 3, ScanSectorList);
        } else {
            // The far plane lies within the scan depth, so one triangle out to its corners covers
            // the view and no priority scan is made.
            const CVector2D whole[3] = {CellOf(pts[0]), CellOf(pts[1]), CellOf(pts[2])};
            ScanSectorPoly(whole, 3, ScanSectorList);
        }
        if (!CCutsceneMgr::ms_running) {
            // Outside cutscenes the player's own cell is scanned as well, in case the cones miss
            // it. The scan code stops a second visit if they did not.
            if (const CPed* player = FindPlayerPed()) ScanPoint(player->GetPosition());
        }
    } else {
        // The up row's z is -0.95 or less here. The far corners are moved along their lines from
        // the eye to height -100, and the rectangle around them is scanned instead of a cone.
        for (int i = 1; i <= 4; ++i) LimitFrustumVector(pts[i], pts[0], -100.0f);
        float left = pts[1].x, right = pts[1].x, bottom = pts[1].y, top = pts[1].y;
        for (int i = 2; i <= 4; ++i) {
            left = std::min(left, pts[i].x);
            right = std::max(right, pts[i].x);
            bottom = std::min(bottom, pts[i].y);
            top = std::max(top, pts[i].y);
        }
        // Raw indices can lie outside the grid. The clamps cut them to it, and a rectangle wholly
        // outside leaves x0 above x1 or y0 above y1, so no cell is scanned.
        const int x0 = std::max(CWorld::GetSectorIndexRaw(left), 0);
        const int x1 = std::min(CWorld::GetSectorIndexRaw(right), CWorld::kSectorsX - 1);
        const int y0 = std::max(CWorld::GetSectorIndexRaw(bottom), 0);
        const int y1 = std::min(CWorld::GetSectorIndexRaw(top), CWorld::kSectorsY - 1);
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) ScanSectorList(CellLists(x, y));
        }
    }
    // Runs after the cells, so the visible list fills with regular entities first and big
    // buildings take the room that remains.
    ScanBigBuildingList(CWorld::ms_bigBuildingsList);
}
