/*
 * Links an accessory to its animation model, looks up that model's two hand sockets by name, and
 * gives the accessory's clump the ped render callback. It also defines the hashes of the two skin
 * dictionaries.
 */
#include "game/streaming/AccessoryModelInfo.h"

#include <string>

#include "base/Hash.h"
#include "engine/render/scenegraph/Atomic.h"
#include "formats/AnimFiles.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/AnimModelRegistry.h"

const char* const CAccessoryModelInfo::gObjectSocketNames[2] = {formats::anim::kSocketRightHand,
                                                                 formats::anim::kSocketLeftHand};

const uint32_t CClothModelInfo::s_TankTopTXDHash = HashUCstring("tanktop");
const uint32_t CClothModelInfo::s_SkinBaseTXDHash = HashUCstring("skinbase");

namespace {
// Returns -1 when the model has no such socket, which keeps a found index of 0 distinct.
int32_t SocketOf(const AM_Model* model, const char* name) {
    unsigned int index = 0;
    return AnimModelRegistry().AnimModelSocketIndex(model, HashUCstring(name), &index) ? static_cast<int32_t>(index) : -1;
}
}  // namespace

void CAccessoryModelInfo::SetModelName(const char* name) {
    CBaseModelInfo::SetModelName(name);
    if (name == nullptr) return;
    const std::string path = std::string("models/accssory/") + name;
    // Cleared before registering, so a failure leaves no socket numbers from an earlier name.
    m_rightHandSocket = m_leftHandSocket = -1;
    if (AnimModelRegistry().RegisterAnimModel(path.c_str(), &m_pAnimModel) != 0) return;
    m_rightHandSocket = SocketOf(m_pAnimModel, gObjectSocketNames[0]);
    m_leftHandSocket = SocketOf(m_pAnimModel, gObjectSocketNames[1]);
}

void CAccessoryModelInfo::SetClump(CClump* clump, bool) {
    // The caller's flag is ignored; the base is given true.
    CClumpModelInfo::SetClump(clump, true);
    UsePedRenderCallback();
}
