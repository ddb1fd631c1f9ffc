// The match's 27 track and 14 condition classes, registered under their
// short names in this order when the game is made and withdrawn when it
// goes, so that its trees load only while a match exists.
#include <iterator>

#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/minigames/dodgeball/DodgeballAITracks.h"
#include "game/minigames/dodgeball/DodgeballConditions.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballGameTracks.h"
#include "game/minigames/dodgeball/DodgeballTracks.h"

namespace {

// The quoted name is what a tree asks for, and it need not match the class: "DodgeballTarget"
// makes a CDodgeballTargetTrack. A class can be renamed freely, but changing the string cuts off
// the trees that use it.
const TrackRegistrationRow kTrackRows[] = {
    AT_REGISTRATION_ROW("DodgeballLeadAI", DodgeballLeadAITrack),
    AT_REGISTRATION_ROW("DodgeballSupportAI", DodgeballSupportAITrack),
    AT_REGISTRATION_ROW("DodgeballSidelineLeadAI", DodgeballSidelineLeadAITrack),
    AT_REGISTRATION_ROW("DodgeballSidelineAI", DodgeballSidelineAITrack),
    AT_REGISTRATION_ROW("DodgeballFaceLead", DodgeballFaceLeadTrack),
    AT_REGISTRATION_ROW("DodgeballCatchBall", DodgeballCatchBallTrack),
    AT_REGISTRATION_ROW("DodgeballGetBallAI", DodgeballGetBallAITrack),
    AT_REGISTRATION_ROW("DodgeballGotoAI", DodgeballGotoAITrack),
    AT_REGISTRATION_ROW("DodgeballIdleAI", DodgeballIdleAITrack),
    AT_REGISTRATION_ROW("DodgeballSetPath", DodgeballSetPathTrack),
    AT_REGISTRATION_ROW("DodgeballFollowPath", DodgeballFollowPathTrack),
    AT_REGISTRATION_ROW("DodgeballChangePlayer", CDodgeballChangePlayerTrack),
    AT_REGISTRATION_ROW("DodgeballSetPedFlag", CDodgeballSetPedFlagTrack),
    AT_REGISTRATION_ROW("DodgeballTargetSetPedFlag", CDodgeballTargetSetPedFlagTrack),
    AT_REGISTRATION_ROW("DodgeballTarget", CDodgeballTargetTrack),
    AT_REGISTRATION_ROW("DodgeballSetGameFlag", CDodgeballSetGameFlagTrack),
    AT_REGISTRATION_ROW("DodgeballGameIdle", DodgeballGameIdleTrack),
    AT_REGISTRATION_ROW("DodgeballGameTimer", DodgeballGameTimerTrack),
    AT_REGISTRATION_ROW("DodgeballReset", DodgeballResetTrack),
    AT_REGISTRATION_ROW("DodgeballSetTurn", DodgeballSetTurnTrack),
    AT_REGISTRATION_ROW("DodgeballPedSetDuck", DodgeballPedSetDuckTrack),
    AT_REGISTRATION_ROW("DodgeballLocationCollision", CDodgeballLocationCollisionTrack),
    AT_REGISTRATION_ROW("DodgeballSetMessage", DodgeballSetMessageTrack),
    AT_REGISTRATION_ROW("DodgeballCameraView", DodgeballCameraViewTrack),
    AT_REGISTRATION_ROW("DodgeballBallLocationCollision", CDodgeballBallLocationCollisionTrack),
    AT_REGISTRATION_ROW("DodgeballPickupBall", CDodgeballPickupBallTrack),
    AT_REGISTRATION_ROW("DodgeballPedMarker", CDodgeballPedMarkerTrack),
};

// Conditions share the row type with tracks, so the table a row stands in decides which registry
// it reaches. Here too the name can differ from the class, as "DodgeballMessage" does for
// DodgeballBallMessageCond.
const TrackRegistrationRow kConditionRows[] = {
    AT_REGISTRATION_ROW("DodgeballPedFlag", CDodgeballPedFlagCond),
    AT_REGISTRATION_ROW("DodgeballGameFlag", CDodgeballGameFlagCond),
    AT_REGISTRATION_ROW("DodgeballPedInArea", CDodgeballPedInAreaCond),
    AT_REGISTRATION_ROW("DodgeballBallState", DodgeballBallStateCond),
    AT_REGISTRATION_ROW("DodgeballGameOver", DodgeballGameOverCond),
    AT_REGISTRATION_ROW("DodgeballBallLocation", DodgeballBallLocationCond),
    AT_REGISTRATION_ROW("DodgeballPedLocation", DodgeballPedLocationCond),
    AT_REGISTRATION_ROW("DodgeballMessage", DodgeballBallMessageCond),
    AT_REGISTRATION_ROW("DodgeballAttackerDist", DodgeballAttackerDistCond),
    AT_REGISTRATION_ROW("DodgeballPlayersIn", DodgeballPlayersInCond),
    AT_REGISTRATION_ROW("DodgeballCanPickup", DodgeballCanPickupCond),
    AT_REGISTRATION_ROW("DodgeballAttackTime", DodgeballAttackTimeCond),
    AT_REGISTRATION_ROW("DodgeballCanPathTo", DodgeballCanPathToCond),
    AT_REGISTRATION_ROW("DodgeballBallCount", DodgeballBallCountCond),
};

// Makes one factory per row and appends it in row order. The list is not emptied first, so a
// second call without UnregisterActionTree between would add a second set. The list then holds the
// pointers that UnregisterActionTree later deletes.
void Collect(const TrackRegistrationRow* rows, size_t count, DynamicSizeVector<TrackFactoryNew*>& into) {
    for (size_t i = 0; i < count; ++i) {
        TrackFactoryNew* entry = TrackFactoryNew::FromRow(rows[i]);
        // The name slot is optional. Where a row has one, it is filled here, before the factory
        // reaches a registry, because RegisterActionTree registers only after both Collect calls.
        if (rows[i].m_pNameSlot != nullptr) rows[i].m_pNameSlot->SetString(rows[i].m_pShortName);
        into.PushBack(entry);
    }
}

}  // namespace

// The result points at the static array and copies no rows, so it stays valid for the life of the
// program. The count comes from the array itself and follows when a row is added.
TrackRegistrationTable DodgeballTrackRows() { return {kTrackRows, static_cast<uint32_t>(std::size(kTrackRows))}; }
TrackRegistrationTable DodgeballConditionRows() {
    return {kConditionRows, static_cast<uint32_t>(std::size(kConditionRows))};
}

// Both lists are built in full before the first factory is registered. They are the record of what
// this game added, and UnregisterActionTree relies on them to take out the same entries again.
void CDodgeballGame::RegisterActionTree() {
    Collect(kTrackRows, std::size(kTrackRows), m_TrackFactories);
    Collect(kConditionRows, std::size(kConditionRows), m_ConditionFactories);
    for (TrackFactoryNew* entry : m_TrackFactories) Track::m_TrackRegistry.RegisterTrackFactory(entry);
    for (TrackFactoryNew* entry : m_ConditionFactories) Condition::m_ConditionRegistry.RegisterTrackFactory(entry);
}

void CDodgeballGame::UnregisterActionTree() {
    for (TrackFactoryNew* entry : m_TrackFactories) {
        // The factory leaves the registry before it is deleted; the other order would leave the
        // registry holding a freed pointer for a moment.
        Track::m_TrackRegistry.DeregisterTrackFactory(entry);
        delete entry;
    }
    for (TrackFactoryNew* entry : m_ConditionFactories) {
        Condition::m_ConditionRegistry.DeregisterTrackFactory(entry);
        delete entry;
    }
    // The pointers in both lists are dangling by now. Clearing them makes a second call harmless
    // and lets a later RegisterActionTree start from empty lists.
    m_TrackFactories.Clear();
    m_ConditionFactories.Clear();
}
