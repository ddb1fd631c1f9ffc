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
    // Set while a scripted conversation plays (the game clock stands then);
    // nothing sets it until conversations run.
    bool m_bRunning = false;

private:
    CPed* m_apPeds[kMaxParticipants] = {};
};

extern ConversationSystem g_ConversationSystem;
