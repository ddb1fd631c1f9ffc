#pragma once
// Rail point storage of its own for a test: point and list pools and the
// point index list, handed to the rail lists for the test's life.
#include <initializer_list>
#include <vector>

#include "game/weapons/PropAnim.h"
#include "game/weapons/RailPointList.h"

class RailStorage {
public:
    explicit RailStorage(int points = 32, int lists = 4) : m_points(points, "Points"), m_lists(lists, "RailLists") {
        m_links.AllocateMemory(points);
        RailPointList::UseStorage(&m_points, &m_lists, &m_links);
    }
    ~RailStorage() { RailPointList::UseStorage(nullptr, nullptr, nullptr); }
    RailStorage(const RailStorage&) = delete;
    RailStorage& operator=(const RailStorage&) = delete;

    // A rail of the given points laid along the prop, its list placed as
    // the world data places one; false when it is refused.
    bool Lay(CPropAnim& prop, std::initializer_list<CVector> points, const char* name = "testrail") {
        const std::vector<CVector> at(points);
        RailPointList* list = RailPointList::Build(name, at.data(), static_cast<int>(at.size()));
        if (list == nullptr) return false;
        prop.m_nRailListIndex = static_cast<int16_t>(m_lists.GetIndexFromPool(list) + 1);
        CVector centre;
        float heading = 0.0f;
        list->CalculateBoundingRadius(&centre, &heading);
        prop.SetPosition(centre);
        return true;
    }
    // The i-th point of the prop's rail; null past its end.
    static const Point* PointOf(const CPropAnim& prop, int i) {
        RailPointList* list = prop.GetRailPointList();
        const Point* p = list != nullptr ? list->Begin() : nullptr;
        for (int n = 0; n < i && p != nullptr; ++n) p = list->Next();
        return p;
    }

    RailPointList::PointPool m_points;
    RailPointList::ListPool m_lists;
    IndexList m_links;
};
