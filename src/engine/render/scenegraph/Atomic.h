#pragma once
// interim(engine/render): the atomic ahead of the scene graph's own: the
// class set-up, the object header, a geometry that holds its materials only
// (no vertices yet), the frame as a bare matrix, and a draw that only names
// itself with the states it would draw with.
#include "base/Matrix.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/NrBase.h"

class CGeometry {
public:
    CMaterialList m_materials;
};

class CAtomic : public NrBase {
public:
    CAtomic() { m_type = 2; }

    static void Init();

    // interim(engine/render): no culling yet; m_bInterimCulled stands for it.
    bool isGoingToRender() const { return !m_bInterimCulled; }
    // interim(engine/render): records the draw (trace point) with the depth
    // write, blend, alpha compare, UV offset and first material alpha states.
    void Render(bool);
    // Destroys an atomic made with new (its frame is not its own yet).
    static void Destroy(CAtomic* atomic) { delete atomic; }

    CGeometry* m_pGeometry = nullptr;
    const CMatrix* m_pFrame = nullptr;  // the frame the atomic hangs on
    bool m_bInterimCulled = false;
};

// The U and V texture offsets of the current draw.
extern float gUVAnimOfs[2];

// What a stand-in draw reports: the draw's name and the states it sees.
void InterimTraceDraw(const char* name, const CAtomic* firstAtomic);
