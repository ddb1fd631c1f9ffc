/*
 * Passes crowd reactions from action nodes on to CrowdModule. Each Begin keeps the context and
 * makes one static call, so the tracks hold no crowd state themselves.
 */
#include "game/actiontree/tracks/CrowdTracks.h"

#include "game/audio/CrowdModule.h"

// No class here adds stored fields, so the tables are null with a count of 0. kStoredSize is the
// base's 28 bytes.
const StoredLayout CrowdCheerTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout CrowdBooTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout CrowdExciteTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout CrowdRelaxTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

ActionTreeName CrowdCheerTrack::m_MembersClassName("CrowdCheerTrack");
ActionTreeName CrowdBooTrack::m_MembersClassName("CrowdBooTrack");
ActionTreeName CrowdExciteTrack::m_MembersClassName("CrowdExciteTrack");
ActionTreeName CrowdRelaxTrack::m_MembersClassName("CrowdRelaxTrack");

bool CrowdCheerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CrowdModule::CrowdOh();
    return true;
}

bool CrowdBooTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CrowdModule::CrowdBoo();
    return true;
}

bool CrowdExciteTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CrowdModule::ExciteCrowd();
    return true;
}

// Counterpart of CrowdExciteTrack, with no amount to set in either.
bool CrowdRelaxTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CrowdModule::RelaxCrowd();
    return true;
}
