#pragma once
// Hand-made run-time types of the action-tree classes: ids are handed out
// from one counter on each class's first query; they differ from run to run
// and never reach stored data.
#include <cstdint>

extern int16_t g_FakeRTTI_ID;

// Gives Class its id accessor Get<Class>() and the type test that falls back
// to Base.
#define AT_CLASS_ID(Class, Base)                                                   \
public:                                                                            \
    static int16_t Get##Class() {                                                  \
        static const int16_t s_Id = g_FakeRTTI_ID++;                               \
        return s_Id;                                                               \
    }                                                                              \
    static bool IsStaticType(int16_t id) { return id == Get##Class() || Base::IsStaticType(id); } \
    bool IsType(int16_t id) const override { return IsStaticType(id); }
