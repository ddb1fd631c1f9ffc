#pragma once
// The prank: a slow-motion moment in a humiliation move during which the
// player has a short window to make the gesture the HUD shows, with the
// remote, the nunchuk or both (or to hold two buttons). One runs at a
// time; the ped's prank track starts it, polls it and ends it.
#include <cstdint>

class CPed;

class PrankSystem {
public:
    enum Controller : int { kRemote = 0, kNunchuk = 1, kBoth = 2 };
    static constexpr int kNumMoves = 13;
    // The move made by holding two buttons instead of a gesture.
    static constexpr int kButtonMove = 11;
    static constexpr float kPrankTimeScale = 0.05f;
    // The prank fails once its own count passes this.
    static constexpr uint32_t kWindowMs = 300;
    // The motion sensors' timed shake during a prank and after it.
    static constexpr int kPrankShakeTime = 25;
    static constexpr float kPrankShakeRatio = 0.6f;
    static constexpr int kNormalShakeTime = 400;
    static constexpr float kNormalShakeRatio = 0.35f;
    static const char* const kAbortNode;

    // What the prank asks of the ped's action tree; tests watch it.
    struct Links {
        void (*playNode)(CPed* ped, const char* path) = nullptr;
    };
    static void SetLinks(const Links& links);

    static PrankSystem& getInstance();
    // The gesture awaited for a move (-1 out of range).
    static int GestureOfMove(int move);

    // False when no prank runs afterwards (no target, unknown controller).
    bool StartPrank(int controller, int move, CPed* prankster);
    // True while the prank goes on; false once done, failed or idle.
    bool Update();
    void FailPrank();
    void EndCurrentPrank();

    bool IsActive() const { return m_bActive; }
    CPed* GetPrankster() const { return m_pPrankster; }
    CPed* GetTarget() const { return m_pTarget; }
    int GetController() const { return m_nController; }
    int GetMove() const { return m_nMove; }
    int GetGesture() const { return m_nGesture; }
    uint32_t GetStartTime() const { return m_nStartTime; }
    uint32_t GetElapsed() const { return m_nElapsed; }

private:
    bool MoveDone() const;

    CPed* m_pPrankster = nullptr;
    CPed* m_pTarget = nullptr;
    bool m_bActive = false;
    int m_nController = 0;
    int m_nMove = 0;
    int m_nGesture = 0;
    uint32_t m_nStartTime = 0;
    uint32_t m_nElapsed = 0;
    float m_fElapsedCarry = 0.0f;  // the part of a millisecond not yet counted
};
