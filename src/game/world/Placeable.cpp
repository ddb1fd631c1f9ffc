/*
 * Places things in the world by a position and heading alone, or by a full matrix borrowed from
 * gMatrixList. While m_matrix is set it is what readers see, and RemoveMatrix copies its position
 * and heading back to m_transform. InitMatrixArray must set up the stock before the first borrow.
 * When the stock runs dry, the oldest dynamic borrower loses its matrix, and only with none to
 * take from does the stock grow.
 */
#include "game/world/Placeable.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "base/Trace.h"
#include "base/Maths.h"

CMatrixLinkList gMatrixList;

CVector CSimpleTransform::GetForward() const { return {-std::sin(m_heading), std::cos(m_heading), 0.0f}; }

void CSimpleTransform::UpdateMatrix(CMatrix* m) const {
    m->SetRotateZOnly(m_heading);
    m->pos = m_translate;
    m->m_pAttachMatrix = nullptr;
}

void CSimpleTransform::UpdateQvlMatrix(CMatrix* rw) const {
    if (m_heading == 0.0f) {
        rw->right = CVector(1.0f, 0.0f, 0.0f);
        rw->forward = CVector(0.0f, 1.0f, 0.0f);
    } else {
        const float s = std::sin(m_heading), c = std::cos(m_heading);
        rw->right = CVector(c, s, 0.0f);
        rw->forward = CVector(-s, c, 0.0f);
    }
    rw->up = CVector(0.0f, 0.0f, 1.0f);
    rw->pos = m_translate;
}

// The inverse of GetForward: a forward of (-1, 0, 0) gives atan2(1, 0), a quarter turn. Pitch and
// roll are lost.
void CSimpleTransform::SetHeading(const CMatrix& m) { m_heading = std::atan2(-m.forward.x, m.forward.y); }

// Rotates local about z, then adds the translation. With a quarter turn, local (0, 2, 0) lands at
// the translation plus (-2, 0, 0).
void SimpleTransformPoint(CVector& out, const CSimpleTransform& t, const CVector& local) {
    if (t.m_heading == 0.0f) {
        out.x = t.m_translate.x + local.x;
        out.y = t.m_translate.y + local.y;
    } else {
        const float s = std::sin(t.m_heading), c = std::cos(t.m_heading);
        out.x = t.m_translate.x + (c * local.x - s * local.y);
        out.y = t.m_translate.y + (s * local.x + c * local.y);
    }
    out.z = t.m_translate.z + local.z;
}

// link must be in no list, as its old neighbours are not patched. Its own pointers are set first,
// while m_pNext still names the old successor.
void CMatrixLink::Insert(CMatrixLink* link) {
    link->m_pNext = m_pNext;
    link->m_pPrev = this;
    if (m_pNext != nullptr) m_pNext->m_pPrev = link;
    m_pNext = link;
}

void CMatrixLink::Remove() {
    if (m_pPrev != nullptr) m_pPrev->m_pNext = m_pNext;
    if (m_pNext != nullptr) m_pNext->m_pPrev = m_pPrev;
    m_pPrev = m_pNext = nullptr;
}

void CMatrixLinkList::Init(int count) {
    head1.m_pNext = &tail1;
    tail1.m_pPrev = &head1;
    head2.m_pNext = &tail2;
    tail2.m_pPrev = &head2;
    freeHead.m_pNext = &freeTail;
    freeTail.m_pPrev = &freeHead;
    // A second Init (tests, restarts) keeps the old array and the grown
    // blocks: owners may still point into them; their links simply become
    // free again, the first stock first.
    if (m_pArray == nullptr) {
        m_pArray = new CMatrixLink[static_cast<size_t>(count)];
        m_nCount = count;
    }
    // Inserting at the head from the last index down leaves links[0] in front. For the same reason
    // the blocks are released newest first and the first stock last.
    auto release = [this](CMatrixLink* links, int n) {
        for (int i = n - 1; i >= 0; --i) {
            links[i].m_pOwner = nullptr;
            links[i].SetUnity();
            freeHead.Insert(&links[i]);
        }
    };
    for (auto it = m_grownBlocks.rbegin(); it != m_grownBlocks.rend(); ++it) release(it->links, it->count);
    release(m_pArray, m_nCount);
}

void CMatrixLinkList::Shutdown() {
    for (const GrownBlock& b : m_grownBlocks) delete[] b.links;
    m_grownBlocks.clear();
    m_grownBlocks.shrink_to_fit();
    m_nGrown = 0;
    delete[] m_pArray;
    m_pArray = nullptr;
    m_nCount = 0;
    // Null sentinels make TakeFreeTo return null and Length return 0, where stale ones would lead
    // into freed links.
    for (CMatrixLink* l : {&head1, &tail1, &head2, &tail2, &freeHead, &freeTail}) l->m_pPrev = l->m_pNext = nullptr;
}

bool CMatrixLinkList::Grow(int count) {
    if (count <= 0) return false;
    auto* block = new (std::nothrow) CMatrixLink[static_cast<size_t>(count)];
    if (block == nullptr) return false;
    try {
        m_grownBlocks.push_back({block, count});
    } catch (const std::bad_alloc&) {
        // A block that could not be recorded would never be freed by Shutdown, so it goes back
        // before its links enter the free list.
        delete[] block;
        return false;
    }
    for (int i = count - 1; i >= 0; --i) freeHead.Insert(&block[i]);
    m_nGrown += count;
    return true;
}

namespace {
CMatrixLink* TakeFreeTo(CMatrixLinkList& list, CMatrixLink& head) {
    CMatrixLink* link = list.freeHead.m_pNext;
    if (link == nullptr || link == &list.freeTail) return nullptr;
    link->Remove();
    head.Insert(link);
    return link;
}
}  // namespace

CMatrixLink* CMatrixLinkList::AddToList1() { return TakeFreeTo(*this, head1); }
CMatrixLink* CMatrixLinkList::AddToList2() { return TakeFreeTo(*this, head2); }

int CMatrixLinkList::Length(const CMatrixLink& head, const CMatrixLink& tail) {
    int n = 0;
    for (const CMatrixLink* l = head.m_pNext; l != nullptr && l != &tail; l = l->m_pNext) ++n;
    return n;
}

void CPlaceable::InitMatrixArray() {
    MARROWFEN_TRACE("CPlaceable::InitMatrixArray");
    gMatrixList.Init(kNumMatrices);
}

void CPlaceable::ShutdownMatrixArray() { gMatrixList.Shutdown(); }

// A link must not stay listed after its owner is gone: Borrow calls RemoveMatrix through the
// m_pOwner of the oldest one.
CPlaceable::~CPlaceable() {
    if (m_matrix != nullptr) RemoveMatrix();
}

void CPlaceable::SetPosition(float x, float y, float z) {
    if (m_matrix != nullptr) m_matrix->SetPos(x, y, z);
    m_transform.m_translate.Set(x, y, z);
}

float CPlaceable::GetHeading() const {
    if (m_matrix != nullptr) return std::atan2(-m_matrix->forward.x, m_matrix->forward.y);
    return m_transform.m_heading;
}

void CPlaceable::SetHeading(float h, bool full) {
    if (m_matrix != nullptr) {
        if (full) m_matrix->SetRotateZ(h);
        else m_matrix->SetRotateZOnly(h);
    }
    m_transform.m_heading = h;
}

CVector CPlaceable::GetRightVector() const {
    if (m_matrix != nullptr) return m_matrix->right;
    return {std::cos(m_transform.m_heading), std::sin(m_transform.m_heading), 0.0f};
}
CVector CPlaceable::GetForwardVector() const {
    if (m_matrix != nullptr) return m_matrix->forward;
    return m_transform.GetForward();
}
CVector CPlaceable::GetUpVector() const {
    if (m_matrix != nullptr) return m_matrix->up;
    return {0.0f, 0.0f, 1.0f};
}

void CPlaceable::GetTransform(CMatrix* out) const {
    if (m_matrix != nullptr) *out = *m_matrix;
    else m_transform.UpdateMatrix(out);
}

void CPlaceable::SetMatrix(const CMatrix& m, bool forceMatrix) {
    // An up.z of exactly 1 means no tilt, so position and heading say it all and no matrix is
    // borrowed. A placeable that already holds one goes on using it.
    if (m_matrix == nullptr && m.up.z == 1.0f && !forceMatrix) {
        m_transform.m_translate = m.pos;
        m_transform.SetHeading(m);
        return;
    }
    AllocateMatrix();
    // Without a link the old placement stays. The copy below touches only the CMatrix part, so the
    // link's owner and list pointers survive.
    if (m_matrix == nullptr) return;
    *static_cast<CMatrix*>(m_matrix) = m;
    if (m.m_pAttachMatrix != nullptr) {
        m_matrix->m_pAttachMatrix = m.m_pAttachMatrix;
        m_matrix->UpdateQvl();
    }
}

void CPlaceable::MatrixReorthogonalize() {
    if (m_matrix != nullptr) m_matrix->Reorthogonalize();
}

void CPlaceable::SetOrientation(float x, float y, float z) {
    if (m_matrix != nullptr) {
        const CVector pos = m_matrix->pos;
        m_matrix->SetRotate(CVector(x, y, z));
        m_matrix->pos = pos;
    }
    m_transform.m_heading = z;
}

void CPlaceable::TransformIntoWorldSpace(CVector& out, const CVector& local) const {
    if (m_matrix != nullptr) out = Multiply4x3(*m_matrix, local);
    else SimpleTransformPoint(out, m_transform, local);
}

CVector CPlaceable::TransformIntoWorldSpace(const CVector& local) const {
    CVector out;
    TransformIntoWorldSpace(out, local);
    return out;
}

// The corners may come in either order and the edges count as inside: with x1 = 10 and x2 = -10,
// an x of 10 passes.
bool CPlaceable::IsWithinArea(float x1, float y1, float x2, float y2) const {
    const CVector& p = GetPosition();
    return std::fmin(x1, x2) <= p.x && p.x <= std::fmax(x1, x2) && std::fmin(y1, y2) <= p.y &&
           p.y <= std::fmax(y1, y2);
}

bool CPlaceable::IsWithinArea(float x1, float y1, float z1, float x2, float y2, float z2) const {
    const CVector& p = GetPosition();
    return IsWithinArea(x1, y1, x2, y2) && std::fmin(z1, z2) <= p.z && p.z <= std::fmax(z1, z2);
}

CMatrixLink* CPlaceable::Borrow(bool staticList) {
    auto take = [staticList] { return staticList ? gMatrixList.AddToList2() : gMatrixList.AddToList1(); };
    CMatrixLink* link = take();
    if (link == nullptr) {
        // The oldest dynamic borrower pays; with none, the stock grows.
        CMatrixLink* oldest = gMatrixList.tail1.m_pPrev;
        // New links go in after head1, so the one before tail1 was listed longest ago.
        // RemoveMatrix puts it at the front of the free list, where the second take finds it. Its
        // owner keeps position and heading but loses any tilt. Static links are not taken back
        // here.
        if (oldest != nullptr && oldest != &gMatrixList.head1 && oldest->m_pOwner != nullptr) {
            oldest->m_pOwner->RemoveMatrix();
        } else if (!gMatrixList.Grow(kGrowBy)) {
            std::fprintf(stderr, "matrix stock: no memory for more matrices\n");
            return nullptr;
        }
        link = take();
    }
    if (link == nullptr) return nullptr;
    link->m_pOwner = this;
    link->SetUnity();
    link->m_pAttachMatrix = nullptr;
    return link;
}

// The new matrix starts as unity, not as m_transform, so the caller has to fill it in, as
// SetMatrix does.
void CPlaceable::AllocateMatrix() {
    if (m_matrix != nullptr) return;
    m_matrix = Borrow(false);
}

void CPlaceable::AllocateStaticMatrix() {
    if (m_matrix != nullptr) {
        // Moving the link keeps its contents and takes it out of reach of Borrow, which reclaims
        // dynamic links only.
        m_matrix->Remove();
        gMatrixList.head2.Insert(m_matrix);
        return;
    }
    m_matrix = Borrow(true);
}

void CPlaceable::RemoveMatrix() {
    CMatrixLink* link = m_matrix;
    if (link == nullptr) return;
    // Saved before SetUnity wipes the link. m_transform may be stale by now, since SetMatrix and
    // writes through GetPosition change only the matrix.
    m_transform.m_translate = link->pos;
    m_transform.SetHeading(*link);
    m_matrix = nullptr;
    link->SetUnity();
    link->m_pAttachMatrix = nullptr;
    link->m_pOwner = nullptr;
    link->Remove();
    gMatrixList.freeHead.Insert(link);
}
