#include "host/DiscPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

void DiscPathResolver::SetRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = root;
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    char real[PATH_MAX];
    m_realRoot = realpath(m_root.c_str(), real) ? real : "";
    m_listings.clear();
}

bool DiscPathResolver::ReadListing(const std::string& dir, Listing* listing) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    listing->mtime = st.st_mtim;
    listing->exact.clear();
    listing->byLower.clear();
    for (const std::string& name : names) {
        listing->exact.insert(name);
        listing->byLower.emplace(Lower(name), name);
    }
    return true;
}

bool DiscPathResolver::Lookup(const std::string& dir, const std::string& name, bool allowRelist,
                              std::string* found) {
    auto it = m_listings.find(dir);
    if (it == m_listings.end()) {
        Listing listing;
        if (!ReadListing(dir, &listing)) return false;
        it = m_listings.emplace(dir, std::move(listing)).first;
        allowRelist = false;
    }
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
        if (pass == 1 || !allowRelist) break;
        // Not found: read the folder again only if it changed since.
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || SameTime(st.st_mtim, l.mtime)) break;
        if (!ReadListing(dir, &it->second)) break;
    }
    return false;
}

bool DiscPathResolver::InsideRoot(const std::string& hostPath) const {
    char real[PATH_MAX];
    if (m_realRoot.empty() || !realpath(hostPath.c_str(), real)) return false;
    const std::string r = real;
    if (r == m_realRoot) return true;
    const std::string prefix = m_realRoot == "/" ? m_realRoot : m_realRoot + "/";
    return r.compare(0, prefix.size(), prefix) == 0;
}

bool DiscPathResolver::Resolve(const char* path, std::string* hostPath) {
    if (!path) return false;
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\0') {
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*p == '\0') break;
        } else {
            part += *p;
        }
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_root.empty()) return false;
    // Two tries: a cached name may have been removed or renamed since; the
    // second try reads the folders on the way again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string current = m_root;
        bool ok = true;
        for (const std::string& name : parts) {
            std::string real;
            if (!Lookup(current, name, true, &real)) {
                ok = false;
                break;
            }
            current += "/" + real;
        }
        struct stat st {};
        if (ok && lstat(current.c_str(), &st) == 0) {
            if (!InsideRoot(current)) return false;
            *hostPath = current;
            return true;
        }
        if (ok && attempt == 0) {
            // A stale listing named a vanished entry: forget the listings
            // and look again.
            m_listings.clear();
            continue;
        }
        return false;
    }
    return false;
}

}  // namespace platform
