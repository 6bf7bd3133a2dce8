/*
 * Turns controller JSON into an immutable graph and answers name lookups on it. Parse makes an
 * empty controller and has the reader fill it in dependency order: parameters, states, default
 * state, then transitions, whose names are resolved to indices on the spot. Last, each state gets
 * a sorted list of candidate transitions. Those indices are what the animator uses at run time, so
 * the lists must not be reordered after reading. A failure at any step discards the whole
 * controller.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/templates/FieldCodec.h"

namespace nk {

// Builds a controller from parsed JSON; the first problem found is kept as `error`.
class AnimatorControllerReader {
public:
    std::string error;

    bool Read(const Json& root, AnimatorController& c);

    // A parameter's place in `out` becomes its index, used by conditions and by each animator's
    // value array.
    bool ReadParameters(const Json& list, std::vector<AnimatorParameter>& out) {
        if (!list.is_array()) return Fail("\"parameters\" must be a list");
        for (const Json& p : list) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return Fail("every parameter needs a \"name\"");
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            std::string type = Text(p, "type");
            // Null when there is no default; an explicit JSON null is still a default and fails
            // the bool and int checks.
            const Json* def = p.contains("default") ? &p["default"] : nullptr;
            if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
                if (def) return Fail("trigger '" + param.name + "' cannot have a default");
            } else if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
                if (def && !def->is_boolean())
                    return Fail("bool '" + param.name + "' needs a true/false default");
                // Bools are stored as 0 or 1, so one int array can hold the values of all three
                // kinds.
                param.defaultValue = def && def->get<bool>() ? 1 : 0;
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
                // A number written as 2.0 is a float to the JSON library and is refused, even
                // though its value is whole.
                if (def && (!def->is_number_integer() || !JsonNumber(*def, param.defaultValue)))
                    return Fail("int '" + param.name + "' needs an integer default");
            } else {
                // A missing or non-text \"type\" also ends here, because Text gives an empty
                // string for it.
                return Fail("parameter '" + param.name + "' has type '" + type +
                            "'; expected trigger, bool or int");
            }
            // FindParameter returns the first match, so a second parameter of the same name could
            // never be reached.
            for (const AnimatorParameter& other : out)
                if (other.name == param.name)
                    return Fail("parameter '" + param.name + "' is declared twice");
            out.push_back(std::move(param));
        }
        return true;
    }

    bool ReadStates(const Json& list, std::vector<AnimatorState>& out) {
        if (!list.is_array() || list.empty()) return Fail("\"states\" must be a non-empty list");
        for (const Json& s : list) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return Fail("every state needs a \"name\"");
            AnimatorState state;
            state.name = s["name"].get<std::string>();
            // Without \"motion\" the state's own name serves as the motion name. A \"motion\" that
            // is present but not text becomes empty instead and is not reported.
            state.motion = s.contains("motion") ? Text(s, "motion") : state.name;
            if (!ReadNumber(s, "speed", state.speed) || !ReadNumber(s, "length", state.length))
                return false;
            // The animator divides by the length to get the normalized time, so zero must not get
            // through.
            if (state.length <= 0)
                return Fail("state '" + state.name + "' needs a positive \"length\"");
            if (s.contains("behaviours")) {
                const Json& b = s["behaviours"];
                if (!b.is_array())
                    return Fail("\"behaviours\" of '" + state.name + "' must be a list");
                for (const Json& name : b) {
                    if (!name.is_string())
                        return Fail("\"behaviours\" of '" + state.name + "' must hold class names");
                    // Only the JSON type is checked here. Class names are looked up when an
                    // animator binds the controller, and one that yields no object is left out
                    // there.
                    state.behaviours.push_back(name.get<std::string>());
                }
            }
            for (const AnimatorState& other : out)
                if (other.name == state.name)
                    return Fail("state '" + state.name + "' is declared twice");
            out.push_back(std::move(state));
        }
        return true;
    }

    // Needs the states and parameters of `c` to be complete, since it resolves names to indices at
    // once; a transition may therefore name a state declared anywhere in the list.
    bool ReadTransition(const Json& t, const AnimatorController& c, AnimatorTransition& out) {
        if (!t.is_object()) return Fail("every transition must be an object");
        std::string from = Text(t, "from");
        std::string to = Text(t, "to");
        // The wildcard is valid only as a source; as a target it is looked up like an ordinary
        // state name.
        if (from == "*") {
            out.from = AnimatorTransition::kAnyState;
        } else if ((out.from = c.FindState(from)) < 0) {
            return Fail("transition from unknown state '" + from + "'");
        }
        if ((out.to = c.FindState(to)) < 0) return Fail("transition to unknown state '" + to + "'");
        std::string where = "transition " + from + " -> " + to;
        if (t.contains("exitTime")) {
            if (!JsonNumber(t["exitTime"], out.exitTime))
                return Fail(where + ": \"exitTime\" must be a number");
            // A separate flag because 0 is a usable exit time: with no conditions, such a
            // transition is ready as soon as its state is entered.
            out.hasExitTime = true;
        }
        if (t.contains("priority")) {
            if (!t["priority"].is_number_integer() || !JsonNumber(t["priority"], out.priority))
                return Fail(where + ": \"priority\" must be an integer");
        }
        if (t.contains("canTransitionToSelf")) {
            if (!t["canTransitionToSelf"].is_boolean())
                return Fail(where + ": \"canTransitionToSelf\" must be true or false");
            out.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
        }
        if (t.contains("conditions")) {
            const Json& list = t["conditions"];
            if (!list.is_array()) return Fail(where + ": \"conditions\" must be a list");
            for (const Json& cond : list) {
                AnimatorCondition condition;
                if (!ReadCondition(cond, c, where, condition)) return false;
                out.conditions.push_back(condition);
            }
        }
        // Without either it would fire on every frame, which is never what the author meant.
        if (out.conditions.empty() && !out.hasExitTime)
            return Fail(where + " needs conditions or an \"exitTime\"");
        return true;
    }

private:
    // A member that must be text; anything else reads as "", which no name matches.
    static std::string Text(const Json& object, const char* field) {
        auto it = object.find(field);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // Returns false so that callers can report and leave in one statement. Keeping the first
    // message means an outer failure cannot hide the more exact inner one.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // An absent field is fine and leaves `value` alone, so the caller's initial value acts as the
    // default.
    bool ReadNumber(const Json& object, const char* field, float& value) {
        if (!object.contains(field)) return true;
        if (!JsonNumber(object[field], value))
            return Fail(std::string("\"") + field + "\" must be a number");
        return true;
    }

    // The size checks count \"param\" itself: a trigger condition has exactly one member, a bool
    // or int condition exactly two. This way a misspelt or surplus member is an error and is not
    // silently ignored.
    bool ReadCondition(const Json& j, const AnimatorController& c, const std::string& where,
                       AnimatorCondition& out) {
        if (!j.is_object() || !j.contains("param") || !j["param"].is_string())
            return Fail(where + ": every condition needs a \"param\"");
        std::string name = j["param"].get<std::string>();
        out.parameter = c.FindParameter(name);
        if (out.parameter < 0) return Fail(where + ": unknown parameter '" + name + "'");
        AnimatorParameterType type = c.parameters()[out.parameter].type;
        switch (type) {
            case AnimatorParameterType::Trigger:
                if (j.size() != 1) return Fail(where + ": trigger '" + name + "' takes no test");
                out.mode = AnimatorConditionMode::TriggerSet;
                return true;
            case AnimatorParameterType::Bool:
                if (j.size() != 2 || !j.contains("is") || !j["is"].is_boolean())
                    return Fail(where + ": bool '" + name + "' needs \"is\": true or false");
                out.mode = j["is"].get<bool>() ? AnimatorConditionMode::IsTrue
                                               : AnimatorConditionMode::IsFalse;
                return true;
            case AnimatorParameterType::Int: {
                static constexpr std::pair<const char*, AnimatorConditionMode> kTests[] = {
                    {"equals", AnimatorConditionMode::Equals},
                    {"notEquals", AnimatorConditionMode::NotEquals},
                    {"greater", AnimatorConditionMode::Greater},
                    {"less", AnimatorConditionMode::Less}};
                // Exactly one test fits in a condition. A range such as 2 to 4 takes two
                // conditions on the same parameter, greater 1 and less 5, and the animator
                // requires both to hold.
                if (j.size() == 2)
                    for (const auto& [key, mode] : kTests)
                        if (j.contains(key) && j[key].is_number_integer() &&
                            JsonNumber(j[key], out.threshold)) {
                            out.mode = mode;
                            return true;
                        }
                // Reached for a wrong member count, an unknown test name and a value that is not
                // an acceptable integer alike, so the message covers all of them.
                return Fail(where + ": int '" + name +
                            "' needs one of equals, notEquals, greater, less with an integer");
            }
        }
        return Fail(where + ": bad condition");
    }
};

// `value` is the animator's stored int for this condition's parameter. The comparisons are strict:
// greater with threshold 3 first holds at 4. The threshold plays no part for triggers and bools.
bool AnimatorCondition::Holds(int value) const {
    switch (mode) {
        case AnimatorConditionMode::TriggerSet:
        case AnimatorConditionMode::IsTrue:
            return value != 0;
        case AnimatorConditionMode::IsFalse:
            return value == 0;
        case AnimatorConditionMode::Equals:
            return value == threshold;
        case AnimatorConditionMode::NotEquals:
            return value != threshold;
        case AnimatorConditionMode::Greater:
            return value > threshold;
        case AnimatorConditionMode::Less:
            return value < threshold;
    }
    return false;
}

// Returns null after logging one error line that names `key`. The controller can be changed only
// while the reader fills it; callers receive it as const, which lets many animators share one.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view jsonText,
                                                                    std::string_view key) {
    auto fail = [key](const std::string& message) {
        Log::Error("Animator controller '" + std::string(key) + "': " + message);
        return nullptr;
    };
    // Exceptions are off for syntax errors only, which come back as a discarded value; type errors
    // raised later during reading still throw and are caught below.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    AnimatorControllerReader reader;
    try {
        if (!reader.Read(root, *controller)) return fail(reader.error);
    } catch (const Json::exception& e) {
        // A field of the wrong JSON type somewhere the reader does not check by hand.
        return fail(e.what());
    }
    return controller;
}

// The order of the steps matters: the default state needs the states, and transitions need both
// states and parameters. On failure `c` is left partly filled, and Parse drops it.
bool AnimatorControllerReader::Read(const Json& root, AnimatorController& c) {
    if (root.contains("parameters") && !ReadParameters(root["parameters"], c.parameters_))
        return false;
    if (!root.contains("states")) return Fail("\"states\" is missing");
    if (!ReadStates(root["states"], c.states_)) return false;

    if (root.contains("defaultState")) {
        const Json& d = root["defaultState"];
        // A value that is not text counts as not found, so it gets the same error as an unknown
        // name. Without the field, defaultState_ keeps its initial value.
        c.defaultState_ = d.is_string() ? c.FindState(d.get<std::string>()) : -1;
        if (c.defaultState_ < 0) return Fail("\"defaultState\" names no state");
    }

    if (root.contains("transitions")) {
        const Json& list = root["transitions"];
        if (!list.is_array()) return Fail("\"transitions\" must be a list");
        for (const Json& t : list) {
            AnimatorTransition transition;
            if (!ReadTransition(t, c, transition)) return false;
            c.transitions_.push_back(std::move(transition));
        }
    }

    // Each state's candidate order is fixed here so a frame only walks a short list.
    const auto& all = c.transitions_;
    for (int s = 0; s < static_cast<int>(c.states_.size()); ++s) {
        std::vector<int>& order = c.states_[s].candidates;
        // Any-state transitions go into every state's list, including that of their own target;
        // whether the target may re-enter itself is decided by the animator each frame.
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            if (all[i].from == s || all[i].from == AnimatorTransition::kAnyState)
                order.push_back(i);
        // Higher priority first, then any-state before the state's own, then file order, which the
        // stable sort preserves. Take 0: Idle -> Run, 1: * -> Hit, both priority 0, and 2: Idle ->
        // Jump, priority 5. Idle's list becomes 2, 1, 0, while Run's holds only 1.
        std::stable_sort(order.begin(), order.end(), [&all](int a, int b) {
            if (all[a].priority != all[b].priority) return all[a].priority > all[b].priority;
            bool anyA = all[a].from == AnimatorTransition::kAnyState;
            bool anyB = all[b].from == AnimatorTransition::kAnyState;
            return anyA && !anyB;
        });
    }
    return true;
}

// A linear, case-sensitive search. The result is an index into states(), or -1, which callers must
// test before using it.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index addresses parameters() and equally the value array of an animator bound to this
// controller; -1 means there is no such name, whatever the kind.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace nk
