#pragma once
// What conditions and tracks see of their owner while a node is matched or
// played.
// interim(engine/actiontree): only the fields that matching and the engine's
// own conditions and tracks use; the owner links (render object, ped, prop, hit
// record, cycle info), the static trees and the rest come with the action
// context.
#include <cstdint>

class ActionController;
class ActionNode;

class ActionContext {
public:
    // Start-up of the contexts' shared state.
    static void Init();

    ActionController* m_pController = nullptr;
    // Shared by the weighted-random conditions of a node.
    float m_fWeightedRandom = 0.0f;
    // "SLOT1", "SLOT2", "SLOT3".
    float m_RandomSlots[3] = {0.0f, 0.0f, 0.0f};
    // The node whose condition list is being tested.
    ActionNode* m_pNodeUnderTest = nullptr;
    ActionNode* m_pOpeningRoot = nullptr;
    int32_t m_VirtualIdIndex = 0;
    int32_t m_VirtualIds[2] = {-1, 0};
};
