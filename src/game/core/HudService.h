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
    // The node of the running conversation has finished on its first
    // participant: the conversation ends.
    virtual void ConversationNodeFinished() {}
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
    // The player's carried items and the notices of his gains. Without the
    // HUD nothing is carried and nothing is announced.
    // A new piece of clothing (slot, name hash) announced.
    virtual void RegisterClothingChange(int slot, unsigned int nameHash) {
        (void)slot;
        (void)nameHash;
    }
    // The first item id held of a gift type (-1 none; 80 stands for one
    // always had).
    virtual int HasItemOfGiftType(int giftType) const {
        (void)giftType;
        return -1;
    }
    // Items (a model or an item id) given to the player: the count, whether
    // the gain is announced, and whether a loss is announced too.
    virtual void AddItem(int model, int count, bool showHud, bool flag) {
        (void)model;
        (void)count;
        (void)showHud;
        (void)flag;
    }
    // One fewer of the item (an id or a model), silently.
    virtual void RemoveItem(int index) { (void)index; }
    virtual int ItemCount(int item) const {
        (void)item;
        return 0;
    }
    // The count set (a carnival stall taking tickets).
    virtual void SetItemCount(int item, int count) {
        (void)item;
        (void)count;
    }
    // The weapon the weapons element has selected (-1 none, and without
    // the HUD), and that selection put back to none.
    virtual int CurrentHudWeapon() const { return -1; }
    virtual void ClearHudWeapon() {}
    // A change of the player's counts (model, old and new count; shown for
    // a gain, or always with the flag).
    virtual void RegisterInventoryChange(int model, int oldCount, int newCount, bool flag) {
        (void)model;
        (void)oldCount;
        (void)newCount;
        (void)flag;
    }
    // The weapon wheel worked out again (a count of the player's changed).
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
    // A 3D marker's radar blip at a place: a coordinate blip with the icon
    // (colour word 0xRRGGBBAA), scaled to 5 and tied to the mission (-1
    // none); the answer is the blip, -1 when none is made.
    virtual int AddMarkerBlip(int blipType, const CVector& position, unsigned int colour, int icon, bool shortRange,
                              int mission) {
        (void)blipType, (void)position, (void)colour, (void)icon, (void)shortRange, (void)mission;
        return -1;
    }
    virtual void UpdateMarkerBlip(int blip, bool shortRange, int icon) { (void)blip, (void)shortRange, (void)icon; }
    virtual void ClearMarkerBlip(int blip) { (void)blip; }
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
