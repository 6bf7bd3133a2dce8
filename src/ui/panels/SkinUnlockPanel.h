#pragma once
// Offers one random locked skin, shown on the model table, for a watched rewarded video:
// "get" unlocks it and puts it on the player at once, "give up" lets it go. Either way the
// success panel shows again, without advancing its skin progress.

#include <any>
#include <memory>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class RawImage;
class Text;
}  // namespace nk

namespace Core {

struct ConfigSkinBean;

class SkinUnlockPanel : public BasePanel {
public:
    // Set in the template.
    nk::Ref<nk::RawImage> imageTable;
    nk::Ref<nk::GameObject> btnGet;
    nk::Ref<nk::GameObject> btnGiveUp;
    nk::Ref<nk::Text> txtSkinName;  // the offered skin's name; may be unset

    // The skin on offer; none when every skin is owned already.
    std::shared_ptr<const ConfigSkinBean> config;

    static void Describe(nk::FieldList<SkinUnlockPanel>& f);

    void OnCreate() override;
    void Init() override {}
    void OnOpen(const std::any& arg) override;
    void OnCLose() override;

    void BtnGetClick();
    void BtnGiveUpClick();

private:
    void Grant();
};

}  // namespace Core
