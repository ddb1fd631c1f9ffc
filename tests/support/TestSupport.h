#pragma once
// Shared helpers of the action-tree tests.
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// Fills both registries once for the whole test program.
void EnsureRegistries();

// A condition with a fixed answer that counts its evaluations.
class ProbeCondition : public Condition {
public:
    explicit ProbeCondition(bool answer, int logical = 0) : m_bAnswer(answer), m_Logical(logical) {}
    bool Match(ActionContext*) override {
        ++m_Calls;
        return m_bAnswer;
    }
    int GetLogical() const override { return m_Logical; }

    bool m_bAnswer;
    int m_Logical;
    int m_Calls = 0;
};

// Makes a root bank "Global" current for the lifetime of the object.
class RootScope {
public:
    RootScope();
    ~RootScope();
    ActionNodeBank* root() { return &m_Root; }

private:
    ActionNodeBank m_Root;
    ActionNode* m_pSaved;
};
