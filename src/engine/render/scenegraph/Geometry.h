#pragma once
// A geometry: the material list, an optional skin and the console-native
// vertex and display data. Atomics share a geometry by reference count; the
// first clone of a freshly loaded model copies it out of the model image.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/NativeGeometry.h"
#include "engine/render/scenegraph/NrBase.h"

// An owned array of skinning matrices.
class CSkin {
public:
    // Null when n is negative or the array cannot be allocated.
    static CSkin* Create(int n);
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;
    ~CSkin();
    int GetNumMatrices() const { return m_nMatrices; }
    // Null past the end.
    CMatrix* GetMatrix(int n) const { return n >= 0 && n < m_nMatrices ? &m_pMatrices[n] : nullptr; }

private:
    CSkin() = default;
    CMatrix* m_pMatrices = nullptr;
    int m_nMatrices = 0;
};

class CGeometry : public NrBase {
public:
    enum : uint32_t { FLAG_APPLY_MATCOLOR = 0x1 };

    CGeometry() { m_type = NRTYPE_GEOMETRY; }
    CGeometry(const CGeometry&) = delete;
    // Materials, the skin reference and the flags.
    CGeometry& operator=(const CGeometry& src);
    ~CGeometry() override;

    // One allocation of the geometry and size bytes of data behind it (32-byte
    // aligned; the native object is constructed there). Null when size is
    // negative or memory is short. Such a geometry goes with Delete.
    static CGeometry* Create(int size);
    static void Delete(CGeometry* geometry);
    // Geometries made by Create and not yet deleted.
    static int GetNumCreated() { return ms_nCreated; }
    void* GetData() const { return m_pData; }
    uint32_t GetDataSize() const { return m_nDataSize; }

    // With g_bCloneGeometry set, a private copy with its own native data and
    // reference count 1; otherwise this geometry with one more reference.
    // Null when the copy cannot be made.
    CGeometry* Clone();
    // Drops one reference; the last one releases the materials and, when
    // there is display data or the geometry was made by Create, the native
    // data and the geometry itself (then answers 1; else 0). Other geometries
    // without display data belong to their model image.
    static int DestroyDisplayList(CGeometry* geometry);

    void UpdateTimeStamp();
    // fn(material, data) for every material; any non-null answer sets
    // FLAG_APPLY_MATCOLOR.
    CGeometry* ForAllMaterials(CMaterial* (*fn)(CMaterial*, void*), void* data);
    void FixUp();

    uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint32_t flags) { m_nFlags = flags; }
    uint32_t GetNumMaterials() const { return m_materials.m_numMaterials; }
    CMaterial* GetMaterial(uint32_t n) const { return m_materials.pMaterial(n); }
    CMaterialList& GetMaterialList() { return m_materials; }
    CSkin* GetSkin() const { return m_pSkin; }
    void SetSkin(CSkin* skin) { m_pSkin = skin; }
    NativeGeometry* GetNative() const { return m_pNative; }
    // The native object, constructed in this geometry's data (or, for a
    // geometry not made by Create, owned elsewhere).
    void SetNative(NativeGeometry* native) { m_pNative = native; }
    // The native object's sphere; a zero sphere without one.
    const CBoundingSphere& GetBoundingSphere() const;

    CMaterialList m_materials;
    CSkin* m_pSkin = nullptr;  // owned
    uint32_t m_nFlags = 0;
    int32_t m_nRefCount = 0;  // atomics using it
    uint32_t m_nLastUse = 0;  // CTimer milliseconds of the last draw
    uint32_t m_aReserved[2] = {};

private:
    static int ms_nCreated;

    NativeGeometry* m_pNative = nullptr;
    void* m_pData = nullptr;
    uint32_t m_nDataSize = 0;
    bool m_bCreated = false;  // made by Create: one block with its data
};
