#pragma once
// interim(game/anim): the animation manager; hierarchies and models are named,
// not loaded.

class RV_AnimationManager {
public:
    static void Init();
    static bool RegisterHierarchy(int kind, const char* name, void** hierarchy, void* unused);
    static void CacheHierarchy(const char* name);
    static bool IsHierarchyLoaded(const char* name, void** hierarchy, int unused);
    static void LoadMGRFile(const char* path);
    static void LoadMXDFile(const char* path);
    static void CacheModel(const char* path);
    static bool GetAnimGroup(void* hierarchy, const char* name, unsigned int* index);
    static void LoadAnimGroup(void* hierarchy, unsigned int index, void* unused);
    static void SetAnimGroupResident(void* hierarchy, unsigned int index, int resident);
    static void UpdateAnimGroups();
    static void EndOfFrameUpdate();
    static void MoveMemory(bool all);
};
