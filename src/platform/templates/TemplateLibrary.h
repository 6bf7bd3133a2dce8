#pragma once
// Object templates: JSON object trees turned into scene objects. A node has a name,
// transform ("position", "rotation" in Euler degrees, "scale"), "tag", "layer" (name or
// number), "active", "components" ([{"type": class, "enabled": bool, "fields": {...}}])
// and "children". A child may instead instantiate another template:
//   {"template": "Coin", "name": "Coin1", "position": [1, 0, 2],
//    "overrides": [{"path": "Body", "type": "Spinner", "fields": {"speed": 3}}]}
// Hooks (OnCreate, OnEnable) run only after every field and reference is set. An override
// without a "type" sets the object's own fields ({"path": "Body", "fields": {"active": false}}).
// Bad content is reported (asset, object path, field) and left out; the rest is built.
// Game code asks the asset system for templates (it loads them with what they nest); with
// one in hand, or in tests:
//
//   nk::TemplateLibrary library;
//   library.Add("Coin", R"({"name": "Coin", "components": [{"type": "Spinner"}]})");
//   nk::GameObject* coin = library.Instantiate("Coin", parent);  // "Coin(Clone)"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/templates/ComponentRegistry.h"

namespace nk {

struct Template {
    std::string key;
    Json root;
    std::string_view kind = "template";  // what error lines call the asset
};

class TemplateLibrary {
public:
    // Limits of one instantiation, far above anything shipped (a map is a few hundred objects
    // a few levels deep), so that bad content costs one error line instead of the process:
    // templates inside templates, children inside children, and objects made in all.
    static constexpr int kMaxNesting = 16;
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxObjects = 20000;

    // Parses and stores a template; false (and an error line) on bad JSON.
    bool Add(std::string key, std::string_view jsonText);
    void AddParsed(std::string key, Json root);
    // Shares a template someone else holds (the asset cache) instead of copying it.
    void Add(std::shared_ptr<const Template> source);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const Template* Find(std::string_view key) const;
    // A key that could not be loaded, and why: an object naming it is left out with that
    // reason in its error line.
    void NoteUnloadable(std::string key, std::string why);
    const std::string* WhyUnloadable(std::string_view key) const;

    // The root is named after the template with "(Clone)" appended. Nullptr (and an error
    // line) for an unknown key.
    GameObject* Instantiate(std::string_view key, Transform* parent = nullptr) const;
    GameObject* Instantiate(const Template& source, Transform* parent = nullptr) const;

private:
    std::unordered_map<std::string, std::shared_ptr<const Template>> templates_;
    std::unordered_map<std::string, std::string> unloadable_;
};

// Copies a live object tree: every registered component with its fields; references
// into the tree point into the copy, references outside it keep their target.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace nk
