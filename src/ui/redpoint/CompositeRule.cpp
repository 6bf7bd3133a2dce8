/*
 * Forwards subscription and badge to its sub-rules. Their events refresh the badge through the
 * sub-rule itself, while refreshing the composite asks them in the order added.
 */
#include "ui/redpoint/CompositeRule.h"

namespace Core {

void CompositeRule::AddRules(std::initializer_list<std::shared_ptr<AbstractRedPointRule>> added) {
    for (const auto& rule : added) {
        rules.push_back(rule);
        rule->SubRule = true;
    }
}

void CompositeRule::SubEvent() {
    for (const auto& rule : rules) rule->SubEvent();
}

void CompositeRule::UnSubEvent() {
    for (const auto& rule : rules) rule->DoUnSubEvent();
}

bool CompositeRule::UpdateState(const std::any& param) {
    for (const auto& rule : rules)
        if (rule->UpdateState(param)) return true;
    return false;
}

void CompositeRule::SetTips(RedPointTips* tips) {
    AbstractRedPointRule::SetTips(tips);
    // Reaches only the rules added so far, so AddRules belongs before binding.
    for (const auto& rule : rules) rule->SetTips(tips);
}

}  // namespace Core
