#pragma once
// interim(game/minigames): the current minigame and the minigame framework's
// calls; no minigame exists yet.
#include "base/Vector.h"

struct CRGBA;

class Minigame {
public:
    virtual ~Minigame() = default;
    virtual void Update() {}
    virtual void Render3D() {}
    virtual void Render2D() {}
    // The minigame's number (22 the music class); 0 for none.
    virtual int GetName() const { return 0; }
    // The minigame's kind (2 a carnival game).
    // interim(game/minigames): no minigame says its kind yet.
    virtual int GetType() const { return 0; }
    // A point the minigame's pushes aim at; the base has none but the origin.
    virtual CVector GetInterestPoint(int index) const {
        (void)index;
        return CVector(0.0f, 0.0f, 0.0f);
    }

    bool m_bRunning = false;

    static inline Minigame* ms_pCurMinigame = nullptr;
    static inline bool ms_bUberCompletion = false;
    static inline bool ms_bLessGarish = false;
    // interim(game/minigames): a completion text only names itself and
    // counts as showing, the large kind when uber, the less garish kind
    // when a colour is given, until
    // ms_bInterimShowingCompletion is cleared.
    static void SetCompletion(const char* text, bool uber, float seconds, const char* sub, const CRGBA* colour,
                              int kind);
    static bool IsShowingCompletion() { return ms_bInterimShowingCompletion; }
    static inline bool ms_bInterimShowingCompletion = false;
    static void Initialize();
    static void Destroy(bool all);
    static void DrawGrades();
    static void DrawCompletion();
};
