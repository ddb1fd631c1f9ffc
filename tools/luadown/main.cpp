// luadown: rewrites a script as a Lua 5.0 chunk of the console's kind
// (big-endian, float numbers unless asked otherwise), for test discs.
//   luadown [--little] [--double] <input.lua|input chunk> <output.lur>
// Text is compiled first; constructs 5.0 chunks of the sample scripts do
// not use are refused.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "writers/formats/Lua50Downgrade.h"
#include "writers/formats/SampleScripts.h"

int main(int argc, char** argv) {
    formats::lua50::Lua50Options options;
    std::vector<const char*> files;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--little") == 0) options.bigEndian = false;
        else if (std::strcmp(argv[k], "--double") == 0) options.doubleNumbers = true;
        else files.push_back(argv[k]);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: luadown [--little] [--double] <input> <output.lur>\n");
        return 2;
    }
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "luadown: cannot read %s\n", files[0]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    std::vector<uint8_t> chunk(bytes.begin(), bytes.end());
    std::string error;
    if (chunk.empty() || chunk[0] != 0x1B) {
        std::string name = files[0];
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        if (!tools::CompileLua(bytes, name, chunk, error)) {
            std::fprintf(stderr, "%s: %s\n", files[0], error.c_str());
            return 1;
        }
    }
    formats::lua50::Proto main;
    if (!formats::lua50::Downgrade(chunk, main, error)) {
        std::fprintf(stderr, "%s: %s\n", files[0], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> out = formats::lua50::WriteLua50Chunk(main, options);
    std::ofstream file(files[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "luadown: cannot write %s\n", files[1]);
        return 1;
    }
    return 0;
}
