#pragma once
// interim(game/world): accessories.

class AccessoryManager {
public:
    static void LoadAccessoryFile(const char* file);
    static void Initialize();
    static void Update();
    // interim(game/world): dropped accessories are not drawn yet.
    static void PreRenderDropped() {}
    // interim(game/world): no accessory is dropped yet; the call names
    // itself.
    static void ClearDropped();
};
