#pragma once
// interim(game/hud): conversations are not built yet. A conversation's
// participants by number, as the dialogue tracks ask for them; none is
// registered until conversations run (tests set them).
class CPed;

class ConversationSystem {
public:
    static constexpr int kMaxParticipants = 8;
    // Null for a number outside the conversation or an empty place.
    CPed* GetPed(int index) const;
    void SetPed(int index, CPed* ped);
    void Clear();
    // Set while a scripted conversation plays (the game clock stands then).
    bool m_bRunning = false;
    // interim(game/hud): a started conversation only seats its two peds,
    // keeps its file and node (cut to 63 characters) and counts as running
    // until End; nothing plays it.
    void SetMovePeds(bool move) { m_bMovePeds = move; }
    bool GetMovePeds() const { return m_bMovePeds; }
    void Start(CPed* first, CPed* second, const char* conversationFile, const char* startNode);
    // A script's conversation: the participants are gathered first (a full
    // list refuses the ped), then the conversation starts with them; it
    // starts only when it names a file and a node.
    void ResetPeds() { Clear(); }
    bool AddPed(CPed* ped);
    bool Start(const char* conversationFile, const char* startNode);
    // A participant of the running conversation.
    bool IsPedInConversation(const CPed* ped) const;
    void End();
    bool IsRunning() const { return m_bRunning; }
    // interim(game/hud): a running conversation keeps no vehicle yet, so the
    // vehicle a ped leaves changes nothing; the call only names itself.
    void VehicleDeletedNotify(CPed* ped);
    const char* InterimFile() const { return m_acFile; }
    const char* InterimNode() const { return m_acNode; }

private:
    CPed* m_apPeds[kMaxParticipants] = {};
    bool m_bMovePeds = false;
    char m_acFile[64] = {};
    char m_acNode[64] = {};
};

extern ConversationSystem g_ConversationSystem;
