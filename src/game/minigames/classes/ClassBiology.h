#pragma once
// The biology lesson: a dissection played with the remote's pointer. One of
// eight animals lies on the board; the player picks a tool from a tray of
// four (magnifying glass, pin, scalpel, forceps) and works through the
// animal's fixed stages: pin it down, cut along guide lines, pull the skin
// flaps open, then for each organ identify it, cut round it on its close-up
// and lift it into the dish. One player plays against the clock; two players
// dissect side by side on the halves of the screen, race and collect points
// for their cuts.
//
// The class, its inputs, clock and scores live in ClassBiology.cpp, the
// operations in BioOperations.cpp, the drawing in BioDrawing.cpp and each
// animal's stages in a file of its own (CBFrog.cpp, CBAlien.cpp, CBBat.cpp,
// and one for each of the other five animals).
#include <cmath>
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/SFXItem.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"

class EffectProxySetLocation;
class HUD2Player;

class ClassBiology : public Minigame {
public:
    enum Animal : int { kFrog = 0, kRat, kPerch, kPigeon, kPig, kBat, kTurtle, kAlien, kAnimals };
    enum Operation : int { kOpNone = 0, kOpIdentify = 1, kOpPin = 2, kOpCut = 3, kOpTweeze = 4 };
    enum Tool : int { kToolHand = 0, kToolMagnifier = 1, kToolPin = 2, kToolForceps = 3, kToolScalpel = 4 };
    // Pull directions of a tweezing target; kCarry takes an organ to the dish.
    enum Direction : int { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kNoPull = 4, kCarry = 5 };
    // The lesson's sounds, by slot of the bank "BioClass".
    enum Sound : int {
        kSndSelectTool = 0, kSndPin, kSndScalpel, kSndTweeze, kSndDrop, kSndLift, kSndError, kSndTimeWarning,
        kSndIdentify, kSndPrompt, kSounds
    };
    // The class textures of "MG_Biology", by slot.
    enum ClassTexture : int {
        kTexHand = 0, kTexMagnifying, kTexPinLong, kTexForceps, kTexScalpel, kTexPin, kTexIconMagnify, kTexIconPin,
        kTexIconForceps, kTexIconScalpel, kTexCutDot, kTexArrow, kTexBonus, kTexTarget, kTexDish, kClassTextures
    };

    static constexpr int kPlayers = 2;
    static constexpr int kIdentifyPoints = 4, kPins = 4, kTraces = 3, kNodes = 64, kTrailPoints = 300;
    static constexpr int kTweezeTargets = 4, kTweezeItems = 4, kBodyItems = 16, kTransfers = 32;
    static constexpr float kTwoPlayerOffset = 320.0f;

    struct Trace {
        int closed = 0;  // 0 an open line, 1 a loop (the last node joins node 0)
        int anchorItem = 0;
        uint8_t started = 0, done = 0;
        int direction = 0;  // 0 undecided, 1 up the node numbers, -1 down
        int nodeCount = 0;
        int currentNode = 0;
        uint8_t touched[kNodes] = {};
        uint8_t cut[kNodes] = {};  // the segment from the node to its next
        CVector2D nodes[kNodes];
        float bonusClock = 0.0f;
        CVector2D bonusPos;
        float bonusTime = 0.0f;
    };
    struct TweezeTarget {
        CVector2D point;
        uint8_t done = 0, held = 0;
        int direction = kNoPull;
        int dishTexture = 0;
        int itemCount = 0;
        int items[kTweezeItems] = {};
        int flapState = 0;
    };
    struct BodyItem {
        CVector2D pos;
        float scale = 1.0f;
        int texture = 0;
        uint8_t visible = 0;
    };
    // One player's stage state and operation fields.
    struct Player {
        int stage = 0;
        uint8_t finished = 0;
        float score = 0.0f;
        int instruction = 0;
        int lastInstruction = -1;
        float instructionClock = 0.0f;

        CVector2D cursor;
        int tool = kToolHand;
        int operation = kOpNone;
        int pullDirection = kNoPull;

        int identifyCount = 0;
        CVector2D identifyPoints[kIdentifyPoints];
        uint8_t identified[kIdentifyPoints] = {};

        int pinCount = 0;
        CVector2D pinPoints[kPins];
        uint8_t pinned[kPins] = {};

        uint8_t tracing = 0;
        int traceCount = 0;
        Trace traces[kTraces];
        CVector2D trail[kTrailPoints];
        int trailLength = -1;  // index of the last point, -1 empty
        SFXItemPtr cutSound;
        EffectProxySetLocation* cutEffect = nullptr;

        uint8_t holding = 0;
        int tweezeCount = 0;
        TweezeTarget tweezes[kTweezeTargets];

        int itemCount = 0;
        BodyItem items[kBodyItems];

        uint8_t dishIn = 0;
        CVector2D dishPos;
        uint8_t dishFull = 0;
        int dishTexture = 0;
        float dishScale = 1.0f;
        uint8_t dishSwap = 0;

        int bodyPicture = 0;  // 0 whole, 1 opened, 2 close-up
    };
    struct Transfer {
        int player = 0;
        CVector2D pos;
        float amount = 0.0f;
        float age = 0.0f;
    };

    ClassBiology();
    ~ClassBiology() override;
    void Update() override;
    void Render2D() override;
    void Start() override;
    void End() override;

    // 0 one player, 1 two; anything else is refused (false).
    bool SetGameType(int type);
    bool TwoPlayers() const { return m_gameType == 1; }
    int Players() const { return m_gameType + 1; }
    // Clamped to 0..7.
    void SetAnimal(int animal);
    void SetTimer(float seconds, float second) {
        m_fTimeLeft = seconds;
        m_fSecondTime = second;
    }
    void SubtractTime(float seconds);
    int GetScore(int) const { return 0; }
    int GetMaxScore() const { return 1; }
    bool ValidOperation();
    bool InvalidOperation();

    // The stage table, by animal: stage count and two-player start stage.
    static int StageCount(int animal);
    static int TwoPlayerStartStage(int animal);
    // The animal whose stages are played: animals whose units are not built
    // play the frog's (said once).
    static int PlayedAnimal(int animal);
    // The one-player progress shown: whole percent of the stages done.
    static int Progress(int stage, int stageCount);

    void SetupStage(int player);
    void CheckAction(int player);
    void SetupTextures();
    bool LoadBiologyTextures();
    void UnloadBiologyTextures();
    // Entry count and table, three dictionaries, the entries read from the
    // first and from the second (the rest come from the third), and a count
    // that is not used.
    bool BioLoadTexturesSubsection(int count, const Minigame::TexDef* table, const char* first, const char* second,
                                   const char* third, int firstCount, int secondCount, int thirdCount);
    void BioUnloadTexturesSubsection();
    int GetTextureIndex(int player) const;
    // Two-player score entries; beyond 32 pending the points are added at
    // once.
    void TransferScore(int player, CVector2D position, float amount);
    // Inline: the operation checks measure every node of a loop with it.
    static float DistanceBetweenPoints(CVector2D a, CVector2D b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    CTexture* ClassTexture(int slot) const {
        return slot >= 0 && slot < m_nClassTextureCount && m_ppClassTextures != nullptr ? m_ppClassTextures[slot]
                                                                                       : nullptr;
    }

    // Per frame, per player.
    void UpdateInputs();
    void UpdateTimer();
    void UpdateScoreTransfers();
    void UpdateCursor();
    void UpdateDish();
    void UpdateTraceTimer();
    void UpdateTweezCursorAction();

    // The operations.
    void CheckSelection(int player);
    bool CheckIdentified(int player);
    bool CheckPinned(int player);
    bool CheckTracing(int player);
    bool CheckTweezing(int player);
    void OpenFlap(int player, int target);
    bool CheckTrail(int player, int trace);
    void ResetTrace(int player, int trace);
    int GetStartTraceNode(int player, int trace) const;
    int GetEndTraceNode(int player, int trace) const;
    int GetNextTraceNode(int player, int trace, int node) const;
    int GetPrevTraceNode(int player, int trace, int node) const;
    // The stage set-ups' helpers: the player-2 offset and the aspect scaling.
    void SetupTracingFlags(int player, float xOffset);
    // The same marks cleared, the nodes left where they are.
    void ClearTracingFlags(int player);
    void SetupTraceTimeBonus(int player, float x, float y, float xOffset);
    void InitBodyItems(int player);
    // The end of a player's last stage: success for one player, the finish
    // rule for two.
    void FinishDissection(int player);

    // The drawing.
    void DrawBackground();
    void DrawBodyItems();
    void EndWaiting();
    void DrawScore();
    void DrawTimer();
    void DrawTools();
    void DrawOperationGuides();
    void DrawPinGuides();
    void DrawTracingGuides();
    void DrawDish();
    void DrawTweezingGuides();
    void DrawInstruction();
    void DrawScoreTransfers();
    void DrawCursor();
    void DrawSuddenDeath();

    // The animals' stages (one file each).
    void SetupFrogStage(int player);
    void SetupFrogStage2P(int player);
    void CheckFrogAction(int player);
    void CheckFrogAction2P(int player);
    void SetupFrogTextures();
    void SetupRatStage(int player);
    void SetupRatStage2P(int player);
    void CheckRatAction(int player);
    void CheckRatAction2P(int player);
    void SetupRatTextures();
    void SetupPerchStage(int player);
    void SetupPerchStage2P(int player);
    void CheckPerchAction(int player);
    void CheckPerchAction2P(int player);
    void SetupPerchTextures();
    void SetupPigeonStage(int player);
    void SetupPigeonStage2P(int player);
    void CheckPigeonAction(int player);
    void CheckPigeonAction2P(int player);
    void SetupPigeonTextures();
    void SetupPigStage(int player);
    void SetupPigStage2P(int player);
    void CheckPigAction(int player);
    void CheckPigAction2P(int player);
    void SetupPigTextures();
    void SetupBatStage(int player);
    void SetupBatStage2P(int player);
    void CheckBatAction(int player);
    void CheckBatAction2P(int player);
    void SetupBatTextures();
    void SetupTurtleStage(int player);
    void SetupTurtleStage2P(int player);
    void CheckTurtleAction(int player);
    void CheckTurtleAction2P(int player);
    void SetupTurtleTextures();
    void SetupAlienStage(int player);
    void SetupAlienStage2P(int player);
    void CheckAlienAction(int player);
    void CheckAlienAction2P(int player);
    void SetupAlienTextures();

    // Plays a lesson sound for a player (1 or 2 to the remote).
    void PlayerSound(int player, int sound);

    int m_gameType = 0;
    int m_animal = kFrog;
    int m_stageCount = 0;
    float m_twoPlayerOffset = kTwoPlayerOffset;
    uint8_t m_badMove = 0;
    uint8_t m_strayed = 0;
    uint8_t m_grossOut = 0;
    uint8_t m_suddenDeath = 0;
    uint8_t m_validOperation = 0, m_invalidOperation = 0;
    CRGBA m_timerColour{235, 235, 235, 255};
    ScriptFunction m_TrigFunc;
    bool m_bTrigDone = false;
    float m_fSecondTime = 0.0f;
    float m_scorePercentage = 0.0f;
    float m_finishedTextScale = 0.9f;
    uint8_t m_finishedTextGrowing = 1;
    int m_transferCount = 0;
    Transfer m_transfers[kTransfers];
    Player m_players[kPlayers];

    int m_nClassTextureCount = 0;
    CTexture** m_ppClassTextures = nullptr;
    int m_nClassTextureSlot = -1;
    // The animal's three dictionaries and the entries of the first two.
    int m_anAnimalSlots[3] = {-1, -1, -1};
    int m_anAnimalCounts[2] = {};

private:
    // A started two-player match not yet reported to the tournament.
    bool m_bMatchPending = false;
    HUD2Player* TwoPlayerHud() const;
    void OpenInformation(bool twoPlayerFlags);
    void ReleaseHold(int player);
};
