/*
 * Turns a rule's answer into its badge's state and settles which of several sub-rules may change a
 * shared badge. The hold flag and the id of the rule that lit it live on the badge, where siblings
 * can see them. A static cache also keeps rules by key.
 */
#include "ui/redpoint/AbstractRedPointRule.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "ui/redpoint/RedPointTips.h"

namespace Core {

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates with malloc, so the caller frees; a null from a failed call is
    // harmless here.
    std::free(readable);
    return name;
}

}  // namespace

// Ids start at 1, apart from the badge's initial -1.
AbstractRedPointRule::AbstractRedPointRule() : Id(++ID_GENGER) {}

void AbstractRedPointRule::SetTips(RedPointTips* tips) {
    Tips = nk::Ref<RedPointTips>(tips);
}

void AbstractRedPointRule::RefreshTips(const std::any& param) {
    RedPointTips* tips = Tips.get();
    if (!tips) return;
    // If rule 3 lit the badge, rule 4 returns here during the hold without being evaluated, while
    // rule 3 may still switch it off.
    if (tips->StateTrue && tips->PreTrueRuleId() != Id) return;
    tips->Show(UpdateState(param));
    if (tips->Show())
        tips->PreTrueRuleId(Id);
    else
        tips->StateTrue = false;
    if (SubRule && tips->Show()) {
        tips->StateTrue = true;
        // The rule may be gone by then; a rule nobody shares cannot be called back at all.
        std::weak_ptr<AbstractRedPointRule> self = weak_from_this();
        Schedules::AddTimer(1, [self] {
            if (auto rule = self.lock()) rule->ResetTipsState();
        });
    }
}

// Ends the hold only; the badge stays as it is until the next refresh.
void AbstractRedPointRule::ResetTipsState() {
    if (RedPointTips* tips = Tips.get()) tips->StateTrue = false;
}

void AbstractRedPointRule::AddCacheRule(const std::string& key,
                                        std::shared_ptr<AbstractRedPointRule> rule) {
    if (CACHE_RULE.contains(key)) {
        std::string name = "null";
        // typeid of a reference, not of *rule: the call that dereferences would run inside it.
        if (const AbstractRedPointRule* given = rule.get()) name = TypeName(typeid(*given));
        LogUtil::LogWarningFormat("has cache rule={0}  cachKey={1}", name, key);
        return;
    }
    CACHE_RULE.emplace(key, std::move(rule));
}

void AbstractRedPointRule::RemoveCacheRule(const std::string& key) {
    // An unknown key is ignored, and a rule still shared elsewhere lives on.
    CACHE_RULE.erase(key);
}

void AbstractRedPointRule::ResetForTests() {
    CACHE_RULE.clear();
    ID_GENGER = 0;
}

}  // namespace Core
