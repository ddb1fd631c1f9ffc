#pragma once
// Keep-ups: the script loads up to five sequences of timed prompts (a push
// of the stick or a button), plays one, and the game shows each prompt in
// turn, watches the pad inside its window and calls the script back for
// every prompt completed or missed. What a prompt means is the script's.
#include "game/minigames/Minigame.h"
#include "game/core/ScriptFunction.h"

class MGKeepUps : public Minigame {
public:
    static constexpr int kSequences = 5, kEntries = 30;
    // The prompts: stick up, down, right, left; buttons up, down, left,
    // right; a rest beat that is met without input.
    enum Action { kStickUp = 0, kStickDown, kStickRight, kStickLeft, kPadUp, kPadDown, kPadLeft, kPadRight, kRest };
    struct Entry {
        int action = 0;
        float start = 0.0f, end = 0.0f;
    };

    MGKeepUps();
    ~MGKeepUps() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // False (nothing kept) past five sequences or thirty prompts.
    bool AddAction(int sequence, int action, float start, float length);
    // False for a sequence outside 0 to 4.
    bool StartSeq(int sequence);
    void EndSeq(bool success);
    int GetLastAction() const;
    static bool TestAction(int action);
    bool Running() const { return m_nCurSeq >= 0 && m_nCurSeq < kSequences; }

    Entry m_aSequences[kSequences][kEntries];
    int m_anCounts[kSequences] = {};
    ScriptFunction m_FinishedFunc, m_FailedFunc;
    int m_nCurSeq = -1;
    int m_nCurEntry = -1;
    bool m_bDone = false;
    bool m_bFailMarker = false;
    bool m_bFailPending = false, m_bFinishPending = false;
    float m_fFailGlow = 0.0f;
    float m_fTime = 0.0f;
    float m_fHitTime = 0.0f;
    float m_fSpeedScale = 1.0f;

private:
    const Entry& Current() const { return m_aSequences[m_nCurSeq][m_nCurEntry]; }
    void Callbacks();
    void DrawAction(int action, float x, float y, const CRGBA& colour, float scale, bool overlay, bool glow) const;
};
