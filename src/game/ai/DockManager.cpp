/*
 * Owns the dockers through one heap-allocated manager, which the static methods reach through
 * m_spInstance; without it they do nothing or return null, 0 or false. Two lists run in parallel,
 * the docker at an index and its script handle at the same index, so both must change together.
 * Lookups by pointer compare addresses and do not read the pointer, which lets callers ask about
 * dockers or locations already deleted. Searches for peds go through the dockers and leave the
 * choice of location to each one.
 */
#include "game/ai/DockManager.h"

#include "base/Random.h"
#include "base/Trace.h"
#include "game/ai/Docker.h"
#include "game/peds/Ped.h"

void CDockManager::Initialise() {
    MARROWFEN_TRACE("CDockManager::Initialise");
    if (m_spInstance == nullptr) m_spInstance = new CDockManager;
}

void CDockManager::Shutdown() {
    // Must come before the instance is dropped: the lists hold plain pointers, and ClearDockers
    // finds them through m_spInstance.
    ClearDockers();
    delete m_spInstance;
    m_spInstance = nullptr;
}

void CDockManager::ReInitialise() {
    Shutdown();
    Initialise();
}

CDocker* CDockManager::AddDocker(int, int, int ownerScriptId) {
    CDockManager* m = m_spInstance;
    if (m == nullptr || m->m_aDockers.IsFull()) return nullptr;
    auto* docker = new CDocker(ownerScriptId);
    // CDocker's operator new is noexcept and draws on a pool, so it can return null. Leaving here
    // keeps both lists and the handle counter unchanged.
    if (docker == nullptr) return nullptr;
    // Handles run from 1 to kMaxHandle - 1 and then start over: 16777215 % 16777215 + 1 is 1. So 0
    // is never given out and can mean no docker.
    m->m_nLastHandle = m->m_nLastHandle % (kMaxHandle - 1) + 1;
    m->m_aDockers.PushBack(docker);
    m->m_aHandles.PushBack(m->m_nLastHandle);
    return docker;
}

CDocker* CDockManager::GetDocker(const void* handle) {
    CDockManager* m = m_spInstance;
    if (m == nullptr || handle == nullptr) return nullptr;
    for (CDocker* docker : m->m_aDockers)
        if (docker == handle) return docker;
    return nullptr;
}

int CDockManager::GetDockerHandle(const CDocker* docker) {
    CDockManager* m = m_spInstance;
    if (m == nullptr || docker == nullptr) return 0;
    for (uint32_t i = 0; i < m->m_aDockers.GetSize(); ++i)
        if (m->m_aDockers[i] == docker) return m->m_aHandles[i];
    return 0;
}

CDocker* CDockManager::GetDockerByHandle(int handle) {
    CDockManager* m = m_spInstance;
    if (m == nullptr || handle <= 0) return nullptr;
    for (uint32_t i = 0; i < m->m_aHandles.GetSize(); ++i)
        if (m->m_aHandles[i] == handle) return m->m_aDockers[i];
    return nullptr;
}

void CDockManager::RemoveAt(uint32_t i) {
    CDocker* docker = m_aDockers[i];
    m_aDockers.Erase(i);
    m_aHandles.Erase(i);
    delete docker;
}

void CDockManager::ClearDockers() {
    CDockManager* m = m_spInstance;
    if (m == nullptr) return;
    // Goes from the end down, so an erase does not disturb the indices still to be visited.
    for (uint32_t i = m->m_aDockers.GetSize(); i-- > 0;) m->RemoveAt(i);
}

void CDockManager::OnScriptDeletion(int scriptId) {
    CDockManager* m = m_spInstance;
    if (m == nullptr) return;
    for (uint32_t i = m->m_aDockers.GetSize(); i-- > 0;)
        if (m->m_aDockers[i]->m_nOwnerScriptId == scriptId) m->RemoveAt(i);
}

uint32_t CDockManager::GetDockerCount() { return m_spInstance != nullptr ? m_spInstance->m_aDockers.GetSize() : 0; }

CDockLocation* CDockManager::GetRandomActiveNearbyDockLocation(CPed* ped) {
    MARROWFEN_TRACE("CDockManager::GetRandomActiveNearbyDockLocation");
    CDockManager* m = m_spInstance;
    if (m == nullptr || ped == nullptr || m->m_aDockers.IsEmpty()) return nullptr;
    const uint32_t n = m->m_aDockers.GetSize();
    // Scales a 31-bit random number to an index below n: for n = 40, a draw of 2^30 gives 20. The
    // loop then goes once round the list from there, so a docker that is inactive or has no
    // fitting location just passes the turn on.
    const uint32_t start = static_cast<uint32_t>((static_cast<uint64_t>(base::Random()) * n) >> 31);
    for (uint32_t k = 0; k < n; ++k) {
        CDocker* docker = m->m_aDockers[(start + k) % n];
        if (!docker->Active()) continue;
        if (CDockLocation* location = docker->GetRandomNearbyDockLocation(ped)) return location;
    }
    return nullptr;
}

CDockLocation* CDockManager::GetClosestFleeDockLocation(CPed* ped, float& distance) {
    MARROWFEN_TRACE("CDockManager::GetClosestFleeDockLocation");
    CDockManager* m = m_spInstance;
    if (m == nullptr || ped == nullptr) return nullptr;
    CDockLocation* best = nullptr;
    float bestDistance = 0.0f;
    for (const CDocker* docker : m->m_aDockers) {
        float d = 0.0f;
        CDockLocation* location = docker->GetClosestFleeDockLocation(ped, d);
        // On equal distances the docker listed earlier wins.
        if (location != nullptr && (best == nullptr || d < bestDistance)) {
            best = location;
            bestDistance = d;
        }
    }
    if (best != nullptr) distance = bestDistance;
    return best;
}

CDocker* CDockManager::DockerHolding(const CDockLocation* location) {
    CDockManager* m = m_spInstance;
    if (m == nullptr || location == nullptr) return nullptr;
    for (CDocker* docker : m->m_aDockers)
        if (docker->Holds(location)) return docker;
    return nullptr;
}

bool CDockManager::HeldDockLocation(const CDockLocation* location) { return DockerHolding(location) != nullptr; }

bool CDockManager::ValidDockLocation(const CDockLocation* location) {
    CDocker* holder = DockerHolding(location);
    // Active is more than a query: it also updates the docker's in-period and hurry flags.
    return holder != nullptr && holder->Active();
}
