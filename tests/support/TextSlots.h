#pragma once
// What the HUD's text element and the small script message hold: the
// help text of this frame, its parameter and the small message's key.
#include <string>

#include "game/hud/Font.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/HUDText.h"

namespace textslots {

// The help style's key for this frame (empty: none), taken off the slot
// with its parameters.
inline std::string TakeHelpText() {
    std::string help(CutsceneSubtitleText().GetString(TextDisplayStyleEnum::HELP));
    CutsceneSubtitleText().SetString(TextDisplayStyleEnum::HELP, nullptr);
    return help;
}
// The help style's first text-key parameter (empty: none).
inline std::string HelpParameter() {
    const HUDText::Slot& slot = CutsceneSubtitleText().GetSlot(TextDisplayStyleEnum::HELP);
    for (int i = 0; i < slot.paramCount; ++i)
        if (slot.params[i].kind == HUDText::kKey) return slot.params[i].key;
    return {};
}
inline std::string SmallMessage() { return HUDSmallScriptText::Get().GetMessage(); }

}  // namespace textslots
