#pragma once
// The model description every model of the world has at its model index:
// its name hash, texture dictionary, collision model, 2D effects, tuning
// record and, while the model's file is loaded, the scene-graph object built
// from it. The kinds derive from here (simple and time models hold one
// atomic, every other kind a clump).
#include <cstdint>

class C2dEffect;
class CColModel;
struct NrBase;
class ObjectButes;

constexpr int kNumModelInfos = 12200;

// The kind byte, tested directly by other code.
enum ModelInfoType : uint8_t {
    MODELINFO_SIMPLE = 1,
    MODELINFO_TIME = 3,
    MODELINFO_WEAPON = 4,
    MODELINFO_ACCESSORY = 5,
    MODELINFO_CLUMP = 6,
    MODELINFO_VEHICLE = 7,
    MODELINFO_PED = 8,
    MODELINFO_PANIM = 10,
    MODELINFO_CLOTH = 11,
};

class CBaseModelInfo {
public:
    explicit CBaseModelInfo(ModelInfoType type);
    CBaseModelInfo(const CBaseModelInfo&) = delete;
    CBaseModelInfo& operator=(const CBaseModelInfo&) = delete;
    // Drops the owned collision model and the 2D effects; the derived
    // destructors let go of the scene-graph object.
    virtual ~CBaseModelInfo();

    // A null name changes nothing; otherwise keeps its hash and looks up the
    // model's tuning record.
    virtual void SetModelName(const char* name);
    // Back to an anonymous description: no collision model, scene-graph
    // object, effects, object data or dictionary.
    virtual void Shutdown();
    virtual void DeleteQvlObject() = 0;
    // A new scene-graph instance for an entity (the caller owns it, except a
    // unique simple model's shared atomic); null while not loaded.
    virtual NrBase* CreateInstance() = 0;
    virtual NrBase* GetQvlObject() = 0;
    virtual void SetAnimFile(const char*) {}
    virtual int GetAnimFileIndex() { return -1; }
    virtual int GetAnimFile2Index() { return -1; }
    virtual int GetAnimFile3Index() { return -1; }
    virtual int GetAnimFile4Index() { return -1; }
    virtual int GetActionTreeStreamIndex() { return -1; }

    bool IsModelName(const char* name) const;
    // Simple and time models: one atomic and a draw distance.
    bool IsSimple() const { return m_type == MODELINFO_SIMPLE || m_type == MODELINFO_TIME; }
    // The tuning record under Weapons/Info, Items or OtherPickups by the name
    // hash, the first found; null when none.
    void FindBute();
    // The slot of the dictionary so named (the current season's variant
    // first when useSeason is set), added when there is none.
    void SetTexDictionary(const char* name, bool useSeason);
    void SetColModel(CColModel& model, bool owns) {
        m_pColModel = &model;
        m_bOwnsColModel = owns ? 1 : 0;
    }
    CColModel* GetColModel() const { return m_pColModel; }
    // Deletes an owned collision model; a shared one stays.
    void DeleteCollisionModel();

    // The model's count and its dictionary's (and animation groups') move
    // together. The model's count never goes below 0: a count gone negative
    // would hide the next real user; a release without a hold changes
    // nothing at all.
    void AddRef();
    void RemoveRef();
    int GetNumRefs() const { return m_nRefCount; }
    void AddRefToAllAnimFiles();
    void RemoveRefToAllAnimFiles();

    // The 2D effects, a list through the effect pool, newest first.
    void Add2dEffect(C2dEffect* effect);
    C2dEffect* GetFirst2dEffect() const;
    void Delete2dEffects();
    bool Has2dEffects() const { return m_first2dEffect != -1; }

    uint32_t m_nameHash = 0;        // HashUCstring of the name; 0 until named
    uint8_t m_type;
    uint8_t m_bOwnsColModel = 0;
    uint8_t m_placementFile = 255;  // none
    uint8_t m_chapterMask = 255;    // bit n: present in chapter n
    CColModel* m_pColModel = nullptr;
    int16_t m_first2dEffect = -1;   // effect pool slot
    int16_t m_objectDataIndex = -1;
    int16_t m_nRefCount = 0;
    int16_t m_txdSlot = -1;
    ObjectButes* m_pButes = nullptr;
};
