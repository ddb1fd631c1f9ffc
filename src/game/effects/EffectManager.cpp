/*
 * Owns the list of effect containers and carries each effect from creation to release.
 * CreateEffect binds a new container to its proxy and puts it at the head of the list; Update
 * steps the effects and releases the finished ones; Render draws them and, at intervals, refreshes
 * detail, fading and place holders. A container holds either a live effect or a place holder, and
 * the functions here test which. While ms_bUpdating is set the list is being walked, so a kill
 * only marks its container done and leaves the release to the walk.
 */
#include "game/effects/EffectManager.h"

#include <algorithm>
#include <cmath>

#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectLightManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/MotionBlurManager.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/effects/EffectTimer.h"
#include "game/effects/particles/ParticleSystem.h"
#include "game/visuals/ReflectionManager.h"

namespace {

FXLinkedList s_containers;
EffectTimer s_updateTimer;
EffectTimer s_levelOfDetailTimer;

// Valid only for nodes of s_containers, into which nothing but EffectContainers are pushed.
EffectContainer* AsContainer(FXNode* n) { return static_cast<EffectContainer*>(static_cast<EffectResource*>(n)); }

bool MirrorInUse() { return ReflectionManager::ms_nCurrentMirrorIndex >= 0; }
bool DrawingReflection() { return ReflectionManager::ms_bRendering; }

// The inner edge of the fade band, at most 5 units inside the fade distance: 40 gives max(38, 35)
// = 38, and 200 gives max(190, 195) = 195. An effect that has started to fade, or is parked, must
// come inside it to return, so one hovering at the fade distance does not flicker.
float InnerFade(float fade) { return std::max(0.95f * fade, fade - 5.0f); }


}  // namespace

void EffectManager::Reset() {
    s_containers.Clear();
    ms_bUpdating = false;
    ms_bLevelOfDetailCheck = true;
    ms_nActive = 0;
    ms_bFirstRender = true;
    ms_nContainers = 0;
    ms_nStarted = 0;
}

void EffectManager::StartUp() {
    s_updateTimer.Start();
    s_levelOfDetailTimer.Start();
}

EffectContainer* EffectManager::GetNthContainer(int n) {
    FXNode* node = s_containers.Head();
    while (node != nullptr && n-- > 0) node = node->m_pNext;
    return node != nullptr ? AsContainer(node) : nullptr;
}

void EffectManager::CreateEffect(const uint16_t& id, EffectProxy* proxy, bool) {
    MARROWFEN_TRACE("EffectManager::CreateEffect", id);
    if (id == 0xFFFF || proxy == nullptr) return;
    const EffectDefinition* definition = EffectDefinitionManager::GetEffectDefinition(id);
    if (definition == nullptr) {
        proxy->EffectManager_CouldNotCreateEffect();
        return;
    }
    // A proxy holds one effect: a new one ends the old.
    if (proxy->GetEffectContainerPtr() != nullptr) proxy->KillEffect();
    auto* container = EffectResourceFactory::Create<EffectContainer>(kResEffectContainer);
    // The comparison is inclusive: Budget(0) is 11, so an effect of importance 0 still starts with
    // 11 active and is refused with 12.
    if (container != nullptr && ms_nActive <= Budget(definition->GetImportance())) {
        if (container->BuildFromDefinition(definition)) {
            container->m_pProxy = proxy;
            // The container is built by now, because the proxy's set handler may reach through the
            // pointer to the live effect.
            proxy->EffectManager_SetEffectContainerPointer(container);
            ++ms_nContainers;
            ++ms_nStarted;
            // A container added at the head during a step lies behind Update's walk, so it gets
            // its first update in a later pass.
            s_containers.PushFront(container);
            return;
        }
        container->Release();
    }
    if (container != nullptr) EffectResourceFactory::ReleaseEffectResource(container);
    proxy->EffectManager_CouldNotCreateEffect();
}

void EffectManager::CreateEffectAt(uint16_t id, const CVector& position) {
    MARROWFEN_TRACE("EffectManager::CreateEffectAt", id);
    EffectProxySetLocation proxy;
    // The local proxy serves only to place the effect. Its destructor detaches it at the end of
    // this function and the container runs on without an owner; if creation failed, SetLocation
    // finds no container and returns.
    CreateEffect(id, &proxy, false);
    proxy.SetLocation(position, false);
}

void EffectManager::ReleaseContainer(EffectContainer* container) {
    // The proxy is told first, while the container is still whole, since its clear handler may
    // look at it. The container leaves the list before it goes back to the factory, so the list
    // never holds a returned node.
    if (container->m_pProxy != nullptr) container->m_pProxy->EffectManager_ClearEffectContainerPointer(container);
    container->m_pProxy = nullptr;
    container->Release();
    --ms_nContainers;
    s_containers.Remove(container);
    EffectResourceFactory::ReleaseEffectResource(container);
}

void EffectManager::Update() {
    MARROWFEN_TRACE("EffectManager::Update");
    // The lights are given to the scene every frame, stepped or not.
    EffectLightManager::Update();
    MotionBlurManager::getInstance()->Update();
    PlaySoundPrimitive::KeepLoopsPlaying();
    ms_bUpdating = true;
    // The clock counts whole milliseconds: a step due to within a
    // microsecond is due.
    const float elapsed = s_updateTimer.GetTimeElapsed() + 1e-6f;
    if (elapsed < kStep) {
        ms_bUpdating = false;
        return;
    }
    // With 0.1 s elapsed this gives 2 steps and carries 0.02 s. With 0.2 s it gives 5, which is
    // cut to 2 and the rest dropped, so a long frame slows the effects down instead of leaving a
    // backlog for later frames.
    int steps = static_cast<int>(elapsed / kStep);
    float remainder = std::max(0.0f, elapsed - 1e-6f - kStep * static_cast<float>(steps));
    if (steps > kMostStepsPerFrame) {
        steps = kMostStepsPerFrame;
        remainder = 0.0f;
    }
    s_updateTimer.Start();
    s_updateTimer.Advance(remainder);
    for (int pass = 0; pass < steps; ++pass) {
        FXNode* node = s_containers.Head();
        while (node != nullptr) {
            EffectContainer* c = AsContainer(node);
            // The next node is read before the update, since c may be released below. Other
            // containers killed from inside fx->Update are only marked done, which keeps this
            // saved node valid.
            node = node->m_pNext;
            if (EffectFX* fx = c->m_pEffect) {
                // A faded-out effect stands still unless its definition asks for updates, but the
                // check for its end is made either way.
                if (!fx->IsFadedOut() || fx->m_pDefinition->UpdatesWhenFaded()) fx->Update();
                if (fx->IsDone()) ReleaseContainer(c);
            } else if (c->m_pPlaceHolder != nullptr && c->m_pPlaceHolder->m_pDefinition == nullptr) {
                ReleaseContainer(c);
            }
        }
    }
    ms_bUpdating = false;
}

void EffectManager::UpdateEffectLevelOfDetail(EffectFX* fx) {
    const EffectDefinition& d = *fx->m_pDefinition;
    const CVector& at = fx->m_Matrix.pos;
    const float d2 = (at - EffectRenderManager::GetCameraPosition()).MagnitudeSqr();
    const float fade = d.m_fFadeDistance;
    const float inner = InnerFade(fade);
    const bool mirror = MirrorInUse();
    bool fadeOut = false;
    float detail = 0.0f;
    if (d2 < fade * fade && CameraService().IsSphereVisible(at, d.m_fMaxRadius)) {
        // Inside the fade distance, an effect already fading goes on fading until it is nearer
        // than inner: with a fade distance of 40 it keeps fading at 39 and comes back at 37.
        if (fx->WantsFadeOut() && d2 >= inner * inner) {
            fadeOut = true;
        } else {
            const float h = d.m_fHighDetailDistance;
            const float l = d.m_fLowDetailDistance;
            if (d2 >= l * l) {
                detail = 0.0f;
            } else if (d2 <= h * h) {
                detail = 1.0f;
            } else {
                // Detail falls in a line from 1 at h to 0 at l: with h 10 and l 30, a distance of
                // 20 gives 0.5.
                detail = l - h > 0.0f ? 1.0f - (std::sqrt(d2) - h) / (l - h) : 1.0f;
            }
        }
    } else {
        fadeOut = true;
        // Out of range or out of view there is nothing to see fading, so the fade is skipped. With
        // a mirror in use the effect may still show there, so it is left alone.
        if (!mirror) fx->SetFadedOutInstant();
    }
    // When more effects are active than this importance allows, the effect keeps running but at no
    // detail.
    if (Budget(d.GetImportance()) < ms_nActive) detail = 0.0f;
    // A mirror can show what the main view does not, so while one is in use detail may only rise
    // and no fade-out is asked for.
    if (mirror) {
        fx->m_fDetail = std::max(fx->m_fDetail, detail);
        fadeOut = false;
    } else {
        fx->m_fDetail = detail;
    }
    if (fadeOut) {
        fx->SetShouldBeFaded(true);
    } else if (fx->WantsFadeOut()) {
        fx->SetShouldBeFaded(false);
    }
}

// Swaps a container between its two forms. A live effect is parked once it has fully faded, unless
// parking is forbidden for it; a place holder is revived when its sphere is in view and nearer
// than the inner fade edge.
void EffectManager::UpdateFadeHolder(EffectContainer* container) {
    if (EffectFX* fx = container->m_pEffect) {
        if (fx->IsFadedOut() && !fx->IsPlaceHolderForbidden()) container->TransferEffectToPlaceHolder();
        return;
    }
    EffectPlaceHolder* holder = container->m_pPlaceHolder;
    if (holder == nullptr || holder->m_pDefinition == nullptr) return;
    const EffectDefinition& d = *holder->m_pDefinition;
    const float inner = InnerFade(d.m_fFadeDistance);
    const CVector& at = holder->m_Matrix.pos;
    if ((at - EffectRenderManager::GetCameraPosition()).MagnitudeSqr() < inner * inner &&
        CameraService().IsSphereVisible(at, d.m_fMaxRadius))
        container->TransferPlaceHolderToEffect();
}

void EffectManager::Render(bool pass) {
    // The trails are drawn once a frame, with the world's pass.
    if (!pass) MotionBlurManager::getInstance()->Render();
    EffectRenderManager::StateSetUp(false);
    bool check = ms_bLevelOfDetailCheck && !ms_bFirstRender && s_levelOfDetailTimer.GetTimeElapsed() > kLevelOfDetailInterval;
    if (check) s_levelOfDetailTimer.Start();
    const bool reflection = DrawingReflection();
    for (FXNode* node = s_containers.Head(); node != nullptr; node = node->m_pNext) {
        EffectContainer* c = AsContainer(node);
        // Only owned effects are sorted by pass; a container without a proxy passes this test in
        // both calls.
        if (c->m_pProxy != nullptr && c->m_pProxy->m_bRenderPass != pass) continue;
        if (EffectFX* fx = c->m_pEffect) {
            // Detail is refreshed before the hidden test, so an effect that has just gone out of
            // range is already left out of this draw.
            if (check) UpdateEffectLevelOfDetail(fx);
            const EffectDefinition& d = *fx->m_pDefinition;
            const bool hidden = (reflection && d.IgnoresMirrors()) || fx->IsDone() || fx->IsFadedOut() ||
                                !CameraService().IsSphereVisible(fx->m_Matrix.pos, d.m_fMaxRadius);
            if (!hidden) {
                // The second pass draws the screen's effects over the 2D
                // layer, whatever the world's depth left behind it; the
                // world's own effects that pass draws again keep the test.
                const bool screen = pass && c->m_pProxy != nullptr;
                if (screen) EffectRenderManager::SetDepthTest(false);
                fx->ForEachParticleSystem([](ParticleSystem& ps) {
                    if (ps.GetRenderPass() == 0) EffectRenderManager::Render(&ps);
                });
                if (screen) EffectRenderManager::SetDepthTest(true);
            }
        }
        // This comes last because parking swaps the effect for a place holder, while the drawing
        // above still uses fx and its definition.
        if (check) UpdateFadeHolder(c);
    }
    ms_bFirstRender = false;
    EffectRenderManager::StateRestore();
}

// Draws the live effects of both passes together, with no view test, no mirror test and no detail
// check; only finished and faded-out ones are left out.
void EffectManager::RenderPassFirstPersonCloseToCamera() {
    EffectRenderManager::StateSetUp(false);
    for (FXNode* node = s_containers.Head(); node != nullptr; node = node->m_pNext) {
        EffectFX* fx = AsContainer(node)->m_pEffect;
        if (fx == nullptr || fx->IsDone() || fx->IsFadedOut()) continue;
        fx->ForEachParticleSystem([](ParticleSystem& ps) {
            if (ps.GetRenderPass() == 0) EffectRenderManager::Render(&ps);
        });
    }
}

void EffectManager::KillAllEffects() {
    MARROWFEN_TRACE("EffectManager::KillAllEffects");
    // Restarting the timers drops the time gathered so far, so the effects started next are not
    // stepped for it.
    s_updateTimer.Start();
    s_levelOfDetailTimer.Start();
    while (FXNode* node = s_containers.Head()) ReleaseContainer(AsContainer(node));
    ms_nContainers = 0;
}

// The effects run on without an owner. The pointer is dropped without the clear handler, as this
// is called from the proxy's destructor.
void EffectManager::DetachEffectProxy(EffectProxy* proxy) {
    for (FXNode* node = s_containers.Head(); node != nullptr; node = node->m_pNext) {
        EffectContainer* c = AsContainer(node);
        if (c->m_pProxy != proxy) continue;
        proxy->EffectManager_DropEffectContainerPointer();
        c->m_pProxy = nullptr;
    }
}

// Hands the running effect over without restarting it; a null to leaves it unowned.
void EffectManager::ChangeEffectProxy(EffectProxy* from, EffectProxy* to) {
    for (FXNode* node = s_containers.Head(); node != nullptr; node = node->m_pNext) {
        EffectContainer* c = AsContainer(node);
        if (c->m_pProxy != from) continue;
        from->EffectManager_DropEffectContainerPointer();
        c->m_pProxy = to;
        if (to != nullptr) to->EffectManager_SetEffectContainerPointer(c);
        return;
    }
}

void EffectManager::KillEffectContainerInstant(EffectContainer* container) {
    if (ms_bUpdating) {
        container->SetDone();
        return;
    }
    // Raised so that a kill set off by the release itself is only marked and does not change the
    // list under this walk. A container that is not in the list is left untouched.
    ms_bUpdating = true;
    for (FXNode* node = s_containers.Head(); node != nullptr; node = node->m_pNext) {
        if (AsContainer(node) == container) {
            ReleaseContainer(container);
            break;
        }
    }
    ms_bUpdating = false;
}
