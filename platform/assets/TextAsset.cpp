#include "platform/assets/TextAsset.h"

namespace Engine {

TextAsset::TextAsset(std::string name, std::string bytes) : Object(std::move(name)), m_Bytes(std::move(bytes)) {}
TextAsset::~TextAsset() = default;

AssetLoader TextAsset::Loader() {
    return {"TextAsset", {".txt", ".bytes", ".csv", ".xml", ".md"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                const size_t slash = f.path.rfind('/');
                return std::make_shared<TextAsset>(slash == std::string::npos ? f.path : f.path.substr(slash + 1), std::move(f.bytes));
            }};
}

}  // namespace Engine
