/*
 * Reads and writes cutscene descriptions: a binary file of object name offsets, tagged chunks and
 * the names themselves, and the separate text forms for subtitles, object lists and camera paths.
 * ReadCutFile checks the offset table first, since the names' positions bound the chunks, then
 * walks the chunks by their next offsets. It parses subtitles at once through ReadSubtitles, but
 * records the other chunks as ranges in the caller's bytes. WriteCutFile lays out the same
 * structure and takes subtitles and camera path as finished text, the form WriteSubtitles and
 * WriteCameraPath produce.
 */
#include "formats/CutsceneFiles.h"

#include <cstdio>
#include <cstring>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace {

std::string CutFault(const char* file, const char* what, size_t at) {
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s (at byte %zu)", file != nullptr ? file : "cutscene", what, at);
    return text;
}

// A zero-terminated string of at most `max` characters starting at `at`,
// within bytes; false when it runs on.
bool BoundedName(std::span<const uint8_t> bytes, size_t at, size_t max, std::string& out) {
    if (at >= bytes.size()) return false;
    // The search covers the terminator too, so a max of 63 looks at up to 64 bytes, and fewer
    // where the span ends sooner.
    const size_t room = bytes.size() - at < max + 1 ? bytes.size() - at : max + 1;
    const void* end = std::memchr(bytes.data() + at, 0, room);
    if (end == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(bytes.data() + at),
               static_cast<const uint8_t*>(end) - (bytes.data() + at));
    return true;
}

// The next line of text from pos, without its newline; false at the end.
// `ended` tells whether a newline closed it.
bool NextTextLine(std::string_view text, size_t& pos, std::string_view& line, bool& ended) {
    // A final newline yields no extra empty line. For "a\nb" the calls give "a" with ended true,
    // "b" with ended false, and then false.
    if (pos >= text.size()) return false;
    const size_t newline = text.find('\n', pos);
    ended = newline != std::string_view::npos;
    const size_t stop = ended ? newline : text.size();
    line = text.substr(pos, stop - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = ended ? newline + 1 : text.size();
    return true;
}

// "{start}{end}key", the key cut to kSubtitleKeyMax characters.
bool ParseSubtitleLine(std::string_view line, CutSubtitle& out) {
    char buffer[kSubLineMax + 1];
    // sscanf needs a terminated string, which a view into the file is not, so the line is copied
    // and held to the buffer's size.
    const size_t n = line.size() < kSubLineMax ? line.size() : kSubLineMax;
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    CutSubtitle s;
    // All three fields must convert, and out is untouched otherwise. "{10}{50}INTRO" gives 10, 50
    // and INTRO; %23s also ends the key at the first blank.
    if (std::sscanf(buffer, "{%d}{%d}%23s", &s.start, &s.end, s.key) != 3) return false;
    out = s;
    return true;
}

void PutName64(ByteWriter& w, std::string_view name) {
    // One character less than the field leaves room for the terminator that ReadCutFile insists
    // on.
    w.fixed(name.substr(0, kCutChunkNameSize - 1), kCutChunkNameSize);
}

}  // namespace

std::vector<CutSubtitle> ReadSubtitles(std::string_view text, const char* file, std::string* warning) {
    std::vector<CutSubtitle> out;
    size_t pos = 0;
    std::string_view line;
    bool ended = false;
    // A heading without a newline means no subtitles follow, which gives an empty list and no
    // warning.
    if (!NextTextLine(text, pos, line, ended) || !ended) return out;  // the first line is a heading
    int number = 1;
    while (NextTextLine(text, pos, line, ended)) {
        ++number;
        // A line the reader's buffer cannot hold, or one the text ends in
        // the middle of, ends the list.
        if (line.empty() || line.size() >= kSubLineMax || !ended) break;
        CutSubtitle s;
        if (!ParseSubtitleLine(line, s)) {
            if (warning != nullptr) {
                char t[200];
                std::snprintf(t, sizeof t, "%s: line %d is not a subtitle; the list ends there",
                              file != nullptr ? file : "subtitles", number);
                *warning = t;
            }
            break;
        }
        out.push_back(s);
    }
    return out;
}

bool ReadInfFile(std::string_view text, const char* file, std::vector<std::string>& objects, std::string& error,
                 std::string* warning) {
    objects.clear();
    const char* label = file != nullptr ? file : "cutscene description";
    char t[256];
    // The message is already formatted in t when this runs. Only the first one is kept, so a
    // string that comes in non-empty is left as it is.
    auto warn = [&](const char* what) {
        if (warning != nullptr && warning->empty()) *warning = t;
        (void)what;
    };
    size_t pos = 0;
    std::string_view line;
    bool ended = false;
    // The length test also guarantees that the copy into buffer below fits with its terminator.
    if (!NextTextLine(text, pos, line, ended) || line.size() > kInfLineMax) {
        std::snprintf(t, sizeof t, "%s: no object count on the first line", label);
        error = t;
        return false;
    }
    char buffer[kInfLineMax + 1];
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    long count = 0;
    if (std::sscanf(buffer, "%ld", &count) != 1 || count < 0) {
        std::snprintf(t, sizeof t, "%s: no object count on the first line", label);
        error = t;
        return false;
    }
    // Too many names is not an error: the count is cut to the limit and the lines beyond it are
    // left unread.
    if (count > kMaxCutObjectNames) {
        std::snprintf(t, sizeof t, "%s: %ld objects named, at most %d are read", label, count, kMaxCutObjectNames);
        warn(t);
        count = kMaxCutObjectNames;
    }
    int number = 1;
    // The count is of lines, not of accepted names. Blank or overlong lines use up a turn, so a
    // count of 3 with a blank second line gives two objects.
    for (long i = 0; i < count; ++i) {
        if (!NextTextLine(text, pos, line, ended)) {
            std::snprintf(t, sizeof t, "%s: %ld objects named but only %ld lines follow", label, count, i);
            warn(t);
            break;
        }
        ++number;
        if (line.size() > kInfLineMax) {
            std::snprintf(t, sizeof t, "%s: line %d is longer than %zu characters; passed over", label, number,
                          kInfLineMax);
            warn(t);
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        const size_t last = line.find_first_of(" \t", first);
        // Only the first word of the line is the name; anything after a blank or tab is ignored.
        const std::string_view word = line.substr(first, last == std::string_view::npos ? last : last - first);
        if (word.size() > kMaxObjectName) {
            std::snprintf(t, sizeof t, "%s: line %d names an object longer than %zu characters; passed over", label,
                          number, kMaxObjectName);
            warn(t);
            continue;
        }
        objects.emplace_back(word);
    }
    return true;
}

bool ReadCutFile(std::span<const uint8_t> bytes, const char* file, CutDescription& out, std::string& error) {
    out = {};
    // Anything past the limit is treated as absent, so an offset pointing there fails the checks
    // below like one past the end.
    if (bytes.size() > kMaxCutBytes) bytes = bytes.first(kMaxCutBytes);
    if (bytes.size() < 4) {
        error = CutFault(file, "too short for its object count", 0);
        return false;
    }
    const uint32_t count = ByteReader::BE32(bytes.data());
    if (count > static_cast<uint32_t>(kMaxCutObjectNames)) {
        error = CutFault(file, "names more objects than a cutscene holds", 0);
        return false;
    }
    // The chunks start right after the offset table: with two objects, at byte 4 + 8 = 12. The
    // count was bounded above, before this product is formed.
    const size_t chunkStart = 4 + 4 * static_cast<size_t>(count);
    if (chunkStart > bytes.size()) {
        error = CutFault(file, "object entries run past the end", 4);
        return false;
    }
    size_t chunkEnd = bytes.size();
    CutDescription d;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 4 + 4 * static_cast<size_t>(i);
        const uint32_t offset = ByteReader::BE32(bytes.data() + at);
        std::string name;
        if (offset < chunkStart || !BoundedName(bytes, offset, kMaxObjectName, name)) {
            error = CutFault(file, "an object entry names no terminated name of at most 63 characters within the file",
                             at);
            return false;
        }
        // The lowest name offset ends the chunk area, whatever order the names are stored in.
        // Without objects the chunks run to the end of the file.
        if (offset < chunkEnd) chunkEnd = offset;
        d.objects.push_back(std::move(name));
    }
    // SUB, HXD..., MXD..., DAT: each kind's rank; a chunk may not come
    // before one of a lower rank.
    int rank = 0;
    size_t at = chunkStart;
    while (at < chunkEnd) {
        if (chunkEnd - at < kCutChunkHeaderSize) {
            error = CutFault(file, "a chunk header runs past the chunks' end", at);
            return false;
        }
        const uint8_t* h = bytes.data() + at;
        char tag[4];
        std::memcpy(tag, h, 4);
        std::string name;
        // The span stops at the end of the name field, so a terminator found later in the chunk's
        // data does not count.
        if (!BoundedName(bytes.first(at + 4 + kCutChunkNameSize), at + 4, kCutChunkNameSize - 1, name)) {
            error = CutFault(file, "a chunk's name is not terminated", at + 4);
            return false;
        }
        const uint32_t next = ByteReader::BE32(h + 4 + kCutChunkNameSize);
        // The next offset counts from the start of the file. Requiring it to clear this header
        // keeps the size below from wrapping and makes the loop advance each time; an empty chunk
        // is still allowed. A chunk at 12 with 100 bytes of data has its data at 84 and next at
        // 184.
        if (next < at + kCutChunkHeaderSize || next > chunkEnd) {
            error = CutFault(file, "a chunk's next offset lies outside the chunks", at + 4 + kCutChunkNameSize);
            return false;
        }
        const CutChunk chunk{name, at + kCutChunkHeaderSize, next - (at + kCutChunkHeaderSize)};
        int kind = -1;
        // The fourth byte must be zero, so a longer tag that merely begins with a known one is
        // refused.
        if (tag[3] == '\0') {
            static constexpr const char* kTags[] = {"SUB", "HXD", "MXD", "DAT"};
            for (int k = 0; k < 4; ++k) {
                if (std::memcmp(tag, kTags[k], 3) == 0) kind = k;
            }
        }
        if (kind < 0) {
            error = CutFault(file, "unknown chunk tag", at);
            return false;
        }
        // Rank starts at 0, the rank of SUB, so comparing ranks cannot reveal a second SUB; a SUB
        // away from the first position does. A second DAT has an equal rank too and is caught by
        // hasCamera. HXD and MXD may repeat.
        const bool repeated = (kind == 0 && rank == 0 && at != chunkStart) || (kind == 3 && d.hasCamera);
        // Kinds may be missing but not go back: an HXD after an MXD is 1 after 2, and refused.
        if (kind < rank || repeated) {
            error = CutFault(file, "chunk out of order or repeated", at);
            return false;
        }
        rank = kind;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data() + chunk.offset), chunk.size);
        switch (kind) {
            // A malformed subtitle line only shortens the list; it does not make the cutscene
            // fail.
            case 0: d.subtitles = ReadSubtitles(text, file); break;
            case 1:
                if (d.hierarchies.size() >= static_cast<size_t>(kMaxCutHierarchies)) {
                    error = CutFault(file, "more than 10 hierarchies", at);
                    return false;
                }
                // Only the name and range are kept, so the caller needs the file's bytes to get at
                // the data.
                d.hierarchies.push_back(chunk);
                break;
            case 2: d.models.push_back(chunk); break;
            default:
                d.hasCamera = true;
                d.camera = chunk;
                break;
        }
        at = next;
    }
    // The result is handed over only once every chunk has passed; on failure out stays empty.
    out = std::move(d);
    return true;
}

std::string WriteSubtitles(const std::vector<CutSubtitle>& subtitles) {
    // ReadSubtitles skips the first line unread, so without this heading the first subtitle would
    // be lost.
    std::string text = "subtitles\n";
    char line[kSubLineMax + 64];
    for (const CutSubtitle& s : subtitles) {
        // The key is cut to the 23 characters ParseSubtitleLine reads. It must be non-empty and
        // free of blanks to come back whole.
        std::snprintf(line, sizeof line, "{%d}{%d}%.23s\n", s.start, s.end, s.key);
        text += line;
    }
    return text;
}

std::string WriteInfFile(const std::vector<std::string>& objects) {
    std::string text = std::to_string(objects.size());
    text += '\n';
    // For ReadInfFile to return the same list, each name must be a single word within its length
    // limit.
    for (const std::string& o : objects) {
        text += o;
        text += '\n';
    }
    return text;
}

std::vector<uint8_t> WriteCutFile(const CutFileContents& c, std::string* error) {
    auto refuse = [&](const char* why) {
        if (error != nullptr) *error = why;
        return std::vector<uint8_t>{};
    };
    if (c.objects.size() > static_cast<size_t>(kMaxCutObjectNames)) return refuse("too many objects");
    if (c.hierarchies.size() > static_cast<size_t>(kMaxCutHierarchies)) return refuse("more than 10 hierarchies");
    for (const std::string& o : c.objects) {
        // An embedded zero is refused because the reader would take it for the end of the name.
        if (o.empty() || o.size() > kMaxObjectName || o.find('\0') != std::string::npos) {
            return refuse("an object name is empty or longer than 63 characters");
        }
    }
    // Pieces only point into c and copy no data, so that sizes can be summed before anything is
    // written.
    struct Piece {
        const char* tag;
        std::string_view name;
        const uint8_t* data;
        size_t size;
    };
    std::vector<Piece> pieces;
    if (!c.subtitles.empty()) {
        pieces.push_back({"SUB", "subtitles", reinterpret_cast<const uint8_t*>(c.subtitles.data()),
                          c.subtitles.size()});
    }
    // Pieces are added in the order SUB, HXD, MXD, DAT, which ReadCutFile requires.
    for (const auto& h : c.hierarchies) pieces.push_back({"HXD", h.name, h.bytes.data(), h.bytes.size()});
    for (const auto& m : c.models) pieces.push_back({"MXD", m.name, m.bytes.data(), m.bytes.size()});
    if (!c.cameraPath.empty()) {
        pieces.push_back({"DAT", "camera", reinterpret_cast<const uint8_t*>(c.cameraPath.data()),
                          c.cameraPath.size()});
    }
    // PutName64 would cut a long name silently, so it is refused here.
    for (const Piece& p : pieces) {
        if (p.name.size() >= kCutChunkNameSize) return refuse("a chunk name is longer than 63 characters");
    }
    size_t chunksSize = 0;
    for (const Piece& p : pieces) chunksSize += kCutChunkHeaderSize + p.size;
    const size_t chunkStart = 4 + 4 * c.objects.size();
    size_t namesSize = 0;
    for (const std::string& o : c.objects) namesSize += o.size() + 1;
    if (chunkStart + chunksSize + namesSize > kMaxCutBytes) return refuse("larger than a cutscene description may be");

    ByteWriter w;
    w.u32(static_cast<uint32_t>(c.objects.size()));
    // Names go behind the chunks, but their offsets come first in the file, hence the sizes summed
    // beforehand. Objects "a" and "bc" with one 28-byte chunk: chunks start at 12 and take 72 + 28
    // bytes, names lie at 112 and 114, and the file ends at 117.
    size_t nameAt = chunkStart + chunksSize;
    for (const std::string& o : c.objects) {
        w.u32(static_cast<uint32_t>(nameAt));
        nameAt += o.size() + 1;
    }
    size_t at = chunkStart;
    for (const Piece& p : pieces) {
        const size_t next = at + kCutChunkHeaderSize + p.size;
        w.fixed(p.tag, 4);
        PutName64(w, p.name);
        w.u32(static_cast<uint32_t>(next));
        w.bytes(p.data, p.size);
        at = next;
    }
    // The names must follow in the order used for the offsets, each with the one terminator byte
    // counted there.
    for (const std::string& o : c.objects) {
        w.text(o);
        w.u8(0);
    }
    return w.data();
}

std::string WriteCameraPath(const CameraPathText& path) {
    std::string text;
    char line[400];
    // Each block is a count line, one line per key and a closing "; " line with the block's label.
    // An empty list still writes its count of 0 and its label.
    auto keys1 = [&](const std::vector<CameraKey>& keys, const char* what) {
        std::snprintf(line, sizeof line, "%zu,\n", keys.size());
        text += line;
        for (const CameraKey& k : keys) {
            std::snprintf(line, sizeof line, "%g,%g,%g,%g,%g,%g,\n", k.time, k.value, k.inTangent, k.outTangent,
                          k.easeIn, k.easeOut);
            text += line;
        }
        text += "; ";
        text += what;
        text += '\n';
    };
    auto keys3 = [&](const std::vector<CameraKey3>& keys, const char* what) {
        std::snprintf(line, sizeof line, "%zu,\n", keys.size());
        text += line;
        for (const CameraKey3& k : keys) {
            // Each vector is written whole before the next, giving 12 numbers a line: time, value,
            // in tangent, out tangent, then the two eases.
            std::snprintf(line, sizeof line, "%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,\n", k.time, k.value[0],
                          k.value[1], k.value[2], k.inTangent[0], k.inTangent[1], k.inTangent[2], k.outTangent[0],
                          k.outTangent[1], k.outTangent[2], k.easeIn, k.easeOut);
            text += line;
        }
        text += "; ";
        text += what;
        text += '\n';
    };
    // Labels come after their blocks, so the order of these calls fixes which block is which.
    keys1(path.fov, "fov");
    keys1(path.roll, "roll");
    keys3(path.position, "position");
    keys3(path.target, "target");
    std::snprintf(line, sizeof line, "%zu,\n", path.fades.size());
    text += line;
    // Without fades only the count line is written and the label is left out, unlike the blocks
    // above. Fade lines also carry no trailing comma.
    if (!path.fades.empty()) {
        for (const CameraFadeKey& k : path.fades) {
            std::snprintf(line, sizeof line, "%g,%g,%g\n", k.time, k.level, k.duration);
            text += line;
        }
        text += "; fades\n";
    }
    return text;
}

}  // namespace formats
