#pragma once
#include <cstdint>

class CColModel;

// interim: the model descriptions and their loaders; only the collision
// model link, the model type and the door test exist.
class CBaseModelInfo {
public:
    virtual ~CBaseModelInfo() = default;

    void SetColModel(CColModel& model, bool owns) {
        m_pColModel = &model;
        m_bOwnsColModel = owns;
    }
    CColModel* GetColModel() const { return m_pColModel; }

    uint8_t m_nModelType = 1;
    CColModel* m_pColModel = nullptr;
    bool m_bOwnsColModel = false;
};

class CPAnimModelInfo : public CBaseModelInfo {
public:
    static constexpr uint8_t kModelTypeAnimatedProp = 10;
    CPAnimModelInfo() { m_nModelType = kModelTypeAnimatedProp; }

    // interim: the door is named by the prop record.
    bool IsDoor() const { return m_bInterimIsDoor; }
    bool m_bInterimIsDoor = false;
};

class CModelInfo {
public:
    static constexpr int kNumModelInfos = 12200;
    static inline CBaseModelInfo* ms_modelInfoPtrs[kNumModelInfos] = {};
};
