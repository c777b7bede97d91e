/*
 * Wraps a file's bytes unchanged in a named object; one loader serves all five extensions, so text
 * and binary files are treated alike.
 */
#include "platform/assets/TextAsset.h"

namespace Engine {

TextAsset::TextAsset(std::string name, std::string bytes) : Object(std::move(name)), m_Bytes(std::move(bytes)) {}
TextAsset::~TextAsset() = default;

AssetLoader TextAsset::Loader() {
    return {"TextAsset", {".txt", ".bytes", ".csv", ".xml", ".md"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                return std::make_shared<TextAsset>(f.name(), std::move(f.bytes));
            }};
}

}  // namespace Engine
