// The sample kinds' models (weapons, wearables, the kart, the figures, the
// bikes, cars and mower): the world's passes draw only atomics with an
// opaque or a masked texture, so a material without one leaves its model
// unseen. Every material names a texture that a dictionary of the archive
// holds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/ModelImage.h"
#include "formats/TexDictionary.h"
#include "support/ChunkBytes.h"
#include "writers/formats/SampleKinds.h"

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

TEST(SampleKinds, EveryModelsMaterialsNameATextureOfTheArchive) {
    const std::vector<formats::NamedBytes> members = formats::SampleKindArchiveMembers();
    std::set<std::string> textures;
    for (const formats::NamedBytes& m : members) {
        if (!EndsWith(m.name, ".txd")) continue;
        ChunkOverBytes image(m.bytes, base::cRelocatableChunk::kTexDictTag, m.name.c_str());
        ASSERT_TRUE(image.chunk->IsValid()) << m.name;
        formats::TexDictRead read;
        std::string error;
        uint32_t at = 0;
        ASSERT_TRUE(formats::ReadTexDictionary(*image.chunk, read, error, at)) << m.name << ": " << error;
        for (const formats::TexDictTextureRead& t : read.textures) textures.insert(t.name);
    }
    int models = 0;
    for (const formats::NamedBytes& m : members) {
        if (!EndsWith(m.name, ".dff")) continue;
        ChunkOverBytes image(m.bytes, base::cRelocatableChunk::kClumpTag, m.name.c_str());
        ASSERT_TRUE(image.chunk->IsValid()) << m.name;
        formats::ModelClumpRead read;
        std::string error;
        uint32_t at = 0;
        ASSERT_EQ(formats::ReadModelImage(*image.chunk, read, error, at), formats::ModelReadResult::Read)
            << m.name << ": " << error;
        ++models;
        for (size_t g = 0; g < read.geometries.size(); ++g)
            for (const formats::ModelMaterialRead& material : read.geometries[g].materials)
                EXPECT_TRUE(material.named && textures.count(material.texture) == 1)
                    << m.name << " geometry " << g << " material texture \"" << material.texture << "\"";
    }
    EXPECT_GT(models, 0);
}
