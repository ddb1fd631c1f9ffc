/*
 * Builds a four-level tree by hand (root, globals, cycle, periods) with one child of the last per
 * record, points the global tree pointers at it and restarts g_ClassSchedule so that it reads
 * these records. The destructor ends the schedule and restores the saved pointers. Since that
 * state is global, nested instances must end in reverse order of creation.
 */
#pragma once
// A tuning tree holding only the class schedule's period records under
// "TimeCycle" / "TimePeriods", put in place of the global one for a test
// (and the schedule read from it); the previous tree is put back after.
#include <vector>

#include "engine/actiontree/ActionTreeName.h"
#include "game/progress/ClassSchedule.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"

struct PeriodRecord {
    const char* name;
    int startHour, startMinute, endHour, endMinute;
    int type = 0;
    const char* startFunction = "F_Start";
    const char* endFunction = "F_End";
};

class PeriodTree {
public:
    // foreign: indexes of records made of another tuning class instead.
    explicit PeriodTree(const std::vector<PeriodRecord>& records, const std::vector<int>& foreign = {}) {
        savedRoot_ = GlobalButes::g_pRootNode;
        savedGlobals_ = GlobalButes::g_pGlobalsNode;
        savedCycle_ = TimeCycleButes::s_pTimeCycleButes;
        // The cycle node built below gets no butes of its own, so the previous tree's pointer is
        // cleared rather than left beside the new tree.
        TimeCycleButes::s_pTimeCycleButes = nullptr;
        root_.AllocateChildren(1);
        ButesTreeNode& globals = *root_.GetChild(0);
        globals.AllocateChildren(1);
        ButesTreeNode& cycle = *globals.GetChild(0);
        cycle.m_Name = ActionTreeName("TimeCycle");
        cycle.AllocateChildren(1);
        ButesTreeNode& periods = *cycle.GetChild(0);
        periods.m_Name = ActionTreeName("TimePeriods");
        periods.AllocateChildren(unsigned(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            ButesTreeNode& node = *periods.GetChild(unsigned(i));
            node.AllocateButes(1);
            bool other = false;
            // A foreign record keeps its position but its other fields go unused: with three
            // records and foreign {1}, nodes 0 and 2 hold periods and node 1 a TimeCycleButes.
            for (int f : foreign) other = other || f == int(i);
            if (other) {
                auto* cycleButes = new TimeCycleButes;
                cycleButes->Reset();
                node.SetButes(0, ActionTreeName("ForeignButes"), cycleButes);
                continue;
            }
            auto* p = new TimePeriodButes;
            p->Reset();
            p->m_sName.SetString(records[i].name);
            p->m_sStartFunction.SetString(records[i].startFunction);
            p->m_sEndFunction.SetString(records[i].endFunction);
            p->m_nStartHour = records[i].startHour;
            p->m_nStartMinute = records[i].startMinute;
            p->m_nEndHour = records[i].endHour;
            p->m_nEndMinute = records[i].endMinute;
            p->m_nType = records[i].type;
            node.SetButes(0, TimePeriodButes::m_MembersClassName, p);
        }
        GlobalButes::g_pRootNode = &root_;
        GlobalButes::g_pGlobalsNode = &globals;
        // Comes after the pointers are switched, so the schedule starts on this tree.
        g_ClassSchedule.Reset();
        g_ClassSchedule.Init();
    }
    ~PeriodTree() {
        // The schedule ends while its tree is still in place; root_ is destroyed only after this
        // body, by which time the globals no longer point at it.
        g_ClassSchedule.Term();
        GlobalButes::g_pRootNode = savedRoot_;
        GlobalButes::g_pGlobalsNode = savedGlobals_;
        TimeCycleButes::s_pTimeCycleButes = savedCycle_;
        g_ClassSchedule.Init();
        g_ClassSchedule.Term();
        g_ClassSchedule.Reset();
    }
    // The globals point into this object, and a copy would restore them a second time.
    PeriodTree(const PeriodTree&) = delete;
    PeriodTree& operator=(const PeriodTree&) = delete;

private:
    ButesTreeNode root_;
    ButesTreeNode* savedRoot_ = nullptr;
    ButesTreeNode* savedGlobals_ = nullptr;
    TimeCycleButes* savedCycle_ = nullptr;
};
