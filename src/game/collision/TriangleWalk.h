#pragma once
// The triangles of a model near a sphere or a line, for the tests that walk
// them: through the model's box tree when it has one, else every triangle;
// only triangles whose corners lie in the vertex array are reported.
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"

// A triangle is used only when its corners lie in the vertex array.
inline bool TriangleUsable(const CColData& d, int index) {
    if (index < 0 || index >= d.m_numTriangles || d.m_pTriangles == nullptr || d.m_pVertices == nullptr) {
        return false;
    }
    const CColTriangle& t = d.m_pTriangles[index];
    return t.m_a < d.m_numVertices && t.m_b < d.m_numVertices && t.m_c < d.m_numVertices;
}

// The triangles of a model near a sphere or a line: from the tree when the
// model has one, else every triangle.
class TriangleWalk {
public:
    explicit TriangleWalk(const CColData& data) : m_data(data) {}

    // vertical: the sphere's reach is tested in x and y only.
    int StartSphere(const CVector& centre, float radius, bool vertical = false) {
        m_all = m_data.m_pTree == nullptr;
        m_next = 0;
        if (m_all) return NextAll();
        return Checked(m_data.m_pTree->StartQueryWithSphere(m_query, centre, radius, vertical));
    }
    int StartLine(const CColLine& line) {
        m_all = m_data.m_pTree == nullptr;
        m_next = 0;
        if (m_all) return NextAll();
        return Checked(m_data.m_pTree->StartQueryWithLine(m_query, line));
    }
    int Next() { return m_all ? NextAll() : Checked(m_query.NextTriangle()); }
    // After a hit at t along the line, nothing beyond it can do better.
    void LimitLine(float t) {
        if (!m_all) m_query.LimitLine(t);
    }

private:
    int NextAll() {
        while (m_next < m_data.m_numTriangles) {
            const int i = m_next++;
            if (TriangleUsable(m_data, i)) return i;
        }
        return -1;
    }
    int Checked(uint16_t index) {
        while (index != kNoTriangle) {
            if (TriangleUsable(m_data, index)) return index;
            index = m_query.NextTriangle();
        }
        return -1;
    }

    const CColData& m_data;
    AABBTreeQuery m_query;
    bool m_all = true;
    int m_next = 0;
};
