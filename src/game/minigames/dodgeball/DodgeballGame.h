#pragma once
// The dodgeball match: two teams of four and a referee, their flag words,
// the game's flag word, the court built from three named points, the match
// clock, the winner, the message the game's tree tests and the one ball.
// One object, g_pDodgeballGame, made and deleted by CMiniGameSystem.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "game/core/RefPtr.h"

class ActionContext;
class ActionController;
class ActionNode;
class CEntity;
class CPed;
class CPhysical;
class DodgeballAIButes;
class DodgeballAIRampButes;
class DodgeballArenaButes;
class DodgeballGameButes;
struct TrackFactoryNew;

// Participants: index = team * 4 + member; 0-3 team 0 (the player's side),
// 4-7 team 1, 8 the referee. The team of an index is 1 from 4 up.
constexpr int kDodgeballTeamSize = 4;
constexpr int kDodgeballPlayers = 8;
constexpr int kDodgeballParticipants = 9;
constexpr int kDodgeballReferee = 8;
inline int DodgeballTeamOf(int index) { return index >= 4 ? 1 : 0; }

// A participant's flag word; bit i is named by s_DodgeballPedFlagEnumStrings[i].
struct DodgeballFlags {
    enum Bit : int {
        InGame = 0,
        IsLead = 1,
        FirstTeam = 2,
        IsReferee = 3,
        HasBall = 4,
        Selected = 5,
        Receiving = 6,
        MyTurn = 7,
        Attacked = 8,
        ActionDone = 9,
        LightThrow = 10,
        DropThrow = 11,
        AutoPickup = 12,
        PassThrow = 13,
        Internal1 = 14,  // with Internal2: the sideline slot
        Internal2 = 15,
        SlotAssigned = 16,
        MemberShift = 17,  // bits 17-18: member index within the team
    };
    static constexpr int kNamedBits = 16;

    uint32_t m_nBits;

    // InGame, FirstTeam and AutoPickup set.
    DodgeballFlags();
    explicit DodgeballFlags(uint32_t bits) : m_nBits(bits) {}

    bool Test(int bit) const { return bit >= 0 && bit < 32 && ((m_nBits >> bit) & 1u) != 0; }
    void Set(int bit, bool on) {
        if (bit < 0 || bit >= 32) return;
        if (on) m_nBits |= 1u << bit; else m_nBits &= ~(1u << bit);
    }
    int GetMember() const { return static_cast<int>((m_nBits >> MemberShift) & 3u); }
    void SetMember(int member) {
        m_nBits = (m_nBits & ~(3u << MemberShift)) | ((static_cast<uint32_t>(member) & 3u) << MemberShift);
    }
};

// The game's flag word; bit i is named by s_DodgeballGameFlagEnumStrings[i].
struct DodgeballGameFlags {
    enum Bit : int {
        UseAIOpponent = 0,
        CurTeam = 1,
        FreeBall = 2,
        Started = 3,
        Paused = 4,
        GameOver = 5,
        BallHitEnemy = 6,
        PedOut = 7,
        Active = 8,
        PlayerTeamWon = 9,
        Help = 10,
    };
    static constexpr int kNamedBits = 11;

    uint32_t m_nBits;

    // FreeBall and Started set.
    DodgeballGameFlags();
    explicit DodgeballGameFlags(uint32_t bits) : m_nBits(bits) {}

    bool Test(int bit) const { return bit >= 0 && bit < 32 && ((m_nBits >> bit) & 1u) != 0; }
    void Set(int bit, bool on) {
        if (bit < 0 || bit >= 32) return;
        if (on) m_nBits |= 1u << bit; else m_nBits &= ~(1u << bit);
    }
};

extern const char* const s_DodgeballPedFlagEnumStrings[DodgeballFlags::kNamedBits];
extern const char* const s_DodgeballGameFlagEnumStrings[DodgeballGameFlags::kNamedBits];

// The court, derived once from two corners and a centre point.
class CDodgeballArena {
public:
    // Reads the arena's tuning record and looks its three points up.
    CDodgeballArena();
    // The court from explicit points and spacings (the tuning record's).
    void Build(const CVector& corner1, const CVector& corner2, const CVector& centre, float margin,
               float spacing, float depth, float spread);

    // Court coordinates: u across (-0.5 at the corners' side line, +0.5 at
    // the far one), v along (+0.5 at the near end, -0.5 at the far one).
    void GetCourtCoords(const CVector& point, float* u, float* v) const;
    CVector GetWorldPos(float u, float v, float h) const;

    CVector m_vFarCorner;
    CVector m_vNearCorner;
    CVector m_vOuterFarCorner;
    CVector m_vOuterNearCorner;
    CVector m_vStartPos[8];
    CVector m_vRefereePos;
    CVector m_vCentre;
    CVector m_vWidthAxis;
    CVector m_vLengthAxis;
};

class CDodgeballTeam {
public:
    CPed* m_pPeds[4] = {};
    int m_nLead = 0;
};

class CDodgeballPed {
public:
    CPed* m_pPed = nullptr;
    DodgeballFlags m_Flags;
    float m_fDuckingPercent = 0.0f;
    char m_szActFile[128] = {};
    char m_szActTree[32] = {};
    char m_szAIFile[128] = {};
    char m_szAITree[32] = {};
    char m_szExtraFile[128] = {};
    char m_szExtraTree[32] = {};
    char m_szPersonality[32] = {};
    char m_szDifficulty[32] = {};
    DodgeballAIButes* m_pAIButes = nullptr;
    DodgeballAIRampButes* m_pRampButes = nullptr;
    int m_nSavedWeaponModel = -1;
    int m_nBallTime = 0;
    CVector m_vPathStart;
    CVector m_vPathEnd;
    float m_fSavedSpecialRate = 0.0f;
    char m_szExtraName[52] = {};
    // What the match changes on the ped and gives back at its end.
    int m_nSavedPedType = -1;
    int m_nSavedStats[3] = {};  // stats 5, 10 and 20
    bool m_bSavedRestSuspend = false;
};

// The argument record of SetPed.
struct CMiniGamePedInfo {
    int team = 0;
    int member = 0;
    CPed* ped = nullptr;
    const char* actFile = nullptr;
    const char* actTree = nullptr;
    const char* aiFile = nullptr;
    const char* aiTree = nullptr;
    const char* extraFile = nullptr;
    const char* extraTree = nullptr;
    const char* personality = nullptr;
    const char* difficulty = nullptr;
    const char* extraName = nullptr;
};

// The game's own action tree, "/Global/DBGame/Root".
class CDodgeballGameControl {
public:
    void Start();
    void Update();
    void End();

    ActionController* m_pController = nullptr;
    ActionContext* m_pContext = nullptr;
    ActionNode* m_pRoot = nullptr;
};

class CDodgeballGame {
public:
    CDodgeballGame();
    ~CDodgeballGame();
    CDodgeballGame(const CDodgeballGame&) = delete;
    CDodgeballGame& operator=(const CDodgeballGame&) = delete;

    // Match flow.
    void SetPed(const CMiniGamePedInfo& info);
    void Start(const char* name, bool useAIOpponent);
    void Update();
    void End();
    void InitAI();
    void TermAI();
    // A participating player keeps pad 0 through the match's set-up.
    void KeepPadWithPlayer() const;
    void PositionPeds();
    void PositionPed(CPed* ped, const CVector& pos, const CVector& dir);
    bool LoadAnimations();
    void DumpAnimations();
    void RegisterActionTree();
    void UnregisterActionTree();

    // Queries and bookkeeping by participant index.
    CPed* GetPed(int index) const;
    int GetPedIndex(const CPed* ped) const;
    int GetPedIndex(const CEntity* entity) const;
    CDodgeballPed* GetDodgeballPed(CPed* ped);
    CDodgeballPed* GetDodgeballPed(int index);
    DodgeballFlags GetPedFlags(int index) const;
    void SetPedFlags(int index, DodgeballFlags flags);
    DodgeballGameFlags GetGameFlags() const { return m_GameFlags; }
    void SetGameFlags(DodgeballGameFlags flags) { m_GameFlags = flags; }
    int GetLeadPedIndex(int index) const;
    int GetOtherLeadPedIndex(int index) const;
    int FindNewLead(int index) const;
    bool IsOnlyPlayerOnTeam(int index) const;
    bool ArePedsOnSameTeam(const CEntity* a, const CEntity* b) const;
    int GetPedTeamSurfaceType(CPed* ped) const;
    void GetPos(CVector* out, int n) const;
    void GetTimer(int* out, int n) const;
    float GetSpecialMeter(int team) const;
    void GetHealth(float* out, int n) const;
    void ResetHealth(int index);
    float GetDuckingPercent(const CEntity* entity) const;
    // A participant ducked far enough that thrown balls pass it.
    bool IsPedDucking(const CEntity* entity) const;
    int GetWinningTeam() const { return m_nWinningTeam; }
    // Copies at most 99 characters.
    void SetMessage(const char* text);
    bool IsActive() const { return m_GameFlags.Test(DodgeballGameFlags::Active); }
    void SetPaused(bool paused);
    void SetHelp(bool on);
    void SetLead(int index);
    void SelectPlayer(int index, int selected, bool unused);
    void SelectPlayerFinish(int index, int selected, bool pass);
    bool IsBallInside(float uMin, float uMax, float vMin, float vMax) const;
    // Clamps a throw's target into twice the court around its centre.
    void AdjustWeaponFirePos(CVector& target) const;
    const CDodgeballArena& GetArena() const { return m_pArena != nullptr ? *m_pArena : m_Arena; }

    // The ball.
    // The ped's held weapon has a model (it holds the ball).
    static bool HoldsWeaponModel(const CPed* ped);
    // The weapon model "dodgeball", -1 when there is none.
    static int FindBallModel();
    CEntity* GetBallEntity();
    void UpdateBall();
    CEntity* FindBall();
    void CreateBall();
    void ResetBall();
    void FreeBall();
    void DestroyBall();
    void CleanupWeapons();

    // Makes the arena camera, installed in camera slot 11 while the game
    // exists; the camera's maker sets it.
    static class CameraController* (*s_pMakeArenaCamera)();

    CDodgeballTeam m_Teams[2];
    CDodgeballPed m_Peds[9];
    CDodgeballArena m_Arena;
    CDodgeballArena* m_pArena = nullptr;
    DodgeballGameFlags m_GameFlags;
    CEntityPtr m_pBall;
    CDodgeballGameControl m_GameControl;
    DynamicSizeVector<TrackFactoryNew*> m_TrackFactories;
    DynamicSizeVector<TrackFactoryNew*> m_ConditionFactories;
    char m_szMessage[100] = {};
    int m_nMessageTime = 0;
    int m_nStartTime = 0;
    int m_nSecondTimerStart = 0;
    int m_nWinningTeam = 0;  // -1 from Start until decided
    int m_nAnimGroup = -1;
    int m_nBallModel = -1;

private:
    // The tuning records, or their defaults when the tuning tree has none.
    static const DodgeballGameButes& GameButes();
    // The share of a ped's health that is its dodgeball health (0 to 1).
    static float HealthShare();
    static float SpecialValue(const CPed& ped);
    // The ball as a loose projectile at a point, standing still.
    void PlaceBall(CPhysical* ball, const CVector& at);
    // Turns a held ball into a projectile where it is.
    CPhysical* LooseBall();
    // Outs, leads, the time limit and the winner (not once decided).
    void ApplyRules();
};

extern CDodgeballGame* g_pDodgeballGame;

// The match's registration rows in registration order (tracks, then
// conditions).
struct TrackRegistrationTable;
TrackRegistrationTable DodgeballTrackRows();
TrackRegistrationTable DodgeballConditionRows();

// The ped a tree's context belongs to, null for none (the game's own tree).
CPed* DodgeballContextPed(const ActionContext* context);

// A track's or condition's owner as the match sees it: the game, the
// context's ped and its participant index (-1 for a ped outside the nine).
struct DodgeballOwner {
    CDodgeballGame* game = nullptr;
    CPed* ped = nullptr;
    int index = -1;

    // A running game and a ped that is one of its nine.
    bool IsParticipant() const { return game != nullptr && ped != nullptr && index >= 0; }
    // The first team's lead: the one the player steers, whom the court
    // keeps on his half and the marker follows.
    bool IsPlayersLead() const {
        return IsParticipant() && index < kDodgeballTeamSize && game->GetLeadPedIndex(0) == index;
    }
};
DodgeballOwner DodgeballOwnerOf(const ActionContext* context);
