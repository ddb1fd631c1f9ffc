/*
 * Turns a disc path into a host path by splitting it into names and matching them one folder at a
 * time. Resolve takes the mutex and drives WalkParts, which asks Lookup for the real spelling of a
 * name; Lookup answers from the cached listings, fills them through ReadListing and Store, or
 * falls back on ScanFor when a folder cannot be cached. The private methods take no lock
 * themselves and rely on the one Resolve holds. When a name from a listing turns out to be gone,
 * the walk reports Stale, and Resolve empties the cache and walks again.
 */
#include "host/DiscPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// Folds only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// True when path is folder or lies below it (both real paths).
bool Within(const std::string& path, const std::string& folder) {
    // With "/" as the folder, the test below would look for a second slash at index 1 and refuse
    // "/game".
    if (folder == "/") return !path.empty() && path[0] == '/';
    // The character after the prefix must be a slash: "/disc2" starts with "/disc" but has '2'
    // there, so it is not inside.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

bool IsFolder(const std::string& dir, timespec* mtime) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (mtime) *mtime = st.st_mtim;
    return true;
}

// A folder too big to cache, searched name by name: the exact name, else the
// first in sorted order that matches without regard to case.
bool ScanFor(const std::string& dir, const std::string& name, std::string* found) {
    if (!IsFolder(dir, nullptr)) return false;
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    const std::string lower = Lower(name);
    std::string best;
    bool exact = false;
    while (const dirent* e = readdir(d)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (entry == name) {
            exact = true;
            break;
        }
        // Keeps the smallest match, so the order readdir gives does not matter: for "data", "DATA"
        // wins over "Data", the same choice a cached listing makes.
        if (Lower(entry) == lower && (best.empty() || entry < best)) best = entry;
    }
    closedir(d);
    if (exact) {
        *found = name;
        return true;
    }
    if (best.empty()) return false;
    *found = best;
    return true;
}

}  // namespace

void DiscPathResolver::SetRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = root;
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    m_realRoot = m_root.empty() ? "" : RealPath(m_root);
    m_listings.clear();
    m_cachedNames = 0;
}

size_t DiscPathResolver::CachedListings() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listings.size();
}

size_t DiscPathResolver::CachedNames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cachedNames;
}

bool DiscPathResolver::ReadListing(const std::string& dir, size_t limit, Listing* listing, bool* tooMany) {
    *tooMany = false;
    // The time is taken before the names are read, so that a change made during the reading can
    // still show up as a newer time on a later miss.
    timespec mtime{};
    if (!IsFolder(dir, &mtime)) return false;
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Tested before adding, so a folder with exactly limit names is accepted and one more name
        // sets tooMany.
        if (names.size() == limit) {
            *tooMany = true;
            break;
        }
        names.push_back(name);
    }
    closedir(d);
    if (*tooMany) return false;
    // emplace keeps the first entry for a key, so this sort decides which of several spellings
    // byLower holds.
    std::sort(names.begin(), names.end());
    listing->mtime = mtime;
    listing->exact.clear();
    listing->byLower.clear();
    for (const std::string& name : names) {
        listing->exact.insert(name);
        listing->byLower.emplace(Lower(name), name);
    }
    return true;
}

// m_cachedNames must stay the sum of the exact sizes of the listings held, so the count is taken
// off while the iterator is still valid.
void DiscPathResolver::Forget(std::unordered_map<std::string, Listing>::iterator it) {
    m_cachedNames -= it->second.exact.size();
    m_listings.erase(it);
}

void DiscPathResolver::Store(const std::string& dir, Listing&& listing) {
    const size_t names = listing.exact.size();
    // A listing that would not fit even in an empty cache is turned away here; otherwise the loop
    // below would evict everything for nothing.
    if (m_limits.maxListings == 0 || names > m_limits.maxNames) return;
    // With maxNames 65536, 60000 names held and 10000 to add, listings are dropped until at most
    // 55536 names remain.
    while (!m_listings.empty() &&
           (m_listings.size() >= m_limits.maxListings || m_cachedNames + names > m_limits.maxNames)) {
        auto oldest = m_listings.begin();
        for (auto it = m_listings.begin(); it != m_listings.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        Forget(oldest);
    }
    listing.lastUse = ++m_useClock;
    m_cachedNames += names;
    m_listings.insert_or_assign(dir, std::move(listing));
}

// A cached match is returned without looking at the disk; the lstat in WalkParts notices when it
// no longer exists.
bool DiscPathResolver::Lookup(const std::string& dir, const std::string& name, std::string* found) {
    auto it = m_listings.find(dir);
    bool fresh = false;
    if (it == m_listings.end()) {
        Listing listing;
        bool tooMany = false;
        if (!ReadListing(dir, m_limits.maxListingNames, &listing, &tooMany)) {
            // Without tooMany the folder could not be read, or dir is a file, and the name counts
            // as not found.
            return tooMany && ScanFor(dir, name, found);
        }
        Store(dir, std::move(listing));
        it = m_listings.find(dir);
        if (it == m_listings.end()) return ScanFor(dir, name, found);  // the cache holds nothing
        fresh = true;
    }
    it->second.lastUse = ++m_useClock;
    for (int pass = 0; pass < 2; ++pass) {
        const Listing& l = it->second;
        if (l.exact.count(name)) {
            *found = name;
            return true;
        }
        auto match = l.byLower.find(Lower(name));
        if (match != l.byLower.end()) {
            *found = match->second;
            return true;
        }
        if (pass == 1 || fresh) break;
        // Not found: read the folder again only if it changed since.
        timespec now{};
        if (!IsFolder(dir, &now) || SameTime(now, l.mtime)) break;
        Forget(it);
        // Forget has made it and l invalid, so neither may be used from here on. The nested call
        // finds no listing and reads a fresh one, so it cannot nest again.
        return Lookup(dir, name, found);
    }
    return false;
}

DiscPathResolver::Walk DiscPathResolver::WalkParts(const std::vector<std::string>& parts, Result* result,
                                                   std::string* hostPath) {
    std::string current = m_realRoot;
    // The real paths walked so far, root first, against which link targets are compared.
    std::vector<std::string> passed{current};
    for (const std::string& name : parts) {
        std::string real;
        if (!Lookup(current, name, &real)) {
            *result = Result::Missing;
            return Walk::Done;
        }
        std::string next = Join(current, real);
        struct stat st {};
        // lstat, unlike stat, shows the link itself, so its target can be checked before the walk
        // enters it.
        if (lstat(next.c_str(), &st) != 0) return Walk::Stale;
        if (S_ISLNK(st.st_mode)) {
            // Checked before anything behind the link is listed.
            char target[PATH_MAX];
            if (!realpath(next.c_str(), target)) {
                *result = errno == ELOOP ? Result::LinkLoop : Result::Missing;
                return Walk::Done;
            }
            next = target;
            if (!Within(next, m_realRoot)) {
                *result = Result::LeavesRoot;
                return Walk::Done;
            }
            // A target equal to or above a passed folder is a loop: after "/disc" and "/disc/a", a
            // link to "/disc" is refused, while one to "/disc/b" is followed.
            for (const std::string& folder : passed) {
                if (Within(folder, next)) {
                    *result = Result::LinkLoop;
                    return Walk::Done;
                }
            }
        }
        current = std::move(next);
        passed.push_back(current);
    }
    *hostPath = current;
    *result = Result::Found;
    return Walk::Done;
}

// Writes hostPath only when the result is Found. "a//./B.dat" gives the names "a" and "B.dat"; ""
// and "/" give none and resolve to the root itself.
DiscPathResolver::Result DiscPathResolver::Resolve(const char* path, std::string* hostPath) {
    if (!path) return Result::Malformed;
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\0') {
            // Refused even where it would stay inside the root, as in "a/../b".
            if (part == "..") return Result::Malformed;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*p == '\0') break;
        } else {
            part += *p;
        }
    }

    // Held for the whole walk, disk access included, so calls run one after another. The mutex is
    // not recursive: nothing below may call SetRoot or the Cached methods.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_root.empty()) return Result::NoRoot;
    // The root may have come into being after it was set.
    if (m_realRoot.empty()) m_realRoot = RealPath(m_root);
    if (m_realRoot.empty()) return Result::NoRoot;
    // Two tries: a cached name may have been removed or renamed since; the
    // second try reads the folders on the way again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Result result = Result::Missing;
        if (WalkParts(parts, &result, hostPath) == Walk::Done) return result;
        // Stale does not say which listing was out of date, so all of them go, and the name count
        // with them.
        m_listings.clear();
        m_cachedNames = 0;
    }
    return Result::Missing;
}

}  // namespace platform
