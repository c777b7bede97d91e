// Templates: a file becomes a sleeping tree in the template store, copies get every serialized
// field with references inside the copy pointing into the copy, and a malformed file makes nothing.
#include "platform/assets/FieldJson.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/core/SceneManager.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace Testing {

// Registered the way game components are: one line beside the class, run by the module's install.
class Spinner : public Behaviour {
public:
    float speed = 0.f;
    Ref<Transform> target;
};
// The strings are the keys used under "fields" in a file. The install function below has to run
// before a file naming Spinner is loaded.
BH_REGISTER_COMPONENT(Spinner, r.Field("speed", &Spinner::speed).Field("target", &Spinner::target))
void LinkTemplateTestComponents() { BH_INSTALL_COMPONENT(Spinner); }

namespace {

// The tree is herd with the children body and tail, and head below body. The root's Probe has
// references to objects, to a component and to a text asset, while the Probe on body refers to
// another template, rock. The tests below rely on these names, paths and numbers, so a change here
// has to be carried over to them.
const char* kHerd = R"({
  "name": "herd", "tag": "animal", "layer": 3,
  "components": [
    {"type": "Transform", "fields": {"localPosition": [1, 2, 3], "localRotation": {"euler": [0, 90, 0]}, "localScale": [2, 2, 2]}},
    {"type": "Probe", "fields": {
      "flag": true, "count": 4, "speed": 2.5, "label": "lead", "axis": [0, 1, 0], "turn": [0, 0, 0, 1],
      "tint": "#FF8000", "mode": 2,
      "target": {"ref": "body/head"}, "other": {"ref": ""}, "peer": {"ref": "body", "component": "Probe"},
      "list": [{"ref": "body"}, null, {"ref": "tail"}], "weights": [0.5, 1],
      "note": {"asset": "notes/hello"}}},
    {"type": "Marker", "enabled": false}
  ],
  "children": [
    {"name": "body", "components": [{"type": "Probe", "fields": {"speed": 1, "other": {"asset": "rock"}}}],
     "children": [{"name": "head", "components": [{"type": "TallTransform", "fields": {"localPosition": [0, 1, 0]}}]}]},
    {"name": "tail", "active": false}
  ]
})";

class TemplateTest : public EngineTest {
protected:
    // The herd file names both notes/hello and rock, so these files must exist before a test loads
    // it; a missing asset makes the whole load fail, as the MissingAsset row below shows.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestComponents();
        folder.Write("resources/herd.json", kHerd);
        folder.Write("resources/rock.json", R"({"components": [{"type": "Marker"}]})");
        folder.Write("resources/notes/hello.txt", "hello");
    }

    // Counts the root objects in the template store, so that a test can compare the number before
    // and after a failed load.
    size_t StoredRoots() const { return SceneManager::templateStore()->GetRootGameObjects().size(); }

    ResourceFolder folder;
};

TEST_F(TemplateTest, LoadedTemplateSleepsInTheStoreWithItsFieldsSet) {
    GameObject* herd = Resources::Load<GameObject>("herd");
    ASSERT_NE(herd, nullptr);
    EXPECT_EQ(herd->scene(), SceneManager::templateStore());
    // The file does not set "active" on the root, so the object is inactive because of where it is
    // stored.
    EXPECT_FALSE(herd->activeInHierarchy());
    EXPECT_EQ(herd->name(), "herd");
    EXPECT_EQ(herd->tag(), "animal");
    EXPECT_EQ(herd->layer(), 3);

    auto* probe = herd->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakeCount, 0) << "templates never wake";
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 4);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "lead");
    // The file gives the number 2, which is Jump.
    EXPECT_EQ(probe->mode, Mode::Jump);
    // In "#FF8000" the pairs are FF = 255, 80 = 128 and 00 = 0, which gives 1, 128/255 and 0. The
    // text has no alpha digits, and alpha comes out as 1.
    EXPECT_EQ(probe->tint, (Color{1.f, 128.f / 255.f, 0.f, 1.f}));
    // The angle is compared with a tolerance because going from degrees to a rotation and back
    // rounds.
    EXPECT_NEAR(herd->transform()->localEulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(herd->transform()->localScale(), Vector3(2.f));
    EXPECT_FALSE(herd->GetComponent<Marker>()->enabled());
    // This field is not registered, so loading leaves its initial value alone.
    EXPECT_EQ(probe->notSerialized, 7);

    // Paths start below the root, so "herd" itself is not part of them.
    Transform* head = herd->transform()->Find("body/head");
    ASSERT_NE(head, nullptr);
    EXPECT_NE(dynamic_cast<TallTransform*>(head), nullptr) << "a Transform subclass replaces the transform";
    // The file names an object, and the field takes that object's transform because it is a Ref to
    // a Transform.
    EXPECT_EQ(probe->target.Get(), head);
    EXPECT_EQ(probe->other.Get(), herd);
    // Here the reference also names the component type, since the field needs a Probe and not the
    // object or its transform.
    EXPECT_EQ(probe->peer.Get(), herd->transform()->Find("body")->GetComponent<Probe>());
    ASSERT_EQ(probe->list.size(), 3u);
    EXPECT_EQ(probe->list[0].Get(), herd->transform()->Find("body")->gameObject());
    // A null in the file keeps its place in the list as an empty reference, so tail stays at index
    // 2.
    EXPECT_FALSE(probe->list[1]);
    EXPECT_EQ(probe->list[2].Get(), herd->transform()->Find("tail")->gameObject());
    ASSERT_NE(probe->note, nullptr);
    EXPECT_EQ(probe->note->text(), "hello");
    EXPECT_FALSE(herd->transform()->Find("tail")->gameObject()->activeSelf());
}

TEST_F(TemplateTest, CopiesHaveEqualFieldsAndReferencesIntoTheCopy) {
    GameObject* herd = Resources::Load<GameObject>("herd");
    ASSERT_NE(herd, nullptr);
    // The Probe on body refers to this template, so the pointer is needed for the comparison near
    // the end of the test.
    GameObject* rock = Resources::Load<GameObject>("rock");
    GameObject* copy = Instantiate(herd);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(copy->name(), "herd(Clone)");

    // Every serialized field of every component equals the template's, references aside.
    std::vector<Component*> from, to;
    herd->GetComponentsInChildren(from, true);
    copy->GetComponentsInChildren(to, true);
    // The loop pairs components by index, so the counts must match before it starts. The type
    // check inside it then confirms that each pair belongs together.
    ASSERT_EQ(from.size(), to.size());
    for (size_t i = 0; i < from.size(); ++i) {
        const ComponentType* type = ComponentRegistry::Of(*from[i]);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type, ComponentRegistry::Of(*to[i]));
        // Goes through the registered fields, so a field newly added to a registration is compared
        // here without a change to this test.
        type->ForEachField([&](const FieldInfo& f) {
            // Plain values compare by their JSON form; references and assets (null there) are checked below.
            EXPECT_EQ(FieldJson::Write(f.get(*from[i])), FieldJson::Write(f.get(*to[i]))) << type->name << "." << f.name;
        });
        // The enabled state stands beside "fields" in a file and is not one of them, so the loop
        // above does not cover it.
        EXPECT_EQ(from[i]->enabled(), to[i]->enabled());
    }

    auto* p = copy->GetComponent<Probe>();
    GameObject* body = copy->transform()->Find("body")->gameObject();
    // The template's target is its own head. The copy must point to the head in the copy, or
    // moving one would affect the other.
    EXPECT_EQ(p->target.Get(), copy->transform()->Find("body/head"));
    // In the template this field holds the root, so in the copy it must hold the copy's root.
    EXPECT_EQ(p->other.Get(), copy);
    EXPECT_EQ(p->peer.Get(), body->GetComponent<Probe>());
    EXPECT_EQ(p->list[0].Get(), body);
    EXPECT_EQ(p->list[2].Get(), copy->transform()->Find("tail")->gameObject());
    EXPECT_EQ(p->note, herd->GetComponent<Probe>()->note) << "assets are shared";
    EXPECT_EQ(body->GetComponent<Probe>()->other.Get(), rock) << "a reference to another template stays on it";

    // Awake of the copy ran once, after its fields and references were in place.
    EXPECT_EQ(p->awakeCount, 1);
    // speedAtAwake starts at -1 and speed at 0, so 2.5 shows that Awake ran and that the field was
    // already set by then.
    EXPECT_FLOAT_EQ(p->speedAtAwake, 2.5f);
    EXPECT_EQ(p->targetAtAwake, copy->transform()->Find("body/head"));
    // Copying must not wake the template.
    EXPECT_EQ(herd->GetComponent<Probe>()->awakeCount, 0);
    // A second call makes a new object and does not hand out the first copy again.
    EXPECT_NE(Instantiate(herd), copy);
}

TEST_F(TemplateTest, EachFileIsReadOnceAndOneCallGivesAComponentOfTheRoot) {
    GameObject* first = Resources::Load<GameObject>("herd");
    // Were the file read again, this text would fail to parse, so the equal pointer below proves
    // that the stored template was used.
    folder.Write("resources/herd.json", "{ broken");
    EXPECT_EQ(Resources::Load<GameObject>("herd"), first);
    // A load that asks for a component type gives that component on the template's root.
    EXPECT_EQ(Resources::Load<Probe>("herd"), first->GetComponent<Probe>());
    // Goes the other way, from the template back to the path it was loaded by.
    EXPECT_EQ(Resources::PathOf(first), "herd");
    EXPECT_EQ(Resources::Load<GameObject>("nothing/here"), nullptr);
    EXPECT_TRUE(logs.empty()) << "a missing asset is not an error";
}

TEST_F(TemplateTest, AComponentRegisteredInOneLineIsReadFromFiles) {
    // Must come before the load, because a file that names an unregistered component is refused.
    LinkTemplateTestComponents();
    folder.Write("resources/spinner.json", R"({"components": [{"type": "Spinner", "fields": {"speed": 90, "target": {"ref": "blade"}}}],
                                               "children": [{"name": "blade"}]})");
    auto* spinner = Resources::Load<Spinner>("spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 90.f);
    // The file refers to the object blade, and the field ends up with its transform.
    EXPECT_EQ(spinner->target.Get(), spinner->transform()->Find("blade"));
}

// An enumeration field takes a value's name as well as its number; an unknown name is refused,
// naming the ones there are.
TEST_F(TemplateTest, EnumerationFieldsTakeNamesOrNumbers) {
    struct Case {
        const char* value;
        Mode expected;
    };
    // Each value is JSON text as it stands in the file, so a name carries its own quotes and a
    // number has none.
    for (const Case& c : {Case{R"("Jump")", Mode::Jump}, Case{"1", Mode::Run}, Case{R"("Idle")", Mode::Idle}}) {
        SCOPED_TRACE(c.value);
        // The expected number goes into the file name, giving mode2, mode1 and mode0. Each pass
        // needs a path of its own, because a path that has loaded is not read again.
        const std::string name = std::string("mode") + std::to_string(static_cast<int>(c.expected));
        folder.Write("resources/" + name + ".json", std::string(R"({"components": [{"type": "Probe", "fields": {"mode": )") + c.value + "}}]}");
        auto* probe = Resources::Load<Probe>(name);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->mode, c.expected);
    }
    // "jump" differs from a valid name in case alone, so names must match exactly.
    for (const char* bad : {R"("Fly")", R"("jump")"}) {
        SCOPED_TRACE(bad);
        // Without this the second pass could find the message of the first and succeed on it.
        logs.clear();
        folder.Write("resources/bad.json", std::string(R"({"components": [{"type": "Probe", "fields": {"mode": )") + bad + "}}]}");
        EXPECT_EQ(Resources::Load<Probe>("bad"), nullptr);
        ASSERT_FALSE(logs.empty());
        // Looks for a part of the message, since this test is about the list of valid names, which
        // stands in the order of their numbers.
        EXPECT_NE(logs.back().message.find("expected one of Idle, Run, Jump (or the value's number)"), std::string::npos) << logs.back().message;
    }
}

// Nesting: a file as deep as the limit loads; one level more gives one error at the first object
// past the limit, however deep the file goes, in memory and time that grow with the file alone.
TEST_F(TemplateTest, ObjectsNestAsDeepAsTheLimitAndNoDeeper) {
    // Makes a chain with one object on each level: levels - 1 wrappers around a leaf. For 2 it
    // gives {"name": "n", "children": [{"name": "leaf"}]}.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 1; i < levels; ++i) text += "{\"name\": \"n\", \"children\": [";
        text += "{\"name\": \"leaf\"}";
        for (int i = 1; i < levels; ++i) text += "]}";
        return text;
    };
    EXPECT_EQ(ObjectDocument::maxDepth(), 256);
    const auto deepest = ObjectDocument::Parse(nested(256), "deep.json", ObjectDocument::Form::Template);
    EXPECT_EQ(deepest->objectCount(), 256u);
    std::string pointer;
    // The root is level 1 and has an empty pointer. Each "/children/0" goes one level down, so 256
    // of them lead to level 257.
    for (int i = 0; i < 256; ++i) pointer += "/children/0";   // the first object on level 257
    // One level too many and very many must give the same place, which shows that the error is
    // raised at the first object past the limit and not at the deepest one.
    for (int levels : {257, 100000}) {
        try {
            ObjectDocument::Parse(nested(levels), "deep.json", ObjectDocument::Form::Template);
            // Reached when Parse returns without throwing.
            ADD_FAILURE() << levels << " levels read";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.where(), pointer) << levels;
            EXPECT_EQ(e.problem(), "objects nest deeper than 256 levels, the most a template or scene may have");
        }
    }
    // A small limit shows that the setting is obeyed: three levels are refused and two are read.
    ObjectDocument::SetMaxDepth(2);
    EXPECT_THROW(ObjectDocument::Parse(nested(3), "deep.json", ObjectDocument::Form::Template), AssetError);
    EXPECT_EQ(ObjectDocument::Parse(nested(2), "deep.json", ObjectDocument::Form::Template)->objectCount(), 2u);
    // The limit is set through a static call and outlasts this test, so it is put back for the
    // tests that follow in the same process.
    ObjectDocument::SetMaxDepth(256);
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct BadFile {
    const char* name;
    const char* json;
    const char* message;   // the whole log line
};

// Takes its SetUp from TemplateTest, so the test components are registered and the other files are
// in place when the bad one is read.
class MalformedTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedTemplateTest, GivesOneErrorNamingThePlaceAndCreatesNothing) {
    const BadFile& bad = GetParam();
    folder.Write("resources/bad.json", bad.json);
    // Both counts are taken before the load, as the baseline for the checks after it.
    const size_t live = ObjectTable::LiveCount();
    const size_t stored = StoredRoots();

    EXPECT_EQ(Resources::Load<GameObject>("bad"), nullptr);

    // One error per file, even where loading passes through several steps. The test stops here on
    // another count, since logs[0] is read next.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, LogType::Error);
    EXPECT_EQ(logs[0].message, bad.message);
    EXPECT_EQ(StoredRoots(), stored);
    // Assets the file names may stay cached; no object of the file's own is left.
    Resources::UnloadAll();
    // At most, and not equal, because UnloadAll may also destroy objects that were counted before
    // the load.
    EXPECT_LE(ObjectTable::LiveCount(), live);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

// Text that does not parse is reported by line and column, and other errors by a JSON pointer: in
// ErrorInADeepChild, layer 99 sits in the first child of the second child, hence
// /children/1/children/0/layer. The number rows fail at different stages. 1e400 is too large for a
// double, so parsing itself fails; 1e308 fits a double but not the float field; 3000000000 is
// above the int maximum of 2147483647; and 18446744073709551615, which is 2^64 - 1, does not fit a
// signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedTemplateTest,
    ::testing::Values(
        BadFile{"BadJson", "{\n  \"name\": \"x\",\n  \"components\": [\n}",
                "Resources: resources/bad.json at line 4, column 1: malformed JSON (syntax error while parsing value - unexpected '}'; "
                "expected '[', '{', or a literal)"},
        BadFile{"UnknownComponent", R"({"components": [{"type": "Probe"}, {"type": "Rigidbodyy"}]})",
                "Resources: resources/bad.json at /components/1/type: unknown component type \"Rigidbodyy\" (is it registered, "
                "and its module installed?)"},
        BadFile{"WrongFieldType", R"({"components": [{"type": "Probe", "fields": {"speed": "fast"}}]})",
                "Resources: resources/bad.json at /components/0/fields/speed: expected a number, found a string"},
        BadFile{"ShortVector", R"({"components": [{"type": "Probe", "fields": {"axis": [1, 2]}}]})",
                "Resources: resources/bad.json at /components/0/fields/axis: expected an array of 3 numbers [x, y, z], found an array"},
        BadFile{"UnknownField", R"({"components": [{"type": "Probe", "fields": {"sped": 1}}]})",
                "Resources: resources/bad.json at /components/0/fields/sped: the component \"Probe\" has no serialized field \"sped\""},
        BadFile{"BadReferencePath", R"({"children": [{"name": "a"}], "components": [{"type": "Probe", "fields": {"target": {"ref": "a/b"}}}]})",
                "Resources: resources/bad.json at /components/0/fields/target/ref: no object at \"a/b\" (paths start below the "
                "template's root)"},
        BadFile{"ReferenceToMissingComponent", R"({"children": [{"name": "a"}], "components": [{"type": "Probe", "fields": {"peer": {"ref": "a", "component": "Probe"}}}]})",
                "Resources: resources/bad.json at /components/0/fields/peer/component: \"a\" has no component \"Probe\""},
        BadFile{"ReferenceTheFieldCannotHold", R"({"children": [{"name": "a"}], "components": [{"type": "Probe", "fields": {"peer": {"ref": "a"}}}]})",
                "Resources: resources/bad.json at /components/0/fields/peer: the field \"peer\" cannot hold \"a\" or any of its components"},
        BadFile{"MissingAsset", R"({"components": [{"type": "Probe", "fields": {"note": {"asset": "notes/none"}}}]})",
                "Resources: resources/bad.json at /components/0/fields/note/asset: no asset \"notes/none\" in the resource folder"},
        BadFile{"UnknownObjectMember", R"({"nmae": "x"})",
                "Resources: resources/bad.json at /nmae: unknown member \"nmae\" (expected one of \"name\", \"tag\", \"layer\", "
                "\"active\", \"components\", \"children\")"},
        BadFile{"SecondTransform", R"({"components": [{"type": "Transform"}, {"type": "TallTransform"}]})",
                "Resources: resources/bad.json at /components/1/type: an object has one transform; this is a second one"},
        BadFile{"LayerOutOfRange", R"({"layer": 40})", "Resources: resources/bad.json at /layer: expected a layer from 0 to 31, found 40"},
        // Numbers that do not fit the field they are for.
        BadFile{"FloatBeyondRange", R"({"components": [{"type": "Probe", "fields": {"speed": 1e308}}]})",
                "Resources: resources/bad.json at /components/0/fields/speed: expected a number from -3.40282347e+38 to "
                "3.40282347e+38, found 1e+308"},
        BadFile{"IntBeyondRange", R"({"components": [{"type": "Probe", "fields": {"count": 3000000000}}]})",
                "Resources: resources/bad.json at /components/0/fields/count: expected an integer from -2147483648 to 2147483647, "
                "found 3000000000"},
        BadFile{"VectorBeyondFloat", R"({"components": [{"type": "Probe", "fields": {"axis": [0, 1e39, 0]}}]})",
                "Resources: resources/bad.json at /components/0/fields/axis/1: expected a number within the range of a float, found 1e+39"},
        BadFile{"LayerOf64Bits", R"({"layer": 18446744073709551615})",
                "Resources: resources/bad.json at /layer: expected an integer that fits 64 bits, found 18446744073709551615"},
        BadFile{"NumberBeyondDouble", "{\n  \"layer\": 1e400\n}",
                "Resources: resources/bad.json at line 2, column 16: malformed JSON (number overflow parsing '1e400')"},
        BadFile{"ErrorInADeepChild", R"({"children": [{"name": "a"}, {"children": [{"layer": 99}]}]})",
                "Resources: resources/bad.json at /children/1/children/0/layer: expected a layer from 0 to 31, found 99"},
        BadFile{"NeedsItself", R"({"components": [{"type": "Probe", "fields": {"other": {"asset": "bad"}}}]})",
                "Resources: resources/bad.json at /components/0/fields/other/asset: the asset \"bad\" cannot be loaded: \"bad\" needs "
                "itself: \"bad\" -> \"bad\""}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Testing
