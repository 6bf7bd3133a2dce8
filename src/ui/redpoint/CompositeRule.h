#pragma once
// One badge for several rules: it shows while any sub-rule holds. A sub-rule that lights
// the badge keeps it lit for a second against refreshes of its siblings.

#include <initializer_list>
#include <memory>
#include <vector>

#include "ui/redpoint/AbstractRedPointRule.h"

namespace Core {

class CompositeRule : public AbstractRedPointRule {
public:
    std::vector<std::shared_ptr<AbstractRedPointRule>> rules;

    void AddRules(std::initializer_list<std::shared_ptr<AbstractRedPointRule>> added);

    void SubEvent() override;
    void UnSubEvent() override;
    // True at the first sub-rule that holds; the later ones are not evaluated.
    bool UpdateState(const std::any& param) override;
    void SetTips(RedPointTips* tips) override;
};

}  // namespace Core
