#pragma once
// The action-tree archive "Act/Act.IMG" with its directory "Act/Act.DIR",
// and what the loader needs of the game: the loading screen, streamed prop
// trees and the shared work buffer.
#include <cstdint>

#include "formats/ArchiveDirectory.h"

struct ActionTreeLoaderHooks {
    // Told the name of every tree file the loader reads.
    void (*loadingFile)(const char* path) = nullptr;
    // For a streamed prop tree (by base name): requests it and serves the
    // request, delivering it through ActionNode::LoadFromMemory; false when
    // the name is not a streamed prop tree.
    bool (*streamPropTree)(const char* baseName) = nullptr;
    // The shared work buffer that holds the trees being built; null (or no
    // hook) makes every file use a heap block.
    uint8_t* (*workBuffer)() = nullptr;
    // The script runtime's register of loaded trees: always-loaded trees
    // (fromReference false) and files loaded by file references (true; a
    // failed shared load is recorded with a null tree).
    void (*recordStaticTree)(const char* name, class ActionNode* tree, bool fromReference) = nullptr;
    void (*removeStaticTree)(class ActionNode* tree) = nullptr;
};
void SetActionTreeLoaderHooks(const ActionTreeLoaderHooks& hooks);
const ActionTreeLoaderHooks& GetActionTreeLoaderHooks();

namespace ActionTreeArchive {

constexpr const char* kImageName = formats::kActionTreeImageName;
constexpr const char* kDirectoryName = formats::kActionTreeDirectoryName;
constexpr int kDirectoryCapacity = 800;
constexpr uint32_t kSectorSize = formats::kSectorSize;
// The always-loaded trees are read from one block of the archive's start.
constexpr uint32_t kStaticBlockSize = 0x300000;
constexpr uint32_t kWorkBufferSize = 0x1C000;
constexpr int kStaticTreeCount = 68;

// The always-loaded trees, in load order.
extern const char* const StaticActionTrees[kStaticTreeCount + 1];

// Reads the directory (replacing any earlier one); missing or damaged
// directories leave it empty or short, with a message.
void ReadDirectory();
void ClearDirectory();
// The sector offset and size of a member, by its file name (case ignored).
bool FindFile(const char* fileName, uint32_t* sectorOffset, uint32_t* sectors);
int GetFileCount();

// While open, files are read from this block of the archive's start instead
// of the archive itself.
void OpenStaticBlock();
void CloseStaticBlock();

// How much of the work buffer the trees being built occupy.
uint32_t GetWorkBufferUsed();

}  // namespace ActionTreeArchive
