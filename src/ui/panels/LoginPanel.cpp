/*
 * Passes control on as soon as it opens: OnOpen calls EnterGame, which closes this panel and then
 * opens the loading panel through the UI manager.
 */
#include "ui/panels/LoginPanel.h"

#include "core/LogUtil.h"
#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/UIManager.h"

namespace Core {

void LoginPanel::Describe(nk::FieldList<LoginPanel>& f) {
    DescribePanel(f);
}

void LoginPanel::OnOpen(const std::any&) {
    EnterGame();
}

void LoginPanel::EnterGame() {
    LogUtil::Log("LoginPanel: entering the game, over to LoadingPanel");
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    ui->ClosePanel("LoginPanel");
    ui->OpenPanel("LoadingPanel");
}

}  // namespace Core
