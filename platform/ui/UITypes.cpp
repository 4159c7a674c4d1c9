/*
 * Describes the UI components and their enums to the type registry, giving each component a name,
 * a menu path and its fields. Calls such as Range and NeededWhen name no field themselves; they
 * stand right after the Field they qualify, so their place in the chain matters. Validate and
 * Check hand over a component's own methods, such as ScrollRect::OnValidate and Text::CheckScene.
 * The registered names are strings written apart from the C++ members, so renaming a member in
 * code leaves its registered name as it was.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasAnchor.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {
// Works for a G that has these four members, so both layout groups expose the same fields under
// the same names. The name is used twice, for the type and for the menu path:
// "VerticalLayoutGroup" is listed as "Layout/VerticalLayoutGroup". Moving it into the first call
// would spoil the second.
template <class G>
void RegisterLayoutGroup(TypeRegistry& registry, std::string name) {
    registry.Component<G>(name)
        .Menu("Layout/" + name)
        .Field(&G::spacing, "spacing")
        .Field(&G::padding, "padding")
        .Field(&G::childAlignment, "childAlignment")
        .Field(&G::fitContent, "fitContent");
}
}  // namespace

void RegisterUITypes(TypeRegistry& registry) {
    // The numbers are written by hand and have to follow the order of the enum. AnchorColumn and
    // AnchorRow calculate with them too: LowerCenter is 7, so its column is 7 % 3 = 1 and its row
    // 7 / 3 = 2.
    registry.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                             {"UpperCenter", 1},
                                             {"UpperRight", 2},
                                             {"MiddleLeft", 3},
                                             {"MiddleCenter", 4},
                                             {"MiddleRight", 5},
                                             {"LowerLeft", 6},
                                             {"LowerCenter", 7},
                                             {"LowerRight", 8}});
    registry.Enum<ImageType>("ImageType",
                             {{"Simple", 0}, {"Filled", 1}, {"Sliced", 2}, {"Tiled", 3}});
    registry.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});

    // The onClick registered here is also the event to which ChapterFader adds its listeners at
    // run time, one for each answer button.
    registry.Component<Button>("Button")
        .Menu("UI/Button")
        .Field(&Button::interactable, "interactable")
        .Field(&Button::disabledColor, "disabledColor")
        .Field(&Button::onClick, "onClick");

    // The range of 0 to 100 belongs to lineSpacing, the field before it. The length of the text is
    // left to CheckScene, which reports a label over the character or line limit as an error on
    // "text".
    registry.Component<Text>("Text")
        .Menu("UI/Text")
        .Field(&Text::text, "text")
        .Field(&Text::fontSize, "fontSize")
        .Field(&Text::color, "color")
        .Field(&Text::font, "font")
        .Field(&Text::alignment, "alignment")
        .Field(&Text::raycastTarget, "raycastTarget")
        .Field(&Text::richText, "richText")
        .Field(&Text::lineSpacing, "lineSpacing")
        .Range(0, 100)
        .Check(&Text::CheckScene);

    registry.Component<Shadow>("Shadow")
        .Menu("UI/Effects/Shadow")
        .Field(&Shadow::effectColor, "effectColor")
        .Field(&Shadow::effectDistance, "effectDistance")
        .Field(&Shadow::useGraphicAlpha, "useGraphicAlpha");
    // Outline adds no members of its own, yet its inherited fields are listed again here under the
    // same names as for Shadow. A field added to Shadow therefore has to be entered in both
    // chains.
    registry.Component<Outline>("Outline")
        .Menu("UI/Effects/Outline")
        .Field(&Outline::effectColor, "effectColor")
        .Field(&Outline::effectDistance, "effectDistance")
        .Field(&Outline::useGraphicAlpha, "useGraphicAlpha");

    registry.Component<Image>("Image")
        .Menu("UI/Image")
        .Field(&Image::sprite, "sprite")
        .Field(&Image::color, "color")
        .Field(&Image::imageType, "imageType")
        .Field(&Image::fillMethod, "fillMethod")
        .Field(&Image::fillAmount, "fillAmount")
        .Range(0, 1)
        .Field(&Image::raycastTarget, "raycastTarget")
        .Field(&Image::preserveAspect, "preserveAspect")
        .Field(&Image::fillCenter, "fillCenter")
        .Validate(&Image::OnValidate);

    registry.Component<CanvasAnchor>("CanvasAnchor")
        .Menu("UI/CanvasAnchor")
        .Field(&CanvasAnchor::anchor, "anchor")
        .Field(&CanvasAnchor::safeArea, "safeArea");

    // ChapterFader writes alpha, interactable and blocksRaycasts together to show or hide its
    // questions, so these three fields work as a set there.
    registry.Component<CanvasGroup>("CanvasGroup")
        .Menu("UI/CanvasGroup")
        .Field(&CanvasGroup::alpha, "alpha")
        .Range(0, 1)
        .Field(&CanvasGroup::interactable, "interactable")
        .Field(&CanvasGroup::blocksRaycasts, "blocksRaycasts")
        .Validate(&CanvasGroup::OnValidate);

    // Content is needed only with vertical on, because the layout tick calls PlaceContent only
    // then. OnValidate passes the position through its setter, which clamps it to 0..1 and
    // requests a new placement if the view is enabled.
    registry.Component<ScrollRect>("ScrollRect")
        .Menu("UI/ScrollRect")
        .Field(&ScrollRect::content, "content")
        .NeededWhen("vertical is true", [](const ScrollRect& r) { return r.vertical; })
        .Field(&ScrollRect::vertical, "vertical")
        .Field(&ScrollRect::horizontal, "horizontal")
        .Field(&ScrollRect::verticalNormalizedPosition, "verticalNormalizedPosition")
        .Validate(&ScrollRect::OnValidate);

    registry.Component<LayoutElement>("LayoutElement")
        .Menu("Layout/LayoutElement")
        .Field(&LayoutElement::preferredWidth, "preferredWidth")
        .Field(&LayoutElement::preferredHeight, "preferredHeight");

    RegisterLayoutGroup<VerticalLayoutGroup>(registry, "VerticalLayoutGroup");
    RegisterLayoutGroup<HorizontalLayoutGroup>(registry, "HorizontalLayoutGroup");

    // InputField and Dropdown both end with their own OnValidate, as Image, CanvasGroup and
    // ScrollRect do above.
    registry.Component<InputField>("InputField")
        .Menu("UI/InputField")
        .Field(&InputField::text, "text")
        .Field(&InputField::characterLimit, "characterLimit")
        .Field(&InputField::onValueChanged, "onValueChanged")
        .Validate(&InputField::OnValidate);

    registry.Component<Dropdown>("Dropdown")
        .Menu("UI/Dropdown")
        .Field(&Dropdown::options, "options")
        .Field(&Dropdown::value, "value")
        .Field(&Dropdown::onValueChanged, "onValueChanged")
        .Validate(&Dropdown::OnValidate);
}

}  // namespace Platform
