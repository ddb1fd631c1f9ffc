/*
 * Finds action trees in the archive through its directory, unpacks them, hangs them under the root
 * node and follows the file references inside them. ReadDirectory fills a table of name hashes;
 * ActionNode::Load turns an ".act" name into ".cat", and CompressedActionTree::load looks that up,
 * fetches the bytes from the static block or the archive and has them decoded. References in the
 * new tree call Load again, up to a fixed depth. Files that are not plain includes are shared
 * through a holder node that tracks its parents, and Shutdown depends on that split. The directory
 * must be read before the first load.
 */
#include "engine/actiontree/ActionTreeArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "formats/ArchiveDirectory.h"
#include "formats/CatFile.h"

namespace {

// Held by value, so the struct passed to the setter may go away afterwards. A null member means
// that hook is absent, hence the test before each call.
ActionTreeLoaderHooks sHooks;

// Offset and size count sectors; load multiplies both by kSectorSize. The name is dropped once
// hashed, so two names with the same hash cannot be told apart.
struct DirEntry {
    uint32_t m_Hash;
    uint32_t m_Offset;
    uint32_t m_Size;
};
std::vector<DirEntry> sDirectory;

// The block of the archive's start that the always-loaded trees are read
// from (g_pActMemory behind g_pActStream).
std::vector<uint8_t> sStaticBlock;
bool sStaticBlockOpen = false;

// Bytes of the work buffer in use, which is also where the next file goes. load raises it before
// decoding and lowers it by the same amount afterwards, like a stack pointer.
uint32_t sFirstOffset = 0;

// Files referencing files: a cycle of includes would never end.
constexpr int kMaxLoadDepth = 32;
// Reference passes in progress, raised by Load and LoadFromMemory around ResolveFileRefLoading.
int sLoadDepth = 0;

// Set while everything is torn down: references then just forget their
// targets, since the holders they would update go too.
bool sShuttingDown = false;

// A tree's header words: total size, then first-part size.
constexpr uint32_t kHeaderSize = formats::kCatSizeWords;

// Said once: later loads fail the same way.
bool sImageFailureSaid = false;

void SayImageUnopened() {
    if (sImageFailureSaid) return;
    // ReadDirectory clears this again, so a fresh directory lets the message appear once more.
    sImageFailureSaid = true;
    std::fprintf(stderr, "%s: %s; no action tree can be loaded\n", ActionTreeArchive::kImageName,
                 CFileMgr::OpenFailure(ActionTreeArchive::kImageName).c_str());
}

// Trees are looked up by their ".cat" names only, so any other name can
// never be found: it is damage, not a file.
const char* TreeNameFault(const char* name) {
    // The bound keeps the scan inside the name field even when no NUL ends it.
    const size_t length = strnlen(name, formats::kDirNameSize);
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(name[i]) >= 0x80) return "byte beyond ASCII in the name";
    // Setting bit 0x20 folds an ASCII capital to its small letter: 'C' is 0x43 and becomes 0x63,
    // 'c'. The length test has to come first, or name[length - 4] would index before the start.
    if (length < 4 || name[length - 4] != '.' || (name[length - 3] | 0x20) != 'c' ||
        (name[length - 2] | 0x20) != 'a' || (name[length - 1] | 0x20) != 't')
        return "name does not end in \".cat\"";
    return nullptr;
}

bool EndsWithAct(const char* name, size_t length) {
    if (length < 4) return false;
    const char* suffix = name + length - 4;
    return suffix[0] == '.' && (suffix[1] | 0x20) == 'a' && (suffix[2] | 0x20) == 'c' && (suffix[3] | 0x20) == 't';
}

// Reads n bytes at a byte offset of the archive from the open handle or the
// static block; the bytes read.
uint32_t ReadArchive(int handle, uint32_t offset, uint8_t* out, uint32_t n) {
    // Handle 0 selects the static block. That is free to use because a 0 from OpenFile means the
    // open failed.
    if (handle == 0) {
        if (offset >= sStaticBlock.size()) return 0;
        // Near the end of the block fewer than n bytes come back: with 1000 bytes in the block,
        // offset 990 and n 16, 10 are copied and returned. The offset test above keeps this
        // subtraction from wrapping.
        const uint32_t have = std::min<uint32_t>(n, uint32_t(sStaticBlock.size()) - offset);
        std::memcpy(out, sStaticBlock.data() + offset, have);
        return have;
    }
    if (!CFileMgr::Seek(handle, int(offset), 0)) return 0;
    int got = CFileMgr::Read(handle, reinterpret_cast<char*>(out), int(n));
    // A negative result would become a huge count in the cast, so a failed read is reported as 0
    // bytes.
    return got > 0 ? uint32_t(got) : 0;
}

}  // namespace

void SetActionTreeLoaderHooks(const ActionTreeLoaderHooks& hooks) { sHooks = hooks; }
const ActionTreeLoaderHooks& GetActionTreeLoaderHooks() { return sHooks; }

namespace ActionTreeArchive {

void ClearDirectory() { sDirectory.clear(); }

// Reads fixed-size records until Read gives 0 bytes. A bad record is counted and skipped; a
// partial record or a full table ends the loop. Entries accepted before that stay usable.
void ReadDirectory() {
    ClearDirectory();
    sImageFailureSaid = false;
    int handle = CFileMgr::OpenFile(kDirectoryName, "rb");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; no action tree can be loaded\n", kDirectoryName,
                     CFileMgr::OpenFailure(kDirectoryName).c_str());
        return;
    }
    int refused = 0;
    std::string firstRefusal;
    for (int number = 0;; ++number) {
        uint8_t record[formats::kDirRecordSize];
        int got = CFileMgr::Read(handle, reinterpret_cast<char*>(record), int(sizeof record));
        if (got == 0) break;
        if (got != int(sizeof record)) {
            std::fprintf(stderr, "%s: trailing %d bytes are not a directory record\n", kDirectoryName, got);
            break;
        }
        // Tested after a record has been read, so a directory with exactly 800 usable records ends
        // quietly and the message needs one more. Refused records do not count towards the limit.
        if (int(sDirectory.size()) >= kDirectoryCapacity) {
            std::fprintf(stderr, "%s: more than %d records; the rest are ignored\n", kDirectoryName,
                         kDirectoryCapacity);
            break;
        }
        const formats::DirRecord read = formats::ReadDirRecord(record);
        const char* why = formats::DirRecordFault(read);
        if (why == nullptr) why = TreeNameFault(read.name);
        if (why != nullptr) {
            // Keeps the text of the first refusal for the one summary line below. The record
            // number starts at 0 and counts refused records too.
            if (refused++ == 0) firstRefusal = "record " + std::to_string(number) + ": " + why;
            continue;
        }
        DirEntry entry{};
        entry.m_Offset = read.position;
        entry.m_Size = read.size;
        entry.m_Hash = HashUCstring(read.name);
        // Hash 0 stands for no name and FindFile rejects it, so such an entry could not be looked
        // up.
        if (entry.m_Hash != 0) sDirectory.push_back(entry);
    }
    if (refused > 0)
        std::fprintf(stderr, "%s: %d record%s refused (first: %s)\n", kDirectoryName, refused, refused == 1 ? "" : "s",
                     firstRefusal.c_str());
    else if (sDirectory.empty())
        std::fprintf(stderr, "%s: empty; no action tree can be loaded\n", kDirectoryName);
    CFileMgr::CloseFile(handle);
}

// Compares hashes alone; if two entries share one, the earlier in directory order wins. The
// outputs are left untouched when nothing is found.
bool FindFile(const char* fileName, uint32_t* sectorOffset, uint32_t* sectors) {
    const uint32_t hash = HashUCstring(fileName);
    if (hash == 0) return false;
    for (const DirEntry& e : sDirectory) {
        if (e.m_Hash == hash) {
            *sectorOffset = e.m_Offset;
            *sectors = e.m_Size;
            return true;
        }
    }
    return false;
}

int GetFileCount() { return int(sDirectory.size()); }

// Loads the first 0x300000 bytes of the archive, or all of it when it is smaller. The earlier
// block is released first, so a failed open leaves the block closed.
void OpenStaticBlock() {
    CloseStaticBlock();
    int handle = CFileMgr::OpenFile(kImageName, "r");
    if (handle == 0) {
        SayImageUnopened();
        return;
    }
    const int size = CFileMgr::GetFileSize(handle);
    // A size of 0 or less is treated as unknown: the full block is requested and the read decides
    // the real length.
    const uint32_t want = size > 0 ? std::min<uint32_t>(uint32_t(size), kStaticBlockSize) : kStaticBlockSize;
    {
        CMemIdScope memId(33);
        sStaticBlock.resize(want);
    }
    int got = CFileMgr::Read(handle, reinterpret_cast<char*>(sStaticBlock.data()), int(want));
    // Cut down to what arrived, because ReadArchive and load take the vector's size as the range
    // of valid bytes.
    sStaticBlock.resize(got > 0 ? size_t(got) : 0);
    CFileMgr::CloseFile(handle);
    // Set even if nothing was read. The block is then empty, the header read from it fails, and
    // load goes to the archive.
    sStaticBlockOpen = true;
}

void CloseStaticBlock() {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(sStaticBlock);
    sStaticBlockOpen = false;
}

uint32_t GetWorkBufferUsed() { return sFirstOffset; }

}  // namespace ActionTreeArchive

// Reading one file.

namespace CompressedActionTree {

// Reads and decodes one file, found by the last component of its path. The folder plays no part in
// the lookup, so equal file names in two folders mean the same file. The result is not attached to
// a parent and belongs to the caller.
ActionNodeBankWithCompressedData* load(const char* name) {
    using namespace ActionTreeArchive;
    if (name == nullptr) return nullptr;
    std::string path(name);
    // Turning the last backslash into a slash lets one search find the last separator of either
    // kind. Earlier backslashes do not matter, as what precedes the file name is dropped.
    const size_t backslash = path.rfind('\\');
    if (backslash != std::string::npos) path[backslash] = '/';
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // The longest file name accepted has 31 characters.
    if (fileName.empty() || fileName.size() >= 32) return nullptr;
    const size_t dot = fileName.rfind('.');
    const std::string baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);

    // Null is returned here although nothing failed: the hook has the tree delivered through
    // LoadFromMemory, so the caller has nothing to attach.
    if (sHooks.streamPropTree && sHooks.streamPropTree(baseName.c_str())) return nullptr;

    uint32_t sector = 0, sectors = 0;
    if (!FindFile(fileName.c_str(), &sector, &sectors)) return nullptr;
    // Multiplied in 64 bits, since a large sector number would overflow 32. The limit is the
    // largest int because Seek takes the offset as one.
    const uint64_t offset64 = uint64_t(sector) * kSectorSize;
    if (offset64 > 0x7FFFFFFFu) return nullptr;
    const uint32_t offset = uint32_t(offset64);

    // The static block serves files that lie wholly inside it; others (and
    // every file once it is closed) are read from the archive.
    int handle = 0;
    auto readHeader = [&](int h, uint8_t* header) { return ReadArchive(h, offset, header, kHeaderSize) == kHeaderSize; };
    uint8_t header[kHeaderSize];
    bool fromBlock = sStaticBlockOpen && readHeader(0, header);
    uint32_t total = 0, first = 0;
    if (fromBlock) {
        formats::ReadCatSizes(header, total, first);
        // A file may start in the block and end beyond it. At offset 0x2FF800 with a total of
        // 0x1000 it ends at 0x300800, past a full block of 0x300000, so its header is read again
        // from the archive.
        fromBlock = uint64_t(offset) + total <= sStaticBlock.size();
    }
    if (!fromBlock) {
        handle = CFileMgr::OpenFile(kImageName, "r");
        if (handle <= 0) {
            SayImageUnopened();
            return nullptr;
        }
        if (!readHeader(handle, header)) {
            std::fprintf(stderr, "%s: %s is cut short in the archive\n", kImageName, fileName.c_str());
            CFileMgr::CloseFile(handle);
            return nullptr;
        }
        formats::ReadCatSizes(header, total, first);
    }
    const uint64_t room = uint64_t(sectors) * kSectorSize;
    // The sizes must satisfy kHeaderSize <= first <= total <= room. This comes before memory is
    // claimed by total, so a damaged header cannot ask for more than the directory grants the
    // file.
    if (first < kHeaderSize || total < first || total > room) {
        std::fprintf(stderr, "%s: %s: sizes %u and %u do not fit its %u sectors\n", kImageName, fileName.c_str(),
                     total, first, sectors);
        if (handle) CFileMgr::CloseFile(handle);
        return nullptr;
    }

    // The work buffer takes the file when it fits behind the trees being
    // built; otherwise a heap block does, rather than running past it.
    uint8_t* work = sHooks.workBuffer ? sHooks.workBuffer() : nullptr;
    // Rounds down to a multiple of 16 and adds 16, so offsets in the buffer stay multiples of 16
    // and 1 to 16 bytes are left behind the file. A total of 100 gives 96 + 16 = 112, and 96 gives
    // 112 as well.
    const uint32_t grow = (total & ~15u) + 16;
    std::unique_ptr<uint8_t[]> heap;
    uint8_t* scratch = nullptr;
    bool inWork = false;
    if (work != nullptr && uint64_t(sFirstOffset) + grow <= kWorkBufferSize) {
        scratch = work + sFirstOffset;
        sFirstOffset += grow;
        inWork = true;
    } else {
        CMemIdScope memId(32);
        // With nothrow a failed allocation leaves scratch null; both branches below are then
        // skipped and null is returned.
        heap.reset(new (std::nothrow) uint8_t[total]);
        scratch = heap.get();
    }
    ActionNodeBankWithCompressedData* tree = nullptr;
    if (scratch != nullptr && ReadArchive(handle, offset, scratch, total) == total) {
        std::string error;
        CMemIdScope memId(32);
        // Decoding copies the part of the file the tree keeps, so scratch can be reused or freed
        // right afterwards.
        tree = decompress(scratch, total, fileName.c_str(), &error);
        if (tree == nullptr) std::fprintf(stderr, "%s\n", error.c_str());
    } else if (scratch != nullptr) {
        std::fprintf(stderr, "%s: %s is cut short in the archive\n", kImageName, fileName.c_str());
    }
    // Given back whether or not decoding worked; otherwise failed files would use up the buffer.
    if (inWork) sFirstOffset -= grow;
    if (handle) CFileMgr::CloseFile(handle);
    return tree;
}

// Decodes a whole file that is already in memory, without directory, static block or work buffer.
// The buffer stays the caller's and is not needed after the return.
ActionNodeBankWithCompressedData* loadfrommemory(int size, const unsigned char* buffer) {
    if (buffer == nullptr || size <= 0) return nullptr;
    std::string error;
    ActionNodeBankWithCompressedData* tree = decompress(buffer, size_t(size), "streamed action tree", &error);
    if (tree == nullptr) std::fprintf(stderr, "%s\n", error.c_str());
    return tree;
}

}  // namespace CompressedActionTree

// Loading trees.

ActionNode* ActionNode::Load(const char* name, ActionNode* parent, ArchiveFileRecord*) {
    // Loads a file and then the files it refers to. Without a parent the tree goes under the root.
    // With one it is returned unattached, and ReadFile hooks it up through AdoptTree.
    if (name == nullptr) return nullptr;
    if (*name == '/') ++name;
    // 255 characters and the NUL fill buffer exactly; for a longer name strnlen returns 256 and
    // the name is refused.
    const size_t length = strnlen(name, 256);
    if (length > 255 || !EndsWithAct(name, length)) {
        std::fprintf(stderr, "action tree \"%.64s\": not a tree name (a name of at most 255 characters ending in \".act\")\n",
                     name);
        return nullptr;
    }
    // A file that includes itself is loaded at depths 0 to 31, 32 times in all, and then refused
    // here.
    if (sLoadDepth >= kMaxLoadDepth) {
        std::fprintf(stderr, "%s: file references nested deeper than %d; not loaded\n", name, kMaxLoadDepth);
        return nullptr;
    }
    char buffer[256];
    // Copies the NUL along, then overwrites the last four characters: "Act/Player.act" becomes
    // "Act/Player.cat".
    std::memcpy(buffer, name, length + 1);
    std::memcpy(buffer + length - 4, ".cat", 4);

    if (sHooks.loadingFile) sHooks.loadingFile(buffer);
    ActionNodeBankWithCompressedData* tree = nullptr;
    {
        CMemIdScope memId(32);
        tree = CompressedActionTree::load(buffer);
    }
    if (tree == nullptr) return nullptr;
    if (parent == nullptr && m_Root != nullptr) {
        m_Root->AddChildActionNode(tree);
        m_CurrentVirtualID = tree->GetRootPriority();
    }
    // Resolving references leads back into Load through ReadFile, so the count must be up during
    // the call and come down after it.
    ++sLoadDepth;
    tree->ResolveFileRefLoading();
    --sLoadDepth;
    return tree;
}

ActionNode* ActionNode::LoadFromMemory(int size, const unsigned char* buffer, ActionNode* parent) {
    ActionNodeBankWithCompressedData* tree = nullptr;
    {
        CMemIdScope memId(27);
        tree = CompressedActionTree::loadfrommemory(size, buffer);
    }
    // A given parent is set on the tree directly; without one the tree goes under the root. Unlike
    // Load, this leaves m_CurrentVirtualID alone.
    if (tree == nullptr) return nullptr;
    if (parent != nullptr) {
        tree->SetParent(parent);
    } else if (m_Root != nullptr) {
        m_Root->AddChildActionNode(tree);
    }
    ++sLoadDepth;
    tree->ResolveFileRefLoading();
    --sLoadDepth;
    return tree;
}

// Walks the tree depth first and reads references that have no target yet. m_bReadTried makes a
// missing file cost one attempt, not one per walk.
void ActionNode::ResolveFileRefLoading() {
    if (IsType(ActionNodeFileReference::GetActionNodeFileReference())) {
        auto* reference = static_cast<ActionNodeFileReference*>(this);
        if (reference->m_pActionNode == nullptr && !reference->m_bReadTried) reference->ReadFile();
    }
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        if (ActionNode* child = GetChild(i)) child->ResolveFileRefLoading();
    }
}

// File references.

void ActionNodeFileReference::SetPathName(const char* text, bool) {
    // Keeps the folder from the first component "Act" onwards, with slashes only:
    // "C:\Game\Act\Anim\" becomes "Act/Anim/". A path without that component gives an empty
    // folder.
    if (text == nullptr) {
        m_FileRecord.SetPathName(nullptr, false);
        return;
    }
    // The folder starts at the component "Act" (letter case counts).
    const char* from = nullptr;
    for (const char* p = text; *p != '\0';) {
        while (*p == '/' || *p == '\\') ++p;
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\') ++p;
        // The length test keeps out names such as "Action", whose first three letters would match
        // too.
        if (p - start == 3 && std::strncmp(start, "Act", 3) == 0) {
            from = start;
            break;
        }
    }
    std::string folder = from ? from : "";
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    m_FileRecord.SetPathName(folder.c_str(), true);
}

namespace {

// Folder followed by file name, bounded; false when it does not fit.
bool JoinPath(const ArchiveFileRecord& record, char (&out)[256]) {
    const char* folder = record.m_PathName.GetString() ? record.m_PathName.GetString() : "";
    const char* file = record.m_FileName.GetString();
    if (file == nullptr) return false;
    // No separator is inserted, so a folder must end in its own slash. snprintf returns the length
    // it needed, so 256 or more means the path was cut.
    const int n = std::snprintf(out, sizeof out, "%s%s", folder, file);
    return n > 0 && size_t(n) < sizeof out;
}

// Makes the reference the parent of the loaded tree's children, so walking up from them leads to
// the reference and not to the file's own root. HolderOf depends on this link.
void AdoptTree(ActionNodeReference* holder, ActionNode* tree) {
    const int count = tree->GetChildCount();
    for (int i = 0; i < count; ++i) {
        if (ActionNode* child = tree->GetChild(i)) child->SetParent(holder);
    }
    holder->SetActionNode(tree, -1, true);
}

// A per-file bank made for a shared file; it owns its holder.
class SharedFileBank : public ActionNodeBank {
public:
    // Shutdown also uses this type, through dynamic_cast, to tell shared banks from ordinary
    // trees.
    ~SharedFileBank() override { DeleteChildActionNodes(); }
};

}  // namespace

// An include gets its own copy of the tree, owned by this reference. Otherwise the file is shared:
// a bank such as "/Global/Bat.act" contains one holder that owns the tree, and later references to
// the same file name find that holder and add their parent to it.
void ActionNodeFileReference::ReadFile() {
    if (m_pParent == nullptr) return;
    // Set before the load, so a failure is not retried. A reference without a parent returns
    // earlier and can still be read later.
    m_bReadTried = true;
    char path[256];
    if (!JoinPath(m_FileRecord, path)) return;
    if (m_bInclude != 0) {
        ActionNode* tree = Load(path, this, &m_FileRecord);
        if (tree != nullptr) {
            if (sHooks.recordStaticTree) sHooks.recordStaticTree(m_FileRecord.m_FileName.GetString(), tree, true);
            AdoptTree(this, tree);
        }
        return;
    }

    CMemIdScope memId(33);
    m_CurrentVirtualID = GetRootPriority();
    const char* fileName = m_FileRecord.m_FileName.GetString();
    char bankPath[300];
    const int n = std::snprintf(bankPath, sizeof bankPath, "/Global/%s", fileName);
    if (n <= 0 || size_t(n) >= 260) return;

    ActionNode* bank = Find(bankPath, nullptr);
    ActionNodeMultiParentReference* holder = nullptr;
    if (bank != nullptr && bank->GetChildCount() > 0) {
        ActionNode* first = bank->GetChild(0);
        if (first && first->IsType(ActionNodeMultiParentReference::GetActionNodeMultiParentReference()))
            holder = static_cast<ActionNodeMultiParentReference*>(first);
    }
    if (holder == nullptr) {
        holder = new ActionNodeMultiParentReference;
        holder->m_FileRecord.SetFileName(fileName, true);
        holder->m_FileRecord.SetPathName(m_FileRecord.m_PathName.GetString(), true);
        holder->m_bInclude = 0;
        if (bank == nullptr) {
            auto* fileBank = new SharedFileBank;
            // The bank needs the file's name and a place under the root, because the next
            // reference looks for "/Global/" followed by that name.
            fileBank->m_Name.SetString(fileName);
            if (m_Root) m_Root->AddChildActionNode(fileBank);
            bank = fileBank;
        }
        // The holder enters the bank before Load runs, so a file that refers back to itself finds
        // the holder instead of starting a second load.
        bank->AddChildActionNode(holder);
        holder->AddParentRef(bank, int(bank->GetName().m_Value));
        ActionNode* tree = Load(path, holder, &holder->m_FileRecord);
        if (sHooks.recordStaticTree) sHooks.recordStaticTree(fileName, tree, true);
        if (tree != nullptr) AdoptTree(holder, tree);
    }
    // Done for new and existing holders alike; Delete takes this entry back with ReleaseParentRef.
    holder->AddParentRef(m_pParent, m_CurrentVirtualID);
    ActionNode* target = holder->GetActionNode(-1);
    SetActionNode(target, -1, true);
    holder->SetActionNode(target, -1, true);
}

namespace {

// Goes down to the first child and back up through the parent pointer that AdoptTree set. A tree
// without children has no such link and gives null.
ActionNodeMultiParentReference* HolderOf(ActionNode* target) {
    if (target == nullptr || target->GetChildCount() == 0) return nullptr;
    ActionNode* first = target->GetChild(0);
    ActionNode* holder = first ? first->m_pParent : nullptr;
    if (holder && holder->IsType(ActionNodeMultiParentReference::GetActionNodeMultiParentReference()))
        return static_cast<ActionNodeMultiParentReference*>(holder);
    return nullptr;
}

}  // namespace

// Lets go of the target: an include deletes its own tree, while a shared tree stays with its
// holder, which drops this parent. The pointer is cleared first, so a second call finds nothing to
// do.
void ActionNodeFileReference::Delete() {
    ActionNode* target = m_pActionNode;
    m_pActionNode = nullptr;
    if (target == nullptr || sShuttingDown) {
        // An included tree has no other owner, so it is deleted during shutdown too.
        if (target != nullptr && m_bInclude != 0) delete target;
        return;
    }
    if (m_bInclude != 0) {
        if (sHooks.removeStaticTree) sHooks.removeStaticTree(target);
        delete target;
    } else if (ActionNodeMultiParentReference* holder = HolderOf(target)) {
        holder->ReleaseParentRef(m_pParent);
    }
}

ActionNodeFileReference::~ActionNodeFileReference() { Delete(); }

ActionNodeMultiParentReference::~ActionNodeMultiParentReference() {
    // The holder owns the shared tree; the base's Delete then finds none.
    delete m_pActionNode;
    m_pActionNode = nullptr;
}

void ActionNodeFileReference::ResolveVirtualReferences() {
    if (ActionNodeMultiParentReference* holder = HolderOf(m_pActionNode)) {
        // For a holder, HolderOf returns the object itself; the test keeps it from listing its own
        // parent again.
        if (holder != this) holder->AddParentRef(m_pParent, m_CurrentVirtualID);
    }
    ActionNode::ResolveVirtualReferences();
}

void ActionNode::ResolveAllVirtualReferences() {
    if (m_Root != nullptr) {
        const int count = m_Root->GetChildCount();
        for (int i = 0; i < count; ++i) {
            ActionNode* tree = m_Root->GetChild(i);
            if (tree == nullptr) continue;
            // References below this tree pass the value on as the id of their parent entry, so it
            // must be set before the walk.
            m_CurrentVirtualID = int32_t(tree->GetName().m_Value);
            tree->ResolveVirtualReferences();
        }
    }
    m_CurrentVirtualID = -1;
}

// Unloading.

void ActionNode::UnLoad(ActionNode* node, bool) {
    if (node == nullptr) return;
    // True means the node was a direct child of the root and is now detached, so it can be
    // deleted.
    if (m_Root != nullptr && m_Root->RemoveChildActionNode(node)) {
        delete node;
        return;
    }
    ActionNode* parent = node->m_pParent;
    if (parent != nullptr && parent->IsType(ActionNodeReference::GetActionNodeReference())) {
        static_cast<ActionNodeReference*>(parent)->SetActionNode(nullptr, -1, true);
        delete node;
    }
}

void ActionNode::UnLoad(const char* path) {
    if (ActionNode* found = Find(path, m_Root)) UnLoad(found, true);
}

// Climbs to the ancestor directly below the root and deletes that whole tree. Meeting stop1 or
// stop2 on the way cancels the unload, which lets a caller protect a tree.
void ActionNode::FindAndUnLoad(ActionNode* node, ActionNode* stop1, ActionNode* stop2) {
    if (node == nullptr || m_Root == nullptr) return;
    ActionNode* top = node;
    for (;;) {
        if (top == stop1 || top == stop2) return;
        ActionNode* parent = top->GetParent(-1);
        if (parent == nullptr) return;  // not below the root
        if (parent == m_Root) break;
        top = parent;
    }
    if (m_Root->RemoveChildActionNode(top)) delete top;
}

void ActionNode::Shutdown() {
    if (m_Root != nullptr) {
        // Trees first, so that their references release live holders; then
        // the shared files.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) sShuttingDown = true;
            // Runs from the last child to the first, so a removal does not shift the children
            // still to be visited.
            for (int i = m_Root->GetChildCount() - 1; i >= 0; --i) {
                ActionNode* tree = m_Root->GetChild(i);
                const bool shared = dynamic_cast<SharedFileBank*>(tree) != nullptr;
                if (shared != (pass == 1)) continue;
                m_Root->RemoveChildActionNode(tree);
                delete tree;
            }
        }
        sShuttingDown = false;
        delete m_Root;
        m_Root = nullptr;
    }
    m_CurrentVirtualID = -1;
    ActionTreeArchive::ClearDirectory();
    ActionTreeArchive::CloseStaticBlock();
}
