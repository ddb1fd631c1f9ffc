// CMatrix products and inverses beside plain 4x4 float counterparts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "base/Matrix.h"

namespace {

// Times CMatrix multiply and inverse calls against plain float versions on the same 64 matrices.
// TheData() builds both forms once, each plain matrix converted from its CMatrix, so the two sides
// start from equal values. The timed loops step through the set with an index wrapped by & (kCount
// - 1), so kCount must stay a power of two: after 63 comes 64 & 63 = 0.
constexpr int kCount = 64;

struct Plain44 {
    float m[4][4];
};

CMatrix MakeMatrix(int i) {
    CMatrix m;
    // The axis has unit length, as 0.36 + 0.64 = 1.
    m.SetRotation(Vector3(0.6f, 0.0f, 0.8f), 0.1f * static_cast<float>(i));
    m.Scale(1.0f + 0.01f * static_cast<float>(i));
    // Set last, so the position is (i, -2, 3) whatever the rotation and scale steps left there.
    m.SetPos(static_cast<float>(i), -2.0f, 3.0f);
    return m;
}

Plain44 ToPlain(const CMatrix& c) {
    Plain44 p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.m[i][j] = c.At(i, j);
    // Whatever At gave for the fourth column is replaced by 0, 0, 0, 1, which makes the plain
    // matrix affine with its translation in row 3.
    p.m[0][3] = p.m[1][3] = p.m[2][3] = 0.0f;
    p.m[3][3] = 1.0f;
    return p;
}

// out = a x b, the straightforward triple loop.
void PlainMultiply(Plain44& out, const Plain44& a, const Plain44& b) {
    // Collected in a local, so out may be the same object as a or b.
    Plain44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    out = r;
}

// General 4x4 inverse by Gauss-Jordan elimination with partial pivoting.
bool PlainInverse(Plain44& out, const Plain44& in) {
    // The left half starts as the input and the right half as the identity; the row steps that
    // turn the left into the identity turn the right into the inverse.
    float a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = in.m[i][j];
            a[i][j + 4] = i == j ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        // The search starts at row c because the rows above already hold the pivots of earlier
        // columns.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // A column with no usable pivot means a singular matrix; out is left untouched and the
        // division below is avoided.
        if (std::fabs(a[pivot][c]) < 1e-12f) return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        const float inv = 1.0f / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop below overwrites a[r][c] when j reaches c.
            const float f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = a[i][j + 4];
    return true;
}

struct Data {
    CMatrix c[kCount];
    Plain44 p[kCount];
    Data() {
        for (int i = 0; i < kCount; ++i) {
            c[i] = MakeMatrix(i);
            p[i] = ToPlain(c[i]);
        }
    }
};

Data& TheData() {
    static Data d;
    return d;
}

void BM_CMatrixMultiply(benchmark::State& state) {
    Data& d = TheData();
    CMatrix out;
    int i = 0;
    for (auto _ : state) {
        MatrixMult(out, d.c[i], d.c[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_CMatrixMultiply);

void BM_PlainMultiply(benchmark::State& state) {
    Data& d = TheData();
    Plain44 out;
    int i = 0;
    for (auto _ : state) {
        // Same order as MatrixMult(out, A, B): B's rows through A.
        PlainMultiply(out, d.p[(i + 1) & (kCount - 1)], d.p[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_PlainMultiply);

void BM_CMatrixFullInvert(benchmark::State& state) {
    Data& d = TheData();
    CMatrix out;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(out.FullInvert(&d.c[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_CMatrixFullInvert);

void BM_CMatrixRigidInvert(benchmark::State& state) {
    Data& d = TheData();
    CMatrix out;
    int i = 0;
    for (auto _ : state) {
        out.Invert(&d.c[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_CMatrixRigidInvert);

void BM_PlainInverse(benchmark::State& state) {
    Data& d = TheData();
    Plain44 out;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainInverse(out, d.p[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_PlainInverse);

}  // namespace
