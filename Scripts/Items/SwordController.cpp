// SwordController.cpp: the sword's pickups, the hand-over to a running royal, the drop and the swing.
#include "Scripts/Items/SwordController.hpp"

#include <cmath>

#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

// Moves the sword between lying free, riding on the hero and riding on a royal. A trigger contact
// starts one of two pickup routines, held in pickup_, which wait until the carrier stands on the
// sword's tile and then parent the sword to it; while state is PlayerMove, update can hand it to a
// running royal instead. RemoveFromKing puts it back on the ground and a timed routine frees it.
// The carrier's StartMove chooses the sprite's side, except during a swing. awake must come first,
// as it fills the royal list and the references used here.
constexpr std::string_view heroName = "Player";
constexpr std::string_view heroTag = "Player";
constexpr std::string_view queenName = "Queen";
constexpr std::string_view kingNamePrefix = "King";
constexpr std::string_view kingTag = "King";
constexpr std::string_view queenTag = "Queen";
// Compared with a squared length, so it allows a distance of 0.00001: enough for float rounding,
// while a carrier still gliding towards the tile has not arrived.
constexpr float sameTileSquared = 1e-10f;

/// The first component of the object or of its children that is a royal the sword knows.
engine::InterfaceRef<ISwordManager> royalIn(const engine::GameObject& object) {
    for (engine::Component* component : object.getComponentsInChildren<engine::Component>(true)) {
        if (auto royal = engine::InterfaceRef<ISwordManager>::fromComponent(component)) return royal;
    }
    return {};
}

bool facesLeft(const ISwordManager& royal) {
    const engine::SpriteRenderer* sprite = royal.Sprite.get();
    // A royal without a sprite counts as facing right.
    return sprite != nullptr && sprite->flipX;
}

}  // namespace

// --- creation ----------------------------------------------------------------------------------------------

void SwordController::awake() {
    items_ = world().findWithTag(MarkerLookup::itemsTag);
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    // The hero is found by tag here but recognised by name in the triggers, so its object needs
    // both.
    if (const engine::GameObject* hero = world().findWithTag(heroTag)) {
        playerController_ = hero->getComponentInChildren<PlayerController>();
    }
    findRoyals();
}

void SwordController::findRoyals() {
    // Queens carry it in place of kings, as they record in place of them.
    std::vector<engine::GameObject*> royals = world().findAllWithTag(queenTag);
    // The choice rests on tags alone: an object tagged as queen keeps the kings out of the list
    // even if it holds no ISwordManager.
    if (royals.empty()) royals = world().findAllWithTag(kingTag);
    for (const engine::GameObject* object : royals) {
        if (engine::InterfaceRef<ISwordManager> royal = royalIn(*object)) royals_.push_back(royal);
    }
}

// --- pickups -----------------------------------------------------------------------------------------------

void SwordController::onTriggerEnter(engine::BoxCollider& other) {
    const engine::GameObject& entering = other.gameObject();
    const std::string& name = entering.name();
    const bool hero = name == heroName;
    // With isPressed_ true, "King 2" and the hero stop here while "Queen" goes on; with it false,
    // the hero and names starting with "King" pass too.
    if (name != queenName && (isPressed_ || !(hero || name.starts_with(kingNamePrefix)))) return;
    engine::InterfaceRef<ISwordManager> royal;
    if (!hero) {
        // The collider tells only that a royal has come; which one is decided by the list. With
        // two royals available the pickup ends here and the sword's state is untouched.
        royal = availableRoyal("a royal that steps on it");
        if (!royal) return;
    }
    isPressed_ = true;
    if (!entering.activeInHierarchy()) return;
    // The queen can step on while an earlier pickup still waits. That routine must end first, or
    // both would attach the sword.
    if (pickup_) stopRoutine(pickup_);
    pendingHero_ = false;
    pickup_ = hero ? startRoutine(heroPickup()) : startRoutine(royalPickup(royal));
}

// Undoes a hero pickup that is still waiting. Once heroPickup has cleared pendingHero_, the hero
// leaving the trigger changes nothing.
void SwordController::onTriggerExit(engine::BoxCollider& other) {
    // A hero who passed over the sword's tile without ending a step on it (a side-step, a jumper) leaves it free.
    if (!pendingHero_ || other.gameObject().name() != heroName) return;
    if (pickup_) stopRoutine(pickup_);
    pickup_ = {};
    pendingHero_ = false;
    isPressed_ = false;
    state = SwordState::Wait;
}

engine::Routine SwordController::heroPickup() {
    // Set before the hero arrives, so update may already give the sword to a running royal during
    // the wait.
    state = SwordState::PlayerMove;
    pendingHero_ = true;
    engine::Ref<PlayerController> hero = playerController_;
    while (hero && !standsOnSword(hero->gameObject())) co_await engine::nextFrame();
    // Cleared before the sword is attached, so that a later trigger exit cannot free a sword the
    // hero carries.
    pendingHero_ = false;
    pickup_ = {};
    PlayerController* carrier = hero.get();
    if (!carrier) {
        report("no hero", "is taken by a hero that is gone");
        co_return;
    }
    attachTo(carrier->gameObject(), heroFacesLeft());
    listenTo(carrier->StartMove, *carrier);
}

engine::Routine SwordController::royalPickup(engine::InterfaceRef<ISwordManager> royal) {
    state = SwordState::KingMove;
    // Recorded before the royal arrives. A RemoveFromKing during the wait still changes nothing,
    // because the sword is not yet parented to him.
    carrier_ = royal;
    while (royal && !standsOnSword(royal->swordBearer())) co_await engine::nextFrame();
    pickup_ = {};
    ISwordManager* carrier = royal.get();
    if (!carrier) co_return;
    attachTo(carrier->swordBearer(), facesLeft(*carrier));
    listenTo(carrier->StartMove, *royal.component());
}

void SwordController::update() {
    if (state == SwordState::PlayerMove) transferToRunningRoyal();
}

// Gives the hero's sword, carried or still awaited, to the first royal in list order that is in
// state Move or Locked and within reach.
void SwordController::transferToRunningRoyal() {
    const engine::Vector2 here = gameObject().position().xy();
    for (const engine::InterfaceRef<ISwordManager>& ref : royals_) {
        ISwordManager* royal = ref.get();
        if (!royal || (royal->State != KingState::Move && royal->State != KingState::Locked)) continue;
        engine::GameObject& bearer = royal->swordBearer();
        const engine::Vector2 offset = bearer.position().xy() - here;
        // Each axis is tested by itself, so the reach is a square: an offset of (0.5, 0.5) is
        // taken, (0.6, 0) is not.
        if (std::abs(offset.x) > transferReach || std::abs(offset.y) > transferReach) continue;
        // A hero pickup still waiting would otherwise attach the sword to the hero after the
        // hand-over.
        if (pickup_) stopRoutine(pickup_);
        pickup_ = {};
        pendingHero_ = false;
        state = SwordState::KingMove;
        carrier_ = ref;
        stopListening();
        setSpriteOffset(spriteCenterAlign);
        alignBehind(facesLeft(*royal));
        // The sword may be up to half a unit off, so it is moved onto the bearer before parenting.
        // attachTo needs no such step, as its callers wait for standsOnSword first.
        gameObject().setPosition(bearer.position());
        gameObject().setParent(&bearer, true);
        listenTo(royal->StartMove, *ref.component());
        return;
    }
}

// Gone royals are skipped and found keeps the last match, which is returned only if it was the
// sole one. One king in Move and one Unavaiable give the first; two in Move give a report and an
// empty reference.
engine::InterfaceRef<ISwordManager> SwordController::availableRoyal(std::string_view what) {
    engine::InterfaceRef<ISwordManager> found;
    int count = 0;
    for (const engine::InterfaceRef<ISwordManager>& ref : royals_) {
        const ISwordManager* royal = ref.get();
        if (!royal || royal->State == KingState::Unavaiable) continue;
        ++count;
        found = ref;
    }
    if (count == 1) return found;
    report(std::string("carrier ") + std::string(what), "cannot tell which royal is " + std::string(what) + ": " + std::to_string(count) +
                          " of them are not Unavaiable; nothing happens");
    return {};
}

bool SwordController::standsOnSword(const engine::GameObject& carrier) const {
    // Only x and y count; a difference in depth does not keep the carrier from arriving.
    return (carrier.position().xy() - gameObject().position().xy()).sqrLength() < sameTileSquared;
}

void SwordController::attachTo(engine::GameObject& carrier, bool carrierFacesLeft) {
    alignBehind(carrierFacesLeft);
    gameObject().setParent(&carrier, true);
}

// --- the drop ----------------------------------------------------------------------------------------------

void SwordController::RemoveFromKing() {
    if (!carrier_) carrier_ = availableRoyal("dropping it");
    ISwordManager* carrier = carrier_.get();
    if (!carrier) return;
    engine::GameObject& bearer = carrier->swordBearer();
    // Stops a royal who is only about to take the sword, and also a second call after a drop, so
    // one drop starts one release.
    if (gameObject().parent() != &bearer) return;
    stopListening();
    setSpriteOffset(spriteCenterAlign);
    engine::GameObject* platform = bearer.parent();
    engine::GameObject* ground =
        platform != nullptr && platform->name() == IChildren::platformObjectName ? platform : items_.get();
    gameObject().setParent(ground, true);
    // The sword is on the ground at once, but isPressed_ and state stay as they were until release
    // has waited. Starting it through routines_ lets boardBusy see that wait.
    routines_.start(*this, release());
}

engine::Routine SwordController::release() {
    co_await engine::waitSeconds(releaseSeconds);
    carrier_.reset();
    isPressed_ = false;
    state = SwordState::Wait;
}

void SwordController::addBoardState(engine::BoardHash& hash) const {
    hash.add(static_cast<int>(state));
    hash.add(isPressed_);
    hash.add(pendingHero_);
    hash.add(gameObject().position());
    addPieceRef(hash, gameObject().parent());
    const engine::Component* carrier = carrier_.component();
    // The carrier goes in by name, with an empty name for none; an address would make equal boards
    // hash differently.
    hash.add(carrier ? std::string_view(carrier->gameObject().name()) : std::string_view());
}

bool SwordController::boardBusy() const {
    // A handle may name a routine that has already ended, so the world is asked whether it still
    // runs.
    return (pickup_ && world().routines().isRunning(pickup_)) || routines_.any(*this);
}

// --- the swing ---------------------------------------------------------------------------------------------

engine::Routine SwordController::OpenDor() {
    // Guards the raw event pointer across the waits below: the event belongs to this component and
    // may be touched only while it lives.
    engine::Ref<engine::Component> owner;
    MoveEventHandler* event = nullptr;
    const engine::GameObject* bearer = nullptr;
    bool left = false;
    if (state == SwordState::PlayerMove) {
        if (PlayerController* hero = playerController_.get()) {
            owner = hero;
            event = &hero->StartMove;
            bearer = &hero->gameObject();
            left = heroFacesLeft();
        }
    } else if (ISwordManager* royal = carrier_.get()) {
        owner = carrier_.component();
        event = &royal->StartMove;
        bearer = &royal->swordBearer();
        left = facesLeft(*royal);
    }
    // Lying free, the sword has nobody to swing it.
    if (!event || gameObject().parent() != bearer) co_return;
    // A turn during the swing would otherwise move the sprite to the carrier's back between two
    // frames.
    stopListening();
    // The swing shows the sprite in front of the carrier, the opposite side to alignBehind.
    setSpriteOffset(left ? spriteLeftAlign : spriteRightAlign);
    // Facing left plays frames 1 to 4, facing right 5 to 8, at 0.1 seconds each, so a swing lasts
    // about 0.4 seconds.
    const int first = left ? firstLeftSwingFrame : firstRightSwingFrame;
    for (int frame = first; frame < first + swingFrames; ++frame) {
        showFrame(frame);
        co_await engine::waitSeconds(swingFrameSeconds);
    }
    setSpriteOffset(left ? spriteRightAlign : spriteLeftAlign);
    showFrame(restingFrame);
    // Dropped meanwhile, the sword listens to nobody.
    engine::Component* carrier = owner.get();
    // The parent check also covers a hand-over during the swing: the sword then hangs on the
    // royal, and the hero's event is not subscribed again.
    if (carrier && gameObject().parent() == &carrier->gameObject()) listenTo(*event, *carrier);
}

// --- facing ------------------------------------------------------------------------------------------------

void SwordController::listenTo(MoveEventHandler& event, engine::Component& owner) {
    // Avoids a second subscription to the same event. The owner is compared too, since a new
    // object's event could lie at a destroyed one's address.
    if (listened_ == &event && listenedOwner_.get() == &owner) return;
    stopListening();
    event.subscribe(this, &SwordController::onCarrierStartMove);
    listened_ = &event;
    listenedOwner_ = &owner;
}

void SwordController::stopListening() {
    // The event dies with its owner, so once the owner is gone the pointer is dropped without
    // being used.
    if (listened_ && listenedOwner_) listened_->unsubscribe(this, &SwordController::onCarrierStartMove);
    listened_ = nullptr;
    listenedOwner_.reset();
}

const MoveEventHandler* SwordController::listenedTo() const { return listenedOwner_ ? listened_ : nullptr; }

void SwordController::onCarrierStartMove(engine::Object* /*sender*/, const MoveEventArgs& e) {
    // A move that brings no FlipX leaves the sprite on its side.
    if (e.FlipX) alignBehind(*e.FlipX);
}

void SwordController::alignBehind(bool carrierFacesLeft) {
    // With the default offsets a left-facing carrier has the sprite at x 0.8 and a right-facing
    // one at 0.2, either side of the centre at 0.5.
    setSpriteOffset(carrierFacesLeft ? spriteRightAlign : spriteLeftAlign);
}

void SwordController::setSpriteOffset(engine::Vector3 offset) {
    engine::SpriteRenderer* sprite = spriteRenderer_.get();
    if (!sprite) {
        report("no drawer", "has no SpriteRenderer; it is not shown");
        return;
    }
    // On the sword's own object the offset would shift the sword itself, and with it the position
    // that pickups compare.
    if (&sprite->gameObject() == &gameObject()) {
        report("sprite node", "draws on its own object, not on a child; its sprite cannot take the offsets");
        return;
    }
    sprite->gameObject().setLocalPosition(offset);
}

void SwordController::showFrame(int index) {
    SpriteLookX::show(spriteRenderer_.get(), SpriteLookX::name({swingPack, std::to_string(index)}),
                      [this](std::string_view kind, const std::string& line) { report(kind, line); });
}

bool SwordController::heroFacesLeft() const {
    const PlayerController* hero = playerController_.get();
    const engine::SpriteRenderer* sprite = hero ? hero->SpriteDrawer.get() : nullptr;
    return sprite != nullptr && sprite->flipX;
}

void SwordController::report(std::string_view kind, const std::string& line) {
    reported_(kind, "SwordController on \"" + gameObject().path() + "\" " + line);
}

}  // namespace sixrealms
