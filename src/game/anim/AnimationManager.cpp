#include "game/anim/AnimationManager.h"

#include "base/CallLog.h"

void RV_AnimationManager::Init() {
    calllog::Call("RV_AnimationManager::Init");
}

bool RV_AnimationManager::RegisterHierarchy(int kind, const char* name, void** hierarchy, void* unused) {
    calllog::Call("RV_AnimationManager::RegisterHierarchy", kind, name, hierarchy, unused);
    return true;
}

void RV_AnimationManager::CacheHierarchy(const char* name) {
    calllog::Call("RV_AnimationManager::CacheHierarchy", name);
}

bool RV_AnimationManager::IsHierarchyLoaded(const char* name, void** hierarchy, int unused) {
    calllog::Call("RV_AnimationManager::IsHierarchyLoaded", name, hierarchy, unused);
    return false;
}

void RV_AnimationManager::LoadMGRFile(const char* path) {
    calllog::Call("RV_AnimationManager::LoadMGRFile", path);
}

void RV_AnimationManager::LoadMXDFile(const char* path) {
    calllog::Call("RV_AnimationManager::LoadMXDFile", path);
}

void RV_AnimationManager::CacheModel(const char* path) {
    calllog::Call("RV_AnimationManager::CacheModel", path);
}

bool RV_AnimationManager::GetAnimGroup(void* hierarchy, const char* name, unsigned int* index) {
    calllog::Call("RV_AnimationManager::GetAnimGroup", hierarchy, name, index);
    return false;
}

void RV_AnimationManager::LoadAnimGroup(void* hierarchy, unsigned int index, void* unused) {
    calllog::Call("RV_AnimationManager::LoadAnimGroup", hierarchy, index, unused);
}

void RV_AnimationManager::SetAnimGroupResident(void* hierarchy, unsigned int index, int resident) {
    calllog::Call("RV_AnimationManager::SetAnimGroupResident", hierarchy, index, resident);
}

void RV_AnimationManager::UpdateAnimGroups() {
    calllog::Call("RV_AnimationManager::UpdateAnimGroups");
}

void RV_AnimationManager::EndOfFrameUpdate() {
    calllog::Call("RV_AnimationManager::EndOfFrameUpdate");
}

void RV_AnimationManager::MoveMemory(bool all) {
    calllog::Call("RV_AnimationManager::MoveMemory", all);
}
