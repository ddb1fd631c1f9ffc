/*
 * Generates the reset code and stored layouts of the player, AI and traffic records, and supplies
 * fallback records for the player and the bike. ActionMapButes is defined here as well, with its
 * class name written out by hand.
 */
#include "game/tuning/PedButes.h"
#include "game/tuning/ActionMapButes.h"

AT_BUTES_STATICS(PlayerButes);

MF_TUNING_DEFINE(PlayerButes);

// The result changes once s_pPlayerButes is set, so call this again instead of keeping the
// reference.
const PlayerButes& PlayerButes::Current() {
    if (s_pPlayerButes != nullptr) return *s_pPlayerButes;
    static PlayerButes defaults;
    // The static's initialiser runs Reset exactly once; without it the fallback would hold zeros
    // instead of the listed defaults.
    static const bool reset = (defaults.Reset(), true);
    (void)reset;
    return defaults;
}

// Falls back in the same way as PlayerButes::Current.
const BikeButes& BikeButes::Current() {
    if (s_pBikeButes != nullptr) return *s_pBikeButes;
    static BikeButes defaults;
    static const bool reset = (defaults.Reset(), true);
    (void)reset;
    return defaults;
}

AT_BUTES_STATICS(DebugPlayerButes);

MF_TUNING_DEFINE(DebugPlayerButes);

AT_BUTES_STATICS(AIButes);

MF_TUNING_DEFINE(AIButes);

AT_BUTES_STATICS(FightCollisionButes);

MF_TUNING_DEFINE(FightCollisionButes);

AT_BUTES_STATICS(ButtonTriggerButes);

MF_TUNING_DEFINE(ButtonTriggerButes);

AT_BUTES_STATICS(PlayerAwarenessButes);

MF_TUNING_DEFINE(PlayerAwarenessButes);

AT_BUTES_STATICS(SurfaceSoundRangeButes);

MF_TUNING_DEFINE(SurfaceSoundRangeButes);

AT_BUTES_STATICS(StimulusButes);

MF_TUNING_DEFINE(StimulusButes);

AT_BUTES_STATICS(PunishmentButes);

MF_TUNING_DEFINE(PunishmentButes);

AT_BUTES_STATICS(GlobalSpineControlButes);

MF_TUNING_DEFINE(GlobalSpineControlButes);

AT_BUTES_STATICS(SpineControlWeightButes);

MF_TUNING_DEFINE(SpineControlWeightButes);

AT_BUTES_STATICS(BikeButes);

MF_TUNING_DEFINE(BikeButes);

AT_BUTES_STATICS(TrafficButes);

MF_TUNING_DEFINE(TrafficButes);

ActionTreeName ActionMapButes::m_MembersClassName("BUTE_CLASS");

MF_TUNING_DEFINE(ActionMapButes);
