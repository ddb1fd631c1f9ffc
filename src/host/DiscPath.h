#pragma once
// Resolution of disc paths inside the disc root folder, without regard to
// letter case. Directory listings are cached and read again only when a
// name is not found and the folder has changed since it was listed.
//
// The walk goes one name at a time from the root's real path. A symbolic
// link is followed only after its target has been checked: a target outside
// the root, or one that leads back to a folder the walk has already passed
// (or to one above it), ends the walk before anything there is listed. So
// every folder listed lies inside the root, keyed by its real path, and a
// link loop cannot make new listings out of ever longer paths.
//
// The cache is bounded: at most maxListings folders and maxNames names in
// all; the least recently used listings go first. A folder with more than
// maxListingNames names is never cached but searched name by name.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

class DiscPathResolver {
public:
    struct Limits {
        size_t maxListings = 256;
        size_t maxNames = 65536;
        size_t maxListingNames = 16384;
    };

    enum class Result {
        Found,
        NoRoot,      // no root set, or the root folder cannot be found
        Malformed,   // null, or a ".." component
        Missing,     // some name on the way is not there (or is not a folder)
        LeavesRoot,  // a symbolic link on the way points outside the root
        LinkLoop,    // a symbolic link on the way leads back up the walk, or loops
    };

    DiscPathResolver() : DiscPathResolver(Limits{}) {}
    explicit DiscPathResolver(const Limits& limits) : m_limits(limits) {}

    // Sets the root folder and forgets every cached listing.
    void SetRoot(const std::string& root);
    const std::string& Root() const { return m_root; }

    // The host path of an existing entry for a disc path. Separators are
    // '/', repeated ones and "." components are ignored, and a leading '/'
    // is the disc root. The host path has no symbolic link in it.
    Result Resolve(const char* path, std::string* hostPath);

    // What the cache holds now.
    size_t CachedListings();
    size_t CachedNames();

private:
    struct Listing {
        timespec mtime{};
        std::unordered_set<std::string> exact;
        std::unordered_map<std::string, std::string> byLower;  // first name in sorted order wins
        uint64_t lastUse = 0;
    };
    enum class Walk { Done, Stale };

    Walk WalkParts(const std::vector<std::string>& parts, Result* result, std::string* hostPath);
    // The real name in dir matching name; false when there is none.
    bool Lookup(const std::string& dir, const std::string& name, std::string* found);
    // False when dir is not a readable folder or holds more than limit names
    // (*tooMany is then set).
    bool ReadListing(const std::string& dir, size_t limit, Listing* listing, bool* tooMany);
    void Store(const std::string& dir, Listing&& listing);
    void Forget(std::unordered_map<std::string, Listing>::iterator it);

    const Limits m_limits;
    std::mutex m_mutex;
    std::string m_root;
    std::string m_realRoot;
    std::unordered_map<std::string, Listing> m_listings;
    size_t m_cachedNames = 0;
    uint64_t m_useClock = 0;
};

}  // namespace platform
