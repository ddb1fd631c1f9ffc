#pragma once
// What streaming asks of the world above it once a frame: the extra area's
// models requested so that its textures fade in. game/flow installs the
// world's answer once at start-up; until then no extra area asks for
// anything.
class IStreamingWorld {
public:
    virtual ~IStreamingWorld() = default;
    virtual void RequestExtraAreaTexturesFadeIn() {}
};

// Null puts the resting answer back.
void SetStreamingWorld(IStreamingWorld* world);
IStreamingWorld& StreamingWorld();
