#pragma once
// The minigame framework: the one current minigame, the factory that makes
// a game by number, what every game shares (its textures and sound bank,
// the screen-space effect rings, the two-player count-down, ending and
// timer sounds, its dialog box) and the screens the frame draws whether or
// not a game exists (completion and grades), with the arcade high scores.
#include <cstdint>
#include <string>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/SFXItem.h"
#include "game/minigames/DialogBoxType.h"

class CTexture;
class CVector2D;
class EffectProxySetLocation;
class HUDComponent;

namespace NSaveDataStructures {
struct SMinigameSaveData;
}

class Minigame {
public:
    // Which game: the number the factory takes and the Name a game stores.
    enum Name {
        NONE = 0,
        ENGLISH = 1,
        ENGLISH_2P,
        MATH,
        GEOGRAPHY,
        BIOLOGY,
        CHEM,
        ART,
        STRIKER,
        BALLTOSS,
        DARTS,
        LOCK,
        LAWNMOWING,
        SOCCERP,
        DUNKTANK,
        RACE,
        ARCADE,
        SHOOT,
        SHOOT_2P,
        KEEPUPS,
        PHOTOGRAPHY_2P,
        ART_2P,
        MUSIC,
        LAST = MUSIC
    };
    // The category a game stores.
    enum Category { kNoCategory = 0, kClass = 1, kCarnival = 2, kErrand = 3, kOther = 4 };

    // One entry of a texture list and of a sound list, by array slot.
    struct TexDef {
        int slot;
        const char* name;
        const char* mask;
    };
    struct SndDef {
        int slot;
        const char* name;
    };

    Minigame();
    virtual ~Minigame();
    Minigame(const Minigame&) = delete;
    Minigame& operator=(const Minigame&) = delete;

    virtual void Update() {}
    virtual void Render2D() {}
    virtual void Render3D() {}
    virtual void Start() { m_bRunning = true; }
    virtual void End() { m_bRunning = false; }
    // A point the minigame's pushes aim at; the origin unless a game has one.
    virtual CVector GetInterestPoint(int index) const {
        (void)index;
        return CVector(0.0f, 0.0f, 0.0f);
    }
    // This game's stored Name (1 to 22) and category.
    virtual int GetName() const { return m_Name; }
    virtual int GetType() const { return m_Category; }

    // The factory: makes the game of a number (1 to 22) the current one,
    // destroying a game that is current first; false for another number or
    // when the game cannot be made (no game is current then).
    static bool Create(int number);
    // Ends (when active) and deletes the current game; restoreWorld gives
    // the population, traffic and points of interest back.
    static void Destroy(bool restoreWorld);
    // The current game's Name and category, 0 when there is none.
    static int CurrentName() { return ms_pCurMinigame != nullptr ? ms_pCurMinigame->GetName() : 0; }
    static int CurrentType() { return ms_pCurMinigame != nullptr ? ms_pCurMinigame->GetType() : 0; }
    static bool IsActive() { return ms_pCurMinigame != nullptr && ms_pCurMinigame->m_bRunning; }
    // The current game when it is of this class; null for another or none.
    template <class Game>
    static Game* CurrentAs() {
        return dynamic_cast<Game*>(ms_pCurMinigame);
    }
    // Moves the game clock on, each sum kept in 8 bits.
    static void SetElapsedGameTime(unsigned char hours, unsigned char minutes);
    // Start-up and every restart: no grade or completion screen, the
    // default high-score tables.
    static void Initialize();

    // The screen-space effect rings, four proxies per player (0 and 1).
    static EffectProxySetLocation* GetEffectProxy(int player);
    static EffectProxySetLocation* SpawnEffect(const char* name, const CVector2D& position, int player, bool flag);
    static void EffectSetLocation(EffectProxySetLocation* proxy, const CVector2D& position);
    static void DestroyAllEffect(int player);

    // Won: success on, active off, the last count-down tick stopped.
    void SetSuccess();
    bool LoadTextures(int count, const TexDef* list, const char* dictionary);
    void UnloadTextures();
    static void UnloadTextures(CTexture** array, int count, int dictionarySlot);
    bool LoadSounds(int count, const SndDef* list, const char* bank);
    void UnloadSounds();
    CTexture* GameTexture(int slot) const {
        return slot >= 0 && slot < m_nTextureCount && m_ppTextures != nullptr ? m_ppTextures[slot] : nullptr;
    }
    uint32_t SoundId(int slot) const {
        return slot >= 0 && slot < m_nSoundCount && m_pSoundIds != nullptr ? m_pSoundIds[slot] : 0;
    }

    // Two-player count-down, ending and the clock's sounds.
    void Enable2PCountDown();
    void Draw2PCountDown();
    void SetEndingStart(int winner, bool success);
    void Draw2PEnd();
    void PlayTimerSounds(float timeLeft);

    // The completion screen.
    static void SetCompletion(const char* heading, const char* subHeading, bool pass, float money, const char* message,
                              const CRGBA* colour, int value);
    static void SetCompletion(const char* heading, bool pass, float money, const char* message, const CRGBA* colour,
                              int value) {
        SetCompletion(heading, nullptr, pass, money, message, colour, value);
    }
    static void AddCompletionMsg(const char* key, int colourIndex);
    static bool IsShowingCompletion() { return ms_fShowCompletionTime > 0.0f; }
    static bool IsFadingCompletion();
    static void ResetCompletion();
    static void LoadCrest();
    static void UnloadCrest();
    static void DrawCompletion();
    // The amount the screen shows, won or lost: empty while it has none.
    static std::u16string CompletionMoneyText();
    // The grade screen of a class.
    static void SetGrades(int classId, int oldGrade, const char* message);
    static void DrawGrades();

    // The arcade high-score tables.
    static constexpr int kTables = 10, kEntries = 5, kInitials = 4;
    static int SetHighScore(int table, unsigned int score, const uint16_t* initials);
    static bool IsHighScore(int table, unsigned int score);
    static bool HasTopScore(int table, const uint16_t* initials);
    static void GetHighScore(int table, int entry, unsigned int* score, const uint16_t** initials);
    // The player's own initials (three letters and a 0).
    static void PlayerInitials(uint16_t out[kInitials]);
    static void SaveScoresToMemcard(NSaveDataStructures::SMinigameSaveData& record);
    static bool LoadScoresFromMemcard(const NSaveDataStructures::SMinigameSaveData& record);

    // Fields every game shares.
    HUDComponent* m_pHudElement = nullptr;
    bool m_bRunning = false;  // the active flag
    bool m_bHUD = false;
    bool m_bSuccess = false;
    bool m_bPlayer1Won = false, m_bPlayer2Won = false;
    bool m_bTwoPlayer = false;
    // Numerals 1, 2, 3; player one's two win pictures; player two's.
    CTexture* m_p2PTextures[7] = {};
    CTexture* m_pInfoBackgrounds[2] = {};
    int m_nTextureCount = 0;
    int m_nTextureDictionary = -1;
    CTexture** m_ppTextures = nullptr;
    bool m_bTimerWarningPlayed = false;
    float m_fWarningTime = 0.0f;
    bool m_bTimerThreshold = false;
    float m_fNextTick = 0.0f;
    bool m_bTimerBellPlayed = false;
    float m_fTimeLeft = 0.0f;
    int m_Category = kNoCategory;
    int m_Name = NONE;
    int m_nScriptType = 0;
    int m_nSoundCount = 0;
    int m_nSoundBank = 0;
    uint32_t* m_pSoundIds = nullptr;
    DialogBoxType m_Dialog;
    float m_fEndingStart = 0.0f;
    bool m_bEnding = false;
    bool m_bEndingSuccess = false;
    int m_nWinner = 0;
    bool m_bCountDown = false;
    float m_fCountDownStart = 0.0f;
    int m_nPlayerNumber = 0;
    SFXItemPtr m_TimerWarningLoop, m_TimerWarning, m_TimerBell, m_FireworkBang, m_FireworkWhistle;

    static inline Minigame* ms_pCurMinigame = nullptr;
    // The depth of the screen-space effects; the two-player gallery's end
    // brings them nearer.
    static constexpr float kDefaultMarkZ = 1.007f;
    static inline float m_fmarkz = kDefaultMarkZ;
    static inline int m_CurEffectProxyIndex[2] = {};

    // The completion screen's state.
    static constexpr int kKeyLength = 32, kMsgAdds = 5;
    static inline char ms_pCompletionHdg[kKeyLength] = {};
    static inline char ms_pCompletionSubHdg[kKeyLength] = {};
    static inline char ms_pCompletionMsg[kKeyLength] = {};
    static inline int ms_iCompletionValue = 0;
    static inline float ms_fCompletionMoney = 0.0f;
    static inline bool ms_bCompletionPass = false;
    static inline CRGBA ms_ColCompletionAnn{128, 128, 128, 255};
    static inline bool ms_bLessGarish = false;
    static inline bool ms_bHoldCompletion = false;
    static inline bool ms_bUberCompletion = false;
    static inline bool ms_bFadedBehindCompletion = false;
    static inline bool ms_bCompletionIsErrand = false;
    static inline float ms_fShowCompletionTime = 0.0f;
    static inline char ms_pCompletionMsgAdd[kMsgAdds][kKeyLength] = {};
    static inline int ms_iCompletionMsgCol[kMsgAdds] = {};
    static inline int ms_nCompletionMsgAdds = 0;
    static inline float ms_fCompletionMsgTime = 0.0f;
    static inline CTexture* ms_pCrestTex = nullptr;
    static inline int ms_nCrestTxdIndex = -1;
    // Green, red, blue, gold: the extra messages' colours by index.
    static constexpr CRGBA kCompletionColours[4] = {
        {34, 93, 66, 255}, {115, 32, 32, 255}, {36, 54, 136, 255}, {166, 147, 63, 255}};

    // The grade screen's state.
    static inline bool ms_bShowingGrades = false;
    static inline float ms_fGradesExitDelay = 0.0f;
    static inline int ms_Class = 0;
    static inline int ms_OldGrade = 0;
    static inline char ms_pGradesMsg[kKeyLength] = {};

    // The high-score tables and their defaults.
    static uint16_t ms_ArcadeName[kTables][kEntries][kInitials];
    static unsigned int ms_ArcadeScore[kTables][kEntries];
    static const uint16_t ms_ArcadeNameInit[kTables][kEntries][kInitials];
    static const unsigned int ms_ArcadeScoreInit[kTables][kEntries];

    // The two-player count-down's numeral sounds, shared by every game, and
    // the end screen's frame counter.
    static inline bool ms_bCountDownSound[3] = {};
    static inline int ms_nEndFrame = 0;

protected:
    // Reads a texture of a dictionary made current; null when it is absent.
    static CTexture* ReadFrom(int slot, const char* name, const char* mask);
    static int LoadDictionary(const char* name);
    static void DropDictionary(int slot);
};
