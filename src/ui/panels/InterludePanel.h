#pragma once
// Covers the screen with an iris between map nodes and levels: the opening closes over a
// second, the finished node is settled and the next one loaded while the screen is
// covered, and a second later the iris opens again onto the main HUD.
//   UIManager::Instance->OpenPanel("InterludePanel",
//                                  std::make_shared<Event<bool, int>>(isSkip, rate));

#include <any>

#include "platform/math/Vec.h"
#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace Core {

class InterludePanel : public BasePanel {
public:
    static constexpr nk::Vec3 kOpenScale{10000, 10000, 1};
    static constexpr float kCloseTime = 1;
    static constexpr float kCoveredTime = 1;
    static constexpr float kOpenTime = 0.5f;

    // Its opening is the iris; scaled up far past the screen it shows everything.
    nk::Ref<nk::GameObject> mask;

    static void Describe(nk::FieldList<InterludePanel>& f);

    void Init() override {}
    // The argument is a shared Event<bool isSkip, int rate>; none counts as (false, 1).
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

private:
    void Covered(bool isSkip, int rate);
};

}  // namespace Core
