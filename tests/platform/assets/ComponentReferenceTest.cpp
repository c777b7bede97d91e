// The component reference: what `bridgeherd --components` prints, read back as a template author
// would read it.
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

#include "platform/assets/ComponentReference.h"
#include "platform/assets/JsonReader.h"

#include <gmock/gmock.h>

#include <optional>
#include <stdexcept>

using namespace Testing;
using Engine::JsonReader;

namespace {

// Builds the reference text with Engine::ComponentReferenceJson(), parses it and checks the
// entries against the registered test components. SetUp registers those components first, so that
// their entries are in the text, then keeps the parsed root in reference and the component names,
// in document order, in names. The tests reach single entries through Component and Field, which
// search by name and throw std::invalid_argument when there is no match, so a missing entry fails
// the test with its name.
class ComponentReferenceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestComponents();
        reference.emplace(JsonReader::Parse(Engine::ComponentReferenceJson(), "reference"));
        const JsonReader list = (*reference)["components"];
        for (size_t i = 0; i < list.size(); ++i) names.push_back(list.At(i)["name"].String());
    }
    JsonReader Component(const std::string& name) const {
        const JsonReader list = (*reference)["components"];
        for (size_t i = 0; i < list.size(); ++i)
            if (list.At(i)["name"].String() == name) return list.At(i);
        throw std::invalid_argument("no component " + name);
    }
    JsonReader Field(const std::string& component, const std::string& field) const {
        const JsonReader fields = Component(component)["fields"];
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields.At(i)["name"].String() == field) return fields.At(i);
        throw std::invalid_argument(component + " has no field " + field);
    }

    // Empty until SetUp fills it, because the text is built after registration.
    std::optional<JsonReader> reference;
    std::vector<std::string> names;
};

TEST_F(ComponentReferenceTest, ListsEveryComponentInNameOrderWithTheEnginesOwn) {
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // A superset check, so other registered types in the same test program do not break it.
    EXPECT_THAT(names, testing::IsSupersetOf({"Probe", "Marker", "TallTransform", "Transform", "Text", "Camera", "ParticleSystem"}));
}

TEST_F(ComponentReferenceTest, FieldsCarryTheirTypeFormAndValues) {
    struct Case {
        const char* field;
        const char* type;
        const char* form;
    };
    // A null form means the form text of that field is not compared.
    for (const Case& c : {Case{"flag", "bool", "true or false"}, Case{"count", "int", "an integer"}, Case{"axis", "vector3", "a vector [x, y, z]"},
                          Case{"target", "reference", nullptr}, Case{"weights", "list", "an array"}, Case{"note", "asset", nullptr}}) {
        SCOPED_TRACE(c.field);
        const JsonReader f = Field("Probe", c.field);
        EXPECT_EQ(f["type"].String(), c.type);
        if (c.form) {
            EXPECT_EQ(f["form"].String(), c.form);
        }
    }
    const JsonReader mode = Field("Probe", "mode");
    EXPECT_EQ(mode["type"].String(), "enum");
    ASSERT_EQ(mode["values"].size(), 3u);
    // Values are listed in order from index 0, so Jump, whose number is 2, is the third.
    EXPECT_EQ(mode["values"].At(2).String(), "Jump");
    const JsonReader count = Field("Probe", "count");
    EXPECT_EQ(count["min"].Int(), INT32_MIN);
    EXPECT_EQ(count["max"].Int(), INT32_MAX);
    EXPECT_EQ(Field("Probe", "weights")["element"].String(), "float");
    EXPECT_EQ(Field("Text", "alignment")["values"].At(4).String(), "MiddleCenter");
}

TEST_F(ComponentReferenceTest, InheritedFieldsComeFirstAndSayWhoseTheyAre) {
    EXPECT_EQ(Component("TallTransform")["inherits"].String(), "Transform");
    const JsonReader position = Field("TallTransform", "localPosition");
    EXPECT_EQ(position["from"].String(), "Transform");
    // The same field on its own type has no "from"; the member marks inherited fields.
    EXPECT_FALSE(Field("Transform", "localPosition").Has("from"));
}

}  // namespace
