/*
 * Chains the transition through callbacks: OnOpen shrinks the mask, Covered changes the level and
 * waits, and a last tween enlarges the mask and hands over to MainPanel. The steps up to that
 * tween hold the panel by Ref and stop if it is gone.
 */
#include "ui/panels/InterludePanel.h"

#include <memory>

#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "ui/framework/UIManager.h"

namespace Core {

void InterludePanel::Describe(nk::FieldList<InterludePanel>& f) {
    DescribePanel(f);
    f.Field("mask", &InterludePanel::mask);
}

void InterludePanel::OnOpen(const std::any& arg) {
    bool isSkip = false;
    int rate = 1;
    // The pointer form of any_cast gives null for an empty or differently typed argument instead
    // of throwing; a null event keeps the defaults too.
    if (const auto* event = std::any_cast<std::shared_ptr<Event<bool, int>>>(&arg)) {
        if (*event) {
            isSkip = (*event)->Value1;
            rate = (*event)->Value2;
        }
    }
    if (!mask) return;
    nk::Transform& iris = mask->transform();
    // Ends tweens left from an earlier opening, which would go on scaling the same mask.
    nk::Tween::KillAll(*mask);
    iris.SetLocalScale(kOpenScale);
    nk::Tween::Scale(iris, nk::Vec3::One(), kCloseTime)
        ->OnComplete([self = nk::Ref<InterludePanel>(this), isSkip, rate] {
            if (self) self->Covered(isSkip, rate);
        });
}

void InterludePanel::Covered(bool isSkip, int rate) {
    if (LevelModule* level = Modules::Instance().LevelModule) {
        // Clearing comes before the move, while the level module still stands on the finished
        // node.
        level->LevelClearing(rate);
        level->GoToNextLevel(isSkip);
    }
    Schedules::AddTimer(kCoveredTime, [self = nk::Ref<InterludePanel>(this)] {
        if (!self || !self->mask) return;
        nk::Tween::Scale(self->mask->transform(), kOpenScale, kOpenTime)
            ->SetEase(nk::Ease::Linear)
            ->OnComplete([] {
                if (!UIManager::Instance) return;
                UIManager::Instance->ClosePanel("InterludePanel");
                UIManager::Instance->OpenPanel("MainPanel");
            });
    });
}

}  // namespace Core
