#pragma once
// A 2D effect of a model (a light with its textures), kept in the model's
// list through the effect pool.
#include <cstddef>
#include <cstdint>

#include "base/Pool.h"
#include "base/Vector.h"

class CTexture;

class C2dEffect {
public:
    static constexpr int kPoolSize = 800;

    C2dEffect() = default;
    C2dEffect(const C2dEffect&) = delete;
    C2dEffect& operator=(const C2dEffect&) = delete;
    // Destroys both textures.
    ~C2dEffect();

    // Pool slots; null when the pool is full (or not made yet).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    // The next effect of the same model, null at the end.
    C2dEffect* Next() const;
    // The pool slot of this effect, -1 when it is not in the pool.
    int16_t Slot() const;

    static CPool<C2dEffect>* GetPool();
    // The pool is made once and then emptied of every effect it holds.
    static void InitPool();

    CVector m_pos{0.0f, 0.0f, 0.0f};
    uint8_t m_colour[4] = {};
    int16_t m_next = -1;
    CTexture* m_pTexture1 = nullptr;
    CTexture* m_pTexture2 = nullptr;
    // Light parameters and flags, read by the entity light code.
    float m_lightValues[7] = {};
    uint8_t m_lightBytes[5] = {};
};
