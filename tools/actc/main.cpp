// actc: compiles an action tree from its text form into a ".cat" image.
//   actc <input.txt> <output.cat>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "writers/actiontree/CatText.h"

// The exit status is 2 for a wrong argument count and 1 for a failure found later. The output is
// opened only once the whole text has compiled, so a faulty tree leaves an earlier image as it
// was.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: actc <input.txt> <output.cat>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "actc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> image;
    std::string error;
    if (!actc::CompileCatText(text.str(), &image, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A stream that failed to open fails the write as well, so this test covers both.
    if (!out) {
        std::fprintf(stderr, "actc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
