/*
 * Fills the registries, then finds each row's factory by name and compares the stored size in that
 * factory's layout with the row's.
 */
#pragma once
// Checks that each named condition is registered with the stored size of
// its class.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "engine/actiontree/registry/StoredLayout.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "support/TestSupport.h"

struct ConditionStoredSize {
    const char* name;
    uint32_t size;
};

inline void ExpectConditionStoredSizes(std::initializer_list<ConditionStoredSize> rows) {
    EnsureRegistries();
    for (const ConditionStoredSize& row : rows) {
        SCOPED_TRACE(row.name);
        const TrackFactoryNew* factory = Condition::m_ConditionRegistry.GetFactory(ActionTreeName(row.name));
        // An unregistered name ends the whole call, so the rows after it go unchecked.
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->m_pRow->m_pLayout->m_StoredSize, row.size);
    }
}
