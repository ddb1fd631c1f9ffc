/*
 * Prepares a loaded vehicle clump once, then builds instances from it and chooses their extra
 * parts and colours. SetClump marks and hides atomics, numbers the frames of the two classes that
 * have a table, takes dummies and extra parts out of the tree, fits the wheels and lists the paint
 * materials; each step relies on what the earlier ones left. CreateInstance clones the result and
 * hangs up to two extra parts on it, picked by request, by rule or by chance. Extra parts live
 * outside the clump, so they are owned and freed separately.
 */
#include "game/streaming/VehicleModelInfo.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/Hash.h"
#include "base/Random.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/Material.h"
#include "formats/VehicleFrames.h"
#include "game/streaming/ModelInfo.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/ModelDrawCallbacks.h"
#include "game/core/VehicleStyling.h"
#include "game/core/ModelIndices.h"

namespace {

// p in the frame's parent space.
CVector TransformPoint(const CMatrix& m, const CVector& p) {
    // Turns p by the three axes, then adds the position: with unit axes and pos (2, 0, 0), the
    // point (0, 1, 0) becomes (2, 1, 0).
    return CVector(p.x * m.right.x + p.y * m.forward.x + p.z * m.up.x + m.pos.x,
                   p.x * m.right.y + p.y * m.forward.y + p.z * m.up.y + m.pos.y,
                   p.x * m.right.z + p.y * m.forward.z + p.z * m.up.z + m.pos.z);
}

// Marker colours: a material modelled in exactly one of these is repainted with the vehicle's
// colour. CollectPaintCB compares red, green and blue and ignores alpha.
constexpr uint8_t kPrimaryPaint[3] = {60, 255, 0};
constexpr uint8_t kSecondaryPaint[3] = {255, 0, 175};


// The node flags of an atomic's own frame (where the loader worked them out).
uint8_t NodeFlagsOf(const CAtomic* atomic) {
    // With 0 SetRenderCallbackCB gives the atomic no callback and marks it neither intact nor
    // damaged.
    return atomic->GetFrame() != nullptr ? GetFrameFlags(atomic->GetFrame()) : 0;
}

// Bits are added, not replaced, so the intact and damaged marks set earlier stay in the word.
CAtomic* OrUserWordCB(CAtomic* atomic, void* data) {
    atomic->m_nUser |= *static_cast<const uint32_t*>(data);
    return atomic;
}

// Every atomic listed on the frames below frame moves to frame's own list.
// Atomics of a clump are drawn from the clump's frame, so moving them in the
// tree leaves them where they are drawn.
void CollapseFrames(CFrame* component, CFrame* frame, int depth) {
    // Bounds the recursion; atomics on deeper frames stay where they are.
    if (depth > 256) return;
    for (CFrame* child = frame->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        CollapseFrames(component, child, depth + 1);
        // The atomic takes the component as its own frame, not only its
        // list: a clone finds its frame by that frame's name. A loaded
        // clump's atomic may still own a loose copy of its frame, which
        // goes with the move (it was lost, once per part each time a car's
        // model was loaded and streamed out again).
        while (CAtomic* atomic = child->GetFirstAtomic()) {
            // Taking the atomic off the child's list is also what ends this loop, which keeps
            // asking for the first one.
            child->RemoveObject(atomic);
            atomic->MoveToFrame(component);
        }
    }
}

// A clump's clone lists each atomic on its namesake in the new tree but
// leaves it a loose copy of its frame, which nothing moves. A car's parts
// and wheels must move with the car and turn with their frames: each
// takes the frame of the tree that lists it, and the loose copy goes.
void HangListedAtomics(CFrame* frame, int depth) {
    if (frame == nullptr || depth > 256) return;
    for (CAtomic* a = frame->GetFirstAtomic(); a != nullptr;) {
        // Read before the move, which relinks the atomic. One that is met again further down the
        // same list has the right frame by then and is left alone.
        CAtomic* next = a->m_pFrameNext;
        if (a->GetFrame() != frame) {
            frame->RemoveObject(a);
            a->MoveToFrame(frame);
        }
        a = next;
    }
    for (CFrame* child = frame->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        HangListedAtomics(child, depth + 1);
}

// Detaches frame from its tree and destroys it with everything below it.
void DestroyFrame(CFrame* frame) {
    // Detached first, so that the parent keeps no link to a destroyed child.
    frame->RemoveChild();
    CFrame::DestroyHierarchy(frame);
}

}  // namespace

// One palette for all vehicle models; a vehicle's primary and secondary colours are indices into
// it.
CRGBA CVehicleModelInfo::ms_vehicleColourTable[kNumPaletteColours];
// Indexed by m_vehicleClass, so only classes 0 and 1 may be used with it.
const QvlObjectNameIdAssocation* CVehicleModelInfo::ms_vehicleDescs[2] = {formats::vehicleframes::kCar,
                                                                         formats::vehicleframes::kBike};
// Frame ids by wheel number: wheel 2 is the frame with id 1.
const int CVehicleModelInfo::wheelIds[4] = {4, 6, 1, 3};
const char* const CVehicleModelInfo::gVehicleSocketNames[1] = {"Seat"};
// Requests for the next instance, first and second extra part. -2 means no request, -1 asks for no
// part, and 0 or more names a part. Each request is used once and then set back to -2.
int8_t CVehicleModelInfo::ms_compsToUse[2] = {-2, -2};
// What the latest CreateInstance chose, -1 for no part.
int8_t CVehicleModelInfo::ms_compsUsed[2] = {-1, -1};

// The parts left the clump in PreprocessHierarchy, so destroying the clump does not reach them.
// The count ends at zero, which makes a second call, such as the destructor's after
// DeleteQvlObject, do nothing.
void CVehicleModelInfo::DestroyExtraParts() {
    // The frame first: it lists the atomic, which must not be gone when the
    // frame lets go of it.
    for (int i = 0; i < m_numExtraParts; ++i) {
        if (m_extraPartFrames[i] != nullptr) DestroyFrame(m_extraPartFrames[i]);
        CAtomic::Destroy(m_extraParts[i]);
        m_extraParts[i] = nullptr;
        m_extraPartFrames[i] = nullptr;
    }
    m_numExtraParts = 0;
}

CVehicleModelInfo::~CVehicleModelInfo() {
    DestroyExtraParts();
}

// The material lists end at their first null, so clearing entry 0 empties them. A class of -1 has
// no frame table, and a wheel model of -1 makes PreprocessHierarchy remove the wheel frames.
void CVehicleModelInfo::Init() {
    m_pClump = nullptr;
    m_vehicleClass = -1;
    m_vehicleListType = -1;
    m_wheelModel = -1;
    m_primaryMaterials[0] = nullptr;
    m_secondaryMaterials[0] = nullptr;
    m_bikeValue = 999.99f;
    m_animFile2 = -1;
}

void CVehicleModelInfo::SetModelName(const char* name) {
    CBaseModelInfo::SetModelName(name);
    if (name == nullptr) return;
    const std::string path = std::string("models/vehicles/") + name;
    // Reset before the lookup, so the socket stays -1 when the animation model or its seat socket
    // is not found.
    m_seatSocket = -1;
    if (AnimModelRegistry().RegisterAnimModel(path.c_str(), &m_pAnimModel) == 0 && m_pAnimModel != nullptr) {
        unsigned int socket = 0;
        if (AnimModelRegistry().AnimModelSocketIndex(m_pAnimModel, HashUCstring(gVehicleSocketNames[0]), &socket))
            m_seatSocket = static_cast<int32_t>(socket);
    }
}

CVehicleModelInfo* CVehicleModelInfo::GetVehicleModelInfo(int index) { return CModelInfo::GetVehicleModelInfo(index); }

// ----- Loading the clump

void CVehicleModelInfo::SetClump(CClump* clump, bool) {
    if (clump == m_pClump) return;  // prepared already
    CClumpModelInfo::SetClump(clump, false);
    if (m_pClump == nullptr) return;
    // Has to come before the hierarchy work. It reads the flags of each atomic's original frame,
    // which collapsing replaces; it must reach the extra parts while they are still in the clump;
    // and its intact and damaged marks are needed when parts are collapsed.
    SetAtomicRenderCallbacks();
    // A model of no known class has no frame table: its frames stay as
    // they are, and it is coloured like any other.
    if (m_vehicleClass == 0 || m_vehicleClass == 1) {
        // PreprocessHierarchy finds components by the ids given here and takes a frame with id -1
        // as not numbered.
        SetFrameIds(ms_vehicleDescs[m_vehicleClass]);
        PreprocessHierarchy();
    }
    // Last, because it also goes through the extra parts that PreprocessHierarchy has set aside.
    FindEditableMaterialList();
}

namespace {

// Scales the alpha of a see-through material and reports that there was one: 128 becomes 89. The
// change is written into the material, so a second run on it would dim it again, to 62.
CMaterial* DimAlphaCB(CMaterial* material, void* hasAlpha) {
    if (material->m_colour.alpha != 255) {
        material->m_colour.alpha = static_cast<uint8_t>(static_cast<float>(material->m_colour.alpha) * 0.7f);
        *static_cast<bool*>(hasAlpha) = true;
    }
    return nullptr;  // the geometry's colour flag stays as it was
}

CAtomic* SetRenderCallbackCB(CAtomic* atomic, void*) {
    const uint8_t flags = NodeFlagsOf(atomic);
    bool hasAlpha = false;
    if (CGeometry* geometry = atomic->GetGeometry()) {
        for (uint32_t i = 0; i < geometry->GetNumMaterials(); ++i) DimAlphaCB(geometry->GetMaterial(i), &hasAlpha);
    }
    // Other atomics keep the callback they have. A windscreen takes the alpha callback even if all
    // its materials are opaque.
    if (flags & (FRAMEFLAG_HI | FRAMEFLAG_EXTRA)) {
        const bool alpha = hasAlpha || (flags & FRAMEFLAG_WINDSCREEN) != 0;
        atomic->SetRenderCallback(alpha ? ModelDrawCallbacks().VehicleHiDetailAlphaCallback()
                                        : ModelDrawCallbacks().VehicleHiDetailCallback());
    }
    // Damaged versions start hidden and intact ones shown. A frame with both flags is treated as
    // damaged.
    if (flags & FRAMEFLAG_DAM) {
        atomic->SetFlags(atomic->GetFlags() & ~ATOMIC_RENDER);
        atomic->m_nUser |= VEHATOMIC_DAM;
    } else if (flags & FRAMEFLAG_OK) {
        atomic->SetFlags(atomic->GetFlags() | ATOMIC_RENDER);
        atomic->m_nUser |= VEHATOMIC_OK;
    }
    return atomic;
}

}  // namespace

void CVehicleModelInfo::SetAtomicRenderCallbacks() {
    if (m_pClump != nullptr) m_pClump->ForAllAtomics(SetRenderCallbackCB, nullptr);
}

// Translates table flags into bits of the user word of the atomics listed directly on the frame,
// so a part has to be collapsed first for its lower atomics to get them.
void CVehicleModelInfo::SetVehicleComponentFlags(CFrame* frame, uint32_t flags) {
    if (frame == nullptr) return;
    uint32_t bits = 0;
    if (flags & 0x800) bits |= 128;
    if (flags & 0x1000) bits |= 256;
    // Exactly one side bit at most is set. Front wins over everything, and rear counts only
    // without left or right: rear with left gives 4, rear alone gives 32.
    if (flags & VEHCOMP_FRONT)
        bits |= 16;
    else if ((flags & VEHCOMP_REAR) && !(flags & (VEHCOMP_LEFT | VEHCOMP_RIGHT)))
        bits |= 32;
    else if (flags & VEHCOMP_LEFT)
        bits |= 4;
    else if (flags & VEHCOMP_RIGHT)
        bits |= 8;
    // Here 0x2000 wins over 0x4000. Flags of 0x2400 add 512 at this step and 64 at the next.
    if (flags & 0x2000)
        bits |= 512;
    else if (flags & 0x4000)
        bits |= 1024;
    if (flags & 0x400) bits |= 64;
    frame->ForAllObjects(OrUserWordCB, &bits);
}

// Runs in two passes over the class's table. Dummies and extra parts go first, because collapsing
// a component would otherwise pull in the atomics of an extra part that lies below it.
void CVehicleModelInfo::PreprocessHierarchy() {
    m_numDoors = 0;
    // Only the count is reset, so the extra parts of an earlier clump must have been freed before,
    // as DeleteQvlObject does.
    m_numExtraParts = 0;
    if (m_pClump == nullptr || m_pClump->GetFrame() == nullptr) return;
    if (m_vehicleClass != 0 && m_vehicleClass != 1) return;
    const QvlObjectNameIdAssocation* table = ms_vehicleDescs[m_vehicleClass];
    CFrame* root = m_pClump->GetFrame();

    // Dummies and extra parts are found by name and taken out of the tree.
    for (const QvlObjectNameIdAssocation* e = table; e->name != nullptr; ++e) {
        if (!(e->flags & (VEHCOMP_EXTRA | VEHCOMP_DUMMY))) continue;
        const uint32_t hash = HashUCstring(e->name);
        // Frames that SetFrameIds has numbered are passed over, so a numbered component of the
        // same name is not taken by mistake.
        CFrame* frame = FindFrameBelow(root, [hash](CFrame* f) { return f->m_nId == -1 && FrameNameHash(f) == hash; });
        if (frame == nullptr) continue;
        if (e->flags & VEHCOMP_DOOR) ++m_numDoors;
        if (!(e->flags & VEHCOMP_DUMMY)) {
            CAtomic* atomic = frame->GetFirstAtomic();
            // An extra part without an atomic, or one too many for the arrays, stays in the tree
            // as it is.
            if (atomic == nullptr || m_numExtraParts >= kMaxExtraParts) continue;
            // The atomic leaves the clump and its frame leaves the tree, but both are kept under
            // the same index: CreateInstance copies the frame's placement and name for each clone.
            m_pClump->RemoveAtomic(atomic);
            frame->RemoveChild();
            SetVehicleComponentFlags(frame, e->flags);
            m_extraParts[m_numExtraParts] = atomic;
            m_extraPartFrames[m_numExtraParts] = frame;
            ++m_numExtraParts;
            continue;
        }
        // The id is the index into m_dummyPos; a dummy outside that range is left in the tree.
        if (e->id < 0 || e->id >= kNumDummies) continue;
        CVector pos = frame->GetLocal().GetPosition();
        int depth = 0;
        // Carries the position up through each parent below the root, so it ends in the root's
        // space. The root's own matrix is left out.
        for (CFrame* up = frame->GetParent(); up != nullptr && up != root && depth < 256; up = up->GetParent(), ++depth)
            pos = TransformPoint(up->GetLocal(), pos);
        m_dummyPos[e->id] = CVector(pos.x, pos.y, pos.z);
        // Only the position is needed from here on. Everything below the frame goes too, so a
        // dummy nested under another can be found only if the table names it first.
        DestroyFrame(frame);
    }

    // Numbered components: collapsed parts, wheels.
    for (const QvlObjectNameIdAssocation* e = table; e->name != nullptr; ++e) {
        if (e->flags & (VEHCOMP_EXTRA | VEHCOMP_DUMMY)) continue;
        CFrame* frame = GetFrameFromId(m_pClump, e->id);
        if (frame == nullptr) continue;
        if (e->flags & VEHCOMP_DOOR) ++m_numDoors;
        if (e->flags & VEHCOMP_COLLAPSE) {
            CollapseFrames(frame, frame, 0);
            frame->UpdateElements();
            // The first intact and the first damaged atomic form the pair. The damaged one takes
            // over the intact one's callback, so it is drawn the same way once it is shown.
            CAtomic *intact = nullptr, *damaged = nullptr;
            for (CAtomic* a = frame->GetFirstAtomic(); a != nullptr; a = a->m_pFrameNext) {
                if ((a->m_nUser & VEHATOMIC_OK) && intact == nullptr) intact = a;
                if ((a->m_nUser & VEHATOMIC_DAM) && damaged == nullptr) damaged = a;
            }
            if (intact != nullptr && damaged != nullptr) damaged->SetRenderCallback(intact->m_pRenderCallback);
            SetVehicleComponentFlags(frame, e->flags);
        }
        if (e->flags & VEHCOMP_WHEEL) {
            CBaseModelInfo* wheelInfo = m_wheelModel >= 0 ? CModelInfo::GetModelInfo(m_wheelModel) : nullptr;
            NrBase* instance = wheelInfo != nullptr ? wheelInfo->CreateInstance() : nullptr;
            // Without a wheel model the wheel frame is removed. If the model exists but gives no
            // instance, the frame stays in place without a wheel.
            if (wheelInfo == nullptr) {
                DestroyFrame(frame);
                continue;
            }
            if (instance == nullptr) continue;  // the wheel model is not loaded
            if (instance->m_type != NRTYPE_ATOMIC) {
                // A wheel is one atomic; a clump wheel model is refused.
                if (instance->m_type == NRTYPE_CLUMP) CClump::Destroy(static_cast<CClump*>(instance));
                continue;
            }
            auto* wheel = static_cast<CAtomic*>(instance);
            // A wheel's user word holds its model number, not the component bits that other
            // atomics carry.
            wheel->m_nUser = static_cast<uint32_t>(m_wheelModel);
            // The instance arrives with a frame of its own. It is let go before it is deleted, so
            // the atomic never points at a freed frame.
            if (CFrame* own = wheel->GetFrame()) {
                wheel->SetFrame(nullptr);
                delete own;
            }
            wheel->SetFrame(frame);
            m_pClump->AddAtomic(wheel);
            wheel->SetRenderCallback(ModelDrawCallbacks().WheelCallback());
            // Only the axes are scaled, so the wheel changes size around its centre: at scale 0.5
            // a wheel at (1, 2, 0) is half as big and still at (1, 2, 0), the position
            // GetWheelPosn reads.
            CMatrix& local = frame->GetLocal();
            local.right *= m_wheelScale;
            local.forward *= m_wheelScale;
            local.up *= m_wheelScale;
            frame->UpdateElements();
        }
    }
}

namespace {

// The two counts run on from atomic to atomic and through the extra parts, so one pair of lists
// covers the whole model.
struct PaintLists {
    CVehicleModelInfo* mi;
    int primary = 0, secondary = 0;
};

// A material of colour (60, 255, 0) goes to the primary list; (60, 254, 0) matches neither marker
// and is passed over. When a list is full the material is still answered as paint but not stored.
CMaterial* CollectPaintCB(CMaterial* material, void* data) {
    auto* lists = static_cast<PaintLists*>(data);
    const RGBA& c = material->m_colour;
    if (c.red == kPrimaryPaint[0] && c.green == kPrimaryPaint[1] && c.blue == kPrimaryPaint[2]) {
        if (lists->primary < CVehicleModelInfo::kMaxPrimaryMaterials)
            lists->mi->m_primaryMaterials[lists->primary++] = material;
        return material;
    }
    if (c.red == kSecondaryPaint[0] && c.green == kSecondaryPaint[1] && c.blue == kSecondaryPaint[2]) {
        if (lists->secondary < CVehicleModelInfo::kMaxSecondaryMaterials)
            lists->mi->m_secondaryMaterials[lists->secondary++] = material;
        return material;
    }
    return nullptr;
}

CAtomic* CollectAtomicPaintCB(CAtomic* atomic, void* data) {
    if (CGeometry* geometry = atomic->GetGeometry()) geometry->ForAllMaterials(CollectPaintCB, data);
    return atomic;
}

}  // namespace

void CVehicleModelInfo::FindEditableMaterialList() {
    // A model with more paint materials than the lists hold keeps the first
    // ones; the rest keep their modelled colour.
    PaintLists lists{this};
    if (m_pClump != nullptr) m_pClump->ForAllAtomics(CollectAtomicPaintCB, &lists);
    // These atomics are no longer in the clump, so the pass above missed them.
    for (int i = 0; i < m_numExtraParts; ++i) CollectAtomicPaintCB(m_extraParts[i], &lists);
    // The null ends the list for SetVehicleColour. With a full list it lands just past the last
    // material, so each array needs one entry more than its maximum.
    m_primaryMaterials[lists.primary] = nullptr;
    m_secondaryMaterials[lists.secondary] = nullptr;
    // 255 stands for no colour applied yet, so the first SetVehicleColour with a lower number does
    // write to the materials.
    m_currentPrimaryColour = 255;
    m_currentSecondaryColour = 255;
}

// ----- Instances and their extra parts

void CVehicleModelInfo::HangAtomicsOnTheirFrames(CClump* clump) {
    if (clump != nullptr) HangListedAtomics(clump->GetFrame(), 0);
}

// Clones the prepared clump and adds the chosen extra parts. A part that cannot be cloned is left
// out and the vehicle is still returned; only a failed clump clone gives null.
NrBase* CVehicleModelInfo::CreateInstance() {
    auto* clone = static_cast<CClump*>(CClumpModelInfo::CreateInstance());
    if (clone == nullptr) return nullptr;
    HangAtomicsOnTheirFrames(clone);
    ms_compsUsed[0] = ms_compsUsed[1] = -1;
    if (m_numExtraParts == 0) return clone;
    // Values in braces are evaluated from left to right, so the first choice always makes its
    // random draws before the second.
    const int parts[2] = {ChooseComponent(), ChooseSecondComponent()};
    for (int k = 0; k < 2; ++k) {
        const int part = parts[k];
        // Also drops choices of -1 and numbers beyond the parts this model has, which a rule or a
        // request can give.
        if (part < 0 || part >= m_numExtraParts || m_extraParts[part] == nullptr) continue;
        CAtomic* atomic = m_extraParts[part]->Clone();
        CFrame* frame = new (std::nothrow) CFrame;
        // Either allocation may have failed alone, so whichever succeeded is released.
        if (atomic == nullptr || frame == nullptr) {
            delete frame;
            if (atomic != nullptr) CAtomic::Destroy(atomic);
            continue;
        }
        // The new frame starts out blank; it takes over the placement and name the part had in the
        // model.
        if (m_extraPartFrames[part] != nullptr) {
            frame->GetLocal() = m_extraPartFrames[part]->GetLocal();
            frame->SetName(m_extraPartFrames[part]->GetName());
        }
        if (CFrame* own = atomic->GetFrame()) {
            atomic->SetFrame(nullptr);
            delete own;
        }
        atomic->SetFrame(frame);
        if (CFrame* root = clone->GetFrame()) root->AddChild(frame);
        clone->AddAtomic(atomic);
    }
    // Records the choices as made, even if a part could not be added.
    ms_compsUsed[0] = static_cast<int8_t>(parts[0]);
    ms_compsUsed[1] = static_cast<int8_t>(parts[1]);
    return clone;
}

// Extra parts and material lists are dealt with before the base class lets the clump go, so no
// list is left naming its materials.
void CVehicleModelInfo::DeleteQvlObject() {
    DestroyExtraParts();
    // The paint materials went with the clump.
    m_primaryMaterials[0] = nullptr;
    m_secondaryMaterials[0] = nullptr;
    CClumpModelInfo::DeleteQvlObject();
}

// The top four bits of a 16-bit rule are its type. Type 2 holds only while the weather type is 2;
// the other types always hold.
bool CVehicleModelInfo::IsValidCompRule(int rule) {
    const int type = (rule >> 12) & 0xF;
    return type != 2 || VehicleStyling().WeatherType() == 2;
}

// The low twelve bits hold up to three part numbers of four bits each, read from the lowest; 15
// marks an empty place. Rule 0x1F42 is type 1 with parts 2 and 4. Reading stops once the remaining
// bits are zero, so 0x1000 names no part.
int CVehicleModelInfo::ChooseComponent(int rule, int) {
    const int type = (rule >> 12) & 0xF;
    int numbers[3] = {};
    int n = 0;
    for (int bits = rule & 0xFFF; bits != 0 && n < 3; bits >>= 4) {
        if ((bits & 0xF) != 15) numbers[n++] = bits & 0xF;
    }
    if (type == 1 || type == 2) {
        if (n == 0) return -1;
        // Scales the draw to 0 up to n - 1 in 64 bits, since the product can exceed 32: a draw of
        // 0x40000000 with n = 3 gives 1. The clamp in the next line keeps the index inside the
        // list.
        const int i = static_cast<int>(static_cast<int64_t>(base::Random()) * n / 0x80000000LL);
        return numbers[i < n ? i : n - 1];
    }
    if (type == 3) {
        // One outcome more than there are parts, and outcome 0 means none: with two parts named,
        // about one vehicle in three goes without.
        const int i = static_cast<int>(static_cast<int64_t>(base::Random()) * (n + 1) / 0x80000000LL);
        return i == 0 || i > n ? -1 : numbers[i - 1];
    }
    // Gives 0 to 4 whatever the model has. With three extra parts, results 3 and 4 are skipped by
    // CreateInstance and add nothing.
    if (type == 4) return static_cast<int>(static_cast<int64_t>(base::Random()) * 5 / 0x80000000LL);
    return -1;
}

// Fills list with the parts that no rule in force names and answers how many there are. With five
// parts and 0x1F42 as the only rule, the list is 0, 1, 3 and the answer 3.
int CVehicleModelInfo::GetListOfComponentsNotUsedByRules(int list[kMaxExtraParts]) const {
    bool used[16] = {};
    const int rules[2] = {static_cast<int>(m_extraPartRules & 0xFFFF), static_cast<int>(m_extraPartRules >> 16)};
    for (int k = 0; k < 2; ++k) {
        const int rule = rules[k];
        // Below 0x1000 the type is 0, which means there is no rule. A rule that does not hold now
        // reserves nothing.
        if (rule < 0x1000 || !IsValidCompRule(rule)) continue;
        if (k == 0 && ((rule >> 12) & 0xF) == 4) return 0;  // any part may come: none is free
        // Four bits reach at most 15, so every value fits the 16 entries, the empty mark included.
        for (int bits = rule & 0xFFF; bits != 0; bits >>= 4) used[bits & 0xF] = true;
    }
    int n = 0;
    for (int part = 0; part < m_numExtraParts && part < kMaxExtraParts; ++part) {
        if (!used[part]) list[n++] = part;
    }
    return n;
}

namespace {
// A random one of the parts no rule names, -1 when there is none; taken two
// times in three.
int RandomFreeComponent(const CVehicleModelInfo& mi) {
    // The draw is 0, 1 or 2, and 2 means no part: 0x60000000 gives 2, 0x40000000 gives 1.
    if (static_cast<int64_t>(base::Random()) * 3 / 0x80000000LL >= 2) return -1;
    int list[CVehicleModelInfo::kMaxExtraParts] = {};
    const int n = mi.GetListOfComponentsNotUsedByRules(list);
    if (n == 0) return -1;
    const int i = static_cast<int>(static_cast<int64_t>(base::Random()) * n / 0x80000000LL);
    return list[i < n ? i : n - 1];
}
}  // namespace

// A pending request comes first and is used up. Next comes the rule in the low half of
// m_extraPartRules, and without one in force a free part may be drawn.
int CVehicleModelInfo::ChooseComponent() {
    if (ms_compsToUse[0] != -2) {
        const int part = ms_compsToUse[0];
        ms_compsToUse[0] = -2;
        return part;
    }
    const int rule = static_cast<int>(m_extraPartRules & 0xFFFF);
    if (rule >= 0x1000 && IsValidCompRule(rule)) return ChooseComponent(rule, m_numExtraParts);
    return RandomFreeComponent(*this);
}

// Uses the rule in the high half. Failing that, a free part is drawn only if the low rule is in
// force: otherwise ChooseComponent has already drawn from the free parts, and the same one could
// come up twice.
int CVehicleModelInfo::ChooseSecondComponent() {
    if (ms_compsToUse[1] != -2) {
        const int part = ms_compsToUse[1];
        ms_compsToUse[1] = -2;
        return part;
    }
    const int high = static_cast<int>(m_extraPartRules >> 16);
    if (high >= 0x1000 && IsValidCompRule(high)) return ChooseComponent(high, m_numExtraParts);
    const int low = static_cast<int>(m_extraPartRules & 0xFFFF);
    if (low >= 0x1000 && IsValidCompRule(low)) return RandomFreeComponent(*this);
    return -1;
}

// ----- Positions

void CVehicleModelInfo::GetWheelPosn(int wheel, CVector& out) const {
    // For a bad wheel number or a missing frame out is not touched, so the caller should set it
    // beforehand.
    if (wheel < 0 || wheel > 3) return;
    if (CFrame* frame = GetFrameFromId(m_pClump, wheelIds[wheel])) out = frame->GetLocal().GetPosition();
}

// ----- Colours

void CVehicleModelInfo::SetVehicleColour(uint8_t primary, uint8_t secondary) {
    // The materials are written only when the number changes. Alpha is left alone, so a dimmed
    // material stays dimmed. The number must lie within the palette.
    if (primary != m_currentPrimaryColour) {
        const CRGBA& c = ms_vehicleColourTable[primary];
        for (CMaterial** m = m_primaryMaterials; *m != nullptr; ++m) {
            (*m)->m_colour.red = c.red;
            (*m)->m_colour.green = c.green;
            (*m)->m_colour.blue = c.blue;
        }
        m_currentPrimaryColour = primary;
    }
    if (secondary != m_currentSecondaryColour) {
        const CRGBA& c = ms_vehicleColourTable[secondary];
        for (CMaterial** m = m_secondaryMaterials; *m != nullptr; ++m) {
            (*m)->m_colour.red = c.red;
            (*m)->m_colour.green = c.green;
            (*m)->m_colour.blue = c.blue;
        }
        m_currentSecondaryColour = secondary;
    }
}

// Hands out the pairs in turn: with three pairs, index 2 is followed by 0. If the result equals
// the pair on the player's vehicle of this same model, it moves on by one more.
void CVehicleModelInfo::ChooseVehicleColour(uint8_t& primary, uint8_t& secondary) {
    // No pairs means colour 0 for both, and it also keeps the remainder below from dividing by
    // zero.
    if (m_numColours == 0) {
        primary = secondary = 0;
        return;
    }
    m_lastColour = static_cast<uint8_t>((m_lastColour + 1) % m_numColours);
    primary = m_primaryColours[m_lastColour];
    secondary = m_secondaryColours[m_lastColour];
    // With a single pair there is nothing else to move on to.
    if (m_numColours < 2) return;
    int playerModel = -1;
    uint8_t playerPrimary = 0, playerSecondary = 0;
    if (!VehicleStyling().PlayerVehicleColours(&playerModel, &playerPrimary, &playerSecondary)) return;
    if (CModelInfo::GetModelInfo(playerModel) != this) return;
    if (playerPrimary != primary || playerSecondary != secondary) return;
    m_lastColour = static_cast<uint8_t>((m_lastColour + 1) % m_numColours);
    primary = m_primaryColours[m_lastColour];
    secondary = m_secondaryColours[m_lastColour];
}

// Redraws a pair equal to the one recorded by the previous call, then records the result for the
// next. Either pointer being null leaves everything unchanged.
void CVehicleModelInfo::AvoidSameVehicleColour(uint8_t* primary, uint8_t* secondary) {
    if (primary == nullptr || secondary == nullptr) return;
    if (m_numColours >= 2) {
        // The limit matters because a draw can repeat, or all pairs may be equal; after eight
        // tries the same colours are accepted.
        for (int tries = 0; tries < 8; ++tries) {
            if (*primary != m_lastPrimaryColour || *secondary != m_lastSecondaryColour) break;
            const int i = static_cast<int>(static_cast<int64_t>(base::Random()) * m_numColours / 0x80000000LL);
            const int pair = i < m_numColours ? i : m_numColours - 1;
            *primary = m_primaryColours[pair];
            *secondary = m_secondaryColours[pair];
        }
    }
    m_lastPrimaryColour = *primary;
    m_lastSecondaryColour = *secondary;
}
