/*
 * Names a ped model, attaches its clump, and manages its action trees, seasonal variant and hit
 * spheres. Naming looks up the animation model and resolves the body sockets from it; attaching a
 * clump builds the hit model if none is held, and deleting the clump discards it again.
 * SetSeasonModel has to run before FindSeasonalPedModel and SwapSeasonalPedModel, since it records
 * the index, dictionary slot and hashes they read. The swap itself changes the dictionary slot and
 * then asks the streaming system to exchange the model.
 */
#include "game/streaming/PedModelInfo.h"

#include <cstring>
#include <new>
#include <string>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "formats/AnimFiles.h"
#include "game/core/GameState.h"
#include "game/core/ScriptEvents.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/ColModelMaker.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/streaming/Directory.h"

// One row per hit sphere, in the order of the finished model. The row {0, 20, 2, 0.03f, -0.05f,
// 0.16f} puts a sphere of radius 0.16 at node 20, shifted 0.03 in x and -0.05 in z, with piece
// type 2.
const ColNodeInfo CPedModelInfo::m_pColNodeInfos[kNumHitSpheres] = {
    {0, 14, 6, 0.0f, 0.05f, 0.15f},   {0, 10, 0, 0.0f, 0.15f, 0.2f},   {0, 10, 0, 0.0f, -0.05f, 0.25f},
    {0, 10, 1, 0.0f, -0.25f, 0.25f},  {0, 20, 2, 0.03f, -0.05f, 0.16f}, {0, 28, 3, -0.03f, -0.05f, 0.16f},
    {0, 4, 4, 0.0f, 0.15f, 0.2f},     {0, 7, 5, 0.0f, 0.15f, 0.2f},    {0, 5, 4, 0.0f, 0.15f, 0.15f},
    {0, 8, 5, 0.0f, 0.15f, 0.15f},
};

// The position in this list is the index into m_sockets, so reordering it changes what each stored
// socket means.
const char* const CPedModelInfo::gPedSocketNames[kNumSockets] = {
    formats::anim::kSocketRightHand, formats::anim::kSocketLeftHand, formats::anim::kSocketRightFoot,
    formats::anim::kSocketLeftFoot,  formats::anim::kSocketPelvis,   formats::anim::kSocketRoot};

namespace {

constexpr uint8_t kHitSurface = 26;
constexpr uint8_t kMissingSurface = 65;

// Null comes back for a null text and also for a failed allocation, so a caller cannot tell the
// two apart.
std::unique_ptr<char[]> CopyOf(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    auto copy = std::unique_ptr<char[]>(new (std::nothrow) char[n + 1]);
    if (copy != nullptr) std::memcpy(copy.get(), text, n + 1);
    return copy;
}


}  // namespace

CPedModelInfo::~CPedModelInfo() { DeleteHitColModel(); }

// Clearing the pointer is what makes the next SetClump build a fresh hit model.
void CPedModelInfo::DeleteHitColModel() {
    ColModelMaker().DeleteColModel(m_pHitColModel);
    m_pHitColModel = nullptr;
}

void CPedModelInfo::SetModelName(const char* name, int cutscene) {
    // Reset before any return, so a null name or a failed registration leaves no socket of an
    // earlier model behind.
    for (int32_t& socket : m_sockets) socket = -1;
    if (name == nullptr) {
        if (cutscene != 0) m_pAnimModel = nullptr;
        return;
    }
    if (cutscene == 0) CBaseModelInfo::SetModelName(name);
    const std::string path = std::string(cutscene != 0 ? "Cuts/Models/" : "models/peds/") + name;
    // A name no list holds leaves no model behind from an earlier one.
    m_pAnimModel = nullptr;
    // Both a non-zero result and a null model count as failure; the sockets then stay at -1.
    if (AnimModelRegistry().RegisterAnimModel(path.c_str(), &m_pAnimModel) != 0 || m_pAnimModel == nullptr)
        return;
    for (int i = 0; i < kNumSockets; ++i) {
        unsigned int socket = 0;
        // A socket the model lacks keeps its -1.
        if (AnimModelRegistry().AnimModelSocketIndex(m_pAnimModel, HashUCstring(gPedSocketNames[i]), &socket))
            m_sockets[i] = static_cast<int32_t>(socket);
    }
}

void CPedModelInfo::SetClump(CClump* clump, bool) {
    // The base class receives true whatever the caller passed.
    CClumpModelInfo::SetClump(clump, true);
    if (m_pClump == nullptr) return;
    // A hit model already held is kept, so it is not rebuilt from the new clump.
    if (m_pHitColModel == nullptr) CreateHitColModelSkinned(m_pClump);
    UsePedRenderCallback();
}

void CPedModelInfo::DeleteQvlObject() {
    CClumpModelInfo::DeleteQvlObject();
    DeleteHitColModel();
}

int CPedModelInfo::GetUniqueness() const {
    const int u = m_uniqueness;
    // A negative value wins over every area rule below: -1 stays -1 even in area 16. A value of 0
    // becomes 1 there, becomes -1 in area 14 when m_areaFlag is set, and in area 35 when it is
    // clear.
    if (u < 0) return u;
    switch (CGameState::currArea) {
        case 16: case 26: case 29: case 30: case 33: case 34: case 39: case 46: return 1;
        default: break;
    }
    if (m_areaFlag != 0 && CGameState::currArea == 14) return -1;
    if (m_areaFlag == 0 && CGameState::currArea == 35) return -1;
    return u;
}

namespace {

// Keeps copies of path and file in the pair; loads the file when no node is
// at the path and records its tree with the script manager.
void LoadPedTree(std::unique_ptr<char[]> (&pair)[2], const char* path, const char* file) {
    CMemIdScope memId(37);
    // The copies are stored before the early return, so the path and file getters answer even when
    // nothing had to be loaded.
    pair[0] = CopyOf(path);
    pair[1] = CopyOf(file);
    // Peds that share a path load its file once; later ones find the node already there.
    if (path == nullptr || file == nullptr || ActionNode::Find(path, nullptr) != nullptr) return;
    ActionNode* node = ActionNode::Load(file, nullptr, nullptr);
    if (node == nullptr) return;
    // The tree's top: the node directly below the root bank.
    for (int depth = 0; depth < 256; ++depth) {
        // Climbs from the loaded node until the parent is null or the root bank. The loop limit
        // bounds the climb to 256 steps.
        ActionNode* parent = node->GetParent(-1);
        if (parent == nullptr || parent == ActionNode::m_Root) break;
        node = parent;
    }
    ScriptEvents().RecordStaticActionTree(file, node);
}

}  // namespace

void CPedModelInfo::LoadActionTree(const char* path, const char* file) { LoadPedTree(m_actionTree, path, file); }

void CPedModelInfo::LoadTaskTree(const char* path, const char* file) { LoadPedTree(m_taskTree, path, file); }

void CPedModelInfo::SetPedName(const char* name) {
    std::memset(m_pedName, 0, sizeof m_pedName);
    // At most 24 characters are copied into the 25 zeroed bytes, so the name stays terminated when
    // it is cut short.
    if (name != nullptr) std::strncpy(m_pedName, name, 24);
}

// ----- Seasons

void CPedModelInfo::SetSeasonModel(int modelIndex, const char* name) {
    // Season 0 is taken as the starting state, so a first swap to season 0 returns at once.
    m_currentSeason = 0;
    m_ownModelIndex = modelIndex;
    m_seasonalNameHash = 0;
    m_seasonalTxdHash = 0;
    m_variantItem = -1;
    const CBaseModelInfo* own = CModelInfo::GetModelInfo(modelIndex);
    // Read through the model table, so the description must be entered at modelIndex and have its
    // dictionary slot by now, or the wrong slot is restored later.
    m_ownTxdSlot = own != nullptr ? own->m_txdSlot : -1;
    m_seasonalTxdSlot = m_ownTxdSlot;
    if (name == nullptr || name[0] == '\0') return;
    m_seasonalNameHash = HashUCstring(name);
    unsigned char season = 0;
    unsigned int hash = 0;
    // The season is produced as well but not used; the hash alone is kept.
    CTxdStore::CreateSeasonAndHashName(name, season, hash);
    m_seasonalTxdHash = hash;
}

void CPedModelInfo::FindSeasonalPedModel() {
    // Without a variant name the hash is 0 and the slot stays the model's own, as SetSeasonModel
    // left it.
    if (m_seasonalTxdHash != 0) m_seasonalTxdSlot = CTxdStore::FindTxdSlot(m_seasonalTxdHash, -1);
}

void CPedModelInfo::SwapSeasonalPedModel(int season) {
    if (season == m_currentSeason) return;
    m_currentSeason = season;
    if (m_variantItem == -1 && m_seasonalNameHash != 0) {
        // Not found now: looked up again at the next swap.
        if (CStreaming::ms_pExtraObjectsDir == nullptr) return;
        const int item = CStreaming::ms_pExtraObjectsDir->FindItem(m_seasonalNameHash);
        if (item < 0) return;
        m_variantItem = item;
    }
    if (m_ownModelIndex < 1 || m_variantItem < 0) return;
    // The dictionary slot is changed before SwapModel in both branches. Seasons other than 0 and 1
    // are recorded but swap nothing.
    if (season == 1) {
        if (m_seasonalTxdSlot != -1) m_txdSlot = static_cast<int16_t>(m_seasonalTxdSlot);
        CStreaming::SwapModel(m_ownModelIndex, m_variantItem);
    } else if (season == 0) {
        m_txdSlot = static_cast<int16_t>(m_ownTxdSlot);
        CStreaming::SwapModel(m_ownModelIndex, m_variantItem);
    }
}

// ----- The hit model

void CPedModelInfo::CreateHitColModelSkinned(CClump* clump) {
    ColSphereSpec spheres[kNumHitSpheres];
    const CAnimHierarchy* hierarchy = clump != nullptr ? clump->m_pHierarchy : nullptr;
    // Without a hierarchy or its matrices the count is 0, which sends all the spheres to the
    // fallback below.
    const int numNodes = hierarchy != nullptr && hierarchy->GetMatrices() != nullptr ? hierarchy->GetNumNodes() : 0;
    CMatrix inverse;
    // Takes the clump's own placement out of the node matrices, so the spheres end up relative to
    // the clump.
    if (clump != nullptr && clump->GetFrame() != nullptr) inverse = Invert(clump->GetFrame()->GetLocal());
    for (int i = 0; i < kNumHitSpheres; ++i) {
        const ColNodeInfo& info = m_pColNodeInfos[i];
        if (info.node < static_cast<uint32_t>(numNodes)) {
            const CMatrix placed = inverse * hierarchy->GetMatrices()[info.node];
            // The offsets are added after the transform, so they run along the clump's axes and
            // not the node's. With node 20 placed at (0.10, 0, 0.60), its row gives the centre
            // (0.13, 0, 0.55).
            const CVector centre(placed.pos.x + info.x, placed.pos.y, placed.pos.z + info.z);
            spheres[i] = {centre, info.radius, kHitSurface, static_cast<uint8_t>(info.pieceType)};
        } else {
            // A missing node still fills its place with a sphere of zero radius, which keeps the
            // later spheres at their table positions.
            spheres[i] = {CVector(0.0f, 0.0f, 0.0f), 0.0f, kMissingSurface, 0};
        }
    }
    CColModel* model = ColModelMaker().MakeSphereColModel(spheres, kNumHitSpheres, 2.0f, CVector(-0.5f, -0.5f, -0.2f),
                                                     CVector(0.5f, 0.5f, 2.0f));
    if (model == nullptr) return;  // the collision pool is full
    // The old model goes only once the new one exists, so a failed build leaves the previous hit
    // model in use.
    DeleteHitColModel();
    m_pHitColModel = model;
}
