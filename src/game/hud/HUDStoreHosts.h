#pragma once
// The HUD components that host the store screens: each holds its screen
// (made and dropped with the clothing catalogue overlay), opens it around
// the overlay and draws it every frame while shown.
#include "game/core/StoreServices.h"
#include "game/hud/HUDBarberImpl.h"
#include "game/hud/HUDClothingImpl.h"
#include "game/hud/HUDTattooImpl.h"
#include "game/hud/Hud.h"

// What the three hosts share: opening loads the overlay (which makes the
// screen) and opens it; closing closes it, rebuilds the player at once
// and unloads the overlay.
class HUDStoreHost : public HUDComponent {
public:
    void Draw() override;
    void OnOpen() override;
    void OnClose() override;

protected:
    virtual HUDStoreScreen* Screen() const = 0;
};

class HUDClothing final : public HUDStoreHost {
public:
    static HUDClothing& Get();
    // Deletes the held screen and keeps the new one.
    void SetHUDClothingImpl(HUDClothingImpl* impl);
    HUDClothingImpl* GetHUDClothingImpl() const { return m_pImpl; }

protected:
    HUDStoreScreen* Screen() const override { return m_pImpl; }

private:
    HUDClothingImpl* m_pImpl = nullptr;
};

class HUDBarber final : public HUDStoreHost {
public:
    static HUDBarber& Get();
    void SetHUDBarberImpl(HUDBarberImpl* impl);
    HUDBarberImpl* GetHUDBarberImpl() const { return m_pImpl; }

protected:
    HUDStoreScreen* Screen() const override { return m_pImpl; }

private:
    HUDBarberImpl* m_pImpl = nullptr;
};

class HUDTattoo final : public HUDStoreHost {
public:
    static HUDTattoo& Get();
    void SetHUDTattooImpl(HUDTattooImpl* impl);
    HUDTattooImpl* GetHUDTattooImpl() const { return m_pImpl; }

protected:
    HUDStoreScreen* Screen() const override { return m_pImpl; }

private:
    HUDTattooImpl* m_pImpl = nullptr;
};

// Makes the three screens into their hosts with the overlay (a screen
// already held stays) and drops them with it. game/flow installs it.
class HUDStoreScreenFactory final : public IStoreScreenFactory {
public:
    void MakeStoreScreens() override;
    void DropStoreScreens() override;
};

HUDStoreScreenFactory& TheStoreScreenFactory();
