#pragma once
// What streaming asks of the area transition (game/areas): whether one is
// loading (the streaming window widens; the population waits), and the
// transition's props and then their action trees put back after a scene
// load. game/flow installs the answer once at start-up (tests through the
// streaming services); until then none is loading and nothing is put back.
class IAreaTransitionStreaming {
public:
    virtual ~IAreaTransitionStreaming() = default;
    virtual bool AreaTransitionLoading() { return false; }
    virtual void AreaTransitionHandleProps() {}
    virtual void AreaTransitionHandlePropActionTrees() {}
};

// Null puts the resting answer back.
void SetAreaTransitionStreaming(IAreaTransitionStreaming* transition);
IAreaTransitionStreaming& AreaTransitionStreaming();
