#pragma once
// The social pad (component 37, "Social"): while the player aims at a ped
// on foot, a picture of the remote's direction pad with the actions he may
// take towards it: one below the pad (greet, gift, kiss, flirt, apologize)
// and one right of it (taunt, shove, humiliate, burn). Each action is its
// own component (23 to 36, HUDSocialAction), which the player's tree tests
// for visibility; an action the ped refuses greys out and hides itself.
// Follow, stop, dismiss, join and smooth talk share the pad but the pad
// never offers them.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/HUDSocialRules.h"

class CPed;
class HUDSocialErrands;

// The geometry every social record gives: the pad's size and place and
// the size of one action icon.
struct SocialPadLayout {
    CVector2D size, position, iconSize;
    float centreOffsetY = 0.0f, centreOffsetX = 0.0f;
    // False, with the layout left alone, for a record cut short.
    bool Read(BinArchive& archive, HUDComponent& component);
};

class HUDSocialAction : public HUDComponent {
public:
    enum Side : int { kBelow, kAbove, kRight, kLeft };
    static constexpr int kGiftTypes = 25;

    explicit HUDSocialAction(int action);
    void ReadFromArchive(BinArchive& archive) override;
    // Draws the icon beside the pad: greyed (and hidden for the next frame)
    // when the target refuses it. The pad calls it only.
    void Draw() override;

    int Action() const { return m_nAction; }
    Side GetSide() const;
    // The shared texture slot the action shows for this frame's target; -1
    // when it shows nothing.
    int ChooseIcon(bool& hide, uint8_t& alpha);
    // Where the icon goes for a pad layout.
    void IconRect(float& x1, float& y1, float& x2, float& y2) const;

    SocialPadLayout m_Layout;
    bool m_bErrandMode = false;     // greet: the target is a scenario ped
    int m_aGiftIcons[kGiftTypes] = {};  // gift: texture slot by gift type
    // What the last draw did, for those who watch: its icon and alpha.
    int m_nDrawnIcon = -1;
    uint8_t m_nDrawnAlpha = 0;

private:
    bool Refused() const;
    int m_nAction;
    int m_nFixedIcon = -1;
    bool m_bHasLayout = false;
};

class HUDSocial : public HUDComponent {
public:
    static constexpr int kPadTexture = 14;      // "Wii_pad"
    static constexpr int kKickMeTexture = 108;  // "Social_kickme"
    static constexpr float kMaxTargetDist2 = 36.0f;

    // This frame's target and what the actions read of it.
    struct Frame {
        CPed* player = nullptr;
        CPed* target = nullptr;  // a usable target ped, null without
        bool anyTarget = false;  // a ped target at all (a dog, a rat...)
        social::TargetFacts facts;
        social::Choice choice;
        bool mascot = false;
        bool padDrawn = false;
        uint8_t padAlpha = 0;
        bool kickMe = false;
        uint8_t kickMeAlpha = 0;
    };

    HUDSocial();
    void ReadFromArchive(BinArchive& archive) override;
    void SetVisibility(bool visible) override;
    void Reset() override;
    void Draw() override;

    // The pad that draws now, null outside its draw (the actions ask it).
    static HUDSocial* Drawing() { return s_pDrawing; }
    // The action component of an action, null when the table lacks it.
    static HUDSocialAction* ActionComponent(int action);
    static HUDSocialErrands* Errands();
    // The facts of a target as the player sees it.
    static social::TargetFacts ReadFacts(CPed* player, CPed* target);

    const Frame& LastFrame() const { return m_Frame; }
    bool DrawnThisFrame() const { return m_bDrawnThisFrame; }

    SocialPadLayout m_Layout;

private:
    // The pad's frame without drawing: the choice, the actions' visibility.
    void Choose();
    bool HiddenForPlayer(const CPed* player) const;

    bool m_bDrawnThisFrame = false;
    bool m_bHasLayout = false;
    int m_nLastOffer = -1;
    const CPed* m_pLastTarget = nullptr;  // compared only, never followed
    Frame m_Frame;
    static inline HUDSocial* s_pDrawing = nullptr;
};
