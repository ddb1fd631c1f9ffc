#pragma once
// The draw callbacks the model descriptions give their atomics, kept by the
// frame's render lists (game/render): a ped's (and what it wears or
// holds), a vehicle's body, solid or with alpha, and its wheels. game/flow
// installs the answer once at start-up (tests through the streaming
// services); until then the atomics get none (null).
class CAtomic;

class IModelDrawCallbacks {
public:
    using Callback = CAtomic* (*)(CAtomic*);
    virtual ~IModelDrawCallbacks() = default;
    virtual Callback PedCallback() { return nullptr; }
    virtual Callback VehicleHiDetailCallback() { return nullptr; }
    virtual Callback VehicleHiDetailAlphaCallback() { return nullptr; }
    virtual Callback WheelCallback() { return nullptr; }
};

// Null puts the resting answer back.
void SetModelDrawCallbacks(IModelDrawCallbacks* callbacks);
IModelDrawCallbacks& ModelDrawCallbacks();
