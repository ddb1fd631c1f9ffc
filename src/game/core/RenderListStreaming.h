#pragma once
// What streaming asks of the frame's render lists (game/render): whether
// the last scan asked for priority loading (and clearing it), and whether
// a big building near a point is to be streamed. game/flow installs the
// answer once at start-up (tests through the streaming services); until
// then there is no priority loading and no big building is near enough.
class CEntity;
class CVector;

class IRenderListStreaming {
public:
    virtual ~IRenderListStreaming() = default;
    virtual bool RenderLoadingPriority() { return false; }
    virtual void ClearRenderLoadingPriority() {}
    virtual bool ShouldModelBeStreamed(CEntity* entity, const CVector& point) {
        (void)entity, (void)point;
        return false;
    }
};

// Null puts the resting answer back.
void SetRenderListStreaming(IRenderListStreaming* renderLists);
IRenderListStreaming& RenderListStreaming();
