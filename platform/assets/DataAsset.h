// Typed data assets: a class of plain fields, registered like a component, read from a .asset file
//   {"type": "MiraboAppConfig", "fields": {"OpenADS": true, "TopAppID": "a123"}}
// Fields the file leaves out keep the values the class's constructor gives them.
//
//   struct MiraboAppConfig : Engine::DataAsset { bool OpenADS = false; std::string TopAppID; };
//   BH_REGISTER_DATA_ASSET(MiraboAppConfig, r.Field("OpenADS", &MiraboAppConfig::OpenADS)
//                                           .Field("TopAppID", &MiraboAppConfig::TopAppID))
//   BH_INSTALL_DATA_ASSET(MiraboAppConfig);                        // in its module's install
//   auto config = Engine::Resources::Load<MiraboAppConfig>("MiraboAppConfig");
#pragma once

#include "platform/assets/AssetLoader.h"
#include "platform/core/ComponentRegistry.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class JsonReader;

class DataAsset : public Object {
public:
    ~DataAsset() override;

    // Reads {"type": ..., "fields": {...}}; throws AssetError. Assets named in fields are loaded.
    static std::shared_ptr<DataAsset> Read(const JsonReader& document);
    static AssetLoader Loader();                  // the .asset kind Resources uses

protected:
    DataAsset() = default;
};

// --- Registration ----------------------------------------------------------------------------

struct DataAssetField {
    std::string name;
    FieldKind kind;
    FieldKind elementKind = FieldKind::Int;
    std::function<FieldValue(const DataAsset&)> get;
    std::function<void(DataAsset&, const FieldValue&)> set;
};

struct DataAssetType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<DataAsset>()> create;
    std::vector<DataAssetField> fields;
    const DataAssetField* FindField(std::string_view field) const;
};

template <class T>
class DataAssetTypeBuilder {
public:
    explicit DataAssetTypeBuilder(DataAssetType& type) : m_Type(type) {}
    template <class C, class F>
    DataAssetTypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        m_Type.fields.push_back({std::move(name), detail::KindOfT<F>::kind, detail::KindOfT<F>::element,
                                 [member](const DataAsset& a) { return FieldTraits<F>::To(static_cast<const T&>(a).*member); },
                                 [member](DataAsset& a, const FieldValue& v) { FieldTraits<F>::From(v, static_cast<T&>(a).*member); }});
        return *this;
    }

private:
    DataAssetType& m_Type;
};

class DataAssetRegistry {
public:
    template <class T>
    static DataAssetTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        return DataAssetTypeBuilder<T>(Add(std::move(name), typeid(T), [] { return std::make_shared<T>(); }));
    }
    static const DataAssetType* Find(std::string_view name);
    static const DataAssetType* Find(std::type_index type);

private:
    static DataAssetType& Add(std::string name, std::type_index type, std::function<std::shared_ptr<DataAsset>()> create);
};

}  // namespace Engine

// A data asset class's registration, run by its module's install, as for components
// (BH_REGISTER_COMPONENT): BH_REGISTER_DATA_ASSET beside the class, BH_INSTALL_DATA_ASSET there.
#define BH_REGISTER_DATA_ASSET_NAMED(Type, Name, ...)                                         \
    void bh_register_data_asset_##Type() {                                                     \
        [[maybe_unused]] auto r = ::Engine::DataAssetRegistry::Register<Type>(Name);           \
        __VA_ARGS__;                                                                           \
    }
#define BH_REGISTER_DATA_ASSET(Type, ...) BH_REGISTER_DATA_ASSET_NAMED(Type, #Type, __VA_ARGS__)
#define BH_INSTALL_DATA_ASSET(Type)              \
    do {                                         \
        void bh_register_data_asset_##Type();    \
        bh_register_data_asset_##Type();         \
    } while (0)
