#include "engine/render/scenegraph/Geometry.h"

#include <new>

#include "base/Timer.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/Frame.h"

namespace {
constexpr size_t kDataAlign = 32;
constexpr size_t RoundUp(size_t n) { return (n + kDataAlign - 1) & ~(kDataAlign - 1); }
// The geometry's own part of a Create block; its data follows.
constexpr size_t kHeaderSize = RoundUp(sizeof(CGeometry));
// A geometry drawn this recently may still be read by the GPU.
constexpr uint32_t kRecentDrawMs = 100;
}  // namespace

int CGeometry::ms_nCreated = 0;

CSkin* CSkin::Create(int n) {
    if (n < 0) return nullptr;
    CSkin* skin = new (std::nothrow) CSkin;
    if (skin == nullptr) return nullptr;
    if (n > 0) {
        skin->m_pMatrices = new (std::nothrow) CMatrix[n];
        if (skin->m_pMatrices == nullptr) {
            delete skin;
            return nullptr;
        }
    }
    skin->m_nMatrices = n;
    return skin;
}

CSkin::~CSkin() { delete[] m_pMatrices; }

CGeometry* CGeometry::Create(int size) {
    if (size < 0) return nullptr;
    const size_t bytes = kHeaderSize + size_t(size);
    void* mem = ::operator new(bytes, std::align_val_t(kDataAlign), std::nothrow);
    if (mem == nullptr) return nullptr;
    CGeometry* g = new (mem) CGeometry;
    g->m_bCreated = true;
    g->m_pData = static_cast<uint8_t*>(mem) + kHeaderSize;
    g->m_nDataSize = static_cast<uint32_t>(size);
    ++ms_nCreated;
    return g;
}

void CGeometry::Delete(CGeometry* geometry) {
    if (geometry == nullptr) return;
    if (!geometry->m_bCreated) {
        delete geometry;
        return;
    }
    geometry->~CGeometry();
    --ms_nCreated;
    ::operator delete(static_cast<void*>(geometry), std::align_val_t(kDataAlign));
}

CGeometry::~CGeometry() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (now - m_nLastUse < kRecentDrawMs)
        cGu::WaitAndHold();
    else
        cGu::WaitUntilHeld();
    delete m_pSkin;
    m_pSkin = nullptr;
    cGu::Release();
    // A native object built in this geometry's data goes with it.
    if (m_pNative != nullptr && m_bCreated) {
        const auto* p = reinterpret_cast<const uint8_t*>(m_pNative);
        const auto* data = static_cast<const uint8_t*>(m_pData);
        if (p >= data && p < data + m_nDataSize) m_pNative->~NativeGeometry();
    }
    m_pNative = nullptr;
}

CGeometry& CGeometry::operator=(const CGeometry& src) {
    if (this == &src) return *this;
    if (m_materials.SetNumMaterials(src.m_materials.m_numMaterials)) {
        for (uint32_t i = 0; i < src.m_materials.m_numMaterials; ++i)
            m_materials.m_pMaterials[i] = src.m_materials.m_pMaterials[i];
    }
    m_pSkin = src.m_pSkin;
    m_nFlags = src.m_nFlags;
    return *this;
}

CGeometry* CGeometry::Clone() {
    if (!g_bCloneGeometry) {
        ++m_nRefCount;
        return this;
    }
    const uint32_t size = m_pNative != nullptr ? m_pNative->GetCloneSize() : 0;
    CGeometry* copy = Create(static_cast<int>(size));
    if (copy == nullptr) return nullptr;
    if (m_pNative != nullptr) copy->m_pNative = m_pNative->ConstructEmpty(copy->m_pData);
    // The skin reference is copied with the materials but not kept: the
    // image's skin goes with the image, and the native copy holds the
    // matrices it needs.
    *copy = *this;
    copy->m_pSkin = nullptr;
    if (m_pNative != nullptr && copy->m_pNative != nullptr) m_pNative->Clone(copy);
    copy->m_nRefCount = 1;
    return copy;
}

int CGeometry::DestroyDisplayList(CGeometry* geometry) {
    if (geometry == nullptr) return 0;
    if (geometry->m_nRefCount-- != 1) return 0;
    geometry->m_materials.Clean();
    NativeGeometry* native = geometry->m_pNative;
    const bool drawable = native != nullptr && native->HasDisplayData();
    // A geometry made by Create (a fresh model's private copy) belongs to its
    // atomics alone, drawable or not; any other one without display data
    // belongs to its model image.
    if (!drawable && !geometry->m_bCreated) return 0;
    if (drawable) native->Destroy();
    Delete(geometry);
    return 1;
}

void CGeometry::UpdateTimeStamp() { m_nLastUse = CTimer::m_snTimeInMilliseconds; }

CGeometry* CGeometry::ForAllMaterials(CMaterial* (*fn)(CMaterial*, void*), void* data) {
    for (uint32_t i = 0; i < m_materials.m_numMaterials; ++i)
        if (fn(&m_materials.m_pMaterials[i], data) != nullptr) m_nFlags |= FLAG_APPLY_MATCOLOR;
    return this;
}

void CGeometry::FixUp() {
    m_nFlags = 0;
    m_materials.FixUp();
}

const CBoundingSphere& CGeometry::GetBoundingSphere() const {
    static const CBoundingSphere kNone;
    return m_pNative != nullptr ? m_pNative->GetBoundingSphere() : kNone;
}
