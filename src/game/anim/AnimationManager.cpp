#include "game/anim/AnimationManager.h"

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/anim/KeyFrameSchemes.h"

RV_AnimationManager RV_AnimationManager::gAnimationManager;

int GetAMRootNode(const AM_Animation* animation) { return animation != nullptr ? animation->GetRootJoint() : 1; }

namespace {
constexpr int kInterimModels = 1024;
AM_Model g_interimModels[kInterimModels];
int g_interimModelCount = 0;
struct DeclaredSockets {
    uint32_t key;
    const AM_SocketOffSet* sockets;
    int count;
};
DeclaredSockets g_declared[64];
int g_declaredCount = 0;
}  // namespace

void RV_AnimationManager::DeclareInterimModel(const char* path, const AM_SocketOffSet* sockets, int count) {
    if (path == nullptr) return;
    const uint32_t key = HashUCstring(path);
    for (int i = 0; i < g_declaredCount; ++i) {
        if (g_declared[i].key == key) {
            g_declared[i] = {key, sockets, count};
            return;
        }
    }
    if (g_declaredCount < 64) g_declared[g_declaredCount++] = {key, sockets, count};
}

void RV_AnimationManager::ResetInterimModels() {
    for (AM_Model& m : g_interimModels) m.Clear();
    g_interimModelCount = 0;
    g_declaredCount = 0;
}

int RV_AnimationManager::RegisterInterimModel(const char* path, AM_Model** model) {
    if (path == nullptr) return 22;
    const uint32_t key = HashUCstring(path);
    AM_Model* found = nullptr;
    for (int i = 0; i < g_interimModelCount && found == nullptr; ++i) {
        if (g_interimModels[i].m_nNameKey == key) found = &g_interimModels[i];
    }
    if (found == nullptr) {
        if (g_interimModelCount >= kInterimModels) return 12;
        found = &g_interimModels[g_interimModelCount++];
        found->m_nNameKey = key;
    }
    found->m_pSockets = nullptr;
    found->m_numSockets = 0;
    for (int i = 0; i < g_declaredCount; ++i) {
        if (g_declared[i].key == key) {
            found->m_pSockets = const_cast<AM_SocketOffSet*>(g_declared[i].sockets);
            found->m_numSockets = g_declared[i].count;
        }
    }
    if (model != nullptr) *model = found;
    return 0;
}

