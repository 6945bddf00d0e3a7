/*
 * Turns a house advertisement into UI objects under a stage, either covering it or as a banner at
 * one anchor. Small helpers create a placed box and then add an image, a label or a button to it;
 * the two builders combine them. What the caller needs later comes back as plain pointers to
 * objects the scene holds, so they are good only while those objects exist. Nothing here reacts to
 * presses or changes the status text: that is left to the caller.
 */
#include "packages/ads/internal/creative_builder.h"

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace qm::ads::internal {

namespace {

using engine::Alignment;
using engine::Color;
using engine::SceneObject;

const Color kBadge{0.96f, 0.77f, 0.09f, 1.0f};
const Color kBadgeInk{0.08f, 0.08f, 0.08f, 1.0f};
const Color kChip{0.0f, 0.0f, 0.0f, 0.55f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Anchors are fractions of the parent, and size is added to the span between them. A zero size
// therefore fills the span exactly, and a negative one shrinks it.
struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f};
};

Place Stretch(glm::vec2 min, glm::vec2 max) {
    return {min, max, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
}

// The anchor doubles as the pivot, so a box at a corner of its parent lines up its own same
// corner. Offsets must then point inward: negative x from the right edge, negative y from the top.
Place At(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    return {anchor, anchor, anchor, offset, size};
}

SceneObject& Box(SceneObject& parent, const std::string& name, const Place& place) {
    SceneObject& o = parent.GetScene()->CreateObject(name, &parent);
    auto& rect = o.Attach<engine::UiRect>();
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    rect.pivot = place.pivot;
    rect.anchorOffset = place.offset;
    rect.size = place.size;
    return o;
}

// Decorations keep takesPointer false so that a press on them reaches the button graphic behind;
// only backgrounds and button faces pass true.
engine::Image& Paint(SceneObject& o, std::string_view sprite, const Color& color, bool takesPointer = false) {
    auto& image = o.Attach<engine::Image>();
    image.sprite = std::string(sprite);
    image.color = color;
    image.raycastTarget = takesPointer;
    return image;
}

engine::Text& Write(SceneObject& o, std::string_view text, float size, const Color& color,
                    Alignment alignment, bool wrap = true) {
    auto& label = o.Attach<engine::Text>();
    label.text = std::string(text);
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    label.wrap = wrap;
    return label;
}

// The target must be an image painted with takesPointer true, or the button would get no presses.
// Navigation is off, so moving the focus by keyboard or pad does not land on it.
engine::Button& Pressable(SceneObject& o, engine::Image& target) {
    auto& button = o.Attach<engine::Button>();
    button.targetGraphic.Reset(&target);
    button.navigable = false;
    return button;
}

// Multiplies rather than replaces, so a colour that is already half transparent stays so in
// proportion: alpha 0.5 faded by 0.8 becomes 0.4.
Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The art layers in a square of `side` units centred in `parent`.
void Art(SceneObject& parent, const HouseAd& ad, float side) {
    // A fixed square keeps round sprites round whatever the shape of the panel around it.
    SceneObject& art = Box(parent, "Art", At({0.5f, 0.5f}, {0.0f, 0.0f}, {side, side}));
    int index = 0;
    for (const ArtLayer& layer : ad.art) {
        // Layers store a corner and a size, while anchors need two corners. With x 0.22 and w 0.56
        // the layer runs from 0.22 to 0.78, which is 110 to 390 units in a 500-unit square.
        SceneObject& o = Box(art, "Layer" + std::to_string(index++),
                             Stretch({layer.x, layer.y}, {layer.x + layer.w, layer.y + layer.h}));
        Paint(o, layer.sprite, layer.color);
    }
}

SceneObject& Badge(SceneObject& parent, glm::vec2 offset, glm::vec2 size, float textSize) {
    SceneObject& badge = Box(parent, "AdBadge", At({0.0f, 1.0f}, offset, size));
    Paint(badge, "pill", kBadge);
    Write(Box(badge, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), "Ad", textSize, kBadgeInk,
          Alignment::MiddleCenter, false);
    return badge;
}

}  // namespace

// The y axis points up, so the top edge is 1. Banners use the result as both anchor and pivot,
// which keeps them inside the stage edge.
glm::vec2 AnchorPoint(ScreenAnchor anchor) {
    switch (anchor) {
        case ScreenAnchor::Top:
            return {0.5f, 1.0f};
        case ScreenAnchor::Bottom:
            return {0.5f, 0.0f};
        case ScreenAnchor::TopLeft:
            return {0.0f, 1.0f};
        case ScreenAnchor::TopRight:
            return {1.0f, 1.0f};
        case ScreenAnchor::BottomLeft:
            return {0.0f, 0.0f};
        case ScreenAnchor::BottomRight:
            return {1.0f, 0.0f};
        case ScreenAnchor::Centre:
            return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enumeration; it falls back to the centre.
    return {0.5f, 0.5f};
}

FullScreenParts BuildFullScreen(SceneObject& stage, const HouseAd& ad, AdFormat format,
                                const std::string& name) {
    FullScreenParts parts;
    SceneObject& root = Box(stage, name, Stretch({0.0f, 0.0f}, {1.0f, 1.0f}));
    Paint(root, "", ad.background, true);
    parts.root = &root;

    SceneObject& panel = Box(root, "ArtPanel", Stretch({0.04f, 0.07f}, {0.52f, 0.86f}));
    engine::Image& panelImage = Paint(panel, "rounded/28", Faded(ad.accent, 0.14f), true);
    Art(panel, ad, 500.0f);
    parts.clickables.push_back(&Pressable(panel, panelImage));

    Badge(root, {28.0f, -22.0f}, {64.0f, 34.0f}, 20.0f);
    // The badge ends at 28 + 64 = 92, so starting at 104 leaves a gap of 12. Both share the -22
    // offset and the height of 34, which keeps them on one line; change them together.
    Write(Box(root, "Sponsor", At({0.0f, 1.0f}, {104.0f, -22.0f}, {420.0f, 34.0f})), "House advertisement",
          17.0f, Faded(ad.ink, 0.7f), Alignment::MiddleLeft, false);

    // The texts stop at 0.28 of this column. On a 720-unit stage it is 504 tall, leaving about 141
    // units below them for the action button, which reaches up to 10 + 72 = 82.
    SceneObject& copy = Box(root, "Copy", Stretch({0.57f, 0.12f}, {0.95f, 0.82f}));
    Write(Box(copy, "Product", Stretch({0.0f, 0.86f}, {1.0f, 1.0f})), ad.product, 28.0f, ad.accent,
          Alignment::MiddleLeft, false);
    Write(Box(copy, "Headline", Stretch({0.0f, 0.50f}, {1.0f, 0.85f})), ad.headline, 44.0f, ad.ink,
          Alignment::UpperLeft);
    Write(Box(copy, "Tagline", Stretch({0.0f, 0.28f}, {1.0f, 0.50f})), ad.tagline, 22.0f, Faded(ad.ink, 0.8f),
          Alignment::UpperLeft);
    SceneObject& action =
        Box(copy, "Action", {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 10.0f}, {300.0f, 72.0f}});
    engine::Image& actionImage = Paint(action, "pill", ad.accent, true);
    Write(Box(action, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), ad.action, 24.0f, ad.background,
          Alignment::MiddleCenter, false);
    parts.clickables.push_back(&Pressable(action, actionImage));

    // The right inset of 100 clears the round close button, which covers 24 to 80 units from that
    // edge. Their centres also agree: 22 + 22 and 16 + 28 both lie 44 below the top.
    SceneObject& chip = Box(root, "Status", At({1.0f, 1.0f}, {-100.0f, -22.0f}, {230.0f, 44.0f}));
    Paint(chip, "pill", kChip);
    parts.status = &Write(Box(chip, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), "", 19.0f, kWhite,
                          Alignment::MiddleCenter, false);

    // The close button is left out of clickables, so that pressing it is not taken for a click on
    // the advertisement. The caller reaches it through parts.close.
    SceneObject* close = nullptr;
    if (format == AdFormat::AppOpen) {
        close = &Box(root, "CloseButton", At({1.0f, 0.0f}, {-36.0f, 30.0f}, {300.0f, 60.0f}));
        engine::Image& image = Paint(*close, "pill", kChip, true);
        Pressable(*close, image);
        Write(Box(*close, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), "Continue to the app", 21.0f, kWhite,
              Alignment::MiddleCenter, false);
    } else {
        close = &Box(root, "CloseButton", At({1.0f, 1.0f}, {-24.0f, -16.0f}, {56.0f, 56.0f}));
        engine::Image& image = Paint(*close, "circle", kChip, true);
        Pressable(*close, image);
        Paint(Box(*close, "Icon", At({0.5f, 0.5f}, {0.0f, 0.0f}, {26.0f, 26.0f})), "cross", kWhite);
    }
    // Escape or the pad's B (east) button closes it too, once it may be closed; the game's own shortcuts
    // are under the overlay and cannot be reached.
    auto& shortcut = close->Attach<engine::KeyShortcut>();
    shortcut.key = engine::Key::Escape;
    shortcut.padButton = engine::ShortcutPadButton::East;
    // The shortcut sits on this same object, so hiding the button also holds back the key and the
    // pad button until the caller activates it.
    close->SetActive(false);
    parts.close = close;
    return parts;
}

BannerParts BuildBanner(SceneObject& stage, const HouseAd& ad, BannerSize size, ScreenAnchor anchor,
                        const std::string& name) {
    BannerParts parts;
    const glm::vec2 point = AnchorPoint(anchor);
    SceneObject& root =
        Box(stage, name,
            At(point, {0.0f, 0.0f}, {static_cast<float>(size.width), static_cast<float>(size.height)}));
    engine::Image& back = Paint(root, "rounded/8", ad.background, true);
    parts.root = &root;
    // The whole banner is one button. The action pill and the other children take no pointer, so a
    // press anywhere on the banner lands here.
    parts.clickables.push_back(&Pressable(root, back));

    // Low banners get a single row of icon, text and action; from 100 units up the art is stacked
    // above the text.
    if (size.height < 100) {
        const float h = static_cast<float>(size.height);
        SceneObject& icon = Box(root, "Icon", At({0.0f, 0.5f}, {6.0f, 0.0f}, {h - 12.0f, h - 12.0f}));
        Paint(icon, "circle", ad.accent);
        Paint(Box(icon, "Picture", Stretch({0.2f, 0.2f}, {0.8f, 0.8f})), ad.icon, ad.background);
        SceneObject& copy = Box(root, "Copy", Stretch({0.0f, 0.0f}, {1.0f, 1.0f}));
        auto& copyRect = *copy.Find<engine::UiRect>();
        // Offset and size together leave h - 3 units free on the left and 95 on the right. In a
        // 320 by 50 banner the offset is -24 and the width 320 - 142 = 178, so the text runs from
        // 47 to 225, between the icon ending at 44 and the action starting at 230.
        copyRect.anchorOffset = {(h - 6.0f) / 2.0f - 46.0f, 0.0f};
        copyRect.size = {-(h - 6.0f) - 98.0f, -8.0f};
        Write(Box(copy, "Product", Stretch({0.0f, 0.5f}, {1.0f, 1.0f})), ad.product, 14.0f, ad.accent,
              Alignment::LowerLeft, false);
        Write(Box(copy, "Tagline", Stretch({0.0f, 0.0f}, {1.0f, 0.5f})), ad.headline, 10.0f, ad.ink,
              Alignment::UpperLeft, false);
        SceneObject& action = Box(root, "Action", At({1.0f, 0.5f}, {-6.0f, 0.0f}, {84.0f, h - 20.0f}));
        Paint(action, "pill", ad.accent);
        Write(Box(action, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), ad.action, 10.0f, ad.background,
              Alignment::MiddleCenter, false);
        Badge(root, {2.0f, -2.0f}, {22.0f, 13.0f}, 9.0f);
    } else {
        // In a banner 250 units tall this area is 150 high, so the 136-unit art square keeps a
        // margin of 7 above and below.
        SceneObject& art = Box(root, "ArtPanel", Stretch({0.0f, 0.40f}, {1.0f, 1.0f}));
        Paint(art, "rounded/8", Faded(ad.accent, 0.14f));
        Art(art, ad, 136.0f);
        Write(Box(root, "Product", Stretch({0.05f, 0.30f}, {0.95f, 0.40f})), ad.product, 13.0f, ad.accent,
              Alignment::MiddleLeft, false);
        Write(Box(root, "Headline", Stretch({0.05f, 0.17f}, {0.95f, 0.30f})), ad.headline, 15.0f, ad.ink,
              Alignment::MiddleLeft, false);
        // At 250 units tall the headline ends 42.5 above the bottom, and this button reaches up to
        // 8 + 30 = 38.
        SceneObject& action = Box(root, "Action", At({0.5f, 0.0f}, {0.0f, 8.0f}, {180.0f, 30.0f}));
        Paint(action, "pill", ad.accent);
        Write(Box(action, "Label", Stretch({0.0f, 0.0f}, {1.0f, 1.0f})), ad.action, 12.0f, ad.background,
              Alignment::MiddleCenter, false);
        Badge(root, {6.0f, -6.0f}, {30.0f, 17.0f}, 11.0f);
    }
    return parts;
}

}  // namespace qm::ads::internal
