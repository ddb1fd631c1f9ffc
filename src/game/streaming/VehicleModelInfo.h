#pragma once
// Vehicle model descriptions: a car's or bike's loaded clump is turned into
// what the vehicle code expects (numbered frames, dummy positions, wheels
// from the wheel model, extra parts kept aside, damage variants hidden,
// render callbacks), its paint materials are listed, its colours chosen from
// the palette file and its optional extra parts picked per instance.
#include <cstddef>
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "formats/CarCols.h"
#include "game/streaming/ClumpModelInfo.h"

class CMaterial;

// Frame-table flags of the vehicle tables.
enum : uint32_t {
    VEHCOMP_NOT_NUMBERED = 0x1,
    VEHCOMP_COLLAPSE = 0x2,  // collapse the sub-tree, pair intact and damaged parts
    VEHCOMP_WHEEL = 0x4,
    VEHCOMP_DUMMY = 0x8,  // a position read out of the hierarchy
    VEHCOMP_DOOR = 0x10,
    VEHCOMP_LEFT = 0x20,
    VEHCOMP_RIGHT = 0x40,
    VEHCOMP_FRONT = 0x80,
    VEHCOMP_REAR = 0x100,
    VEHCOMP_EXTRA = 0x200,
};

// Marks in an atomic's user word.
enum : uint32_t {
    VEHATOMIC_OK = 1,
    VEHATOMIC_DAM = 2,
};

class CVehicleModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 32;
    static constexpr int kNumDummies = 10;
    static constexpr int kMaxPrimaryMaterials = 26;    // and the null that ends the list
    static constexpr int kMaxSecondaryMaterials = 22;  // and the null that ends the list
    static constexpr int kMaxExtraParts = 6;
    static constexpr int kMaxColourPairs = formats::kCarColsMaxPairs;
    static constexpr int kNumPaletteColours = formats::kCarColsPaletteSize;
    static constexpr const char* kColourFile = formats::kCarColsFile;

    CVehicleModelInfo() : CClumpModelInfo(MODELINFO_VEHICLE) {}
    ~CVehicleModelInfo() override;
    void Init();

    void SetModelName(const char* name) override;
    void SetAnimFile2(const char* name) { m_animFile2 = AnimFileIndexOf(name, m_animFile2); }
    int GetAnimFile2Index() override { return m_animFile2; }
    void SetWheels(int wheelModel, float scale) {
        m_wheelModel = static_cast<int16_t>(wheelModel);
        m_wheelScale = scale;
    }
    void SetBikeVars(int value, float scale) {
        m_bikeValue = static_cast<float>(value);
        m_wheelScale = scale;
    }

    // Prepares the clump: render callbacks, frame ids, the hierarchy and the
    // paint materials. A model of no known class keeps its frames unnumbered.
    void SetClump(CClump* clump, bool) override;
    // A clone carrying the extra parts chosen for it (recorded in
    // ms_compsUsed).
    NrBase* CreateInstance() override;
    // Each atomic of a clone of a car's clump takes the frame of its tree
    // that lists it, so it moves and turns with that frame.
    static void HangAtomicsOnTheirFrames(CClump* clump);
    using CClumpModelInfo::CreateInstance;
    void DeleteQvlObject() override;

    void GetWheelPosn(int wheel, CVector& out) const;
    const CVector& GetFrontSeatPosn() const { return m_dummyPos[2]; }
    const CVector& GetFrontEntryPosn() const { return m_dummyPos[4]; }
    float GetWheelScaleVisual() const { return m_wheelScale + fGroundMultiTextureDist; }
    static CVehicleModelInfo* GetVehicleModelInfo(int index);

    // The palette and the models' colour pairs from the colour file. False
    // (and a message naming the file) when it cannot be opened.
    static bool LoadVehicleColours();
    // The same over text in memory; name is used in messages.
    static void ReadVehicleColours(const char* text, size_t size, const char* name);
    void ChooseVehicleColour(uint8_t& primary, uint8_t& secondary);
    void AvoidSameVehicleColour(uint8_t* primary, uint8_t* secondary);
    // Writes the palette colours into the paint materials (alpha kept) when
    // they differ from the current ones.
    void SetVehicleColour(uint8_t primary, uint8_t secondary);
    int GetNumColourPairs() const { return m_numColours; }

    // Extra parts: the first and second part a new instance shows, -1 none.
    int ChooseComponent();
    int ChooseSecondComponent();
    static bool IsValidCompRule(int rule);
    static int ChooseComponent(int rule, int parts);
    // The parts 0 .. number of extra parts - 1 that no valid rule names;
    // their count, the parts written to list.
    int GetListOfComponentsNotUsedByRules(int list[kMaxExtraParts]) const;
    CAtomic* GetExtraPart(int i) const { return i >= 0 && i < m_numExtraParts ? m_extraParts[i] : nullptr; }

    static void SetVehicleComponentFlags(CFrame* frame, uint32_t flags);
    void PreprocessHierarchy();
    void FindEditableMaterialList();
    void SetAtomicRenderCallbacks();
    void DestroyExtraParts();

    uint8_t m_lastPrimaryColour = 0, m_lastSecondaryColour = 0;
    int32_t m_vehicleClass = -1;     // 0 car, 1 bike
    int32_t m_vehicleListType = -1;  // VehicleListEnum value
    float m_wheelScale = 1.0f;
    int16_t m_wheelModel = -1;
    int16_t m_handlingId = -1;
    uint8_t m_numDoors = 0;
    uint8_t m_numExtraParts = 0;
    int16_t m_tableValue = 0;
    CVector m_dummyPos[kNumDummies];
    uint32_t m_extraPartRules = 0;  // high half: second part, low half: first
    float m_bikeValue = 999.99f;
    CMaterial* m_primaryMaterials[kMaxPrimaryMaterials + 1] = {};
    CMaterial* m_secondaryMaterials[kMaxSecondaryMaterials + 1] = {};
    uint8_t m_primaryColours[kMaxColourPairs] = {};
    uint8_t m_secondaryColours[kMaxColourPairs] = {};
    uint8_t m_numColours = 0;
    uint8_t m_lastColour = 0;
    uint8_t m_currentPrimaryColour = 255, m_currentSecondaryColour = 255;
    CAtomic* m_extraParts[kMaxExtraParts] = {};
    // The frames the extra parts were taken from, detached from the tree
    // and destroyed with them.
    CFrame* m_extraPartFrames[kMaxExtraParts] = {};
    int32_t m_animFile2 = -1;
    int32_t m_seatSocket = -1;

    static CRGBA ms_vehicleColourTable[kNumPaletteColours];
    static const QvlObjectNameIdAssocation* ms_vehicleDescs[2];
    static const int wheelIds[4];
    static const char* const gVehicleSocketNames[1];
    static int8_t ms_compsToUse[2];
    static int8_t ms_compsUsed[2];
    static constexpr float fGroundMultiTextureDist = 0.02f;
};
