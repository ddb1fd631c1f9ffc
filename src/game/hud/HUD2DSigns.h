#pragma once
// The sign close-ups (slot 41): when the player uses the notice board, the
// globe or the fortune machine, its card flies from the prop to just in
// front of the camera, fading in, with its text over it: the board's
// messages, paged left and right and marked read as they show, or one
// random globe or fortune card. The game is paused meanwhile and B closes
// the view. A card dictionary that never arrives, or a key count of 0 or
// less, closes the view rather than leave the game paused for good.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/BulletinBoard.h"
#include "game/hud/HUDComponent.h"

class CEntity;
class CTexture;

class HUD2DSigns : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::SIGNS_2D;
    // Frames the card's dictionary may take to stream in before the view
    // gives up (five seconds).
    static constexpr int kDictionaryWaitFrames = 250;
    static constexpr float kArrived = 0.00001f;
    static constexpr int kTextMax = 256;

    // One kind of sign: its card's size, place and dictionary, and its
    // text drawn over the card.
    class CSign {
    public:
        virtual ~CSign() = default;
        // False when the sign cannot be shown.
        virtual bool Setup(float& halfWidth, float& halfHeight, CVector& position, int& dictionarySlot,
                           const CEntity* prop) = 0;
        virtual void Draw() = 0;
        virtual void Close() {}
        float m_fFade = 0.0f;
        uint32_t m_nTextKey = 0;

    protected:
        // The text (when its key is set) and the exit hint, in the sign's
        // colours.
        void DrawTexts(int alphaScale, const CRGBA& colour, float wrap, float textY, const char* exitKey,
                       float exitY);
    };

    // A card from a dictionary of cards ("GlobeCard", "FortuneCard") with
    // one of keyCount - 1 texts ("GLB_%03d", "FT_%03d", from 1).
    class CCardSign : public CSign {
    public:
        CCardSign(const char* dictionary, const char* keyFormat, const char* exitKey, float wrap, float textY,
                  float exitY)
            : m_pDictionary(dictionary), m_pKeyFormat(keyFormat), m_pExitKey(exitKey), m_fWrap(wrap),
              m_fTextY(textY), m_fExitY(exitY) {}
        bool Setup(float& halfWidth, float& halfHeight, CVector& position, int& dictionarySlot,
                   const CEntity* prop) override;
        void Draw() override;
        // The card number a random draw picks for a key count (1 to
        // count - 1; 1 for a count of 1); 0 for a count of 0 or less.
        static int PickCard(int32_t random, int keyCount);
        int m_nKeyCount = 0;
        int m_nCard = 0;

    private:
        const char* m_pDictionary;
        const char* m_pKeyFormat;
        const char* m_pExitKey;
        float m_fWrap, m_fTextY, m_fExitY;
    };

    class CBulletinBoard : public CSign {
    public:
        bool Setup(float& halfWidth, float& halfHeight, CVector& position, int& dictionarySlot,
                   const CEntity* prop) override;
        void Draw() override;
        // The board's messages as shown now, starting at the first unread.
        void LoadMessages();
        // Right and left page through the messages, wrapping round.
        void HandleInput();
        void SetCurrentMessageAsRead();
        int MessageCount() const { return m_nMessageCount; }
        int CurrentMessage() const { return m_nCurrent; }
        // The page counter as last drawn.
        const char16_t* CounterText() const { return m_acCounter; }

    private:
        int m_aMessages[IBulletinBoard::kMaxMessages] = {};
        int m_nMessageCount = 0;
        int m_nCurrent = 0;
        char16_t m_acCounter[16] = {};
    };

    HUD2DSigns();
    void OnOpen() override;
    void OnClose() override;
    void Draw() override;
    // Prop none, no dictionary or card, the card at the prop.
    void Reset() override;

    // The close-up of a prop, the component shown (OnOpen passes the
    // player's prop): false, and the view closed, for a prop that is none of the three signs or whose sign
    // cannot be set up.
    bool Begin(const CEntity* prop);
    float Approach() const { return m_fApproach; }
    bool HasCard() const { return m_pCardTexture != nullptr; }
    CSign* CurrentSign() const { return m_pCurrentSign; }

    // The scripts' key counts, taken by a card when it is set up.
    int m_nGlobeKeys = 0;
    int m_nFortuneTellerKeys = 0;

    CBulletinBoard m_BulletinBoard;
    CCardSign m_FortuneTeller;
    CCardSign m_Globe;

private:
    void ResetState();
    void DrawCard() const;

    const CEntity* m_pProp = nullptr;
    CVector m_CardPosition;
    int m_nTxdSlot = -1;
    CTexture* m_pCardTexture = nullptr;
    float m_fHalfWidth = 0.0f, m_fHalfHeight = 0.0f;
    float m_fApproach = 0.0f;
    int m_nWaitFrames = 0;
    CSign* m_pCurrentSign = nullptr;
};
