/*
 * Expands one field list several times, each time with a different pair of macros: once for
 * members, once for resets and once for layout rows. The rows pair a stored offset and type with a
 * function that finds the member in a live object, and JoinTuningRows merges them into one table
 * at compile time.
 */
#pragma once
// Builds a tuning class from its field list (formats/TuningFields.h): the
// members (MF_TUNING_MEMBERS in the class), the stored defaults
// (ResetStored) and the stored layout (MF_TUNING_DEFINE in its source), so
// that each field is written once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "formats/TuningFields.h"

// The member type of a stored type, in StoredType's order.
template <StoredType T>
using TuningValue = std::tuple_element_t<static_cast<size_t>(T),
                                         std::tuple<uint8_t, int8_t, uint16_t, int16_t, uint32_t, int32_t, float,
                                                    ActionTreeName, ActionTreeString, ConditionGroup*>>;
// Checks the two last places of the tuple: a type inserted into StoredType but not here would
// shift them and stop the build.
static_assert(std::is_same_v<TuningValue<StoredType::String>, ActionTreeString> &&
              std::is_same_v<TuningValue<StoredType::Group>, ConditionGroup*>);

// Handles the numeric and pointer fields. Strings and name keys take the plain overloads below,
// which win over a template when both match equally well.
template <class T, class V>
void ResetTuningValue(T& field, V value) {
    field = static_cast<T>(value);
}
inline void ResetTuningValue(ActionTreeString& field, const char* text) { field.SetString(text); }
// Expects the default as an int; another integer type would match the template better.
inline void ResetTuningValue(ActionTreeName& field, int key) { field = ActionTreeName(key); }

// The member is a template argument, so each field gets its own plain function whose address fits
// in a StoredField. The object must really be a C, as the cast does not check.
template <class C, auto Member>
void* TuningMemberAddress(TrackOrCondition* object) {
    return &(static_cast<C*>(object)->*Member);
}
template <class C, auto Member, size_t I>
void* TuningElementAddress(TrackOrCondition* object) {
    return &(static_cast<C*>(object)->*Member)[I];
}

template <class C, auto Member, StoredType T>
constexpr std::array<StoredField, 1> TuningRow(uint16_t offset) {
    return {StoredField{offset, T, &TuningMemberAddress<C, Member>}};
}
// Gives each array element its own row: with a four-byte type at offset 16, the rows lie at 16, 20
// and 24.
template <class C, auto Member, StoredType T, size_t... I>
constexpr std::array<StoredField, sizeof...(I)> TuningRows(uint16_t offset, std::index_sequence<I...>) {
    // The sum is a size_t, and the braces would reject narrowing it without the cast.
    return {StoredField{static_cast<uint16_t>(offset + I * StoredTypeSize(T)), T,
                        &TuningElementAddress<C, Member, I>}...};
}

template <size_t... N>
constexpr auto JoinTuningRows(const std::array<StoredField, N>&... parts) {
    // Parts of 1, 10 and 0 rows give a table of 11; the final 0 lets the sum work with no parts.
    std::array<StoredField, (N + ... + 0)> rows{};
    size_t at = 0;
    ((std::copy_n(parts.begin(), parts.size(), rows.begin() + at), at += parts.size()), ...);
    return rows;
}

#define MF_TUNING_MEMBER(C, T, name, offset, def) TuningValue<StoredType::T> name{};
#define MF_TUNING_ARRAY_MEMBER(C, T, name, offset, count, def) TuningValue<StoredType::T> name[count]{};
#define MF_TUNING_RESET(C, T, name, offset, def) ResetTuningValue(name, def);
#define MF_TUNING_ARRAY_RESET(C, T, name, offset, count, def) \
    for (auto& element : name) ResetTuningValue(element, def);
// Ends in a comma because the rows become arguments of JoinTuningRows; the empty array that
// MF_TUNING_DEFINE adds at the end takes up the last one.
#define MF_TUNING_ROW(C, T, name, offset, def) TuningRow<C, &C::name, StoredType::T>(offset),
#define MF_TUNING_ARRAY_ROWS(C, T, name, offset, count, def) \
    TuningRows<C, &C::name, StoredType::T>(offset, std::make_index_sequence<count>()),

// In the class: the stored members and ResetStored, which sets them to their
// defaults.
#define MF_TUNING_MEMBERS(Class)                                                \
    MF_TUNING_FIELDS_##Class(MF_TUNING_MEMBER, MF_TUNING_ARRAY_MEMBER, Class) \
    void ResetStored();

// In the class's source: ResetStored and the stored layout.
#define MF_TUNING_DEFINE(Class)                                                                       \
    void Class::ResetStored() { MF_TUNING_FIELDS_##Class(MF_TUNING_RESET, MF_TUNING_ARRAY_RESET, Class) } \
    namespace {                                                                                       \
    constexpr auto k##Class##Fields =                                                                 \
        JoinTuningRows(MF_TUNING_FIELDS_##Class(MF_TUNING_ROW, MF_TUNING_ARRAY_ROWS, Class)           \
                           std::array<StoredField, 0>{});                                             \
    }                                                                                                 \
    const StoredLayout Class::s_StoredLayout {                                                        \
        &Track::s_StoredLayout, k##Class##Fields.data(), static_cast<uint32_t>(k##Class##Fields.size()), \
            Class::kStoredSize                                                                        \
    }
