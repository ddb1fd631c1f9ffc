#pragma once
// interim(game/minigames): the current minigame and the minigame framework's
// calls; no minigame exists yet.

class Minigame {
public:
    virtual ~Minigame() = default;
    virtual void Update() {}
    virtual void Render3D() {}
    virtual void Render2D() {}
    // The minigame's number (22 the music class); 0 for none.
    virtual int GetName() const { return 0; }

    bool m_bRunning = false;

    static inline Minigame* ms_pCurMinigame = nullptr;
    static inline bool ms_bUberCompletion = false;
    static void Initialize();
    static void Destroy(bool all);
    static void DrawGrades();
    static void DrawCompletion();
};
