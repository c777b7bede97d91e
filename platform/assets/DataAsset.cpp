/*
 * Turns a parsed .asset document into an object of a registered data asset class. Registration
 * fills a process-wide table at start-up; Read later looks the type up there, creates the object
 * and sets its fields through FieldJson, with AssetsOnly resolving the assets they name. Loader
 * wraps Read for the resource system, so a type must be registered before its first load.
 */
#include "platform/assets/DataAsset.h"
#include "platform/assets/FieldJson.h"
#include "platform/assets/ResourceLoading.h"
#include "platform/assets/Resources.h"
#include "platform/core/TypeRegistry.h"

namespace Engine {

namespace {
// A function-local static, because registrations run in the static initialisers of other source
// files and must find the table built whatever order those run in.
TypeRegistry<DataAssetType>& DataAssetTypes() {
    static TypeRegistry<DataAssetType> s;
    return s;
}

// Data assets name other assets only: {"asset": path}; a template for object references.
class AssetsOnly final : public FieldReferenceResolver {
public:
    FieldValue Reference(const JsonReader& json) override {
        json.Fail("a data asset cannot reference scene objects; name an asset with {\"asset\": path}");
    }
    FieldValue Asset(const JsonReader& json, FieldKind kind) override {
        json.OnlyKeys({"asset"});
        const JsonReader pathReader = json["asset"];
        auto [path, found] = detail::LoadNamedOrFail(pathReader, "asset");
        // One path can yield several assets, so the field's kind chooses: an ObjectRef takes the
        // root id of the first template that has a root, an Asset field the first result that is
        // not a template.
        for (const auto& a : found) {
            auto* t = dynamic_cast<TemplateAsset*>(a.get());
            if (kind == FieldKind::ObjectRef && t && t->root()) return {t->root()->id()};
            if (kind == FieldKind::Asset && !t) return {a};
        }
        pathReader.Fail("no " + std::string(kind == FieldKind::ObjectRef ? "template" : "asset") + " \"" + path + "\" in the resource folder");
    }
};
}  // namespace

DataAsset::~DataAsset() = default;

const DataAssetField* DataAssetType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

DataAssetType& DataAssetRegistry::Add(std::string name, std::type_index type, std::function<std::shared_ptr<DataAsset>()> create) {
    return DataAssetTypes().Add(std::move(name), type, std::move(create));
}

const DataAssetType* DataAssetRegistry::Find(std::string_view name) { return DataAssetTypes().Find(name); }
const DataAssetType* DataAssetRegistry::Find(std::type_index type) { return DataAssetTypes().Find(type); }

std::shared_ptr<DataAsset> DataAsset::Read(const JsonReader& doc) {
    doc.OnlyKeys({"type", "name", "fields"});
    const JsonReader typeReader = doc["type"];
    const std::string typeName = typeReader.String();
    const DataAssetType* type = DataAssetRegistry::Find(typeName);
    if (!type) typeReader.Fail("unknown data asset type \"" + typeName + "\" (is it registered?)");
    // Created before any field is read, so a field the file omits keeps its constructor value:
    // {"OpenADS": true} alone leaves TopAppID empty.
    std::shared_ptr<DataAsset> asset = type->create();
    if (auto name = doc.Find("name")) asset->SetName(name->String());
    AssetsOnly resolver;
    if (auto fields = doc.Find("fields")) {
        fields->ForEachMember([&](const std::string& key, const JsonReader& value) {
            const DataAssetField* field = type->FindField(key);
            if (!field) value.Fail("the data asset type \"" + typeName + "\" has no field \"" + key + "\"");
            field->set(*asset, FieldJson::Read(value, field->kind, field->elementKind, &resolver));
        });
    }
    return asset;
}

AssetLoader DataAsset::Loader() {
    return {"DataAsset", {".asset"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                std::shared_ptr<DataAsset> asset = Read(JsonReader::Parse(f.bytes, f.file));
                // An asset whose document gives no name, or an empty one, is named after its file.
                if (asset->name().empty()) asset->SetName(f.name());
                return asset;
            }};
}

}  // namespace Engine
