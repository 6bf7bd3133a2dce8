/*
 * Binds one rule to one image. Creation subscribes the rule unless autoSubEvent is off, in which
 * case SubEvent does it later; destruction unsubscribes it.
 */
#include "ui/redpoint/RedPointTips.h"

#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RedPointTips::Describe(nk::FieldList<RedPointTips>& fields) {
    fields.Field("img", &RedPointTips::img);
}

void RedPointTips::Rule(std::shared_ptr<AbstractRedPointRule> rule) {
    if (!rule) return;
    // The old rule lets go first, so its later refreshes cannot change this badge.
    if (_rule) _rule->SetTips(nullptr);
    _rule = std::move(rule);
    _rule->SetTips(this);
}

void RedPointTips::Show(bool show) {
    _show = show;
    if (img) img->SetActive(show);
}

void RedPointTips::SubEvent() {
    if (_rule && !_rule->autoSubEvent) {
        _rule->SubEvent();
        // Turning the flag on makes a second call do nothing.
        _rule->autoSubEvent = true;
    }
}

void RedPointTips::RefreshTips(const std::any& param) {
    if (_rule) _rule->RefreshTips(param);
}

void RedPointTips::RemoveRule() {
    if (!_rule) return;
    // Unsubscribed before the share is dropped, as other owners may keep the rule alive.
    _rule->UnSubEvent();
    _rule = nullptr;
}

void RedPointTips::OnCreate() {
    if (_rule && _rule->autoSubEvent) _rule->SubEvent();
}

void RedPointTips::OnDestroy() {
    if (_rule) _rule->DoUnSubEvent();
}

}  // namespace Core
