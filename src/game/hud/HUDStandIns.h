#pragma once
// interim(game/hud): the components whose own classes are still to come
// stand in the component table as these: each keeps what scripts, tracks
// and input set on it and draws nothing.
#include <cstdint>
#include <string>

#include "base/ColourTypes.h"
#include "game/hud/HUDComponent.h"

// interim(game/hud): a component not built yet: it shows, hides, locks and
// flashes like any other and draws nothing.
class HUDUnbuiltComponent : public HUDComponent {
public:
    void Draw() override {}
};

// interim(game/hud): the social errands display is not drawn; it keeps
// what the scripts asked it to show.
class HUDSocialErrands : public HUDComponent {
public:
    void Draw() override {}
    bool m_bShow = false;
    std::string m_Text;
    bool m_bHasValue = false;
    float m_fValue = 0.0f;
};

// interim(game/hud): the social prompt is not drawn; only its visibility
// counts (the taunts' cue).
class HUDSocial : public HUDComponent {
public:
    void Draw() override {}
    bool IsVisible() const { return m_bVisible; }
};
