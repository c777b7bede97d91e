// A text or binary file of the resource folder (.txt, .bytes, .csv, .xml, .md), kept whole.
#pragma once

#include "platform/assets/AssetLoader.h"

#include <string>

namespace Engine {

class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string bytes);
    ~TextAsset() override;

    const std::string& text() const { return m_Bytes; }    // as stored (UTF-8 for text files)
    const std::string& bytes() const { return m_Bytes; }

    static AssetLoader Loader();                            // the kind Resources uses

private:
    std::string m_Bytes;
};

}  // namespace Engine
