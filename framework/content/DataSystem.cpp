/*
 * Loads a table on its first query, has the application's parser turn the text into rows and keeps
 * the result by table name. Queries go through GetDatabase to a Database, which indexes a field
 * when it is first asked for. Init has to supply the bundle name and parser before the first
 * query, since a table once parsed is not parsed again.
 */
#include "framework/content/DataSystem.h"
#include "framework/content/AssetSystem.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Framework {

// Rows of a class that does not override this all land under the none key of an index.
Value DataObject::Get(const std::string&) const { return {}; }

// --- Database --------------------------------------------------------------------------------

DataSystem::Database::Database(const std::string& content, const DataCallback& parse) {
    // Without a parser the table is kept with no rows, so queries on it find nothing.
    if (parse) m_Datas = parse(content);
}

std::optional<DataSystem::DataArray> DataSystem::Database::GetDatas(const std::string& key, const Value& value) {
    auto index = m_DataMap.find(key);
    if (index == m_DataMap.end()) {
        // One pass indexes the whole field. Rows with ids 1, 2, 1 give 1 -> first and third, 2 ->
        // second, each list in table order.
        index = m_DataMap.emplace(key, std::unordered_map<Value, DataArray>()).first;
        for (const auto& row : m_Datas)
            if (row) index->second[row->Get(key)].push_back(row);   // a row without the field goes under none
    }
    auto rows = index->second.find(value);
    if (rows == index->second.end()) return std::nullopt;
    return rows->second;
}

std::shared_ptr<DataObject> DataSystem::Database::GetData(const std::string& key, const Value& value) {
    std::optional<DataArray> rows = GetDatas(key, value);
    // With duplicate values, the earliest row in the table wins.
    return rows && !rows->empty() ? rows->front() : nullptr;
}

// --- DataSystem ------------------------------------------------------------------------------

void DataSystem::Init(std::string bundleName, DataCallback dataCallback) {
    instance().m_BundleName = std::move(bundleName);
    instance().m_DataCallback = std::move(dataCallback);
}

DataSystem::Database* DataSystem::GetDatabase(const std::string& name) {
    DataSystem& self = instance();
    if (auto it = self.m_DatabaseMap.find(name); it != self.m_DatabaseMap.end()) return it->second.get();
    auto asset = std::dynamic_pointer_cast<Engine::TextAsset>(AssetSystem::Load(self.m_BundleName, name, Engine::AssetType::Of<Engine::TextAsset>()));
    if (!asset) {
        // Not entered: once the bundle is there (downloaded later), the next query loads the table.
        Engine::Debug::LogError(Engine::Format(LOG_ASSET, name));
        return nullptr;
    }
    auto database = std::make_unique<Database>(asset->text(), self.m_DataCallback);
    // The map holds the table by unique_ptr, so the returned pointer stays valid when later tables
    // make the map rehash.
    return self.m_DatabaseMap.emplace(name, std::move(database)).first->second.get();
}

std::string DataSystem::TypeName(const Value& value) {
    // Indexed by the scalar kind's number, so the order here must follow that enum.
    static constexpr const char* names[kValueKindCount] = {"Boolean", "Char", "SByte", "Byte", "Int16", "UInt16", "Int32",
                                                          "UInt32", "Int64", "UInt64", "Single", "Double", "String"};
    const std::optional<ValueType> type = value.type();
    if (!type) return "null";
    std::string name = names[static_cast<size_t>(type->scalarKind())];
    // One pair of brackets per rank: rank 2 of Int32 gives "Int32[][]".
    for (int i = 0; i < type->rank(); ++i) name += "[]";
    return name;
}

std::shared_ptr<DataObject> DataSystem::GetData(const std::string& name, const std::string& key, const Value& value) {
    Database* database = GetDatabase(name);
    std::shared_ptr<DataObject> row = database ? database->GetData(key, value) : nullptr;
    // Also reached when the table itself failed to load, after GetDatabase has logged its own
    // error.
    if (!row) Engine::Debug::Log(Engine::Format(LOG_GET, name, key, value.ToString(), TypeName(value)));
    return row;
}

std::optional<DataSystem::DataArray> DataSystem::GetDatas(const std::string& name, const std::string& key, const Value& value) {
    Database* database = GetDatabase(name);
    std::optional<DataArray> rows = database ? database->GetDatas(key, value) : std::nullopt;
    if (!rows || rows->empty()) Engine::Debug::Log(Engine::Format(LOG_GET, name, key, value.ToString(), TypeName(value)));
    return rows;
}

const DataSystem::DataArray& DataSystem::GetAllDatas(const std::string& name) {
    // Static, so the reference returned for a table that failed to load stays valid after the
    // call.
    static const DataArray none;
    Database* database = GetDatabase(name);
    return database ? database->GetAllDatas() : none;
}

}  // namespace Framework
