#pragma once
// The state a template build hands to the field codecs: where the read is (for error lines
// and paths), what waits for the second pass, and the side tables of live copies. Private to
// the template builder; codecs see only the functions in FieldCodec.h.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/templates/FieldCodec.h"

namespace nk {

struct ReadContext {
    std::string asset;  // "template 'Guard' in template 'Map'": where it is written, and the
                        // template or scene being instantiated
    const std::string* rootName = nullptr;  // the first step of every object path
    const GameObject* root = nullptr;       // the object being instantiated
    GameObject* scope = nullptr;            // the template root that reference paths start at
    const GameObject* object = nullptr;     // the object being read
    std::string field;                      // "Brain.hp", "position"
    const std::vector<Object*>* externals = nullptr;
    const std::vector<std::shared_ptr<const void>>* externalAssets = nullptr;
    std::vector<std::function<void()>>* deferred = nullptr;

    GameObject* Resolve(const std::string& path) const;
    // "Map/Guard1/Head": from the instantiated root down to the object.
    std::string ObjectPath() const;
};

struct WriteContext {
    const GameObject* root = nullptr;
    std::vector<Object*>* externals = nullptr;
    std::vector<std::shared_ptr<const void>>* externalAssets = nullptr;
};

}  // namespace nk
