#pragma once
// The music lesson: a rhythm game against a song. Markers fall down one or
// two tracks toward a hit line in step with the song; a marker in the left
// column asks for a move of the nunchuk, one in the right column a move of
// the remote, one in both columns both. A move while the marker crosses the
// line scores good or perfect, a marker that passes is a miss and a heavy
// shake while nothing is due costs points. Each track is read from an
// action-set file.
//
// Modes: 1 one player (pass or fail on the average points per action); 2
// two players side by side with a streak bonus and sudden-death replays of
// a tie; 3 one player with a second, unplayed track that scores itself,
// the camera's far plane taken from the lesson.
#include <cstdint>
#include <memory>
#include <string>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "formats/MusicActionSet.h"
#include "game/minigames/Minigame.h"

class CWiiAccelerometer;
class HUD2Player;

class ClassMusic : public Minigame {
public:
    static constexpr int kMaxActions = formats::kMusicTrackRecords;
    static constexpr int kSequences = 2;
    static constexpr int kLevels = 6;
    static constexpr int kKeyLength = 16;
    static constexpr int kMarkerTextures = 7;
    static constexpr float kDefaultFarPlane = 26.0f;
    static constexpr float kMarkerStart = -240.0f;
    static constexpr float kTravPixDist = -120.0f + kMarkerStart;
    static constexpr float kPassThreshold[kLevels] = {0.65f, 0.75f, 0.80f, 0.85f, 0.90f, 0.90f};

    enum SequenceIndex { kSeq0 = 0, kSeq1 = 1 };
    enum ActionState {
        kWaiting = 0,
        kApproaching,
        kInGood,
        kInPerfect,
        kHitGood,
        kHitPerfect,
        kMissed,
        kMissedOther,
        kDone
    };
    enum MarkerState { kVerdictNone = 0, kVerdictGood, kVerdictPerfect, kVerdictGoodBonus, kVerdictPerfectBonus };
    // Mode 2's result: the winner; modes 1 and 3: passed or failed.
    enum Result { kPlayer1 = 0, kPlayer2 = 1, kPassed = 0, kFailed = 2 };

    struct Action {
        int state = kWaiting;
        int kind = 0;  // 0 none, 1 left column, 2 right, 3 both
        float position = 0.0f;
        float alpha = 255.0f;
        float hitOffset = 0.0f;
        bool current = false;
        bool badFlash = false;
        float scale = 0.25f;
    };
    struct ActionRecord {
        int type = -1;
        char label[kKeyLength] = {};
        float time = 0.0f;  // when the marker shows: a second before it is due
    };
    struct ActionSet {
        Action states[kMaxActions];
        ActionRecord records[kMaxActions];
        int current = 0;
        int count = 0;
        int streak = 0;
        int fullHits = 0;
        int level = 0;
        char resultKey[kKeyLength] = {};
        char bonusKey[kKeyLength] = {};
        int verdict = kVerdictNone;
        CRGBA verdictColour{0, 0, 0, 0};
        bool inWindow = false;
        CVector2D base{0.0f, 0.0f};
        float score = 0.0f;
        // The playable actions of every file loaded into the slot.
        int fileCount = 0;
    };

    // Told of every scored action; the script commands give the lesson one
    // that calls the script's function.
    class Feedback {
    public:
        virtual ~Feedback() = default;
        virtual bool Valid() const = 0;
        virtual void Call(int sequence, int kind, const char* label, bool good, int state) = 0;
    };

    ClassMusic();
    ~ClassMusic() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // 1, 2 or 3; false (nothing changed) for another mode.
    bool SetNumberofPlayers(int mode);
    int Mode() const { return m_nMode; }
    bool IsNutCrackin() const { return m_nMode == 3; }
    float GetFarPlane() const { return m_fFarPlane; }
    // The render pass's far plane: true while the current minigame is an
    // active music lesson, whose frames keep the time cycle's far plane
    // off; farPlane is set only in mode 3.
    static bool TakeFarPlane(float& farPlane);

    // The song: its name kept for the sudden-death replays, its preload
    // started.
    void SetSong(const char* name, float volume, int fadeIn, int fadeOut);
    const std::string& SongName() const { return m_Song; }
    // Appends a file's actions to a slot (0 or 1); false, named once on
    // stderr, when the name or the file is refused (the slot is unchanged).
    bool LoadActionSet(int slot, const char* name);
    void AddAction(SequenceIndex slot, int type, const char* label, float time);
    // Level 1 to 6; false for another level.
    bool StartSeq(int level);
    void ResetActions();
    void SetupNextAction(SequenceIndex seq);
    static bool TestAction(int type, const CWiiAccelerometer& remote, const CWiiAccelerometer& nunchuk);
    void ProcessAction(SequenceIndex seq);
    void SetScore(SequenceIndex seq, float points, bool keepCurrent, ActionState state);
    void TextChangeState(SequenceIndex seq, MarkerState verdict, bool bonus);
    void EndSeq();
    void EndFailed();
    // The marker step of one drawn frame: windows, fades and the quads
    // (none for mode 3's unplayed track).
    void DrawActionMarker(SequenceIndex seq, float parX, float parY);
    void SetFeedback(std::unique_ptr<Feedback> feedback) { m_pFeedback = std::move(feedback); }
    int GetScore(int sequence) const;
    int GetWinner() const { return m_nResult; }
    // Score over every playable action of sequence 0 (0 when none score).
    float Ratio(int sequence) const;

    ActionSet m_aSets[kSequences];
    bool m_bSeqRunning = false;
    bool m_bMusicReady = false;
    bool m_bMusicStarted = false;
    float m_fSongTime = 0.0f;
    float m_fFrameTime = 0.0f;
    int m_nMode = 1;
    int m_nResult = kPassed;
    bool m_bFinished = false;
    bool m_bSuddenDeath = false;
    int16_t m_nQuietFrames = 0;
    int16_t m_nFlashFrames = 0;
    float m_fFarPlane = kDefaultFarPlane;

private:
    int SequencesInUse() const { return m_nMode == 1 ? 1 : 2; }
    HUD2Player* TwoPlayerHud() const;
    const char* Key(const char* one, const char* two, const char* nut) const;
    void OpenInformation();
    void NotifyScriptOfFeedback(SequenceIndex seq, int kind, const char* label, bool good, ActionState state);
    void DrawActivea(SequenceIndex seq, float parX, float parY);
    void DrawText(SequenceIndex seq);
    void DrawPercent(SequenceIndex seq);
    void DrawSuddenDeath();
    void DrawMarkerQuad(float x, float y, float halfW, float halfH);

    std::unique_ptr<Feedback> m_pFeedback;
    std::string m_Song;
    CTexture* m_pMarkerTexture = nullptr;
    CRGBA m_MarkerColour{215, 215, 215, 255};
};
