#pragma once
#include <cstdint>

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

// interim: only the type-and-status byte, model index, area code and the
// virtual destructor; the placeable part, flags, scene-graph object,
// matrices and the rest of the virtual interface come with the entity base.
class CEntity {
public:
    CEntity() = default;
    virtual ~CEntity() = default;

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

    uint8_t m_nTypeStatus = 4;  // type none, status 4
    int16_t m_nModelIndex = -1;
    uint8_t m_nAreaCode = 0;
    uint8_t m_interimBody[0xE0] = {};
};
