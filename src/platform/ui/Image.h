#pragma once
// A sprite (or plain colour without one) drawn over the node's rectangle: stretched whole,
// sliced into nine with the sprite's borders kept unstretched, or partly filled (a bar or
// a clock-hand sweep) by `fillAmount`. Nothing while its sprite is still loading.

#include <memory>

#include "platform/templates/EnumNames.h"
#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace nk {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: horizontal Left/Right, vertical Bottom/Top, radial from the middle of
// the named edge.
enum class FillOrigin { Bottom, Right, Top, Left };

}  // namespace nk

template <>
struct nk::EnumNames<nk::ImageType> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
};
template <>
struct nk::EnumNames<nk::FillMethod> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
};
template <>
struct nk::EnumNames<nk::FillOrigin> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}};
};

namespace nk {

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    float fillAmount = 1;
    // Set by whoever loads the sprite while it is on its way (its atlas still loading): until
    // it is in the image draws nothing, where a missing sprite would draw a plain colour box.
    bool spriteLoading = false;

    static void Describe(FieldList<Image>& f);
    // Also the fields of images that change only how they draw.
    template <class T>
    static void DescribeImage(T& fields) {
        DescribeGraphic(fields);
        fields.Field("sprite", &Image::sprite)
            .Field("type", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount, 0.f, 1.f);
    }

    void Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const override;

private:
    void EmitSliced(UIDrawList& out, const UIRect& rect, const Material* drawWith) const;
    void EmitFilled(UIDrawList& out, const UIRect& rect, const Material* drawWith) const;
    void EmitRadial(UIDrawList& out, const UIRect& rect, const Material* drawWith) const;
};

}  // namespace nk
