#include "game/flow/SoundServicesImpl.h"

#include "game/frontend/FrontEnd.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

class FlowSoundServices final : public ISoundServices {
public:
    bool FrontEndPause() const override {
        return FrontEnd::ms_bMPPauseMenuActive || FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
               FrontEnd::m_bGameTitleMenuActive || FrontEnd::m_bTitleScreenFlag || FrontEnd::ms_bMiniGameInfoActive;
    }
    bool FrontEndUp() const override {
        return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
               FrontEnd::m_bTitleScreenFlag || FrontEnd::ms_bMiniGameInfoActive;
    }
    bool PlayerPosition(CVector* position) const override {
        const CPed* player = FindPlayerPed();
        if (player == nullptr) return false;
        *position = player->GetPosition();
        return true;
    }
};

}  // namespace

ISoundServices& TheSoundServices() {
    static FlowSoundServices services;
    return services;
}
