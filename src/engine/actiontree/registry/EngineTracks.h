#pragma once
// The tracks and conditions that the engine itself defines.
#include "engine/actiontree/registry/TrackOrCondition.h"

// Runs until its end time or its node ends; prints nothing.
class PrintTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return true; }
    bool End() override { return true; }

    int32_t m_Unused = 0;     // 24
    ActionTreeString m_Text;  // 28, not used at run time
    ActionContext* m_pContext = nullptr;  // 32, run time

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Draws a random value into one of the context's three random slots and
// ends at its first update.
class RandomDiceRollTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return false; }

    int32_t m_SlotIndex = 0;  // 24

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionFalse : public Condition {
public:
    bool Match(ActionContext*) override { return false; }
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Negates the condition after it in a list.
class ConditionNOT : public Condition {
public:
    bool Match(ActionContext*) override { return true; }
    int GetLogical() const override { return 1; }
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Joins the conditions on either side of it in a list.
class ConditionOR : public Condition {
public:
    bool Match(ActionContext*) override { return true; }
    int GetLogical() const override { return 2; }
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
