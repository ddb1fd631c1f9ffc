#pragma once
// The per-owner player of action nodes.
// interim(engine/actiontree): only the node play time that conditions read;
// playing, track lists, sequencing and priorities come with the action
// controller.
class ActionController {
public:
    // Play time of the current node in seconds.
    float m_fNodeTime = 0.0f;
};
