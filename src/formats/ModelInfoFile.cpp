#include "formats/ModelInfoFile.h"

#include "base/ByteReader.h"

namespace formats {

namespace {
void ObjectFields(Fields& f, uint32_t variant, int32_t index, const std::string& name,
                  const std::string& txd, float draw, uint32_t flags, uint32_t chapter,
                  const int32_t (&uv)[3]) {
    f.u32(variant).s32(index).str(name).str(txd).skip().f32(draw);
    if (variant >= 2) f.f32(draw * 2);
    if (variant >= 4) f.f32(draw * 3);
    f.u32(flags).skip(3).u32(chapter);
    if (variant % 2 == 0) f.s32(uv[0]).s32(uv[1]).s32(uv[2]);
}
}  // namespace

Fields ObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                   float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3]) {
    Fields f;
    ObjectFields(f, variant, index, name, txd, draw, flags, chapter, uv);
    return f;
}

Fields TimeObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                       float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3], int32_t on,
                       int32_t off) {
    Fields f;
    ObjectFields(f, variant, index, name, txd, draw, flags, chapter, uv);
    f.s32(on).s32(off);
    return f;
}

Fields NamedEntry(int32_t index, const std::string& name, const std::string& txd) {
    Fields f;
    f.s32(index).str(name).str(txd);
    return f;
}

Fields WeaponEntry(int32_t index, const std::string& name, const std::string& txd, float value,
                   int32_t minimum, int32_t maximum) {
    Fields f;
    f.s32(index).str(name).str(txd).str("anim").str("anim2").skip().f32(value).s32(minimum).s32(maximum);
    return f;
}

Fields VehicleEntry(int32_t index, const std::string& name, const std::string& kind, uint32_t wheel,
                    float wheelFloat) {
    Fields f;
    f.s32(index).str(name).str(name).str(kind).str("handling").str("Display Name").str("anim");
    f.str("anim2").str("list").u32(3).skip().u32(0xABCD).u32(wheel).f32(wheelFloat);
    return f;
}

Fields PedEntry(int32_t index, const std::string& name) {
    Fields f;
    f.s32(index).str(name).str(name + "_s").u32(1).str("MEDIUM").str("STUDENT").str("STAT_A");
    f.str("Anim1").str("Anim2").str("Anim3").str("Anim4").u32(0x10002);
    f.str("Tree").str("Tree2").str("Task").str("Task2").str("Ped " + name);
    return f;
}

Fields PAnimEntry(int32_t index, const std::string& name, const std::string& txd, const std::string& animDirectory,
                  const std::string& pedAnim, uint32_t firstProp, uint32_t secondary, uint32_t targetable) {
    Fields f;
    f.s32(index).str(name).str(txd).str(animDirectory).str(pedAnim).u32(firstProp).u32(secondary).u32(targetable);
    return f;
}

ModelInfoMember& ModelInfoMember::Record(uint32_t tag, const std::vector<Fields>& entries,
                                         int32_t first, int32_t last) {
    m_records.u32(tag);
    m_records.u32(static_cast<uint32_t>(entries.size()));
    for (const Fields& e : entries) m_records.append(e.bytes());
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

ModelInfoMember& ModelInfoMember::Path(int32_t first, int32_t last) {
    m_records.u32(modelinfo::kPath);
    m_records.u32(0);
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

ModelInfoMember& ModelInfoMember::Bare(uint32_t tag, int32_t first, int32_t last) {
    m_records.u32(tag);
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

std::vector<uint8_t> ModelInfoMember::Build() const {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(m_records.size()));
    w.append(m_records.data());
    return w.data();
}

bool ReadModelInfoMember(const uint8_t* member, size_t size, ModelInfoRecords& out) {
    ByteReader r(member, size);
    out.length = r.U32();
    out.data = r.Ok() ? member + 4 : nullptr;
    return r.Ok() && out.length <= r.Remaining();
}

DirImage BuildModelInfoImage(const std::vector<NamedBytes>& members) { return BuildDirImage(members); }

}  // namespace formats

namespace formats {
std::string BuildLevelFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}
}  // namespace formats
