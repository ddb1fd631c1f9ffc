#include "game/anim/AnimationManager.h"

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/anim/KeyFrameSchemes.h"









void RV_AnimationManager::EndOfFrameUpdate() {
    MARROWFEN_TRACE("RV_AnimationManager::EndOfFrameUpdate");
}

void RV_AnimationManager::MoveMemory(bool all) {}

namespace {
AM_Attachment g_interimAttachments[64];
}  // namespace

int RV_AnimationManager::AddAttachment(AM_RenObj* wearer, unsigned int socket, CFrame*, AM_Attachment** handle,
                                       AM_Socket*, AM_RenObj*, CMatrix* matrix) {
    MARROWFEN_TRACE("RV_AnimationManager::AddAttachment", socket);
    if (handle != nullptr) *handle = nullptr;
    if (ms_bInterimRefuseAttachments || wearer == nullptr || wearer->m_pModel == nullptr) return 1;
    const AM_Socket* record = wearer->m_pModel->GetSocketAt(static_cast<int>(socket));
    if (record == nullptr) return 1;
    for (AM_Attachment& a : g_interimAttachments) {
        if (a.m_bInUse) continue;
        a = AM_Attachment{};
        a.m_pMatrix = matrix;
        a.m_pSocket = record;
        a.m_bInUse = true;
        if (handle != nullptr) *handle = &a;
        return 0;
    }
    return 1;
}

bool RV_AnimationManager::GetCurSocketPos(const AM_RenObj* instance, int socketIndex, CVector* out,
                                          const AM_Socket*) {
    if (instance == nullptr || instance->m_pModel == nullptr || out == nullptr) return false;
    const AM_Socket* record = instance->m_pModel->GetSocketAt(socketIndex);
    if (record == nullptr) return false;
    *out = record->m_orientation.pos;
    return true;
}

void RV_AnimationManager::GetCurSocketOrientation(const AM_RenObj* instance, const AM_Socket* socket, CMatrix* out) {
    (void)instance;
    // interim(game/anim): no pose moves the socket; it reads as stored.
    if (socket != nullptr && out != nullptr) *out = socket->m_orientation;
}

void RV_AnimationManager::Update(AM_RenObj*, float step, int update, const CVector* offset) {
    MARROWFEN_TRACE("RV_AnimationManager::Update", step, update, offset != nullptr ? offset->z : 0.0f);
}

void RV_AnimationManager::UpdateAnim(AM_RenObj*, float step, int update, const CVector* offset) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdateAnim", step, update, offset != nullptr ? offset->z : 0.0f);
}

void RV_AnimationManager::UpdatePreRender(AM_RenObj*, float step, int update, const CVector* offset) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdatePreRender", step, update, offset != nullptr ? offset->z : 0.0f);
}

void RV_AnimationManager::UpdateVisSphere(AM_RenObj*, const CVector& centre, float radius) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdateVisSphere", centre.z, radius);
}

void RV_AnimationManager::RemoveAttachment(AM_RenObj*, AM_Attachment* attachment) {
    MARROWFEN_TRACE("RV_AnimationManager::RemoveAttachment");
    if (attachment != nullptr) *attachment = AM_Attachment{};
}


CVector GetAMRootNode(const AM_Animation* animation) {
    return animation != nullptr ? animation->m_rootTranslation : CVector(0.0f, 0.0f, 0.0f);
}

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

bool GetSocketPosFromHiarchy(CVector*, const char*, AM_RenObj*) { return false; }
