#include "game/frontend/FrontEnd.h"

#include "base/Hash.h"
#include "base/SayOnce.h"
#include "base/Trace.h"

void FrontEnd::Initialize() { MARROWFEN_TRACE("FrontEnd::Initialize"); }
void FrontEnd::Reinitialize() { ResetInputState(); }
void FrontEnd::Update() {
    MARROWFEN_TRACE("FrontEnd::Update");
    UpdateInputState();
    // interim(game/frontend): there is no title screen to wait on yet; the
    // first update leaves it for the story mode, as a press of start would.
    if (m_bTitleScreenFlag) {
        m_bTitleScreenFlag = false;
        m_bStoryModeActive = true;
    }
}
void FrontEnd::Draw() {}
// interim(game/frontend): no menu screen asks for the save system yet.
bool FrontEnd::ShouldUpdateMemoryCard() { return false; }

void FrontEnd::EnterSaveScreen() {
    MARROWFEN_TRACE("FrontEnd::EnterSaveScreen");
    static std::atomic<bool> said{false};
    SayOnce(said, "frontend: the save screen is not built; the game is not saved");
    ++ms_nInterimSaveScreenRequests;
}
void FrontEnd::RenderErrorMessage(const char* key, float y) {
    MARROWFEN_TRACE("FrontEnd::RenderErrorMessage", key, y);
    ms_fInterimLastErrorY = y;
    ms_nInterimLastErrorKey = key != nullptr ? HashUCstring(key) : 0u;
}
CTexture* FrontEnd::GetFrontEndTexturePtr(const char*) { return nullptr; }
