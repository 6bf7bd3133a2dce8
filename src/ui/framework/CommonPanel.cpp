/*
 * Forwards the panel hooks to a clone fetched in Init, which therefore has to run first. When the
 * pool lacks the key, the panel still opens and closes, but without behaviour of its own.
 */
#include "ui/framework/CommonPanel.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/MonoPool.h"

namespace Core {

void CommonPanel::Describe(nk::FieldList<CommonPanel>& f) {
    DescribePanel(f);
    f.Field("panelName", &CommonPanel::panelName);
}

void CommonPanel::Init() {
    const std::string& key = panelName.empty() ? gameObject().name() : panelName;
    iBasePanel = MonoPool::Instance().GetPanel(key);
    if (iBasePanel) iBasePanel->Init(*this);
}

void CommonPanel::OnOpen(const std::any& arg) {
    if (iBasePanel) iBasePanel->OnOpen(*this, arg);
}

void CommonPanel::OnCLose() {
    if (iBasePanel) iBasePanel->OnCLose(*this);
}

}  // namespace Core
