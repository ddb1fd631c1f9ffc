#pragma once
// The path manager: authored paths found by pool index or by name, loaded
// and unloaded with their DAT file or placement slot, and the holders of
// each path's references, so that a path that goes is taken from every
// holder first and its patrol ends.
#include <cstdint>

#include "base/containers/DynamicSizeVector.h"
#include "game/ai/Path.h"
#include "game/ai/PathReference.h"

class Archive;
class PathWrapper;

class PathManager : public IPathOwner {
public:
    // Puts the reference in the first empty entry, or appends it.
    void AddPathReference(PathReference* reference) override;
    // Empties the entry that holds it; nothing when it is not held.
    void ReleasePathReference(PathReference* reference) override;
    ~PathManager() override;

    // Every holder of path loses it.
    void DetachReferences(const Path* path);
    // The entries that hold a reference.
    int GetNumReferences() const;

    // The path in that pool slot; null outside the pool or for a free slot.
    static const Path* GetPath(int index);
    static Path* GetMutablePath(int index);
    // The first index from 1 up whose path has the name's hash (letter case
    // ignored); -1 when none. The placeholder path at 0 is never answered.
    static int GetPathIndex(const char* name);
    static int GetPathIndexFromHash(uint32_t hash);
    // Null for a null or unknown name.
    static Path* GetPath(const char* name);
    // The pool's size, not the number of loaded paths.
    static int GetNPaths();
    // A new cursor on the path at index with this manager as its owner;
    // null when there is no path there. The caller owns it.
    static PathWrapper* GetPathWrapper(int index);

    // Reads count "PATH" blocks of the DAT file being loaded; each path
    // belongs to the current script and is offered to the patrol manager.
    static void LoadDAT(Archive& archive, int count);
    // Deletes the paths from slot 1 up read from datFile whose owner is the
    // running script (-2 for none), of any owner when force.
    static void UnloadDAT(int datFile, bool force);
    // Deletes the paths from slot 1 up that map section carried.
    static void Remove(int section);
    // A new path of no script a map section carries; null when the pool is
    // full.
    static Path* NewPlaced(int section, uint32_t nameHash, int datFile);

private:
    DynamicSizeVector<PathReference*> m_References;
};

inline PathManager g_PathManager;
