#pragma once
// The rule behind a red-point badge: it subscribes to whatever events concern it and, when
// one arrives, calls RefreshTips so its badge shows what UpdateState decides. Rules live in
// shared_ptrs (badges, composites and the cache share them).
//
//   class NewSkinRule : public Core::AbstractRedPointRule {
//       void SubEvent() override { /* AddListener(..., RefreshTips(payload)) */ }
//       void UnSubEvent() override { /* RemoveListener(...) */ }
//       bool UpdateState(const std::any&) override { return HasUnseenSkin(); }
//   };
//   tips->Rule(std::make_shared<NewSkinRule>());

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/scene/Object.h"

namespace Core {

class RedPointTips;

class AbstractRedPointRule : public std::enable_shared_from_this<AbstractRedPointRule> {
public:
    AbstractRedPointRule();
    virtual ~AbstractRedPointRule() = default;
    AbstractRedPointRule(const AbstractRedPointRule&) = delete;
    AbstractRedPointRule& operator=(const AbstractRedPointRule&) = delete;

    const int32_t Id;
    nk::Ref<RedPointTips> Tips;
    bool cacheState = false;   // kept for rules that want it; the framework never reads it
    bool autoSubEvent = true;  // subscribe as soon as the badge is created
    bool SubRule = false;      // a member of a CompositeRule

    virtual void SubEvent() = 0;
    virtual void UnSubEvent() = 0;
    virtual bool UpdateState(const std::any& param) = 0;
    virtual void SetTips(RedPointTips* tips);

    void DoUnSubEvent() { UnSubEvent(); }
    // Re-evaluates the rule and shows or hides its badge, unless a sibling sub-rule lit the
    // badge less than a second ago: the badge then stays as that sibling left it.
    void RefreshTips(const std::any& param);
    void ResetTipsState();

    // A used key keeps its rule (and logs a warning).
    static void AddCacheRule(const std::string& key, std::shared_ptr<AbstractRedPointRule> rule);
    // Null when the key holds nothing; a rule of another type is a bug at the call site
    // (std::bad_cast).
    template <class T>
    static std::shared_ptr<T> GetCacheRule(const std::string& key) {
        auto it = CACHE_RULE.find(key);
        if (it == CACHE_RULE.end()) return nullptr;
        auto rule = std::dynamic_pointer_cast<T>(it->second);
        if (!rule) throw std::bad_cast();
        return rule;
    }
    static void RemoveCacheRule(const std::string& key);

    static void ResetForTests();

private:
    static inline std::unordered_map<std::string, std::shared_ptr<AbstractRedPointRule>> CACHE_RULE;
    static inline int32_t ID_GENGER = 0;
};

}  // namespace Core
