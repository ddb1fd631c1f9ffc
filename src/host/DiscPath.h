#pragma once
// Resolution of disc paths inside the disc root folder, without regard to
// letter case. Directory listings are cached and read again only when a
// name is not found and the folder has changed since it was listed.
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

class DiscPathResolver {
public:
    // Sets the root folder and forgets every cached listing.
    void SetRoot(const std::string& root);
    const std::string& Root() const { return m_root; }

    // The host path of an existing entry for a disc path, or false when the
    // path is malformed (".." components), missing, or leads outside the
    // root through a symbolic link. Separators are '/', repeated ones and
    // "." components are ignored, and a leading '/' is the disc root.
    bool Resolve(const char* path, std::string* hostPath);

private:
    struct Listing {
        timespec mtime{};
        std::unordered_set<std::string> exact;
        std::unordered_map<std::string, std::string> byLower;  // first name in sorted order wins
    };

    // The real name in dir matching name; false when there is none.
    bool Lookup(const std::string& dir, const std::string& name, bool allowRelist, std::string* found);
    bool ReadListing(const std::string& dir, Listing* listing);
    bool InsideRoot(const std::string& hostPath) const;

    std::mutex m_mutex;
    std::string m_root;
    std::string m_realRoot;
    std::unordered_map<std::string, Listing> m_listings;
};

}  // namespace platform
