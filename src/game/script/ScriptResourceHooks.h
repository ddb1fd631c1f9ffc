#pragma once
// What a script's purge asks of the systems that made its things: whether a
// ped, object or vehicle still exists, deleting it, the player's vehicle, the
// radar's blips, model and animation-group releases. The game installs the
// calls (game/flow); unset calls answer "gone" and do nothing, which is what
// the script runtime's own tests start from.
class CPed;

struct ScriptResourceHooks {
    CPed* (*findPed)(unsigned id) = nullptr;
    void (*deletePed)(unsigned id) = nullptr;
    bool (*objectExists)(int handle) = nullptr;
    void (*deleteObject)(int handle) = nullptr;
    bool (*vehicleExists)(int handle) = nullptr;
    // The vehicle the player sits in is handed to the ambient world instead.
    bool (*isPlayerVehicle)(int handle) = nullptr;
    void (*handOverVehicle)(int handle) = nullptr;
    void (*deleteVehicle)(int handle) = nullptr;
    void (*removePickup)(int handle) = nullptr;
    // Tells streaming (or the weapon system) that missions no longer need it.
    void (*releaseModel)(int model) = nullptr;
    int (*modelOfPed)(unsigned id) = nullptr;
    int (*modelOfObject)(int handle) = nullptr;
    int (*modelOfVehicle)(int handle) = nullptr;
    void (*releaseAnimation)(int index) = nullptr;
    void (*addPropTreeRef)(int index) = nullptr;
    // Drops one reference; true when none is left (the tree is then removed).
    bool (*removePropTreeRef)(int index) = nullptr;
    // Clears the blip through the radar, which reports it back through
    // ScriptManager::PurgeBlip.
    void (*clearBlip)(int handle) = nullptr;
    // Systems that drop what they hold for a script (HUD items, spawners,
    // dockers, patrols, cover points).
    void (*onScriptDeleted)(int scriptId) = nullptr;
};

const ScriptResourceHooks& GetScriptResourceHooks();
void SetScriptResourceHooks(const ScriptResourceHooks& hooks);
