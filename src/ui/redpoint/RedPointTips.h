#pragma once
// The red-point badge on a button: shows or hides its image's object as its bound rule
// decides.

#include <any>
#include <cstdint>
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/FieldListFwd.h"
#include "ui/redpoint/AbstractRedPointRule.h"

namespace Core {

class RedPointTips : public nk::Component {
public:
    // The badge image's object, shown and hidden with the badge.
    nk::Ref<nk::GameObject> img;
    // A sub-rule lit the badge less than a second ago.
    bool StateTrue = false;

    const std::shared_ptr<AbstractRedPointRule>& Rule() const { return _rule; }
    // Null is ignored; the rule bound before loses this badge.
    void Rule(std::shared_ptr<AbstractRedPointRule> rule);
    bool Show() const { return _show; }
    void Show(bool show);
    int32_t PreTrueRuleId() const { return _preTrueRuleId; }
    void PreTrueRuleId(int32_t id) { _preTrueRuleId = id; }

    // Subscribes a rule made with autoSubEvent off, once.
    void SubEvent();
    void RefreshTips(const std::any& param);
    void RemoveRule();

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(nk::FieldList<RedPointTips>& fields);

private:
    bool _show = false;
    int32_t _preTrueRuleId = -1;
    std::shared_ptr<AbstractRedPointRule> _rule;
};

}  // namespace Core
