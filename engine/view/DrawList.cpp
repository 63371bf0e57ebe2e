// DrawList.cpp: collecting the visible sprites and blocks of a world and ordering them for drawing.
#include "engine/view/DrawList.hpp"

#include <algorithm>
#include <bit>
#include <functional>

#include "engine/ads/AdOverlayLayout.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
namespace {

// Turns a world into a flat list of draw commands, back to front. World sprites, optional blocks
// and labels are gathered as sortable items first, because their order and their share in the
// static layer depend on data that the finished commands do not carry. Interface elements and
// adverts are appended directly afterwards and never count as static. The static key then hashes
// the leading static commands, so a caller can compare two keys instead of comparing the commands
// themselves.
constexpr std::uint64_t fnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t fnvPrime = 1099511628211ULL;

// A command plus what is needed to place it. Depth and sorting order serve only the sort, and the
// animated flag only the static count; all three are dropped once the command moves into the list.
struct WorldItem {
    float depth = 0.0f;
    int sortingOrder = 0;
    bool animated = false;
    DrawCommand command;
};

// Xor then multiply, with unsigned overflow wrapping as intended. The result depends on the order
// of the values, so the same commands in another order normally give another hash.
void mix(std::uint64_t& hash, std::uint64_t value) {
    hash ^= value;
    hash *= fnvPrime;
}

// Hashes the bit pattern rather than the number, so tiny differences count, and 0.0 and -0.0 hash
// differently although they compare equal.
void mixFloat(std::uint64_t& hash, float value) { mix(hash, std::bit_cast<std::uint32_t>(value)); }

// Checks the object and then each ancestor, since an animator may show its frames on a renderer
// below it. A disabled or inactive animator does not count, which lets its sprites join the static
// layer.
bool animatedFromAbove(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const Animator* animator = o->getComponent<Animator>(); animator && animator->isActiveAndEnabled())
            return true;
    }
    return false;
}

ScreenRect screenRectOf(const Camera& camera, Vector2 worldMin, Vector2 worldMax) {
    // The two corners may arrive swapped, for instance when a negative scale mirrors an object, so
    // the minimum and maximum are sorted out again per axis after the mapping.
    const Vector2 a = camera.worldToScreen({worldMin.x, worldMin.y, 0.0f});
    const Vector2 b = camera.worldToScreen({worldMax.x, worldMax.y, 0.0f});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

WorldItem spriteItem(const Camera& camera, const SpriteRenderer& renderer) {
    const GameObject& object = renderer.gameObject();
    const Vector3 scale = object.lossyScale();
    const auto [origin, corner] = renderer.worldCorners();
    WorldItem item;
    item.depth = object.position().z;
    item.sortingOrder = renderer.sortingOrder;
    item.animated = animatedFromAbove(object);
    item.command.kind = DrawKind::Sprite;
    item.command.name = renderer.sprite;
    item.command.rect = screenRectOf(camera, origin, corner);
    // A negative x scale mirrors the sprite just as the flag does; both together cancel.
    item.command.flipX = renderer.flipX != (scale.x < 0.0f);
    item.command.color = {renderer.color.x, renderer.color.y, renderer.color.z, renderer.alpha};
    return item;
}

bool showsSprite(const GameObject& object) {
    for (const SpriteRenderer* renderer : object.getComponentsInChildren<SpriteRenderer>()) {
        if (renderer->visible()) return true;
    }
    return false;
}

void collectPlaceholders(const World& world, const Camera& camera, const DrawListOptions& options,
                         std::vector<WorldItem>& items) {
    for (const BoxCollider* box : world.findComponents<BoxCollider>()) {
        // Triggers are left out because they are not solid, and a box gives way as soon as a
        // visible sprite is found by the search through its object's children.
        if (!box->isActiveAndEnabled() || box->isTrigger() || showsSprite(box->gameObject())) continue;
        const Aabb bounds = box->worldBox();
        // Written as negated comparisons so that a NaN bound is skipped along with empty and
        // inverted boxes.
        if (!(bounds.max.x > bounds.min.x) || !(bounds.max.y > bounds.min.y)) continue;
        // The sorting order stays 0, so a block is ordered by depth among the sprites of order 0.
        WorldItem item;
        item.depth = box->gameObject().position().z;
        item.animated = animatedFromAbove(box->gameObject());
        item.command.kind = DrawKind::Rect;
        item.command.rect = screenRectOf(camera, bounds.min, bounds.max);
        item.command.color = options.placeholderColor;
        items.push_back(std::move(item));
    }
}

/// A label on a world object (one without an interface rectangle) covers the object's world scale from its
/// position, one unit per scale unit, as a sprite of size 1 x 1 would; a level button's number, a speech line.
void collectWorldLabels(const World& world, const Camera& camera, std::vector<WorldItem>& labels) {
    for (const Text* text : world.findComponents<Text>()) {
        if (!text->visible() || text->getComponent<UIElement>()) continue;
        const GameObject& object = text->gameObject();
        const Vector3 position = object.position();
        const Vector3 scale = object.lossyScale();
        // A zero scale on either axis would give a rectangle without area. Negative scales pass:
        // position 3 with scale -2 covers 1 to 3.
        if (scale.x == 0.0f || scale.y == 0.0f) continue;
        WorldItem item;
        item.animated = animatedFromAbove(object);
        item.command.kind = DrawKind::Text;
        item.command.name = text->shownText();
        item.command.rect = screenRectOf(camera, {position.x, position.y},
                                         {position.x + scale.x, position.y + scale.y});
        item.command.color = {text->color.x, text->color.y, text->color.z, text->alpha};
        item.command.pixelHeight = static_cast<float>(text->fontSize);
        item.command.alignment = text->alignment;
        labels.push_back(std::move(item));
    }
}

void collectWorld(const World& world, const DrawListOptions& options, DrawList& list) {
    const Camera* camera = Camera::main(world);
    // Without an active camera the world adds no commands and the static count stays 0; the
    // interface and adverts are still collected.
    if (!camera) return;
    std::vector<WorldItem> items;
    // Collected before the sprites, so the stable sort puts a block beneath a sprite of equal
    // order and depth.
    if (options.placeholderBlocks) collectPlaceholders(world, *camera, options, items);
    for (const SpriteRenderer* renderer : world.findComponents<SpriteRenderer>()) {
        if (renderer->visible()) items.push_back(spriteItem(*camera, *renderer));
    }
    // The sorting order decides first, so a piece authored above another (a speech bubble over the board) stays
    // above it whatever their depths; within one order the farther piece goes first.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Greater z is drawn earlier: at equal order, depth 5 comes before depth 2 and is covered
        // by it.
        return a.depth > b.depth;
    });
    // Labels are written over the whole world, in hierarchy order.
    collectWorldLabels(world, *camera, items);
    // Only an unbroken run from the start counts, because the static layer is a prefix of the
    // list. Items that are static, static, animated, static give a count of 2: the last one has to
    // be drawn over the animated one.
    bool stillStatic = true;
    for (WorldItem& item : items) {
        stillStatic = stillStatic && !item.animated;
        if (stillStatic) ++list.staticCount;
        list.commands.push_back(std::move(item.command));
    }
}

bool hasArea(const ScreenRect& rect) { return rect.max.x > rect.min.x && rect.max.y > rect.min.y; }

DrawCommand solidRect(const ScreenRect& rect, Vector3 color) {
    DrawCommand command;
    command.kind = DrawKind::Rect;
    command.rect = rect;
    command.color = {color.x, color.y, color.z, 1.0f};
    return command;
}

void collectImage(const Image& image, const ScreenRect& rect, DrawList& list) {
    DrawCommand command;
    // An image without a sprite becomes a flat rectangle in its own colour, and its rotation is
    // ignored because only sprites turn.
    command.kind = image.sprite.empty() ? DrawKind::Rect : DrawKind::Sprite;
    command.name = image.sprite;
    command.rect = rect;
    if (!image.sprite.empty()) command.rotation = image.rotation;
    command.color = {image.color.x, image.color.y, image.color.z, image.alpha};
    list.commands.push_back(std::move(command));
}

/// The value shows as the filled part of the track and a handle centred on it, left edge for the minimum.
void collectSlider(const Slider& slider, const ScreenRect& rect, DrawList& list) {
    // A track from 100 to 300 with a normalized value of 0.25 puts valueX at 150.
    const float valueX = rect.min.x + slider.normalizedValue() * (rect.max.x - rect.min.x);
    const ScreenRect fill{rect.min, {valueX, rect.max.y}};
    // At the minimum the fill has no width and is left out, while the handle is still drawn.
    if (hasArea(fill)) list.commands.push_back(solidRect(fill, slider.fillColor));
    const float halfHandle = slider.handleWidth / 2.0f;
    // The handle is not clamped to the track: 20 wide at a track start of 100, it spans 90 to 110.
    const ScreenRect handle{{valueX - halfHandle, rect.min.y}, {valueX + halfHandle, rect.max.y}};
    if (hasArea(handle)) list.commands.push_back(solidRect(handle, slider.handleColor));
}

void collectText(const Text& text, const ScreenRect& rect, DrawList& list) {
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.name = text.shownText();
    command.rect = rect;
    command.color = {text.color.x, text.color.y, text.color.z, text.alpha};
    command.pixelHeight = static_cast<float>(text.fontSize);
    command.alignment = text.alignment;
    list.commands.push_back(std::move(command));
}

void collectInterfaceElement(const UIElement& element, DrawList& list) {
    const GameObject& object = element.gameObject();
    const ScreenRect rect = element.screenRect();
    // An element without area shows nothing at all, not even its label or a slider's handle.
    if (!hasArea(rect)) return;
    // The order of these checks is the drawing order within one object, which keeps the label on
    // top of its image and slider.
    if (const Image* image = object.getComponent<Image>(); image && image->visible()) collectImage(*image, rect, list);
    if (const Slider* slider = object.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
        collectSlider(*slider, rect, list);
    }
    if (const Text* text = object.getComponent<Text>(); text && text->visible()) collectText(*text, rect, list);
}

void collectInterface(const World& world, DrawList& list) {
    for (const UIElement* element : world.findComponents<UIElement>()) {
        if (element->isActiveAndEnabled()) collectInterfaceElement(*element, list);
    }
}

/// The adverts cover the game and its interface, as a phone's advertising service draws over the app.
void collectAdvertising(const World& world, DrawList& list) {
    const AdService* ads = world.services().ads.get();
    if (!ads) return;
    for (DrawCommand& command : AdOverlayLayout::commands(ads->overlay(), list.screenSize)) {
        list.commands.push_back(std::move(command));
    }
}

}  // namespace

std::uint64_t DrawList::staticKey() const {
    std::uint64_t hash = fnvOffset;
    mixFloat(hash, screenSize.x);
    mixFloat(hash, screenSize.y);
    mix(hash, staticCount);
    // The second bound guards against a static count larger than the list, since both are public
    // fields that callers can change.
    for (std::size_t i = 0; i < staticCount && i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        mix(hash, static_cast<std::uint64_t>(c.kind));
        // The standard string hash is only promised to be stable within one run of the program, so
        // keys should not be stored or compared across runs.
        mix(hash, std::hash<std::string>{}(c.name));
        for (float v : {c.rect.min.x, c.rect.min.y, c.rect.max.x, c.rect.max.y, c.color.r, c.color.g, c.color.b,
                        c.color.a, c.pixelHeight, c.rotation}) {
            mixFloat(hash, v);
        }
        mix(hash, c.flipX ? 1U : 0U);
        mix(hash, static_cast<std::uint64_t>(c.alignment));
    }
    return hash;
}

DrawList DrawList::build(const World& world, const DrawListOptions& options) {
    DrawList list;
    list.screenSize = world.screenSize();
    // The world has to come first: staticCount refers to commands at the front of the list. The
    // screen size is set before all of this because the adverts' layout reads it from the list.
    collectWorld(world, options, list);
    collectInterface(world, list);
    collectAdvertising(world, list);
    return list;
}

}  // namespace engine
