#pragma once
// A scripted conversation: two to eight peds playing a node of a
// conversation tree. Starting one gathers the participants, loads the
// conversation's texts, places and turns the peds, clears the area, takes
// the camera and plays the node on the first participant; End undoes all
// of it. One runs at a time.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"

class ActionNode;
class CPed;

class ConversationSystem {
public:
    static constexpr int kMaxParticipants = 8;
    static constexpr const char* kDefaultFile = "Act/dialog.act";

    // Participant i; null outside the list.
    CPed* GetPed(int index) const;
    // Appends a participant; false for null or once eight are in.
    bool AddPed(CPed* ped);
    void ResetPeds();
    void SetMovePeds(bool move) { m_bMovePeds = move; }
    bool GetMovePeds() const { return m_bMovePeds; }
    // Plays node of file with the participants added. Refused (nothing
    // changes) while one runs, without a file or with fewer than two peds.
    bool Start(const char* file, const char* node);
    bool Start(CPed* first, CPed* second, const char* file, const char* node);
    // Ends the running conversation; without one only the move-peds flag
    // comes back on.
    void End();
    bool IsActive() const { return m_bActive; }
    bool IsRunning() const { return m_bActive; }
    bool IsPedInConversation(const CPed* ped) const;
    // Set while End stops the lead's node.
    bool IsEnding() const { return m_bEnding; }
    // A participant's vehicle is going: End leaves it alone.
    void VehicleDeletedNotify(CPed* ped);

    const char* GetFile() const { return m_acFile; }
    int GetParticipantCount() const { return m_nParticipants; }
    int GetCurrentSpeaker() const { return m_nCurrentSpeaker; }
    void SetCurrentSpeaker(int speaker) { m_nCurrentSpeaker = speaker; }
    const CVector& GetCentre() const { return m_vecCentre; }

private:
    void PlacePeds();
    void StaggerIdles();

    char m_acFile[100] = "Act/dialog.act";
    bool m_bActive = false;
    bool m_bEnding = false;
    // Cleared when a participant is deleted while the conversation runs.
    CPedPtr m_apPeds[kMaxParticipants];
    int m_nCurrentSpeaker = 0;
    int m_nParticipants = 0;
    CVector m_vecCentre;
    uint8_t m_aSavedCreatedBy[kMaxParticipants] = {};
    bool m_bMovePeds = true;
    bool m_abOnVehicle[kMaxParticipants] = {};
    ActionNode* m_apVehicleNodes[kMaxParticipants] = {};
    int m_nSavedCameraType = 1;
};

extern ConversationSystem g_ConversationSystem;
