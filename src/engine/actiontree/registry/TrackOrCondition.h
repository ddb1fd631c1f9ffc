#pragma once
// The bases of every track, condition and tuning record, and the hand-made
// type test they share.
#include <cstdint>
#include <new>
#include <typeinfo>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/StoredLayout.h"
#include "engine/actiontree/ClassId.h"
#include "base/containers/ListSL.h"

class ActionContext;
class ActionNode;
struct CompressedTrack;


class TrackOrCondition {
public:
    virtual ~TrackOrCondition() = default;
    virtual bool IsType(int16_t id) const { return IsStaticType(id); }
    static int16_t GetTrackOrCondition() {
        static const int16_t s_Id = g_FakeRTTI_ID++;
        return s_Id;
    }
    static bool IsStaticType(int16_t id) { return id == GetTrackOrCondition(); }
    // Classes without defaults of their own keep this empty Reset.
    void Reset() {}
};

// Something that runs over time while its node plays. Stored offsets:
// 4 list link, 8 keep-alive flag, 12 start time, 16 end time (negative: no
// end), 20 the stored record; a class's own fields begin at 24.
class Track : public TrackOrCondition, public NodeSL {
    AT_CLASS_ID(Track, TrackOrCondition)
public:
    Track() = default;
    Track(const Track&) = default;
    Track& operator=(const Track&) = default;
    ~Track() override = default;

    virtual bool Begin(ActionContext* context) { return false; }
    virtual bool Update(float dt) { return false; }
    virtual bool End() { return false; }

    // Fills the track registry with every track and tuning class.
    static void Init();

    int32_t m_bKeepNodeAlive = 0;
    float m_fTimeStart = 0.0f;
    float m_fTimeEnd = -1.0f;
    CompressedTrack* m_pCompressedTrack = nullptr;

    static const StoredLayout s_StoredLayout;
    static class TrackRegistry m_TrackRegistry;
};

// A test a node's condition list asks of a context. Own fields begin at 4.
class Condition : public TrackOrCondition {
    AT_CLASS_ID(Condition, TrackOrCondition)
public:
    virtual bool Match(ActionContext* context) = 0;
    // 0 ordinary, 1 NOT marker, 2 OR marker.
    virtual int GetLogical() const { return 0; }

    // Fills the condition registry.
    static void Init();

    // Host only: the role as GetLogical answers it (kRoleOther for any value
    // but 0, 1, 2), noted when the condition joins a list so that evaluating
    // a list needs no virtual call for it.
    enum ListRole : uint8_t { kRoleOrdinary, kRoleNot, kRoleOr, kRoleOther };
    uint8_t m_ListRole = kRoleOrdinary;
    // Host only, noted with the role: how a list evaluates the condition.
    // The engine's own classes whose answer needs no virtual call are
    // evaluated in place; every other class through Match.
    enum ListKind : uint8_t { kListByMatch, kListAlwaysTrue, kListAlwaysFalse, kListPlayTime };
    uint8_t m_ListKind = kListByMatch;

    static const StoredLayout s_StoredLayout;
    static class TrackRegistry m_ConditionRegistry;
};

// Tracks that refer to another node.
class INodeReferenceTrack : public Track {
    AT_CLASS_ID(INodeReferenceTrack, Track)
public:
    virtual bool IsActionNodeResolved() = 0;
    virtual void ReleaseReference() = 0;
    virtual void SetActionNodeParent(ActionNode* node) = 0;
};

// The base of every tuning record; its own fields begin at 24.
class Butes : public Track {
    AT_CLASS_ID(Butes, Track)
};

// One row of a registration table: the short name, both factories, the
// class's name slot, and (host side) its stored layout and object size.
struct TrackRegistrationRow {
    const char* m_pShortName;
    TrackOrCondition* (*m_pCreate)();
    TrackOrCondition* (*m_pCreateInPlace)(void*);
    ActionTreeName* m_pNameSlot;
    const StoredLayout* m_pLayout;
    uint32_t m_HostSize;
    uint32_t m_HostAlign;
    const std::type_info* m_pHostType;  // the class the factories build
};

// Create: a new object with its class defaults (null when out of memory).
template <class X>
TrackOrCondition* CreateStored() {
    X* object = new (std::nothrow) X();
    if (object) object->Reset();
    return object;
}
// InPlace: the object constructed at the given memory, without Reset.
template <class X>
TrackOrCondition* CreateStoredInPlace(void* memory) {
    if (memory == nullptr) return nullptr;
    return new (memory) X();
}

// A row building Class, whose name slot and layout are given.
template <class X>
TrackRegistrationRow MakeRegistrationRow(const char* shortName, ActionTreeName* nameSlot, const StoredLayout* layout) {
    return TrackRegistrationRow{shortName, &CreateStored<X>, &CreateStoredInPlace<X>, nameSlot, layout,
                                sizeof(X),  alignof(X),      &typeid(X)};
}

// A track class's stored layout: the track base, its field table and its
// stored size (Class::kStoredSize).
#define AT_TRACK_LAYOUT(Class, fields)                                                        \
    const StoredLayout Class::s_StoredLayout {                                                \
        &Track::s_StoredLayout, fields, sizeof(fields) / sizeof(StoredField), Class::kStoredSize \
    }

// The same for a track class derived from another track class with a stored
// layout of its own (Base::s_StoredLayout).
#define AT_DERIVED_TRACK_LAYOUT(Class, Base, fields)                                          \
    const StoredLayout Class::s_StoredLayout {                                                \
        &Base::s_StoredLayout, fields, sizeof(fields) / sizeof(StoredField), Class::kStoredSize \
    }

// A tuning class's class-name slot and its s_p pointer (null until the
// tuning tree holds a record of the class at its top).
#define AT_BUTES_STATICS(Class)                                \
    ActionTreeName Class::m_MembersClassName("BUTE_CLASS"); \
    Class* Class::s_p##Class = nullptr

#define AT_REGISTRATION_ROW(shortName, Class) \
    MakeRegistrationRow<Class>(shortName, &Class::m_MembersClassName, &Class::s_StoredLayout)

// The registration tables, in registration order.
struct TrackRegistrationTable {
    const TrackRegistrationRow* m_pRows;
    uint32_t m_Count;
};

class TrackRegistry;

// The catalogues of condition, track and tuning classes belong to the game,
// which installs them before Track::Init and Condition::Init run.
struct ActionTreeCatalogues {
    TrackRegistrationTable (*conditions)() = nullptr;
    TrackRegistrationTable (*tracks)() = nullptr;
    // Registers the tuning classes after the tracks.
    void (*registerTuning)(TrackRegistry& registry) = nullptr;
};
void SetActionTreeCatalogues(const ActionTreeCatalogues& catalogues);
const ActionTreeCatalogues& GetActionTreeCatalogues();
