#pragma once
// interim(engine/render): the atomic ahead of the scene graph's own: the
// class set-up, the object header and a geometry that holds its materials
// only (no vertices, frame or drawing yet).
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

    CGeometry* m_pGeometry = nullptr;
};
