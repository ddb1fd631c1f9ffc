/*
 * Declares the HUD's side of the service interface, so that code below the HUD can drive it
 * without including its headers. Calls arrive through IHudService and are carried out on state
 * held elsewhere, in the HUD's components and managers.
 */
#pragma once
// The HUD as the lower folders read it: its components' state.
#include "game/core/HudService.h"

// Has no fields of its own, so its const methods read live HUD state and can give different
// answers from one call to the next.
class CHudServiceImpl final : public IHudService {
public:
    bool SocialVisible() const override;
    void TakeDownWeapons() override;
    void ClearBlipForEntity(int kind, int poolIndex) override;
    void InitFontPerFrame() override;
    bool IsPedInConversation(const CPed* ped) const override;
    void ConversationNodeFinished() override;
    // The weapons element's first-person overlay (1 the scope, 2 the
    // camera; 0 none or no element).
    int WeaponsState() const override;
    // Gives -1 when the weapons element does not exist.
    int CurrentHudWeapon() const override;
    void ClearHudWeapon() override;
    void CalculateWeaponWheel() override;
    void SetNewHelpMessage(const char* key) override;
    void SetCutsceneSubtitle(const char* key) override;
    void LoadConversationText(const char* name) override;
    void UnloadConversationText() override;
    void RemoveRadarSections() override;
    void StreamRadarSections(const CVector& position) override;
    void RegisterClothingChange(int slot, unsigned int nameHash) override;
    int HasItemOfGiftType(int giftType) const override;
    void AddItem(int model, int count, bool showHud, bool flag) override;
    void RemoveItem(int index) override;
    int ItemCount(int item) const override;
    void SetItemCount(int item, int count) override;
    void RegisterInventoryChange(int model, int oldCount, int newCount, bool flag) override;
    // Returns the blip id, or a negative value when nothing was added; keep it for ClearAllyHud.
    int AddAllyHud(CPed* follower) override;
    void ClearAllyHud(const CPed* ped, int blip) override;
    int AddPatrolBlip(const CPed* ped, bool visionCone) override;
    void ClearPatrolBlip(int blip) override;
    int SetEntityBlip(int blipType, int handle, unsigned int colour, int style, int icon, bool flag) override;
    // A mission below zero leaves the marker tied to none; a negative result means no marker was
    // made.
    int AddMarkerBlip(int blipType, const CVector& position, unsigned int colour, int icon, bool shortRange,
                      int mission) override;
    void UpdateMarkerBlip(int blip, bool shortRange, int icon) override;
    void ClearMarkerBlip(int blip) override;
};

// The one instance game/flow installs.
CHudServiceImpl& TheHudService();
