#pragma once
// What folders below the HUD read of it and ask of it, as one interface:
// game/hud answers; game/flow installs the answer once at start-up. Until
// then no HUD component shows and there is nothing to take down.
class CPed;
class CVector;

class IHudService {
public:
    virtual ~IHudService() = default;
    // Whether the social prompt (the taunts' cue) is on screen.
    virtual bool SocialVisible() const = 0;
    // The weapons element taken down, as a restart does.
    virtual void TakeDownWeapons() = 0;
    // The radar forgets the blip of an entity (kind, pool index).
    virtual void ClearBlipForEntity(int kind, int poolIndex) = 0;
    // The text drawing's state for a frame of its own.
    virtual void InitFontPerFrame() = 0;
    // Whether a running conversation holds the ped (it then counts as on
    // screen).
    virtual bool IsPedInConversation(const CPed* ped) const = 0;
    // The weapons element's state (1 and 2 while it is shown).
    virtual int WeaponsState() const = 0;
    // The help message for this frame by its key; null empties the help
    // messages.
    virtual void SetNewHelpMessage(const char* key) { (void)key; }
    // The cutscene subtitle element's text (null or empty clears it), the
    // cutscene's subtitle text table and the radar's sections: all of them
    // released, or those round a position requested (a scene's load).
    virtual void SetCutsceneSubtitle(const char* key) { (void)key; }
    virtual void LoadConversationText(const char* name) { (void)name; }
    virtual void UnloadConversationText() {}
    virtual void RemoveRadarSections() {}
    virtual void StreamRadarSections(const CVector& position) { (void)position; }
    // interim(game/hud): the inventory element is not built; a new piece of
    // clothing (slot, name hash) is not announced.
    virtual void RegisterClothingChange(int slot, unsigned int nameHash) {
        (void)slot;
        (void)nameHash;
    }
    // interim(game/hud): the item store is not built, so it holds no item
    // of any gift type. The item of a gift type (-1 none; 80 stands for
    // one always had), and how many of an item are held.
    virtual int HasItemOfGiftType(int giftType) const {
        (void)giftType;
        return -1;
    }
    // interim(game/hud): the item store is not built; an inventory object
    // given to the player (model, count, the two display flags) is dropped.
    virtual void AddItem(int model, int count, bool showHud, bool flag) {
        (void)model;
        (void)count;
        (void)showHud;
        (void)flag;
    }
    // The item at that index leaves the player's list.
    virtual void RemoveItem(int index) { (void)index; }
    virtual int ItemCount(int item) const {
        (void)item;
        return 0;
    }
    // interim(game/hud): the item store is not built; a count set (a
    // carnival stall taking tickets) is dropped.
    virtual void SetItemCount(int item, int count) {
        (void)item;
        (void)count;
    }
    // interim(game/hud): the weapon display is not built, so it shows no
    // weapon (-1); clearing it does nothing.
    virtual int CurrentHudWeapon() const { return -1; }
    virtual void ClearHudWeapon() {}
    // interim(game/hud): the inventory element and the weapon wheel are not
    // built; a change of the player's counts (model, old and new count, the
    // caller's flag) is not shown and the wheel is not recalculated.
    virtual void RegisterInventoryChange(int model, int oldCount, int newCount, bool flag) {
        (void)model;
        (void)oldCount;
        (void)newCount;
        (void)flag;
    }
    virtual void CalculateWeaponWheel() {}
    // A follower of the player shown on the radar and in the secondary
    // health bar; the answer is its blip (-1 none), which ClearAllyHud takes.
    virtual int AddAllyHud(CPed* follower) {
        (void)follower;
        return -1;
    }
    virtual void ClearAllyHud(const CPed* ped, int blip) { (void)ped, (void)blip; }
    // A patrol ped on the radar, its blip showing a vision cone or not; the
    // answer is its blip (-1 none), which ClearPatrolBlip takes.
    virtual int AddPatrolBlip(const CPed* ped, bool visionCone) {
        (void)ped;
        (void)visionCone;
        return -1;
    }
    virtual void ClearPatrolBlip(int blip) { (void)blip; }
    // A radar blip that follows an entity, named by its blip type and pool
    // handle (colour word 0xRRGGBBAA, style, icon, flag); the answer is the
    // blip's index, -1 when none is made (no radar without the HUD).
    virtual int SetEntityBlip(int blipType, int handle, unsigned int colour, int style, int icon, bool flag) {
        (void)blipType, (void)handle, (void)colour, (void)style, (void)icon, (void)flag;
        return -1;
    }
};

// The resting answer: no component shows and nothing is held. Doubles
// derive from it and override what they change.
class NoHudService : public IHudService {
public:
    bool SocialVisible() const override { return false; }
    void TakeDownWeapons() override {}
    void ClearBlipForEntity(int, int) override {}
    void InitFontPerFrame() override {}
    bool IsPedInConversation(const CPed*) const override { return false; }
    int WeaponsState() const override { return 0; }
};

// Null puts the empty HUD back.
void SetHudService(IHudService* hud);
IHudService& HudService();
