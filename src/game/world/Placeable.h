#pragma once
// Placeables: a position and a heading, and, while they tilt or move, a full
// matrix borrowed from one shared stock.
#include <cstdint>
#include <vector>

#include "base/Matrix.h"
#include "base/Vector.h"

class CPlaceable;

// The placement of a placeable that owns no matrix.
class CSimpleTransform {
public:
    CVector m_translate;
    float m_heading = 0.0f;

    CSimpleTransform() = default;
    explicit CSimpleTransform(const CMatrix& m) : m_translate(m.pos) { SetHeading(m); }

    CVector GetForward() const;
    void UpdateMatrix(CMatrix* m) const;
    void UpdateQvlMatrix(CMatrix* rw) const;
    void SetHeading(const CMatrix& m);
};
void SimpleTransformPoint(CVector& out, const CSimpleTransform& t, const CVector& local);

class CMatrixLink : public CMatrix {
public:
    CPlaceable* m_pOwner = nullptr;
    CMatrixLink* m_pPrev = nullptr;
    CMatrixLink* m_pNext = nullptr;

    void Insert(CMatrixLink* link);  // link goes directly after this one
    void Remove();
};

// The shared matrix stock: a dynamic list (newest first), a static list and
// a free list, each between two sentinels.
class CMatrixLinkList {
public:
    CMatrixLink head1, tail1, head2, tail2, freeHead, freeTail;
    CMatrixLink* m_pArray = nullptr;
    int m_nCount = 0;
    // Links added past the first stock when every borrower was static: the
    // stock grows (from the memory manager, so its figures show it) rather
    // than fail; counted here.
    int m_nGrown = 0;
    // The grown blocks and their sizes, kept until Shutdown.
    struct GrownBlock {
        CMatrixLink* links;
        int count;
    };
    std::vector<GrownBlock> m_grownBlocks;

    // A second Init keeps the array and the grown blocks and frees every link.
    void Init(int count);
    // Frees the array and every grown block; no owner may hold a link.
    void Shutdown();
    CMatrixLink* AddToList1();
    CMatrixLink* AddToList2();
    // Adds count fresh links to the free list.
    bool Grow(int count);
    static int Length(const CMatrixLink& head, const CMatrixLink& tail);
};
extern CMatrixLinkList gMatrixList;

class CPlaceable {
public:
    static constexpr int kNumMatrices = 750;
    static constexpr int kGrowBy = 64;
    static void InitMatrixArray();
    static void ShutdownMatrixArray();

    CPlaceable() = default;
    CPlaceable(const CPlaceable&) = delete;
    CPlaceable& operator=(const CPlaceable&) = delete;
    virtual ~CPlaceable();

    CVector& GetPosition() { return m_matrix != nullptr ? m_matrix->pos : m_transform.m_translate; }
    const CVector& GetPosition() const { return m_matrix != nullptr ? m_matrix->pos : m_transform.m_translate; }
    void SetPosition(float x, float y, float z);
    void SetPosition(const CVector& p) { SetPosition(p.x, p.y, p.z); }
    float GetHeading() const;
    void SetHeading(float h, bool full = false);
    CVector GetRightVector() const;
    CVector GetForwardVector() const;
    CVector GetUpVector() const;
    CMatrix* GetMatrix() const { return m_matrix; }
    void GetTransform(CMatrix* out) const;
    void SetMatrix(const CMatrix& m, bool forceMatrix);
    void MatrixReorthogonalize();
    // Rebuilds the rotation of a full matrix from three angles, keeping the
    // position; the simple transform keeps z as its heading.
    void SetOrientation(float x, float y, float z);
    void TransformIntoWorldSpace(CVector& out, const CVector& local) const;
    CVector TransformIntoWorldSpace(const CVector& local) const;
    bool IsWithinArea(float x1, float y1, float x2, float y2) const;
    bool IsWithinArea(float x1, float y1, float z1, float x2, float y2, float z2) const;

    void AllocateMatrix();
    void AllocateStaticMatrix();
    void RemoveMatrix();

    CSimpleTransform m_transform;
    CMatrixLink* m_matrix = nullptr;

private:
    CMatrixLink* Borrow(bool staticList);
};
