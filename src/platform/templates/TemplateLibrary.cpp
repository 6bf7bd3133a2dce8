/*
 * Builds live scene objects from JSON node trees and keeps the parsed trees by key. A build has
 * two passes: Build makes the objects and reads their fields while work that must wait is queued,
 * then Finish runs the queue and hands the root to the scene's FinishBuild. A nested template is
 * filled in its own Scope and has its queued work run before the including template's values go on
 * top. Copying a live object takes the same road: the tree is first written out as nodes, with
 * side tables for the codecs, and then built from them. Bad content below the root is logged and
 * skipped.
 */
#include "platform/templates/TemplateLibrary.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/templates/TemplateContext.h"

namespace nk {
namespace {

// "a JSON number", for lines about a value of the wrong kind.
std::string KindOf(const Json& j) {
    // For example "a JSON array" or "a JSON string", using the JSON library's own name for the
    // kind.
    return std::string("a JSON ") + j.type_name();
}

// Serves a single build: the queue, the object count and the limit flag belong to it. `key` is
// kept as a view and the side tables as pointers, so the caller's originals must outlive the
// builder.
class Builder {
public:
    // `rootName` starts every object path of the error lines; `key` is the template being
    // instantiated (empty for copies and scenes), which it may not include again.
    Builder(const TemplateLibrary* library, std::string asset, std::string rootName,
            std::string_view key, const std::vector<Object*>* externals = nullptr,
            const std::vector<std::shared_ptr<const void>>* externalAssets = nullptr)
        : library_(library),
          asset_(std::move(asset)),
          rootName_(std::move(rootName)),
          key_(key),
          externals_(externals),
          externalAssets_(externalAssets) {}

    // What error lines call the root's children ("objects" for a scene).
    void NameRootChildren(std::string list) { rootChildren_ = std::move(list); }

    // Gives nullptr just when the node is not an object. The root it returns is unfinished: queued
    // work has not run yet, and the caller may still rename the root before calling Finish.
    GameObject* Build(const Json& node, Transform* parent) {
        if (!node.is_object()) {
            Log::Error(asset_ + ": is " + KindOf(node) + ", not a JSON object");
            return nullptr;
        }
        root_ = Engine::Instance().scene().CreateObjectForBuild(rootName_, parent);
        // The root counts toward kMaxObjects, so Create can add 19999 more.
        made_ = 1;
        // A null `outer` and nesting 0 mark the outermost scope; a template directly inside it
        // gets nesting 1.
        Fill(*root_, node, Scope{root_, asset_, nullptr, key_, 0}, 0);
        return root_;
    }

    // The order matters: queued references have to be resolved before the scene finishes the
    // objects, since hooks may rely on them.
    void Finish(GameObject& root) {
        RunDeferred(0);
        Engine::Instance().scene().FinishBuild(root);
    }

private:
    // One template's part of the build: reference paths start at its root.
    struct Scope {
        GameObject* root;
        std::string asset;
        // Points at a Scope further up the call stack, so it is good just while the nested Fill
        // runs.
        const Scope* outer;    // the including template's
        std::string_view key;  // empty when it is no template
        // A template is refused once the including scope is at kMaxNesting, so the deepest scope
        // has nesting 16.
        int nesting;
    };

    // Runs the work queued since `from`, in the order it was queued.
    void RunDeferred(size_t from) {
        // The work is moved out and the queue cut back before anything runs, so a task that queues
        // more cannot disturb this loop. With 5 tasks queued and `from` 3, tasks 3 and 4 run and 0
        // to 2 stay for the outer template.
        std::vector<std::function<void()>> work(std::make_move_iterator(deferred_.begin() + from),
                                                std::make_move_iterator(deferred_.end()));
        deferred_.resize(from);
        for (auto& w : work) w();
    }

    // `root` and `rootName` serve the error paths and belong to the whole build, while `scope` is
    // the root of the template being read, where its reference paths start. The context points
    // into the builder and must not outlive it.
    ReadContext Context(const Scope& scope, const GameObject& o, std::string field) {
        ReadContext ctx;
        ctx.asset = scope.asset;
        ctx.rootName = &rootName_;
        ctx.root = root_;
        ctx.scope = scope.root;
        ctx.object = &o;
        ctx.field = std::move(field);
        ctx.externals = externals_;
        ctx.externalAssets = externalAssets_;
        ctx.deferred = &deferred_;
        return ctx;
    }
    void Report(const Scope& scope, const GameObject& o, std::string field,
                std::string_view problem) {
        ReportFieldError(Context(scope, o, std::move(field)), problem);
    }

    // Makes a child unless the object limit is reached. The first refusal is reported against the
    // parent and later ones are silent, so a huge list costs one error line. Callers must handle
    // nullptr.
    GameObject* Create(const std::string& name, GameObject& parent, const Scope& scope) {
        if (made_ >= TemplateLibrary::kMaxObjects) {
            if (!overLimit_)
                Report(scope, parent, "children",
                       "would make more than " + std::to_string(TemplateLibrary::kMaxObjects) +
                           " objects: the rest is left out");
            overLimit_ = true;
            return nullptr;
        }
        ++made_;
        return Engine::Instance().scene().CreateObjectForBuild(name, &parent.transform());
    }

    template <class F>
    void ReadTransformPart(const Json& node, const char* name, const Scope& scope, GameObject& o,
                           F current, void (Transform::*set)(F)) {
        // A missing key leaves the part alone. That lets an including node move a nested template
        // without resetting the rotation or scale the template gave it.
        auto it = node.find(name);
        if (it == node.end()) return;
        ReadContext ctx = Context(scope, o, name);
        // The codec starts from the present value, and what `current` holds afterwards is set
        // whether or not the read succeeded.
        FieldCodec<F>::Read(*it, current, ctx);
        (o.transform().*set)(current);
    }

    // Touches just the keys the node has, so it can run repeatedly on one object with later values
    // winning: first the template's node, then the including node, then an override without a
    // "type".
    void ApplyObjectFields(GameObject& o, const Json& node, const Scope& scope) {
        if (auto it = node.find("name"); it != node.end()) {
            if (it->is_string())
                o.SetName(it->get<std::string>());
            else
                Report(scope, o, "name", "expects a string");
        }
        if (auto it = node.find("tag"); it != node.end()) {
            if (it->is_string())
                o.SetTag(it->get<std::string>());
            else
                Report(scope, o, "tag", "expects a string");
        }
        if (auto it = node.find("layer"); it != node.end()) {
            // -1 stands for no valid layer. A number must be written as an integer that fits an
            // int: 2.0 counts as a float and is refused.
            int layer = -1;
            if (it->is_string())
                layer = Layers::NameToLayer(it->get<std::string>());
            else if (!it->is_number_integer() || !JsonNumber(*it, layer))
                layer = -1;
            // Wrong kinds, numbers that do not fit and numbers outside 0..kCount-1 meet in this
            // one check, and the object keeps its layer.
            if (layer < 0 || layer >= Layers::kCount)
                Report(scope, o, "layer", "has an unknown layer " + it->dump());
            else
                o.SetLayer(layer);
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (it->is_boolean())
                o.SetActive(it->get<bool>());
            else
                Report(scope, o, "active", "expects true or false");
        }
        Transform& t = o.transform();
        ReadTransformPart(node, "position", scope, o, t.localPosition(),
                          &Transform::SetLocalPosition);
        ReadTransformPart(node, "rotation", scope, o, t.localRotation(),
                          &Transform::SetLocalRotation);
        ReadTransformPart(node, "scale", scope, o, t.localScale(), &Transform::SetLocalScale);
    }

    // `type` must be the registered class of `c`, because the field readers get the component
    // through its base class. An unknown field costs a warning and the remaining fields are still
    // read.
    void ReadFields(Component& c, const ComponentType& type, const Json& fields, const Scope& scope,
                    const GameObject& o) {
        if (!fields.is_object()) {
            Report(scope, o, type.className, "expects its fields as an object");
            return;
        }
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* field = type.FindField(it.key());
            if (!field) {
                Log::Warning(scope.asset + ": " + type.className + " has no field '" + it.key() +
                             "'");
                continue;
            }
            ReadContext ctx = Context(scope, o, type.className + "." + it.key());
            field->read(c, it.value(), ctx);
        }
    }

    // Appends and does not merge: components listed by a node that includes a template come on top
    // of the template's own, even of the same class. Changing an existing one takes an override.
    void AddComponents(GameObject& o, const Json& list, const Scope& scope) {
        if (!list.is_array()) {
            Report(scope, o, "components", "expects a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            std::string field = "components[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                Report(scope, o, field, "is " + KindOf(entry) + ", not {\"type\": class}");
                continue;
            }
            auto className = entry.find("type");
            // Stays null for a missing, non-string or unregistered class. The error line tells
            // them apart: "names nothing", "names 'Foo'", or the raw JSON, as in "names 5".
            const ComponentType* type = nullptr;
            if (className != entry.end() && className->is_string())
                type = ComponentRegistry::Instance().Find(className->get<std::string>());
            if (!type) {
                std::string named = className == entry.end() ? "nothing"
                                    : className->is_string()
                                        ? "'" + className->get<std::string>() + "'"
                                        : className->dump();
                Report(scope, o, field + ".type",
                       "names " + named + ", which is no component class");
                continue;
            }
            std::unique_ptr<Component> c = type->create();
            // Taken before the move, since `c` is empty once the object owns the component.
            Component& ref = *c;
            o.Attach(std::move(c));
            if (auto it = entry.find("enabled"); it != entry.end()) {
                if (it->is_boolean())
                    ref.SetEnabled(it->get<bool>());
                else
                    Report(scope, o, field + ".enabled", "expects true or false");
            }
            if (auto it = entry.find("fields"); it != entry.end())
                ReadFields(ref, *type, *it, scope, o);
        }
    }

    // Entries are applied in list order, with paths looked up from the nested root in the tree as
    // it stands. They can therefore reach children the including node added, and an entry that
    // renames an object changes the path later entries must use.
    void ApplyOverrides(GameObject& nestedRoot, const Json& list, const Scope& scope) {
        if (!list.is_array()) {
            Report(scope, nestedRoot, "overrides", "expects a list");
            return;
        }
        // Stands in for missing "fields", so such an entry changes nothing. It is static so that
        // the reference below can bind to it without a copy.
        static const Json kNoFields = Json::object();
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            std::string field = "overrides[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                Report(scope, nestedRoot, field,
                       "is " + KindOf(entry) + ", not {\"path\": p, \"fields\": {...}}");
                continue;
            }
            auto path = entry.find("path");
            auto className = entry.find("type");
            auto fieldsIt = entry.find("fields");
            const Json& fields = fieldsIt == entry.end() ? kNoFields : *fieldsIt;
            if ((path != entry.end() && !path->is_string()) ||
                (className != entry.end() && !className->is_string())) {
                Report(scope, nestedRoot, field, "expects \"path\" and \"type\" as strings");
                continue;
            }
            // A missing or empty path means the nested root itself.
            std::string where = path == entry.end() ? "" : path->get<std::string>();
            Transform* t =
                where.empty() ? &nestedRoot.transform() : nestedRoot.transform().Find(where);
            if (!t) {
                Report(scope, nestedRoot, field + ".path",
                       "names '" + where + "', which the template lacks");
                continue;
            }
            GameObject& target = t->gameObject();
            if (className == entry.end()) {  // the object's own fields
                if (!fields.is_object())
                    Report(scope, target, field + ".fields", "expects an object");
                else
                    ApplyObjectFields(target, fields, scope);
                continue;
            }
            const ComponentType* type =
                ComponentRegistry::Instance().Find(className->get<std::string>());
            Component* component = nullptr;
            // The first component of the class is taken; a second one of the same class cannot be
            // reached by an override. The null check also keeps an unregistered name from matching
            // a component that has no registered class, as both would look up to null.
            if (type)
                for (const auto& c : target.components())
                    if (ComponentRegistry::Instance().Find(*c) == type) {
                        component = c.get();
                        break;
                    }
            if (!component) {
                Report(scope, target, field + ".type",
                       "names '" + className->get<std::string>() +
                           "', which the object does not have");
                continue;
            }
            ReadFields(*component, *type, fields, scope, target);
        }
    }

    // What a node says about its object: fields, components, then children.
    void Fill(GameObject& o, const Json& node, const Scope& scope, int depth) {
        // The object's own values come first and children last, so a child is built under a parent
        // that has its name, transform and components.
        ApplyObjectFields(o, node, scope);
        if (auto it = node.find("components"); it != node.end()) AddComponents(o, *it, scope);
        auto children = node.find("children");
        if (children == node.end()) return;
        // A scene's roots are its "objects" to whoever wrote it.
        std::string list = &o == root_ && !rootChildren_.empty() ? rootChildren_ : "children";
        if (!children->is_array()) {
            Report(scope, o, list, "expects a list");
            return;
        }
        for (size_t i = 0; i < children->size(); ++i)
            BuildChild((*children)[i], o, scope, depth + 1, list + "[" + std::to_string(i) + "]");
    }

    // Makes one entry of a children list, either a plain node or a copy of another template.
    // `field` is its label in error lines, such as "children[2]". The checks come before Create,
    // so a refused child leaves no empty object behind.
    void BuildChild(const Json& node, GameObject& parent, const Scope& scope, int depth,
                    std::string field) {
        if (!node.is_object()) {
            Report(scope, parent, field, "is " + KindOf(node) + ", not an object");
            return;
        }
        // The root is at depth 0, so children are made down to level 64. A nested template carries
        // on from the depth of its child entry, so the limit holds across templates.
        if (depth > TemplateLibrary::kMaxDepth) {
            Report(scope, parent, field,
                   "nests children deeper than " + std::to_string(TemplateLibrary::kMaxDepth) +
                       " levels: left out");
            return;
        }
        auto nested = node.find("template");
        if (nested == node.end()) {
            // "GameObject" remains the name when the node gives none.
            if (GameObject* o = Create("GameObject", parent, scope)) Fill(*o, node, scope, depth);
            return;
        }
        if (!nested->is_string()) {
            Report(scope, parent, field + ".template", "expects a template key");
            return;
        }
        const std::string& key = nested->get_ref<const std::string&>();
        const Template* source = library_ ? library_->Find(key) : nullptr;
        std::string refused;
        // Walks outward through the including templates to stop endless recursion. If "A" includes
        // "B" and "B" names "A", the scope of "B" does not match but its outer one does, and the
        // inner "A" is refused.
        for (const Scope* s = &scope; s && refused.empty(); s = s->outer)
            if (s->key == key) refused = "includes '" + key + "' inside itself";
        // A template that was not found takes precedence over the other reasons, with the noted
        // cause of the failed load if there is one.
        if (!source) {
            const std::string* why = library_ ? library_->WhyUnloadable(key) : nullptr;
            refused = "names template '" + key + "', which " +
                      (why ? "does not load: " + *why : std::string("is not loaded"));
        } else if (scope.nesting >= TemplateLibrary::kMaxNesting)
            refused = "nests templates deeper than " +
                      std::to_string(TemplateLibrary::kMaxNesting) + " levels";
        if (!refused.empty()) {
            Report(scope, parent, field + ".template", refused);
            return;
        }
        // The key is the first name; a "name" in the template replaces it, and one in the
        // including node replaces that.
        GameObject* root = Create(key, parent, scope);
        if (!root) return;
        // Marks where this template's queued work begins, so that the run below leaves the
        // including template's work waiting.
        size_t pending = deferred_.size();
        Fill(*root, source->root,
             Scope{root, "template '" + key + "' in " + asset_, &scope, key, scope.nesting + 1},
             depth);
        // The template's own references are complete: resolve them before the including
        // template renames or moves what their paths name.
        RunDeferred(pending);
        // What the including template says about the copy is written in its own scope.
        Fill(*root, node, scope, depth);
        // Comes last, so overrides win over both the template and the including node.
        if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*root, *it, scope);
    }

    // Null when copying a live object; a "template" child would then be refused.
    const TemplateLibrary* library_;
    const std::string asset_;
    const std::string rootName_;
    const std::string_view key_;
    const std::vector<Object*>* externals_;
    const std::vector<std::shared_ptr<const void>>* externalAssets_;
    // Empty means the root's list is called "children".
    std::string rootChildren_;
    GameObject* root_ = nullptr;
    size_t made_ = 0;
    bool overLimit_ = false;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace

// Parsing is told not to throw and gives a discarded value on bad text. Valid JSON that is an
// array or a plain value is refused too. On failure an earlier template under this key stays.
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
    // Replaces an earlier template of the same key; pointers Find gave out for it dangle unless
    // someone else still shares it.
    templates_[std::move(key)] = std::move(t);
}

// Null is ignored.
void TemplateLibrary::Add(std::shared_ptr<const Template> source) {
    if (!source) return;
    std::string key = source->key;
    templates_[std::move(key)] = std::move(source);
}

// The pointer is borrowed from the map and holds until the key is replaced or the library goes
// away.
const Template* TemplateLibrary::Find(std::string_view key) const {
    auto it = templates_.find(std::string(key));
    return it == templates_.end() ? nullptr : it->second.get();
}

// Kept apart from the templates and consulted just when a key is not found, so a note left from an
// earlier failure does no harm once the key is added.
void TemplateLibrary::NoteUnloadable(std::string key, std::string why) {
    unloadable_[std::move(key)] = std::move(why);
}

const std::string* TemplateLibrary::WhyUnloadable(std::string_view key) const {
    auto it = unloadable_.find(std::string(key));
    return it == unloadable_.end() ? nullptr : &it->second;
}

GameObject* TemplateLibrary::Instantiate(std::string_view key, Transform* parent) const {
    const Template* source = Find(key);
    if (!source) {
        Log::Error("no template '" + std::string(key) + "'");
        return nullptr;
    }
    return Instantiate(*source, parent);
}

// The source need not be stored in this library, but templates nested in it are looked up here.
// For another kind of asset the key stays empty, so it takes no part in the check for
// self-inclusion.
GameObject* TemplateLibrary::Instantiate(const Template& source, Transform* parent) const {
    bool isTemplate = source.kind == "template";
    Builder builder(this, std::string(source.kind) + " '" + source.key + "'", source.key,
                    isTemplate ? std::string_view(source.key) : std::string_view());
    if (!isTemplate) builder.NameRootChildren("objects");
    GameObject* root = builder.Build(source.root, parent);
    if (!root) return nullptr;
    // Done between the two passes, so hooks already see the final name. The name comes from the
    // JSON, or from the key if it has none.
    root->SetName(root->name() + "(Clone)");
    builder.Finish(*root);
    return root;
}

// Writes an object in the layout that Fill reads, with local transform values and the object's own
// active flag. Rotation goes through the codec so that its form matches what the reader expects.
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
        // Without a registered class there is neither a name to write nor a field list to read, so
        // the component is left out with a warning.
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
    // Children already being destroyed are left out, or the copy would bring them back.
    for (const Transform* child : t.children())
        if (!child->gameObject().destroying())
            children.push_back(SnapshotNode(child->gameObject(), ctx));
    node["children"] = std::move(children);
    return node;
}

// The root is set first because the codecs need it to tell references into the tree from those
// leading outside.
static Json Snapshot(const GameObject& root, WriteContext& ctx) {
    ctx.root = &root;
    return SnapshotNode(root, ctx);
}

// The snapshot is complete before the first object is made, so a parent inside the original does
// not make the copy contain itself. The side tables live here because queued work may use them
// until Finish is done.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::vector<Object*> externals;
    std::vector<std::shared_ptr<const void>> externalAssets;
    WriteContext ctx{nullptr, &externals, &externalAssets};
    Json node = Snapshot(original, ctx);
    // World values replace the local ones on the root. With an unrotated, unscaled parent at x =
    // 10 and the original at local x = 1, the free copy gets x = 11. Given a parent, the local
    // numbers are kept and apply under the new one.
    if (!parent) {  // a free copy keeps the original's place in the world
        const Transform& t = original.transform();
        Vec3 p = t.position();
        node["position"] = {p.x, p.y, p.z};
        WriteContext plain;
        node["rotation"] = FieldCodec<Quat>::Write(t.rotation(), plain);
        Vec3 s = t.lossyScale();
        node["scale"] = {s.x, s.y, s.z};
    }
    // No library is needed, as nested templates are already plain objects in the snapshot.
    Builder builder(nullptr, "copy of '" + original.name() + "'", original.name(), {}, &externals,
                    &externalAssets);
    // Cannot be null here: a snapshot is a JSON object.
    GameObject* root = builder.Build(node, parent);
    root->SetName(original.name() + "(Clone)");
    builder.Finish(*root);
    return root;
}

}  // namespace nk
