// The Extension helpers that wrap engine facilities: trigger entries, drop-down options, clip
// states, ray casts and vibration.
#include "framework/core/Extension.h"

#include "platform/animation/Animation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/system/Handheld.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerEventData.h"

#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

using Engine::EventTrigger;
using Engine::EventTriggerType;
using Engine::GameObject;
using Framework::Extension;

namespace {
class ExtensionEngineTest : public Testing::EngineTest {
protected:
    // Tests that remove a callback keep it in a variable and pass the same one to AddTrigger and
    // RemoveTrigger, since that is how the entry finds it again.
    Extension::TriggerCallback Note(std::string tag) {
        return Extension::TriggerCallback([this, tag](Engine::PointerEventData&) { heard.push_back(tag); });
    }
    std::vector<std::string> heard;
    using Heard = std::vector<std::string>;
};
}  // namespace

// Two callbacks for PointerClick go into one entry and the one for PointerDown into another, so
// three calls to AddTrigger leave two entries.
TEST_F(ExtensionEngineTest, TriggerEntriesAreSharedPerKind) {
    auto* trigger = GameObject::Create("button")->AddComponent<EventTrigger>();
    const auto a = Note("a"), b = Note("b"), c = Note("c");
    Extension::AddTrigger(trigger, EventTriggerType::PointerClick, a);
    Extension::AddTrigger(trigger, EventTriggerType::PointerClick, b);
    Extension::AddTrigger(trigger, EventTriggerType::PointerDown, c);
    ASSERT_EQ(trigger->triggers.size(), 2u);

    Engine::PointerEventData e;
    trigger->OnPointerClick(e);
    trigger->OnPointerDown(e);
    EXPECT_EQ(heard, (Heard{"a", "b", "c"}));

    heard.clear();
    // Takes one callback out of the entry, which stays because `b` is still in it;
    // RemoveAllTrigger below drops the whole entry instead, leaving one of the two.
    Extension::RemoveTrigger(trigger, EventTriggerType::PointerClick, a);
    Extension::RemoveAllTrigger(trigger, EventTriggerType::PointerDown);
    Extension::RemoveAllTrigger(trigger, EventTriggerType::Drag);            // no entry: nothing changes
    // `b` is registered for PointerClick only. Removing it under another kind must leave that
    // registration alone, as the click below shows.
    Extension::RemoveTrigger(trigger, EventTriggerType::Scroll, b);
    trigger->OnPointerClick(e);
    trigger->OnPointerDown(e);
    EXPECT_EQ(heard, (Heard{"b"}));
    ASSERT_EQ(trigger->triggers.size(), 1u);
    EXPECT_EQ(trigger->triggers[0]->eventID, EventTriggerType::PointerClick);

    // A missing component is the caller's error and is thrown, unlike a missing entry, which is
    // ignored.
    EXPECT_THROW(Extension::AddTrigger(nullptr, EventTriggerType::PointerClick, a), std::invalid_argument);
}

TEST_F(ExtensionEngineTest, TriggerHelpersUseOnlyTheFirstEntryOfAKind) {
    auto* trigger = GameObject::Create("button")->AddComponent<EventTrigger>();
    // The duplicates are pushed by hand, because AddTrigger would reuse the first entry and never
    // make a second of the same kind.
    for (int i = 0; i < 2; ++i) trigger->triggers.push_back(std::make_shared<EventTrigger::Entry>(EventTriggerType::PointerUp));
    // Keeps the entry itself, not its index: once the first is removed, the second moves from
    // position 1 to 0 and is recognised by its pointer.
    const auto second = trigger->triggers[1];
    Extension::AddTrigger(trigger, EventTriggerType::PointerUp, Note("a"));
    EXPECT_EQ(trigger->triggers[0]->callback.Count(), 1u);
    EXPECT_EQ(second->callback.Count(), 0u);
    // Despite its name this removes one entry, the first of that kind; the duplicate survives.
    Extension::RemoveAllTrigger(trigger, EventTriggerType::PointerUp);
    ASSERT_EQ(trigger->triggers.size(), 1u);
    EXPECT_EQ(trigger->triggers[0], second);
}

TEST_F(ExtensionEngineTest, ResetDropDownOptionsReplacesThemInOrder) {
    auto* dropdown = GameObject::CreateWith<Engine::RectTransform>("menu")->AddComponent<Engine::Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"old1", "old2"});
    // Selects the second option so that the final 0 shows a real reset. Index 1 would still be
    // valid among the three new options, so it would not have been corrected by range alone.
    dropdown->SetValue(1);
    Extension::ResetDropDownOptions(dropdown, {"x", "y", "z"});
    std::vector<std::string> texts;
    for (const auto& o : dropdown->options()) texts.push_back(o.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(dropdown->value(), 0);
}

// The lookup is by exact name: "Wave" differs only in case and yields null, without an exception.
// Only a null component throws.
TEST_F(ExtensionEngineTest, GetAnimationStateByClipName) {
    auto* animation = GameObject::Create("animal")->AddComponent<Engine::Animation>();
    auto clip = std::make_shared<Engine::AnimationClip>("wave");
    clip->AddCurve("", Engine::AnimatedProperty::LocalPosition, {0.f, 1.f}, {Engine::Vector4(0.f), Engine::Vector4(1.f)});
    animation->AddClip(clip, "wave");
    Engine::AnimationState* state = Extension::GetAnimationState(animation, "wave");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->clip, clip);
    EXPECT_EQ(Extension::GetAnimationState(animation, "Wave"), nullptr);
    EXPECT_THROW(Extension::GetAnimationState(nullptr, "wave"), std::invalid_argument);
}

TEST_F(ExtensionEngineTest, RaycastHonoursDistanceAndLayerMask) {
    GameObject* wall = GameObject::Create("wall");
    // Layer 8 corresponds to bit 8 of the mask, so 1 << 8 includes the wall and 1 << 9 leaves it
    // out.
    wall->SetLayer(8);
    wall->transform()->SetPosition({0.f, 0.f, 5.f});
    wall->AddComponent<Engine::BoxCollider>();

    struct Case { float maxDistance; int mask; bool hit; };
    // The ray starts at the origin and meets the wall's near face at 4.5, half a unit before its
    // centre at 5. A reach of 10 hits with the right mask and misses with the wrong one; a reach
    // of 4 ends short of the face even though the mask fits.
    const Case cases[] = {{10.f, 1 << 8, true}, {10.f, 1 << 9, false}, {4.f, 1 << 8, false}};
    for (const auto& c : cases) {
        Engine::RaycastHit hit;
        EXPECT_EQ(Extension::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, c.maxDistance, c.mask, hit), c.hit)
            << c.maxDistance << " " << c.mask;
        if (c.hit) {
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
            EXPECT_EQ(hit.transform, wall->transform());
        }
    }
}

TEST_F(ExtensionEngineTest, VibrateAsksTheHandsetOnce) {
    // The count is global and may already have been raised by other tests, so only the difference
    // is checked.
    const int before = Engine::Handheld::vibrationsRequested();
    Extension::Vibrate();
    EXPECT_EQ(Engine::Handheld::vibrationsRequested(), before + 1);
}
