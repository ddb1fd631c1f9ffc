#pragma once
#include <cmath>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Rect.h"
#include "base/Vector.h"

// Entity types, the top 3 bits of the type-and-status byte.
enum eEntityType : uint8_t {
    ENTITY_TYPE_NOTHING = 0,
    ENTITY_TYPE_BUILDING = 1,
    ENTITY_TYPE_VEHICLE = 2,
    ENTITY_TYPE_PED = 3,
    ENTITY_TYPE_OBJECT = 4,
    ENTITY_TYPE_DUMMY = 5,
    ENTITY_TYPE_PROPANIM = 6,
    ENTITY_TYPE_ACCESSORY = 7,
};

// interim(game/world): only a position and heading; the matrix stock, the
// simple transform and their operations come with the placeable base.
class CPlaceable {
public:
    // interim(game/world): the matrix array of placeables is not built yet.
    static void InitMatrixArray();

    CPlaceable() = default;
    virtual ~CPlaceable() = default;

    const CVector& GetPosition() const { return m_vecPosition; }
    float GetHeading() const { return m_fHeading; }
    // interim(game/world): keeps the position and heading only; no matrix is
    // borrowed.
    void SetMatrix(const CMatrix& matrix, bool forceMatrix) {
        (void)forceMatrix;
        m_vecPosition = matrix.pos;
        m_fHeading = std::atan2(-matrix.forward.x, matrix.forward.y);
    }

    CVector m_vecPosition;
    float m_fHeading = 0.0f;
};

// interim(game/world): only the type-and-status byte, model index, area code
// and the virtual destructor; flags, the scene-graph object and the rest of the
// virtual interface come with the entity base.
class CEntity : public CPlaceable {
public:
    // interim(game/world): shore foam is not drawn yet.
    static void UpdateShoreFoam();

    CEntity() = default;

    int GetType() const { return m_nTypeStatus >> 5; }
    void SetType(int type) {
        m_nTypeStatus = static_cast<uint8_t>((m_nTypeStatus & 0x1F) | ((type & 7) << 5));
    }
    int GetStatus() const { return m_nTypeStatus & 0x1F; }
    virtual void SetStatus(int status) {
        m_nTypeStatus = static_cast<uint8_t>((m_nTypeStatus & 0xE0) | (status & 0x1F));
    }
    virtual void SetModelIndexNoCreate(unsigned int model) {
        m_nModelIndex = static_cast<int16_t>(model);
    }
    // interim(game/world): the rectangle of the position only; the collision
    // model's box comes with the entity base.
    virtual CRect GetBoundRect() {
        CRect rect;
        rect.Add(m_vecPosition.x, m_vecPosition.y);
        return rect;
    }
    // interim(game/world): there is no scene-graph object to write to yet.
    void UpdateQvlMatrix() {}

    uint8_t m_nTypeStatus = 4;  // type none, status 4
    int16_t m_nModelIndex = -1;
    uint8_t m_nAreaCode = 0;
    uint8_t m_interimBody[0xE0] = {};
};
