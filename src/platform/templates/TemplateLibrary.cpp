#include "platform/templates/TemplateLibrary.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace nk {
namespace {

class Builder {
public:
    Builder(const TemplateLibrary* library, std::string where,
            const std::vector<Object*>* externals = nullptr,
            const std::vector<std::shared_ptr<const void>>* externalAssets = nullptr)
        : library_(library),
          where_(std::move(where)),
          externals_(externals),
          externalAssets_(externalAssets) {}

    GameObject* BuildScope(const Json& node, Transform* parent, const std::string& defaultName,
                           int depth) {
        if (depth > 16) {
            Log::Error(where_ + ": templates nest too deep (a template includes itself?)");
            return nullptr;
        }
        GameObject* root = Engine::Instance().scene().CreateObjectForBuild(
            node.value("name", defaultName), parent);
        Fill(*root, node, root, depth);
        return root;
    }

    void Finish(GameObject& root) {
        for (auto& fix : fixups_) fix();
        fixups_.clear();
        Engine::Instance().scene().FinishBuild(root);
    }

private:
    ReadContext Context(GameObject* scopeRoot, const std::string& what) {
        return ReadContext{scopeRoot, externals_, externalAssets_, &fixups_, where_ + ": " + what};
    }

    void ApplyObjectFields(GameObject& o, const Json& node, GameObject* scopeRoot) {
        ReadContext ctx = Context(scopeRoot, "object '" + o.name() + "'");
        if (auto it = node.find("name"); it != node.end() && it->is_string())
            o.SetName(it->get<std::string>());
        if (auto it = node.find("tag"); it != node.end() && it->is_string())
            o.SetTag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end()) {
            int layer = it->is_string()           ? Layers::NameToLayer(it->get<std::string>())
                        : it->is_number_integer() ? it->get<int>()
                                                  : -1;
            if (layer < 0 || layer >= Layers::kCount)
                ReportFieldError(ctx, "has an unknown layer");
            else
                o.SetLayer(layer);
        }
        if (auto it = node.find("active"); it != node.end() && it->is_boolean())
            o.SetActive(it->get<bool>());
        Transform& t = o.transform();
        if (auto it = node.find("position"); it != node.end()) {
            Vec3 p;
            FieldCodec<Vec3>::Read(*it, p, ctx);
            t.SetLocalPosition(p);
        }
        if (auto it = node.find("rotation"); it != node.end()) {
            Quat q;
            FieldCodec<Quat>::Read(*it, q, ctx);
            t.SetLocalRotation(q);
        }
        if (auto it = node.find("scale"); it != node.end()) {
            Vec3 s;
            FieldCodec<Vec3>::Read(*it, s, ctx);
            t.SetLocalScale(s);
        }
    }

    void ReadFields(Component& c, const ComponentType& type, const Json& fields,
                    GameObject* scopeRoot, const std::string& objectName) {
        if (!fields.is_object()) return;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* field = type.FindField(it.key());
            if (!field) {
                Log::Warning(where_ + ": " + type.className + " has no field '" + it.key() + "'");
                continue;
            }
            ReadContext ctx =
                Context(scopeRoot, objectName + "/" + type.className + "." + it.key());
            field->read(c, it.value(), ctx);
        }
    }

    void AddComponents(GameObject& o, const Json& list, GameObject* scopeRoot) {
        if (!list.is_array()) return;
        for (const Json& entry : list) {
            std::string className = entry.value("type", "");
            const ComponentType* type = ComponentRegistry::Instance().Find(className);
            if (!type) {
                Log::Error(where_ + ": unknown component class '" + className + "' on '" +
                           o.name() + "'");
                continue;
            }
            std::unique_ptr<Component> c = type->create();
            Component& ref = *c;
            o.Attach(std::move(c));
            if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean())
                ref.SetEnabled(it->get<bool>());
            if (auto it = entry.find("fields"); it != entry.end())
                ReadFields(ref, *type, *it, scopeRoot, o.name());
        }
    }

    void ApplyOverrides(GameObject& nestedRoot, const Json& list, GameObject* scopeRoot) {
        if (!list.is_array()) return;
        for (const Json& entry : list) {
            std::string path = entry.value("path", "");
            Transform* t =
                path.empty() ? &nestedRoot.transform() : nestedRoot.transform().Find(path);
            std::string className = entry.value("type", "");
            if (!t) {
                Log::Error(where_ + ": override path '" + path + "' not found in '" +
                           nestedRoot.name() + "'");
                continue;
            }
            if (className.empty()) {  // object-level override
                ApplyObjectFields(t->gameObject(), entry.value("fields", Json::object()),
                                  scopeRoot);
                continue;
            }
            const ComponentType* type = ComponentRegistry::Instance().Find(className);
            Component* target = nullptr;
            if (type)
                for (const auto& c : t->gameObject().components())
                    if (ComponentRegistry::Instance().Find(*c) == type) {
                        target = c.get();
                        break;
                    }
            if (!target) {
                Log::Error(where_ + ": override of '" + className + "' at '" + path +
                           "' finds no such component");
                continue;
            }
            ReadFields(*target, *type, entry.value("fields", Json::object()), scopeRoot,
                       t->gameObject().name());
        }
    }

    void Fill(GameObject& o, const Json& node, GameObject* scopeRoot, int depth) {
        ApplyObjectFields(o, node, scopeRoot);
        if (auto it = node.find("components"); it != node.end()) AddComponents(o, *it, scopeRoot);
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (const Json& child : *it) BuildChild(child, o, scopeRoot, depth);
    }

    void BuildChild(const Json& node, GameObject& parent, GameObject* scopeRoot, int depth) {
        if (!node.is_object()) return;
        auto nested = node.find("template");
        if (nested == node.end()) {
            GameObject* o = Engine::Instance().scene().CreateObjectForBuild(
                node.value("name", "GameObject"), &parent.transform());
            Fill(*o, node, scopeRoot, depth);
            return;
        }
        std::string key = nested->is_string() ? nested->get<std::string>() : "";
        const Template* source = library_ ? library_->Find(key) : nullptr;
        if (!source) {
            Log::Error(where_ + ": nested template '" + key + "' is not loaded");
            return;
        }
        std::string outer = where_;
        where_ = "template '" + key + "' in " + outer;
        GameObject* root = BuildScope(source->root, &parent.transform(), key, depth + 1);
        where_ = outer;
        if (!root) return;
        // What the including template says about the copy is written in its own scope.
        ApplyObjectFields(*root, node, scopeRoot);
        if (auto it = node.find("components"); it != node.end())
            AddComponents(*root, *it, scopeRoot);
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (const Json& child : *it) BuildChild(child, *root, scopeRoot, depth);
        if (auto it = node.find("overrides"); it != node.end())
            ApplyOverrides(*root, *it, scopeRoot);
    }

    const TemplateLibrary* library_;
    std::string where_;
    const std::vector<Object*>* externals_;
    const std::vector<std::shared_ptr<const void>>* externalAssets_;
    std::vector<std::function<void()>> fixups_;
};

}  // namespace

bool TemplateLibrary::Add(std::string key, std::string_view jsonText) {
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("template '" + key + "' is not a JSON object");
        return false;
    }
    AddParsed(std::move(key), std::move(root));
    return true;
}

void TemplateLibrary::AddParsed(std::string key, Json root) {
    auto t = std::make_shared<Template>(Template{key, std::move(root)});
    templates_[std::move(key)] = std::move(t);
}

void TemplateLibrary::Add(std::shared_ptr<const Template> source) {
    if (!source) return;
    std::string key = source->key;
    templates_[std::move(key)] = std::move(source);
}

const Template* TemplateLibrary::Find(std::string_view key) const {
    auto it = templates_.find(std::string(key));
    return it == templates_.end() ? nullptr : it->second.get();
}

int TemplateLibrary::AddFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int count = 0;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::optional<std::string> text = Files::ReadText(it->path().string());
        if (text && Add(it->path().stem().string(), *text)) ++count;
    }
    return count;
}

GameObject* TemplateLibrary::Instantiate(std::string_view key, Transform* parent) const {
    const Template* source = Find(key);
    if (!source) {
        Log::Error("no template '" + std::string(key) + "'");
        return nullptr;
    }
    return Instantiate(*source, parent);
}

GameObject* TemplateLibrary::Instantiate(const Template& source, Transform* parent) const {
    Builder builder(this, "template '" + source.key + "'");
    GameObject* root = builder.BuildScope(source.root, parent, source.key, 0);
    if (!root) return nullptr;
    root->SetName(root->name() + "(Clone)");
    builder.Finish(*root);
    return root;
}

static Json SnapshotNode(const GameObject& o, WriteContext& ctx) {
    const Transform& t = o.transform();
    Json node = {{"name", o.name()},
                 {"tag", o.tag()},
                 {"layer", o.layer()},
                 {"active", o.activeSelf()},
                 {"position", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
                 {"rotation", FieldCodec<Quat>::Write(t.localRotation(), ctx)},
                 {"scale", {t.localScale().x, t.localScale().y, t.localScale().z}}};
    Json components = Json::array();
    for (const auto& c : o.components()) {
        const ComponentType* type = ComponentRegistry::Instance().Find(*c);
        if (!type) {
            Log::Warning("copy of '" + o.name() +
                         "' leaves out a component with no registered class");
            continue;
        }
        Json fields = Json::object();
        for (const FieldInfo& f : type->fields) fields[f.name] = f.write(*c, ctx);
        components.push_back(
            {{"type", type->className}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    node["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.children())
        if (!child->gameObject().destroying())
            children.push_back(SnapshotNode(child->gameObject(), ctx));
    node["children"] = std::move(children);
    return node;
}

Json Snapshot(const GameObject& root, WriteContext& ctx) {
    ctx.root = &root;
    return SnapshotNode(root, ctx);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::vector<Object*> externals;
    std::vector<std::shared_ptr<const void>> externalAssets;
    WriteContext ctx{nullptr, &externals, &externalAssets};
    Json node = Snapshot(original, ctx);
    if (!parent) {  // a free copy keeps the original's place in the world
        const Transform& t = original.transform();
        Vec3 p = t.position();
        node["position"] = {p.x, p.y, p.z};
        WriteContext plain;
        node["rotation"] = FieldCodec<Quat>::Write(t.rotation(), plain);
        Vec3 s = t.lossyScale();
        node["scale"] = {s.x, s.y, s.z};
    }
    Builder builder(nullptr, "copy of '" + original.name() + "'", &externals, &externalAssets);
    GameObject* root = builder.BuildScope(node, parent, original.name(), 0);
    root->SetName(original.name() + "(Clone)");
    builder.Finish(*root);
    return root;
}

}  // namespace nk
