#pragma once
// A registered holder of an authored path. The owner (the path manager in
// practice) keeps a list of its holders, so that a path that goes away is
// first taken from every one of them: holders test their path before use.
class Path;
class PathReference;

class IPathOwner {
public:
    virtual void AddPathReference(PathReference* reference) = 0;
    virtual void ReleasePathReference(PathReference* reference) = 0;
    virtual ~IPathOwner() = default;
};

class PathReference {
public:
    // Registers with owner when both are given.
    PathReference(const Path* path, IPathOwner* owner);
    virtual ~PathReference();
    PathReference(const PathReference&) = delete;
    PathReference& operator=(const PathReference&) = delete;

    const Path* GetPath() const { return m_pPath; }
    IPathOwner* GetOwner() const { return m_pOwner; }
    // The owner takes the path away; the holder is no longer registered.
    void Detach() {
        m_pPath = nullptr;
        m_pOwner = nullptr;
    }

protected:
    const Path* m_pPath;
    IPathOwner* m_pOwner;
};
