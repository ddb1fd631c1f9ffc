#pragma once
// interim: texture dictionaries reduced to named texture lists; a dictionary
// file is read and its chunk checked, but textures are not decoded yet.
#include <string>
#include <vector>

class CTexDictionary {
public:
    static CTexDictionary* Create();
    static void Destroy(CTexDictionary* dictionary);
    static CTexDictionary* m_current;

    void AddTexture(const std::string& texture) { m_textures.push_back(texture); }
    std::vector<std::string> m_textures;
};

// Null (with a message) when the file does not open or its chunk is corrupt.
CTexDictionary* TexDictLoad(const char* path);
