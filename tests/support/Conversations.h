#pragma once
// A conversation of two made-up peds, started and ended as a test asks; the
// peds stand apart and have action trees but no node to play.
#include <memory>

#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/Ped.h"

class TwoPedConversation {
public:
    TwoPedConversation() {
        if (CPools::ms_pPedPool == nullptr) CPools::Initialise();
        for (auto& ped : m_peds) {
            ped = std::make_unique<CPed>();
            ped->InitActionTree();
        }
        m_peds[1]->SetPosition(CVector(2.0f, 0.0f, 0.0f));
    }
    ~TwoPedConversation() { Set(false); }
    TwoPedConversation(const TwoPedConversation&) = delete;
    TwoPedConversation& operator=(const TwoPedConversation&) = delete;

    void Set(bool on) {
        if (on) {
            g_ConversationSystem.Start(m_peds[0].get(), m_peds[1].get(), "Act/dialog.act", "/Global/Talk");
        } else if (g_ConversationSystem.IsActive()) {
            g_ConversationSystem.End();
        }
    }
    CPed& Ped(int i) { return *m_peds[i]; }

private:
    std::unique_ptr<CPed> m_peds[2];
};
