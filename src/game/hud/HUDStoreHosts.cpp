/*
 * Ties the life of each store screen to a static host that owns it through a raw pointer. The
 * factory fills the empty hosts and later empties those that are not visible, so m_bVisible also
 * guards an open screen against deletion. The shared open and close code reaches the concrete
 * screen only through Screen(), and tests it for null each time.
 */
#include "game/hud/HUDStoreHosts.h"

#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/core/Pools.h"
#include "game/core/MissionProgress.h"
#include "game/core/StoreServices.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"

void HUDStoreHost::Draw() {
    if (HUDStoreScreen* screen = Screen(); screen != nullptr) screen->Draw();
}

void HUDStoreHost::OnOpen() {
    MARROWFEN_TRACE("HUDStoreHost::OnOpen");
    Platform_PadStopAllVibration();
    MissionProgress().PauseMissions(true);
    OnOpenStore();
    // Screen() is asked for only after this, because the host may hold no screen until the overlay
    // is in.
    CClothingManager::LoadClothingOverlay();
    if (HUDStoreScreen* screen = Screen(); screen != nullptr) screen->Open();
    StoreServices().ResetNegativeAction();
    // From here on DropStoreScreens leaves this host's screen alone.
    m_bVisible = true;
}

void HUDStoreHost::OnClose() {
    MARROWFEN_TRACE("HUDStoreHost::OnClose");
    OnCloseStore();
    if (HUDStoreScreen* screen = Screen(); screen != nullptr) screen->Close();
    // Cleared before the overlay is unloaded below, so that DropStoreScreens, which skips visible
    // hosts, can delete this screen.
    m_bVisible = false;
    // Every screen, the parlour too, leaves the player rebuilt at once.
    CClothingManager::Update();
    CClothingManager::UnloadClothingOverlay();
    MissionProgress().PauseMissions(false);
}

void HUDClothing::ClearPeds(bool hide) {
    // The AI switch is set even when there is no ped pool to walk.
    CPed::gGlobalAISleep = hide;
    if (CPools::ms_pPedPool == nullptr) return;
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        if (ped == nullptr || ped->IsPlayer()) continue;
        ped->SetFlag(EF_VISIBLE, !hide);
        ped->SetFlag(EF_NOT_DRAWN, hide);
    }
}

HUDClothing& HUDClothing::Get() {
    static HUDClothing host;
    return host;
}

void HUDClothing::SetHUDClothingImpl(HUDClothingImpl* impl) {
    // Setting the screen already held must not delete it, hence the early return. Null deletes the
    // held screen and leaves the host empty.
    if (impl == m_pImpl) return;
    delete m_pImpl;
    m_pImpl = impl;
}

HUDBarber& HUDBarber::Get() {
    static HUDBarber host;
    return host;
}

void HUDBarber::SetHUDBarberImpl(HUDBarberImpl* impl) {
    if (impl == m_pImpl) return;
    delete m_pImpl;
    m_pImpl = impl;
}

HUDTattoo& HUDTattoo::Get() {
    static HUDTattoo host;
    return host;
}

void HUDTattoo::SetHUDTattooImpl(HUDTattooImpl* impl) {
    if (impl == m_pImpl) return;
    delete m_pImpl;
    m_pImpl = impl;
}

void HUDStoreScreenFactory::MakeStoreScreens() {
    if (HUDClothing::Get().GetHUDClothingImpl() == nullptr) HUDClothing::Get().SetHUDClothingImpl(new HUDClothingImpl);
    if (HUDBarber::Get().GetHUDBarberImpl() == nullptr) HUDBarber::Get().SetHUDBarberImpl(new HUDBarberImpl);
    if (HUDTattoo::Get().GetHUDTattooImpl() == nullptr) HUDTattoo::Get().SetHUDTattooImpl(new HUDTattooImpl);
}

void HUDStoreScreenFactory::DropStoreScreens() {
    // A screen still open outlives an unloading of the overlay by someone
    // else (a script done with the catalogue); its host drops it on closing.
    if (!HUDClothing::Get().m_bVisible) HUDClothing::Get().SetHUDClothingImpl(nullptr);
    if (!HUDBarber::Get().m_bVisible) HUDBarber::Get().SetHUDBarberImpl(nullptr);
    if (!HUDTattoo::Get().m_bVisible) HUDTattoo::Get().SetHUDTattooImpl(nullptr);
}

HUDStoreScreenFactory& TheStoreScreenFactory() {
    static HUDStoreScreenFactory factory;
    return factory;
}
