/*
 * Queries a four-row table through DataSystem and counts parser calls and field reads, so that
 * reuse of loaded data shows up as plain numbers. The fixture puts the table's text into a cached
 * bundle, points AssetSystem at the manifest, and gives DataSystem a parser that turns the text
 * into Unit rows. The bundle and manifest must be in place before AssetSystem::Init. Reads add up
 * in one global counter, including those the tests make through IdOf.
 */
#include "tests/framework/content/ContentFixture.h"

#include "framework/content/DataSystem.h"

#include <sstream>

using namespace Testing;
using Framework::DataObject;
using Framework::DataSystem;
using Framework::Value;
using B = Engine::AssetBundleManifest::Bundle;

namespace {

int g_Reads = 0;   // field reads of every row: one scan of a table reads each row once

struct Unit : DataObject {
    int32_t id = 0, group = 0;
    std::string name;
    Value Get(const std::string& key) const override {
        ++g_Reads;
        if (key == "id") return Value(id);
        if (key == "group") return Value(group);
        if (key == "name") return Value(name);
        // An unknown key gives a default Value, but has already been counted as a read.
        return {};
    }
};

// "id,name,group" lines.
DataSystem::DataArray ParseUnits(const std::string& text) {
    DataSystem::DataArray rows;
    std::istringstream in(text);
    std::string line;
    // The newline after the last row adds no extra row, since getline then finds nothing to read.
    // A blank line in the middle would make std::stoi throw.
    while (std::getline(in, line)) {
        auto unit = std::make_shared<Unit>();
        std::istringstream fields(line);
        std::string id, group;
        std::getline(fields, id, ',');
        std::getline(fields, unit->name, ',');
        std::getline(fields, group, ',');
        unit->id = std::stoi(id);
        unit->group = std::stoi(group);
        rows.push_back(unit);
    }
    return rows;
}

class DataSystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Each test has a table of its own: loaded tables stay for the run.
        table = std::string("units") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        PutBundle("data/tables.bundle", {{table, table + ".csv", "TextAsset", "1,ant,7\n2,bee,7\n3,cat,8\n4,dog,7\n"}});
        PutManifest({B{"data/tables.bundle", {}, {}}});
        Framework::AssetSystem::Init(kAssetURL, kManifest);
        parses = 0;
        // The parser captures the fixture to count its calls, so it is valid only for the current
        // test.
        DataSystem::Init("data/tables.bundle", [this](const std::string& text) {
            ++parses;
            return ParseUnits(text);
        });
        // The counter is global and would otherwise carry over reads from the previous test.
        g_Reads = 0;
    }
    static int32_t IdOf(const std::shared_ptr<DataObject>& row) { return row->Get("id").Get<int32_t>(); }

    std::string table;
    int parses = 0;
};

TEST_F(DataSystemTest, QueriesParseOnceScanOnceAndKeepTableOrder) {
    auto rows = DataSystem::GetDatas(table, "group", Value(int32_t(7)));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(IdOf((*rows)[0]), 1);
    EXPECT_EQ(IdOf((*rows)[1]), 2);
    EXPECT_EQ(IdOf((*rows)[2]), 4);
    const int afterFirst = g_Reads;
    EXPECT_EQ(IdOf(DataSystem::GetData(table, "group", Value(int32_t(7)))), 1) << "the first of them";
    // Group 8 was not asked for before, so this shows that the first scan for 7 covered the other
    // values of the field as well.
    EXPECT_EQ(IdOf(DataSystem::GetData(table, "group", Value(int32_t(8)))), 3);
    EXPECT_EQ(afterFirst, 4 + 3) << "one scan of four rows, and the test's own three reads";
    EXPECT_EQ(g_Reads, afterFirst + 2) << "no second scan: only the test's own two reads";
    EXPECT_EQ(parses, 1);
}

TEST_F(DataSystemTest, KeysCompareByKindAndMissesAreInformation) {
    // The rows hold group 7 as int32_t, so an int64_t 7 finds nothing.
    EXPECT_EQ(DataSystem::GetData(table, "group", Value(int64_t(7))), nullptr);
    EXPECT_TRUE(Logged("Can't find out " + table + " data:group=7(Int64).", Engine::LogType::Log));
    EXPECT_FALSE(DataSystem::GetDatas(table, "name", Value("7")));
    EXPECT_TRUE(Logged("Can't find out " + table + " data:name=7(String).", Engine::LogType::Log));
    EXPECT_EQ(IdOf(DataSystem::GetData(table, "name", Value("cat"))), 3);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DataSystemTest, GetAllDatasIsTheTableItself) {
    const DataSystem::DataArray& a = DataSystem::GetAllDatas(table);
    const DataSystem::DataArray& b = DataSystem::GetAllDatas(table);
    // Equal addresses mean that both calls refer to one stored array, not to copies.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.size(), 4u);
}

TEST_F(DataSystemTest, AMissingTableIsReportedEachTimeAndNeverParsed) {
    EXPECT_EQ(DataSystem::GetData("nothing", "id", Value(int32_t(1))), nullptr);
    EXPECT_TRUE(Logged("Can't find out data asset:nothing.", Engine::LogType::Error));
    EXPECT_TRUE(DataSystem::GetAllDatas("nothing").empty());
    EXPECT_EQ(CountLogged("Can't find out data asset:nothing."), 2) << "not kept: a later query tries again";
    EXPECT_EQ(parses, 0);
}

}  // namespace
