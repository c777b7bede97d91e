/*
 * Holds the AssetType helpers that need the full TemplateAsset class, which the header only
 * declares; null is no template.
 */
#include "platform/assets/AssetType.h"
#include "platform/assets/Resources.h"

#include "platform/core/TypeName.h"

namespace Engine {

std::string AssetType::ShortName(const std::type_info& type) { return ShortTypeName(type); }

bool AssetType::IsTemplate(const Object* asset) { return dynamic_cast<const TemplateAsset*>(asset) != nullptr; }

}  // namespace Engine
