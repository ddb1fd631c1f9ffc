#include "game/ai/PedSocial.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"

bool CPedSocial::SocialScriptCallback(bool starting, SocialAnimEnum action) {
    MARROWFEN_TRACE("CPedSocial::SocialScriptCallback", starting, action);
    static std::atomic<bool> s_said{false};
    SayOnce(s_said, "social: no script takes social callbacks yet");
    return false;
}

bool CPedSocial::SocializeActionStarting() {
    MARROWFEN_TRACE("CPedSocial::SocializeActionStarting");
    static std::atomic<bool> s_said{false};
    SayOnce(s_said, "social: exchanges are not run yet; no action starts");
    return false;
}
