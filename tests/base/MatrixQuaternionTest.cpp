/*
 * Checks matrix and quaternion operations by applying them to simple turns, offsets and scales
 * whose results are known. Matrices are read as four rows, right, forward, up and pos, each with a
 * spare w that some operations keep and others clear, so w is checked apart from x, y and z.
 * Quaternions are compared as rotations, often after being turned into a matrix or built from one.
 * Many checks pin down conventions that the signatures do not show: which operand acts first,
 * whether the position survives, and whether a destination may also be a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Maths.h"
#include "base/Matrix.h"
#include "base/Quaternion.h"

namespace {

constexpr float kPi = CMaths::PI;

void ExpectNear(const CVector& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// The w words are not looked at, so a matrix with leftover pad values still passes as the
// identity.
void ExpectIdentity3x4(const CMatrix& m, float eps = 1e-5f) {
    ExpectNear(m.right, 1, 0, 0, eps);
    ExpectNear(m.forward, 0, 1, 0, eps);
    ExpectNear(m.up, 0, 0, 1, eps);
    ExpectNear(m.pos, 0, 0, 0, eps);
}

// Equal up to the sign that does not change the rotation.
void ExpectSameRotation(const CQuaternion& q, float x, float y, float z, float w, float eps = 1e-5f) {
    // q and -q turn space the same way, so a negative dot product means q has to be negated before
    // comparing. For (0, 0, 0, -1) against (0, 0, 0, 1) the dot is -1 and s makes them equal.
    const float s = q.x * x + q.y * y + q.z * z + q.w * w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(s * q.x, x, eps);
    EXPECT_NEAR(s * q.y, y, eps);
    EXPECT_NEAR(s * q.z, z, eps);
    EXPECT_NEAR(s * q.w, w, eps);
}

float Length(const CQuaternion& q) { return std::sqrt(q.Dot(q)); }

// A rotation, a non-uniform scale and an offset.
CMatrix General() {
    // The axis has unit length (0.36 + 0.64 = 1) and the scales multiply to a determinant of 3,
    // far from the size FullInvert refuses. The position is set last, so it is exactly the offset
    // written here.
    CMatrix m;
    m.SetRotation(Vector3(0.6f, 0.0f, 0.8f), 1.1f);
    m.Scale(Vector3(2.0f, 0.5f, 3.0f));
    m.SetPos(4.0f, -5.0f, 6.0f);
    return m;
}

}  // namespace

TEST(CMatrix, AssignmentNeverCopiesTheAttachment) {
    CMatrix other;
    CMatrix src = General();
    // Non-zero pad words make it visible whether a copy takes all four floats of a row.
    src.right.w = 1.5f;
    src.pos.w = 2.5f;
    src.m_pAttachMatrix = &other;

    CMatrix dst;
    CMatrix mine;
    dst.m_pAttachMatrix = &mine;
    dst = src;
    EXPECT_EQ(dst.m_pAttachMatrix, &mine);
    // The comparison starts at right and spans the four rows, so it relies on their being
    // contiguous and leaves the attachment pointer out.
    EXPECT_EQ(std::memcmp(&dst.right, &src.right, 4 * sizeof(CVector)), 0);  // all sixteen floats

    const CMatrix copy(src);
    // A copy-constructed matrix starts unattached, while assignment above kept the tie the
    // destination already had.
    EXPECT_EQ(copy.m_pAttachMatrix, nullptr);
    EXPECT_EQ(copy.pos.w, 2.5f);

    const CMatrix identity;
    ExpectIdentity3x4(identity, 0.0f);
    EXPECT_EQ(identity.m_pAttachMatrix, nullptr);
}

TEST(CMatrix, AttachModes) {
    // Mode 1 copies the attached matrix into this one and mode 2 copies the other way. Modes 0 and
    // 3 only make the tie and leave both positions alone.
    struct Case {
        int mode;
        float expectedMatrixX;  // this.pos.x afterwards
        float expectedAttachedX;
    } cases[] = {{0, 1.0f, 2.0f}, {1, 2.0f, 2.0f}, {2, 1.0f, 1.0f}, {3, 1.0f, 2.0f}};
    for (const Case& c : cases) {
        CMatrix m;
        m.SetPos(1.0f, 0.0f, 0.0f);
        CMatrix rw;
        rw.SetPos(2.0f, 0.0f, 0.0f);
        CMatrix rwTie;
        rw.m_pAttachMatrix = &rwTie;
        m.AttachQvl(&rw, c.mode);
        EXPECT_EQ(m.m_pAttachMatrix, &rw);
        EXPECT_EQ(m.pos.x, c.expectedMatrixX) << c.mode;
        EXPECT_EQ(rw.pos.x, c.expectedAttachedX) << c.mode;
        EXPECT_EQ(rw.m_pAttachMatrix, &rwTie);  // copies leave both ties alone
    }

    CMatrix loose;
    loose.SetPos(3.0f, 0.0f, 0.0f);
    // With nothing attached, both updates must do nothing rather than follow a null pointer.
    loose.Update();
    loose.UpdateQvl();
    EXPECT_EQ(loose.pos.x, 3.0f);
}

TEST(CMatrix, SettersKeepRowPadWords) {
    CMatrix m;
    m.right.w = 4.0f;
    m.up.w = 6.0f;
    m.SetPos(7.0f, 8.0f, 9.0f);
    m.SetRotateZOnly(0.0f);
    EXPECT_EQ(m.right.x, 1.0f);
    EXPECT_EQ(m.right.y, 0.0f);
    EXPECT_EQ(m.forward.x, 0.0f);
    EXPECT_EQ(m.forward.y, 1.0f);
    EXPECT_EQ(m.up.z, 1.0f);
    EXPECT_EQ(m.pos.x, 7.0f);  // the Only forms keep the position
    EXPECT_EQ(m.right.w, 4.0f);

    // Unlike the Only form above, this one also clears the position, yet it still leaves the pad
    // words alone.
    m.SetRotateZ(kPi / 2);
    ExpectNear(m.right, 0.0f, 1.0f, 0.0f);
    ExpectNear(m.forward, -1.0f, 0.0f, 0.0f);
    ExpectNear(m.pos, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m.up.w, 6.0f);

    // SetUnity is the call that resets the pad words as well.
    m.SetUnity();
    EXPECT_EQ(m.right.w, 0.0f);
    EXPECT_EQ(m.up.w, 0.0f);
}

TEST(CMatrix, EulerRotationOrder) {
    // Turned about y first, then about x: right goes to -z, then to +y.
    CMatrix m;
    m.SetPos(1.0f, 1.0f, 1.0f);
    // The order shows in right: turning about x first would leave it unchanged, and the turn about
    // y would then end at -z instead of +y.
    m.SetRotate(Vector3(kPi / 2, kPi / 2, 0.0f));
    ExpectNear(m.right, 0.0f, 1.0f, 0.0f);
    // Setting from Euler angles clears the position, whereas setting from a quaternion keeps it.
    ExpectNear(m.pos, 0.0f, 0.0f, 0.0f, 0.0f);

    CMatrix z;
    z.SetRotate(Vector3(0.0f, 0.0f, 0.3f));
    CMatrix ref;
    ref.SetRotateZ(0.3f);
    ExpectNear(z.right, ref.right.x, ref.right.y, ref.right.z);
    ExpectNear(z.forward, ref.forward.x, ref.forward.y, ref.forward.z);

    // Rotate turns the position row too.
    CMatrix moved;
    moved.SetPos(1.0f, 0.0f, 0.0f);
    moved.Rotate(Vector3(0.0f, 0.0f, kPi / 2));
    ExpectNear(moved.pos, 0.0f, 1.0f, 0.0f);
    // A second quarter turn takes the position on from (0, 1, 0) to (-1, 0, 0), so repeated calls
    // accumulate.
    moved.RotateZ(kPi / 2);
    ExpectNear(moved.pos, -1.0f, 0.0f, 0.0f);
}

TEST(CMatrix, ProductOrderAndAliasing) {
    CMatrix t;
    const CVector ten(10.0f, 0.0f, 0.0f);
    t.SetTranslation(&ten);
    CMatrix r;
    r.SetRotateZ(kPi / 2);
    r.right.w = 3.0f;

    // B applied first: rotate (1,0,0) to (0,1,0), then translate.
    const CMatrix tr = t * r;
    ExpectNear(Multiply4x3(tr, CVector(1, 0, 0)), 10.0f, 1.0f, 0.0f);
    EXPECT_EQ(tr.right.w, 3.0f);  // the row pad words are B's
    const CMatrix rt = r * t;
    // Here the translation acts first: (1, 0, 0) becomes (11, 0, 0), which the quarter turn takes
    // to (0, 11, 0).
    ExpectNear(Multiply4x3(rt, CVector(1, 0, 0)), 0.0f, 11.0f, 0.0f);

    CMatrix tied;
    CMatrix a = t;
    a.m_pAttachMatrix = &tied;
    // This is a = a * r, so r still acts first and the result equals tr. The tie of a must survive
    // being overwritten.
    a *= r;
    EXPECT_EQ(a.m_pAttachMatrix, &tied);
    ExpectNear(a.pos, tr.pos.x, tr.pos.y, tr.pos.z, 0.0f);
    CMatrix b = r;
    // The destination is also the right-hand operand, so the product must not read rows it has
    // already overwritten. Zero tolerance demands the same result as the plain operator.
    MatrixMult(b, t, b);
    ExpectNear(b.right, tr.right.x, tr.right.y, tr.right.z, 0.0f);

    CMatrix m;
    // The argument order is the reverse of the operator: Multiply(m, r, t) gives t * r.
    CMatrix::Multiply(m, r, t);  // r first, then t
    ExpectNear(m.pos, tr.pos.x, tr.pos.y, tr.pos.z, 0.0f);

    CMatrix pre = r;
    // A local step along x is turned by the rotation already present and ends up along world y.
    pre.PreConcatTranslation(CVector(1.0f, 0.0f, 0.0f));  // in local space
    ExpectNear(pre.pos, 0.0f, 1.0f, 0.0f);
    CMatrix post = r;
    post.PostConcatTranslation(CVector(1.0f, 0.0f, 0.0f));  // in world space
    ExpectNear(post.pos, 1.0f, 0.0f, 0.0f);
    CMatrix postRot;
    postRot.SetPos(1.0f, 0.0f, 0.0f);
    // A rotation added afterwards swings the position around the origin; one added before, as in
    // preRot below, turns only the axes.
    postRot.PostConcatRotation(Vector3(0, 0, 1), kPi / 2);
    ExpectNear(postRot.pos, 0.0f, 1.0f, 0.0f);
    CMatrix preRot;
    preRot.SetPos(1.0f, 0.0f, 0.0f);
    preRot.PreConcatRotation(Vector3(0, 0, 1), kPi / 2);
    ExpectNear(preRot.pos, 1.0f, 0.0f, 0.0f);
    ExpectNear(preRot.right, 0.0f, 1.0f, 0.0f);
}

TEST(CMatrix, Inverses) {
    CMatrix rigid;
    rigid.SetRotation(Vector3(0.0f, 0.6f, 0.8f), 0.9f);
    rigid.SetPos(3.0f, -1.0f, 2.0f);

    CMatrix inv;
    // The short inverses are tried on a matrix without scale; the scaled one below goes through
    // FullInvert.
    inv.Invert(&rigid);
    ExpectIdentity3x4(inv * rigid);
    ExpectIdentity3x4(rigid * inv);
    ExpectIdentity3x4(Invert(rigid) * rigid);

    CMatrix self = rigid;
    // Source and destination are the same object, so the inverse must not depend on rows it has
    // already replaced.
    CMatrix::Invert(self, self);
    ExpectIdentity3x4(self * rigid);

    const CMatrix general = General();
    CMatrix full;
    // Starting with 5 in the pad words proves that FullInvert clears them instead of leaving old
    // values.
    full.right.w = full.forward.w = 5.0f;
    // An ASSERT, because the products below mean nothing if the inversion was refused.
    ASSERT_TRUE(full.FullInvert(&general));
    ExpectIdentity3x4(full * general);
    ExpectIdentity3x4(general * full);
    EXPECT_EQ(full.right.w, 0.0f);
    EXPECT_EQ(full.forward.w, 0.0f);

    // Determinant 0.04^3 = 0.000064: refused, destination untouched.
    CMatrix tiny;
    tiny.SetScale(0.04f);
    EXPECT_NEAR(tiny.Determinant(), 0.000064f, 1e-9f);
    CMatrix dest = General();
    const CMatrix before = dest;
    EXPECT_FALSE(dest.FullInvert(&tiny));
    EXPECT_EQ(std::memcmp(&dest.right, &before.right, 4 * sizeof(CVector)), 0);
}

TEST(CMatrix, TransposeAndColumnForm) {
    CMatrix m;
    m.SetRotateZ(0.4f);
    m.SetPos(1.0f, 2.0f, 3.0f);
    // Transpose works in place, so the values to compare with must be kept first.
    const CMatrix original = m;

    float cols[3][4];
    // The first index picks the component and the second the source row, so cols[2][3] is pos.z
    // and the position fills the fourth column.
    m.TransposeTo(cols);
    EXPECT_EQ(cols[0][1], original.forward.x);
    EXPECT_EQ(cols[1][0], original.right.y);
    EXPECT_EQ(cols[2][3], 3.0f);

    // The position moves into the w words of the three axis rows, and the pos row is left at zero.
    m.Transpose();
    EXPECT_EQ(m.right.w, 1.0f);
    EXPECT_EQ(m.forward.w, 2.0f);
    EXPECT_EQ(m.up.w, 3.0f);
    ExpectNear(m.pos, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m.right.y, original.forward.x);
    EXPECT_EQ(m.forward.x, original.right.y);
}

TEST(CMatrix, RebuildingAxes) {
    CMatrix m;
    m.SetRotateZ(0.5f);
    const CVector fwd = m.forward;
    // Up already points along z, so forcing it there must leave forward unchanged.
    m.ForceUpVector(Vector3(0.0f, 0.0f, 1.0f));
    ExpectNear(m.forward, fwd.x, fwd.y, fwd.z);

    CMatrix skew;
    skew.right = CVector(1.0f, 0.1f, 0.0f);
    skew.forward = CVector(0.0f, 2.0f, 0.2f);
    skew.up = CVector(0.3f, 0.0f, 0.5f);
    skew.Reorthogonalize();
    // Forward has squared length 4 + 0.04 = 4.04, so it is only scaled to unit length. The other
    // two axes are adjusted to fit it.
    EXPECT_NEAR(skew.forward.y, 2.0f / std::sqrt(4.04f), 1e-5f);  // forward keeps its direction
    EXPECT_NEAR(skew.forward.z, 0.2f / std::sqrt(4.04f), 1e-5f);
    EXPECT_NEAR(DotProduct(skew.right, skew.up), 0.0f, 1e-6f);
    EXPECT_NEAR(skew.up.Magnitude(), 1.0f, 1e-6f);
    // A determinant of +1 rules out a mirrored set of axes, which would pass the checks on length
    // and right angles.
    EXPECT_NEAR(skew.Determinant(), 1.0f, 1e-5f);
}

TEST(CQuaternion, FromMatrixBranches) {
    struct Case {
        const char* name;
        CVector axis;
        float angle;
        float x, y, z, w;
    } cases[] = {
        {"identity", {0, 0, 1}, 0.0f, 0, 0, 0, 1},
        {"half turn about z (i = 2)", {0, 0, 1}, kPi, 0, 0, 1, 0},
        {"half turn about x (i = 0)", {1, 0, 0}, kPi, 1, 0, 0, 0},
        {"half turn about y (i = 1)", {0, 1, 0}, kPi, 0, 1, 0, 0},
        {"quarter turn about y", {0, 1, 0}, kPi / 2, 0, std::sqrt(0.5f), 0, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        CMatrix m;
        // The row stores the same constant, so comparing floats with == is reliable here.
        // SetRotation would leave small rounding errors from the sine and cosine of pi.
        if (c.angle == kPi) {
            // Exact half turns: the trace is exactly -1.
            const float* a = &c.axis.x;
            // A half turn keeps its own axis (+1) and reverses the other two (-1), so the trace is
            // 1 - 1 - 1 = -1. That makes w zero, and the conversion has to start from the largest
            // diagonal element instead of dividing by w.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.At(i, j) = i == j ? (a[i] == 1.0f ? 1.0f : -1.0f) : 0.0f;
        } else {
            m.SetRotation(Vector3(c.axis), c.angle);
        }
        CQuaternion q;
        q.Set(m);
        SCOPED_TRACE(c.name);
        ExpectSameRotation(q, c.x, c.y, c.z, c.w);
    }

    // Round trip through the matrix of an arbitrary rotation.
    CQuaternion q;
    // The axis has unit length (0.2304 + 0.36 + 0.4096 = 1) and no zero component, so an error in
    // any of the three shows up.
    q.Set(Vector3(0.48f, 0.6f, 0.64f), 2.5f);
    CMatrix m;
    m.SetRotate(q);
    CQuaternion back;
    back.Set(m);
    ExpectSameRotation(back, q.x, q.y, q.z, q.w);
}

TEST(CQuaternion, EulerAndAxisAngle) {
    const float a = 0.8f;
    // A quaternion holds the sine and cosine of half the turn.
    const float s = std::sin(a / 2), c = std::cos(a / 2);
    // The unusual pairing: e.z turns about x, e.x about y, e.y about z.
    struct Case {
        Vector3 e;
        float x, y, z, w;
    } cases[] = {{Vector3(0, 0, a), s, 0, 0, c}, {Vector3(a, 0, 0), 0, s, 0, c}, {Vector3(0, a, 0), 0, 0, s, c}};
    for (const Case& k : cases) {
        CQuaternion q;
        q.Set(k.e);
        ExpectSameRotation(q, k.x, k.y, k.z, k.w);
    }

    CQuaternion q;
    q.SetAccurate(Vector3(0, 0, 1), kPi / 2);
    CMatrix m;
    m.SetPos(1.0f, 2.0f, 3.0f);
    m.SetRotate(q);
    ExpectNear(m.right, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(m.pos.z, 3.0f);  // SetRotate keeps the position

    // The -1 values lie outside the accepted range, so an angle that Get fails to write is caught.
    float ea = -1, eb = -1, ec = -1;
    q.Get(&ea, &eb, &ec);
    for (float v : {ea, eb, ec}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 2 * kPi);
    }

    q.Invert();
    EXPECT_NEAR(q.z, -std::sqrt(0.5f), 1e-6f);
    // IsNull looks at x, y and z and ignores w, so even w = 5 counts as null.
    EXPECT_TRUE(CQuaternion(0, 0, 0, 5).IsNull());
    EXPECT_FALSE(CQuaternion(0, 0, -0.1f, 1).IsNull());
}

TEST(CQuaternion, QueryRotate) {
    const float h = std::sqrt(0.5f);
    // For w = -h the turn is 2 * acos(-0.7071) = 270 degrees, reported as 360 - 270 = 90 about the
    // reversed axis. No turn has no axis, so the axis is written as zero and not left at its
    // earlier 9s.
    struct Case {
        CQuaternion q;
        float ax, ay, az, degrees;
    } cases[] = {
        {CQuaternion(0, 0, 0, 1), 0, 0, 0, 0},
        {CQuaternion(0, 0, h, h), 0, 0, 1, 90},
        {CQuaternion(0, 0, h, -h), 0, 0, -1, 90},  // a 270 degree turn is 90 the other way
        {CQuaternion(1, 0, 0, 0), 1, 0, 0, 180},
    };
    for (const Case& c : cases) {
        Vector3 axis(9, 9, 9);
        float degrees = -1.0f;
        c.q.QueryRotate(&axis, &degrees);
        EXPECT_NEAR(axis.x, c.ax, 1e-5f);
        EXPECT_NEAR(axis.y, c.ay, 1e-5f);
        EXPECT_NEAR(axis.z, c.az, 1e-5f);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
    }
    Vector3 axis;
    const CQuaternion q(0, 0, 0, 1);
    // A missing output pointer makes the function return null.
    EXPECT_EQ(QuatQueryRotate(&q, &axis, nullptr), nullptr);
    EXPECT_EQ(QuatQueryRotate(&q, nullptr, nullptr), nullptr);
}

TEST(CQuaternion, CachedSlerp) {
    CQuaternion q;
    q.Set(Vector3(0.0f, 0.6f, 0.8f), 1.2f);
    const CQuaternion negated(-q.x, -q.y, -q.z, -q.w);
    CQuatSlerpCache cache;
    CQuaternion::InitSlerp(q, negated, &cache);
    // The dot product of q and -q is -1, so the target is flipped and no angle remains. The zero
    // invSin avoids dividing by sin(0), and the result stays at q for each t.
    EXPECT_EQ(cache.flip, 1);
    EXPECT_EQ(cache.theta, 0.0f);
    EXPECT_EQ(cache.invSin, 0.0f);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const CQuaternion r = CQuaternion::Slerp(q, negated, &cache, t);
        EXPECT_NEAR(r.x, q.x, 1e-6f);
        EXPECT_NEAR(r.w, q.w, 1e-6f);
    }

    // Halfway between no turn and a quarter turn about z, also when the
    // target is given with the opposite sign.
    CQuaternion id(0, 0, 0, 1), quarter;
    quarter.Set(Vector3(0, 0, 1), kPi / 2);
    for (const CQuaternion& to : {quarter, CQuaternion(-quarter.x, -quarter.y, -quarter.z, -quarter.w)}) {
        // The cache belongs to one pair of quaternions, so it has to be filled again for each
        // target before Slerp uses it.
        CQuaternion::InitSlerp(id, to, &cache);
        const CQuaternion mid = CQuaternion::Slerp(id, to, &cache, 0.5f);
        // A quarter turn is held as pi/4, and halfway along that is pi/8.
        ExpectSameRotation(mid, 0, 0, std::sin(kPi / 8), std::cos(kPi / 8));
        EXPECT_NEAR(Length(mid), 1.0f, 1e-5f);
    }
}

TEST(CQuaternion, UncachedSlerpStaysUnitBetweenTheTwo) {
    const CQuaternion id(0, 0, 0, 1);
    // Quaternion angles of 0.3, 1.2 (past the 1 radian mark) and 2.5 (past
    // a quarter turn, where the short way goes to the negated target).
    for (float turn : {0.6f, 2.4f, 5.0f}) {
        CQuaternion to;
        to.Set(Vector3(0, 0, 1), turn);
        // A turn of 5 radians is shorter the other way, 5 - 2pi = -1.28, so at t = 0.5 the
        // expected half angle is -0.32.
        const float shortTurn = turn > kPi ? turn - 2 * kPi : turn;
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
            const CQuaternion r = CQuaternion::Slerp(id, to, t);
            SCOPED_TRACE(turn);
            EXPECT_NEAR(Length(r), 1.0f, 1e-5f);
            ExpectSameRotation(r, 0, 0, std::sin(t * shortTurn / 2), std::cos(t * shortTurn / 2), 1e-5f);
        }
    }
    // Exactly opposite signs of one rotation: no turn at all.
    const CQuaternion flipped(0, 0, 0, -1);
    const CQuaternion r = CQuaternion::Slerp(id, flipped, 0.5f);
    // Plain averaging would give (1 - 1) / 2 = 0, a quaternion of no length, so the sign has to be
    // dealt with before blending.
    EXPECT_NEAR(Length(r), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-6f);
}

TEST(Matrix44, TransformAndProduct) {
    Matrix44 m;
    // The vector multiplies from the left, so row 3 is the translation: x = 1 * 1 + 1 * 10 = 11.
    // The sums rely on the elements not set here being zero.
    m.m[0][0] = 1; m.m[1][1] = 2; m.m[2][2] = 3; m.m[3][0] = 10; m.m[3][3] = 1;
    const Vector4 v = m.Transform(Vector4(1, 1, 1, 1));
    EXPECT_EQ(v.x, 11.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.w, 1.0f);

    MyMatrix44 a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const MyMatrix44 b(1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    a *= b;  // row-major this x other
    // Row 0 of a times column 0 of b is 1 * 1 + 2 * 3 = 7; the opposite order would give 1.
    EXPECT_EQ(a.m[0][0], 7.0f);
    EXPECT_EQ(a.m[0][1], 2.0f);
    EXPECT_EQ(a.m[1][0], 3.0f);
}
