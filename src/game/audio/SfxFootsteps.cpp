// Footsteps, landings and the other movement sounds whose grains pick their
// samples by the ground: the surface code in global register 0 and a
// loudness from the walker's speed.
#include <algorithm>

#include "base/Trace.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SurfaceSoundCode.h"
#include "game/audio/VolumeTable.h"
#include "game/core/GameAudio.h"
#include "game/core/SoundServices.h"

namespace {

// TextureMapSFX matches these by hash, so a sound joins the ground-dependent group by being added
// here. The order of the names does not change the answer.
constexpr const char* kGroundSounds[] = {
    "Walk",         "S_Walk",         "P_Walk",    "F_Walk",   "Run",      "P_Run",
    "Fast_Run",     "Run_Stop",       "Jump",      "SkateOllieUp", "SkateOllieLand", "SkateLand",
    "SkateFall",    "Bodyfall",       "BikeJumpLand", "BikeJumpLndSoft", "SledgeHamrHit", "Scuff",
};
// The steps socks soften into "S_Walk".
constexpr const char* kSockSteps[] = {"Walk", "P_Walk", "F_Walk", "Run", "P_Run", "Fast_Run"};

constexpr int kLiquidWater = 1;
constexpr int kLiquidMud = 2;
constexpr int kLiquidAcid = 3;

// The names are hashed again on every call, so a miss costs one hash per name in the list.
bool IsOneOf(uint32_t id, const char* const* names, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (id == cSfxAudioManager::ConvertFromString(names[i])) return true;
    }
    return false;
}

}  // namespace

bool cSfxAudioManager::TextureMapSFX(uint32_t id) {
    return IsOneOf(id, kGroundSounds, std::size(kGroundSounds));
}

uint8_t FootstepSurfaceCode(const FootstepWalker& walker) {
    // A liquid comes before the ground and before the dog's grass.
    if (walker.liquid == kLiquidWater) return walker.height < 0.0f ? 90 : 42;
    if (walker.liquid == kLiquidMud) return 73;
    if (walker.liquid == kLiquidAcid) return 81;
    if (walker.dog) return 70;
    return SurfaceSoundCode(walker.surface, SurfaceCodeUse::kFootstep);
}

int FootstepLevel(const FootstepWalker& walker, bool socks) {
    // The clamp holds the level between 38 and 133, which fits the byte registers PlayFootStep
    // puts it in. A speed of 0.1 gives k 0.4 and level 76; in a dodgeball game the same speed
    // gives k 0.3 and level 57.
    const float k = std::clamp((walker.dodgeballGame ? 3.0f : 4.0f) * walker.speed, 0.2f, 0.7f);
    int level = static_cast<int>(1.5f * 127.0f * k);
    // Socks bring the range down to 15 to 53.
    if (walker.player && socks) level = static_cast<int>(static_cast<float>(level) / 2.5f);
    return level;
}

void cSfxAudioManager::PlayFootStep(const FootstepWalker& walker, uint32_t id, int curve) {
    // The register is shared by all scripts and keeps this code after the call, so it has to be
    // written before PlaySound starts the grains that read it.
    ScreamScriptMgrType::getInstance()->m_aGlobalRegisters[0] = static_cast<int8_t>(FootstepSurfaceCode(walker));
    // With both flags set the dodgeball curve wins, because it is assigned last.
    if (walker.stealthMissionPed) curve = vt_emitterlarge;
    if (walker.dodgeballGame) curve = vt_genericx3;
    const bool socks = walker.player && (SoundServices().PlayerWears("SP_PJ_ft") || SoundServices().PlayerWears("SP_Socks"));
    const int level = FootstepLevel(walker, socks);
    // Only the listed steps change their sound. A jump in socks keeps its own id but still plays
    // at the reduced level.
    if (socks && IsOneOf(id, kSockSteps, std::size(kSockSteps))) id = ConvertFromString("S_Walk");
    MARROWFEN_TRACE("cSfxAudioManager::PlayFootStep", id, level, ScreamScriptMgrType::getInstance()->m_aGlobalRegisters[0]);
    PlaySound(id, &walker.position, curve, nullptr, static_cast<uint8_t>(level), static_cast<uint8_t>(level), 0, 99);
}
