/*
 * Builds and checks the state machine data an Animator plays, from code or from JSON. Read turns
 * names into indices and passes the result through the same Add methods that code uses, checking
 * first where it can so that an error points at its place in the file. States and triggers are
 * known by their position, and nothing here removes one, so an index stays valid. States have to
 * be added before the transitions and the default state that refer to them.
 */
#include "platform/animation/AnimatorController.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/ResourceLoading.h"

#include <stdexcept>

namespace Engine {

AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}
AnimatorController::~AnimatorController() = default;

// Does not look for duplicates: of two states with one name, FindState returns the first.
int AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed) {
    m_States.push_back({std::move(name), std::move(clip), speed});
    return static_cast<int>(m_States.size()) - 1;
}

int AnimatorController::AddTrigger(std::string name) {
    // Read relies on this: a trigger listed under "triggers" and named again by a transition keeps
    // one index.
    if (const int i = FindTrigger(name); i >= 0) return i;
    m_Triggers.push_back(std::move(name));
    return static_cast<int>(m_Triggers.size()) - 1;
}

void AnimatorController::AddTransition(Transition t) {
    const int n = static_cast<int>(m_States.size());
    // An Animator uses these indices without checking them, so a bad one has to be stopped here.
    if ((t.from != AnyState && (t.from < 0 || t.from >= n)) || t.to < 0 || t.to >= n)
        throw std::invalid_argument("AnimatorController: a transition names a state that does not exist");
    if (t.trigger >= static_cast<int>(m_Triggers.size())) throw std::invalid_argument("AnimatorController: unknown trigger index");
    // With neither condition the transition would hold at once, whenever its state is current.
    if (t.trigger < 0 && t.exitTime < 0.f) throw std::invalid_argument("AnimatorController: a transition needs a trigger or an exit time");
    if (t.from == AnyState && t.trigger < 0) throw std::invalid_argument("AnimatorController: a transition from any state needs a trigger");
    // A negative duration becomes 0, which the Animator takes as a switch without a cross-fade.
    t.duration = std::max(0.f, t.duration);
    m_Transitions.push_back(t);
}

void AnimatorController::SetDefaultState(int index) {
    if (index < 0 || index >= static_cast<int>(m_States.size())) throw std::out_of_range("AnimatorController: no such default state");
    m_Default = index;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view name) const {
    for (size_t i = 0; i < m_Triggers.size(); ++i)
        if (m_Triggers[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {
std::shared_ptr<AnimationClip> ClipOf(const JsonReader& r, const std::string& stateName) {
    // Anything but a string is read as an inline clip, named after its state.
    if (!r.IsString()) return AnimationClip::Read(r, stateName);
    const std::string path = r.String();
    std::vector<std::shared_ptr<Object>> found;
    try {
        found = detail::LoadAllOrThrow(path);
    } catch (const AssetError& e) {
        // Reported through the reader, so the error names the place in the controller that asked
        // for the clip.
        r.Fail("the clip \"" + path + "\" cannot be loaded: " + e.what());
    }
    // One path can yield several assets of different kinds; the first clip among them is used.
    for (const auto& a : found)
        if (auto clip = std::dynamic_pointer_cast<AnimationClip>(a)) return clip;
    r.Fail("no animation clip \"" + path + "\" in the resource folder");
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Read(const JsonReader& r, std::string name) {
    r.OnlyKeys({"defaultState", "states", "transitions", "triggers"});
    auto c = std::make_shared<AnimatorController>(std::move(name));
    const JsonReader states = r["states"];
    if (states.size() == 0) states.Fail("expected at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        const JsonReader s = states.At(i);
        s.OnlyKeys({"name", "clip", "speed"});
        const JsonReader nameReader = s["name"];
        std::string stateName = nameReader.String();
        // Reserved because "from" uses this word for AnyState; a state of that name could not be
        // told apart from it.
        if (stateName == "Any") nameReader.Fail("\"Any\" stands for any state and cannot name one");
        if (c->FindState(stateName) >= 0) nameReader.Fail("a second state named \"" + stateName + "\"");
        auto clip = s.Find("clip") ? ClipOf(s["clip"], stateName) : nullptr;
        c->AddState(std::move(stateName), std::move(clip), s.Float("speed", 1.f));
    }
    // Turns a state name into its index. "Any" as a target or default state fails as an unknown
    // name, since no state can be called that.
    auto stateNamed = [&](const JsonReader& ref, bool anyAllowed) {
        const std::string n = ref.String();
        if (anyAllowed && n == "Any") return AnyState;
        const int i = c->FindState(n);
        if (i < 0) ref.Fail("no state named \"" + n + "\"");
        return i;
    };
    if (auto d = r.Find("defaultState")) c->SetDefaultState(stateNamed(*d, false));
    // Listed triggers come first and so take the lowest indices: with ["Idle", "Jump"], a
    // transition on "Jump" gets 1, and one on an unlisted "Run" appends it as 2.
    if (auto triggers = r.Find("triggers"))
        for (size_t i = 0; i < triggers->size(); ++i) c->AddTrigger(triggers->At(i).String());
    if (auto transitions = r.Find("transitions")) {
        for (size_t i = 0; i < transitions->size(); ++i) {
            const JsonReader t = transitions->At(i);
            t.OnlyKeys({"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf"});
            Transition tr;
            tr.from = stateNamed(t["from"], true);
            tr.to = stateNamed(t["to"], false);
            if (auto trigger = t.Find("trigger")) tr.trigger = c->AddTrigger(trigger->String());
            if (auto exit = t.Find("exitTime")) {
                tr.exitTime = exit->Float();
                // In a Transition a negative exit time means none, so -0.5 from a file would pass
                // for a missing one.
                if (tr.exitTime < 0.f) exit->Fail("expected an exit time of 0 or more");
            }
            tr.duration = t.Float("duration", 0.f);
            tr.canTransitionToSelf = t.Bool("canTransitionToSelf", true);
            // AddTransition refuses these two cases as well, but without a position in the file.
            if (tr.trigger < 0 && tr.exitTime < 0.f) t.Fail("a transition needs a \"trigger\", an \"exitTime\" or both");
            if (tr.from == AnyState && tr.trigger < 0) t.Fail("a transition from \"Any\" needs a \"trigger\"");
            c->AddTransition(tr);
        }
    }
    return c;
}

AssetLoader AnimatorController::Loader() {
    return {"AnimatorController", {".controller"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                return Read(JsonReader::Parse(f.bytes, f.file), f.name());
            }};
}

}  // namespace Engine
