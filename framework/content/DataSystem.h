// Read access to data tables: each table is a text asset of one bundle, turned into rows by the
// application's parser on first use and kept; queries for the rows whose field equals a value go
// through one index per queried field, built on the first query of that field.
//
//   Framework::DataSystem::Init("data/tables.bundle", [](const std::string& text) { return ParseCsv(text); });
//   auto level = Framework::DataSystem::GetData("levels", "id", Framework::Value(int32_t(3)));
//
// Keys compare by value and kind: 5 as a 32-bit and 5 as a 64-bit integer are different keys.
// Main thread only.
#pragma once

#include "framework/content/DataObject.h"
#include "framework/core/Singleton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Framework {

class DataSystem : public Singleton<DataSystem> {
public:
    static constexpr const char* LOG_ASSET = "Can't find out data asset:{0}.";
    static constexpr const char* LOG_GET = "Can't find out {0} data:{1}={2}({3}).";

    using DataArray = std::vector<std::shared_ptr<DataObject>>;
    using DataCallback = std::function<DataArray(const std::string& text)>;

    // One loaded table.
    class Database {
    public:
        Database(const std::string& content, const DataCallback& parse);
        std::shared_ptr<DataObject> GetData(const std::string& key, const Value& value);
        std::optional<DataArray> GetDatas(const std::string& key, const Value& value);   // none when no row matches
        const DataArray& GetAllDatas() const { return m_Datas; }
        size_t indexCount() const { return m_DataMap.size(); }   // fields indexed so far

    private:
        DataArray m_Datas;                                                                   // table order
        std::unordered_map<std::string, std::unordered_map<Value, DataArray>> m_DataMap;     // field -> value -> rows
    };

    // --- Set-up ----------------------------------------------------------------------------
    static void Init(std::string bundleName, DataCallback dataCallback);   // tables already loaded stay

    // --- Queries ---------------------------------------------------------------------------
    // The first row of table `name` whose field `key` equals `value`; none, with an information
    // line, when there is none.
    static std::shared_ptr<DataObject> GetData(const std::string& name, const std::string& key, const Value& value);
    static std::optional<DataArray> GetDatas(const std::string& name, const std::string& key, const Value& value);
    // The table's own row array (the same object every call); empty when the table cannot be loaded.
    static const DataArray& GetAllDatas(const std::string& name);

    // The name of a value's type in messages: "Int32", "Int64", "String", "Int32[]"; "null" for none.
    static std::string TypeName(const Value& value);

    DataSystem() = default;

private:
    static Database* GetDatabase(const std::string& name);   // null when the table cannot be loaded

    std::string m_BundleName;
    DataCallback m_DataCallback;
    std::unordered_map<std::string, std::unique_ptr<Database>> m_DatabaseMap;
};

}  // namespace Framework
