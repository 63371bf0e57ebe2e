// TogglePlatformController.cpp: the bridge's geometry, the toggle handler's refusals, the slide and its riders.
#include "Scripts/Items/TogglePlatformController.hpp"

#include <algorithm>
#include <vector>

#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/IPairingEnemy.hpp"
#include "Scripts/Extensions/SceneManagerExtensions.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/SpriteLookX.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr std::string_view playerTag = "Player";
constexpr const char* bridgeType = "bridge";
constexpr std::string_view pairingName = "Pairing";
constexpr std::string_view swordName = "Sword";
constexpr float borderLength = 11.0f;
constexpr engine::Vector2 centreOfATile{0.5f, 0.5f};

std::string lowerCaseSize(TogglePlatformSize size) {
    switch (size) {
        case TogglePlatformSize::Little: return "little";
        case TogglePlatformSize::Big: return "big";
        case TogglePlatformSize::Enormous: return "enormous";
    }
    // Reached only by a value outside the enum. barLength falls back to the little bar's 3 tiles
    // in the same case, so sprite and length still agree.
    return "little";
}

engine::Vector2 transposed(engine::Vector2 v) { return {v.y, v.x}; }

// More inactive tiles than the bar has way to travel would give a negative size: a run of 4 less 5
// is -1, which becomes 0, and shapeHole then turns the collider off.
engine::Vector2 atLeastZero(engine::Vector2 scale) { return {std::max(0.0f, scale.x), std::max(0.0f, scale.y)}; }

/// A `Horizontal` bar's geometry relative to the zone's corner, along y; a `Vertical` bar is its mirror image
/// across the diagonal.
TogglePlatformGeometry alongY(float bar, float line, float holeInactive) {
    TogglePlatformGeometry g;
    const float halfBar = bar / 2.0f;
    const float run = line - 1.0f;  // the way the bar travels, the zone's length less its own strip
    g.spriteSize = {bar, 1.0f};
    g.zoneSize = {bar, run};
    g.bridgeColliderSize = {bar, 1.0f};
    g.platformStartPos = {halfBar, 0.5f};
    g.platformEndPos = {halfBar, 0.5f + run};
    g.holeStartPos = {halfBar, run / 2.0f + 1.0f - holeInactive / 2.0f};
    // With the bar at the other end, the inactive tiles come off the near side instead: the same
    // numbers give centre 2 + 1 = 3 and cover 2 to 4.
    g.holeEndPos = {halfBar, run / 2.0f + holeInactive / 2.0f};
    g.holeSetUpScale = atLeastZero({bar, run - holeInactive});
    g.holeSlideCentre = g.holeEndPos + engine::Vector2{0.0f, 0.5f};
    g.holeSlideScale = {bar, line};
    g.holeAfterSlideScale = g.holeSetUpScale;
    return g;
}

// Bar and hole trade places: one covers 0 to 11 and the other 11 to 22. Neither the platform's
// Line nor its Size has a part in it.
TogglePlatformGeometry border(float holeInactive) {
    TogglePlatformGeometry g;
    g.spriteSize = {borderLength, 1.0f};
    g.zoneSize = {borderLength, 1.0f};
    g.bridgeColliderSize = {borderLength, 1.0f};
    g.platformStartPos = {5.5f, 0.5f};
    g.platformEndPos = {16.5f, 0.5f};
    g.holeStartPos = {16.5f, 0.5f};
    g.holeEndPos = {5.5f, 0.5f};
    // Its hole loses the inactive tiles across its width at set-up, and has them back after the first slide.
    g.holeSetUpScale = atLeastZero({borderLength, 1.0f - holeInactive});
    g.holeSlideCentre = {11.5f, 0.5f};
    g.holeSlideAtOwnDepth = true;
    g.holeSlideScale = {2.0f * borderLength, 1.0f};
    g.holeAfterSlideScale = {borderLength, 1.0f};
    return g;
}

}  // namespace

float TogglePlatformGeometry::barLength(TogglePlatformSize size) {
    switch (size) {
        case TogglePlatformSize::Little: return 3.0f;
        case TogglePlatformSize::Big: return 5.0f;
        case TogglePlatformSize::Enormous: return 11.0f;
    }
    return 3.0f;
}

TogglePlatformGeometry TogglePlatformGeometry::of(TogglePlatformType type, TogglePlatformSize size,
                                                  engine::Vector2 corner, float line, float holeInactive) {
    // The shape is worked out as if the zone's corner were at the origin, then mirrored for a
    // vertical bar, and only then moved to the corner. Mirroring after the move would swap the
    // corner's own coordinates too: with corner (10, 20), a little vertical bar starts at (0.5,
    // 1.5) + corner = (10.5, 21.5), not at (20.5, 11.5).
    TogglePlatformGeometry g;
    switch (type) {
        case TogglePlatformType::Horizontal:
            g = alongY(barLength(size), line, holeInactive);
            g.spriteGroup = lowerCaseSize(size) + "horizontal";
            break;
        case TogglePlatformType::Vertical:
            g = alongY(barLength(size), line, holeInactive);
            // Every vector of the struct is listed here; a new one must be added, or vertical bars
            // would keep its horizontal value.
            for (engine::Vector2* v : {&g.spriteSize, &g.zoneSize, &g.bridgeColliderSize, &g.platformStartPos,
                                       &g.platformEndPos, &g.holeStartPos, &g.holeEndPos, &g.holeSetUpScale,
                                       &g.holeSlideCentre, &g.holeSlideScale, &g.holeAfterSlideScale}) {
                *v = transposed(*v);
            }
            g.spriteGroup = lowerCaseSize(size) + "vertical";
            break;
        case TogglePlatformType::Border:
            g = border(holeInactive);
            g.spriteGroup = "enormoushorizontal";
            break;
    }
    // Only positions move with the corner; sizes and scales must stay out of this list.
    for (engine::Vector2* v : {&g.platformStartPos, &g.platformEndPos, &g.holeStartPos, &g.holeEndPos,
                               &g.holeSlideCentre}) {
        *v = *v + corner;
    }
    return g;
}

// --- creation ------------------------------------------------------------------------------------------------

void TogglePlatformController::awake() {
    findBridge();
    const engine::GameObject* hero = world().findWithTag(playerTag);
    // Without a hero this stays empty, and heroWouldLeaveItsFollower then never holds the bridge
    // back.
    PlayerController = hero ? hero->getComponent<sixrealms::PlayerController>() : nullptr;
    linkButtons();
}

void TogglePlatformController::findBridge() {
    const std::vector<engine::BoxCollider*> colliders = gameObject().getComponentsInChildren<engine::BoxCollider>();
    // On this early return platform_ stays empty, which is what RefreshControle, onButtonToggled
    // and triggerEnter test before they do anything.
    if (colliders.size() < 2) {
        reported_("TogglePlatformController on \"" + gameObject().path() +
                  "\": its tree needs two box colliders, the hole's then the bridge's; it does nothing");
        return;
    }
    // The order of the search alone tells the two apart, so reordering the tree's colliders would
    // make the hole slide as the bridge.
    holeCollider_ = colliders[0];
    toggleButtonCollider_ = colliders[1];
    platform_ = toggleButtonCollider_->gameObject();
    platform_->addComponent<TriggerBridge>().Initialize(*this);
    spriteRenderer_ = platform_->getComponentInChildren<engine::SpriteRenderer>();
}

void TogglePlatformController::linkButtons() {
    const engine::GameObject* parent = gameObject().parent();
    if (!parent) return;
    for (ToggleButtonController* button : parent->getComponentsInChildren<ToggleButtonController>()) {
        if (button->Color == Color) button->Toggled.subscribe(this, &TogglePlatformController::onButtonToggled);
    }
}

void TogglePlatformController::RefreshControle() {
    engine::GameObject* bridge = platform_.get();
    if (!bridge) return;  // reported when the bridge was looked for
    // The corner is read from the controller's position at this moment; moving the controller
    // later changes nothing until the next refresh.
    geometry_ = TogglePlatformGeometry::of(Type, Size, gameObject().position().xy(), Line, HoleInactive);
    toggleButtonCollider_->setSize(geometry_.bridgeColliderSize);
    if (engine::SpriteRenderer* drawer = spriteRenderer_.get()) {
        // The bridge object stands at the bar's centre; its sprite covers the bar around it.
        drawer->size = geometry_.spriteSize;
        drawer->pivot = centreOfATile;
    }
    SpriteLookX::show(*this, spriteRenderer_.get(),
                      SpriteLookX::name({SpriteLookX::regionPack(Region, spritePackSuffix), bridgeType,
                                         geometry_.spriteGroup, std::to_string(colorIndex(Color))}),
                      reported_);
    // A refresh takes the state from the configured end, so calling it after a slide puts the
    // bridge back where the scene set it.
    isMoved_ = IsParcelAtTheEnd;
    bridge->setPosition(isMoved_ ? geometry_.platformEndPos : geometry_.platformStartPos);
    shapeHole(isMoved_ ? geometry_.holeEndPos : geometry_.holeStartPos, geometry_.holeSetUpScale);
}

void TogglePlatformController::shapeHole(engine::Vector2 centre, engine::Vector2 scale, bool atOwnDepth) {
    engine::BoxCollider* hole = holeCollider_.get();
    if (!hole) return;
    engine::GameObject& node = hole->gameObject();
    // Only the slide box of a Border bar asks for the controller's depth; all the other placements
    // use 0.
    const float depth = atOwnDepth ? gameObject().position().z : 0.0f;
    node.setPosition(engine::Vector3(centre.x, centre.y, depth));
    node.setLocalScale(engine::Vector3(scale.x, scale.y, 1.0f));
    // A box of no width is still a line that rays meet: a hole with no tiles left must block nothing.
    hole->setEnabled(scale.x > 0.0f && scale.y > 0.0f);
}

// --- the toggle handler --------------------------------------------------------------------------------------

void TogglePlatformController::onButtonToggled(engine::Object* /*sender*/) {
    if (!platform_) return;
    // A refused toggle is dropped, not kept for later: isMoved_ stays as it was, although the
    // button has already flipped its own look.
    if (heroWouldLeaveItsFollower() || pairingEnemiesRefuse()) return;
    const bool wasMoved = isMoved_;
    // The state changes when the slide is started, not when it ends. A walk-on during a slide
    // therefore starts one the opposite way, from the fixed end position and not from where the
    // bridge is at that moment.
    isMoved_ = !isMoved_;
    if (wasMoved) {
        routines_.start(*this, Slide(geometry_.platformEndPos, geometry_.platformStartPos, geometry_.holeStartPos));
    } else {
        routines_.start(*this, Slide(geometry_.platformStartPos, geometry_.platformEndPos, geometry_.holeEndPos));
    }
}

bool TogglePlatformController::heroWouldLeaveItsFollower() const {
    // Riding means being a direct child of the bridge object. The bridge stays only when the hero
    // rides and the follower does not; with no follower, or with both aboard, it may go.
    const sixrealms::PlayerController* hero = PlayerController.get();
    const FollowerController* follower = hero ? hero->followerController.get() : nullptr;
    if (!follower) return false;
    const engine::GameObject* bridge = platform_.get();
    return hero->gameObject().parent() == bridge && follower->gameObject().parent() != bridge;
}

bool TogglePlatformController::pairingEnemiesRefuse() const {
    std::vector<std::pair<const IPairingEnemy*, const engine::GameObject*>> riders;
    // The search covers the bridge's whole tree, so enemies nested below a rider's object count
    // too. The result depends on how many are found: one or two have rules below, none or more
    // than two let the bridge go.
    platform_->forEachInHierarchy(
        [&riders](engine::GameObject& object) {
            for (engine::Component* component : object.getComponents<engine::Component>()) {
                const auto* enemy = dynamic_cast<const IPairingEnemy*>(component);
                if (enemy) riders.emplace_back(enemy, &object);
            }
        },
        false);
    // A lone enemy that has a pair controller holds the bridge in place.
    if (riders.size() == 1) return riders.front().first->hasPairController();
    if (riders.size() != 2) return false;
    const bool firstLeads = riders[0].first->leadsThePair();
    const bool secondLeads = riders[1].first->leadsThePair();
    // A pair with no leader, or two, gives no rule: the bridge goes.
    if (firstLeads == secondLeads) return false;
    // The flags differ here, so exactly one of the two leads, and its position and heading decide
    // for both.
    const auto& [leader, object] = firstLeads ? riders[0] : riders[1];
    const float x = object->position().x;
    const float zoneLeft = gameObject().position().x;
    const engine::Vector2 heading = leader->currentDirection();
    // The bridge is refused when the leader heads out over a side of the zone. With the zone's
    // left at 10 and a width of 3, a leader going left refuses at x 10 or less, and one going
    // right at x 12 or more, since its tile ends at x + 1. A leader with no horizontal heading
    // refuses nothing.
    if (heading.x < 0.0f && x <= zoneLeft) return true;
    return heading.x > 0.0f && x + 1.0f >= zoneLeft + geometry_.zoneSize.x;
}

void TogglePlatformController::addBoardState(engine::BoardHash& hash) const {
    hash.add(isMoved_);
    const engine::BoxCollider* hole = holeCollider_.get();
    // Whether there is a hole is added first, so a board without one still differs from a board
    // with one when the values below are left out.
    hash.add(hole != nullptr);
    if (!hole) return;
    hash.add(hole->enabled());
    hash.add(hole->gameObject().localScale());
}

// --- the slide -----------------------------------------------------------------------------------------------

bool TogglePlatformController::isInMotion() const {
    const MovementManager* manager = MovementManager::Instance.get();
    // With no manager the bridge counts as still, which skips the attached-dog test in mayRide.
    return manager != nullptr && manager->isInMotion(platform_.get());
}

engine::Routine TogglePlatformController::Slide(engine::Vector2 from, engine::Vector2 to,
                                                engine::Vector2 holeCentre) {
    // The routine holds its own reference across the waits and tests it again before the last
    // step, because the bridge may be gone by then.
    const engine::Ref<engine::GameObject> bridge = platform_;
    if (MovementManager* manager = MovementManager::Instance.get()) manager->addPlatformInMotion(*bridge);
    // The wide hole is in place before the event and the pause, so listeners to the first Toggled
    // already find it, and it stays until the glide is over.
    shapeHole(geometry_.holeSlideCentre, geometry_.holeSlideScale, geometry_.holeSlideAtOwnDepth);
    Toggled.raise(this);
    co_await engine::waitSeconds(slidePauseSeconds);
    co_await TileMove::glide(bridge, TileStep{from, to}, GlideTiming::of(MoveTime));
    // The hole takes its resting shape only once the bridge has arrived, and before the second
    // Toggled, so listeners see the finished board.
    shapeHole(holeCentre, geometry_.holeAfterSlideScale);
    Toggled.raise(this);
    // The bridge stays listed as moving while it settles, so mayRide applies its in-motion rule
    // for this time too.
    co_await engine::waitSeconds(settleSeconds);
    // The manager is fetched anew instead of being held over the waits, as it may have changed or
    // gone.
    MovementManager* manager = MovementManager::Instance.get();
    if (manager && bridge) manager->removePlatformInMotion(*bridge);
}

// --- riders --------------------------------------------------------------------------------------------------

bool TogglePlatformController::mayRide(engine::BoxCollider& other) const {
    engine::GameObject& touched = other.gameObject();
    // The piece is judged by the first collider of its tree, whichever of its colliders touched the bridge.
    const engine::BoxCollider* first = touched.getComponentInChildren<engine::BoxCollider>();
    const engine::GameObject& piece = first ? first->gameObject() : touched;
    // This rule holds only during motion: an enemy with "Pairing" in its name and a dog attached
    // cannot board a moving bridge, but can board one at rest.
    if (isInMotion() && piece.name().find(pairingName) != std::string::npos) {
        const IPairingEnemy* enemy = engine::InterfaceRef<IPairingEnemy>::on(piece).get();
        if (enemy && enemy->hasAttachedDog()) return false;
    }
    if (const MovementManager* manager = MovementManager::Instance.get()) {
        // Pieces on the two death-touch layers never ride, whether the bridge moves or not.
        if (piece.layer() == SceneManagerExtensions::GetObjectLayer(manager->Deathtouch)) return false;
        if (piece.layer() == SceneManagerExtensions::GetObjectLayer(manager->DeathtouchEnemy)) return false;
    }
    // The sword is matched by its whole name on the judged piece, while activity is asked of the
    // object that touched the bridge; the two can be different objects.
    return piece.name() != swordName && touched.activeInHierarchy();
}

void TogglePlatformController::triggerEnter(engine::BoxCollider& other) {
    engine::GameObject* bridge = platform_.get();
    if (!bridge || !mayRide(other)) return;
    // A piece with a rider is boarded through IChildren, which gets the rider's own object;
    // anything else is made a child of the bridge directly, so that the bridge carries it.
    if (const IChildren::Rider rider = IChildren::riderOf(other.gameObject())) {
        IChildren::enterPlatform(*rider.children, *rider.object, *bridge);
    } else {
        other.gameObject().setParent(bridge);
    }
}

void TogglePlatformController::triggerExit(engine::BoxCollider& other) {
    // Leaving is not put through mayRide, so a rider can get off in a state in which it could not
    // get on, such as after turning inactive.
    if (const IChildren::Rider rider = IChildren::riderOf(other.gameObject())) {
        IChildren::exitPlatform(*rider.children, *rider.object);
    }
}

}  // namespace sixrealms
