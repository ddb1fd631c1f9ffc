#pragma once
// The HUD components that host the store screens: each holds its screen
// (made and dropped with the clothing catalogue overlay), opens it around
// the overlay and draws it every frame while shown.
#include "game/core/StoreScreenFactory.h"
#include "game/hud/HUDBarberImpl.h"
#include "game/hud/HUDClothingImpl.h"
#include "game/hud/HUDTattooImpl.h"
#include "game/hud/Hud.h"

// What the three hosts share: opening holds the missions, loads the
// overlay (which makes the screen) and opens it; closing closes it,
// rebuilds the player at once, unloads the overlay and lets the missions go.
class HUDStoreHost : public HUDComponent {
public:
    void Draw() override;
    void OnOpen() override;
    void OnClose() override;

protected:
    virtual HUDStoreScreen* Screen() const = 0;
    // What one store does before opening and before closing its screen.
    virtual void OnOpenStore() {}
    virtual void OnCloseStore() {}
};

class HUDClothing final : public HUDStoreHost {
public:
    static HUDClothing& Get();
    // Deletes the held screen and keeps the new one.
    void SetHUDClothingImpl(HUDClothingImpl* impl);
    HUDClothingImpl* GetHUDClothingImpl() const { return m_pImpl; }
    // Hides every ped but the players and puts the AI to sleep (or the
    // reverse), so the shop's mirror shows the player alone.
    static void ClearPeds(bool hide);

protected:
    HUDStoreScreen* Screen() const override { return m_pImpl; }
    void OnOpenStore() override { ClearPeds(true); }
    void OnCloseStore() override { ClearPeds(false); }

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
