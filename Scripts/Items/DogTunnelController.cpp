// DogTunnelController.cpp: which hand-over a passing piece starts, and the four hand-overs with the hero's chain.
#include "Scripts/Items/DogTunnelController.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Enemies/EnemyPairingController.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

namespace {

// Moves dogs between this tunnel's queue and a chain, either the hero's or that of a pair of
// enemies. A trigger contact picks the hand-over by comparing headings and places along
// Direction.x. The hand-over marks pieces as waiting, lets one step time pass, rewrites lists and
// links, starts the dogs' own moves and runs walk() to open or close the gap between the two ends;
// the end states are settled after the walk. These routines share Direction, Dogs and moveTime_,
// and the tile arithmetic uses Direction.x as a sign, so it has to be 1 or -1.
constexpr float directionEpsilonSquared = 1e-10f;
constexpr std::string_view isMoving = "IsMoving";

// Compares squared lengths, which saves a root: vectors less than 1e-5 apart count as the same
// direction.
bool sameDirection(engine::Vector2 a, engine::Vector2 b) { return (a - b).sqrLength() < directionEpsilonSquared; }

/// Along the tunnel's way d: a lies ahead of b (farther along d); equal x is neither ahead nor behind.
bool ahead(float a, float b, float d) { return a * d > b * d; }

// Null both for a reference whose object is gone and for an object without a DogController, so
// callers need a single test.
DogController* dogOf(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* object = ref.get();
    return object ? object->getComponent<DogController>() : nullptr;
}

engine::InterfaceRef<IFollower> ownerRef(PlayerController& hero) { return engine::InterfaceRef<IFollower>(&hero); }

}  // namespace

void DogTunnelController::start() {
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
    if (engine::GameObject* f = Follower.get()) followerController_ = f->getComponent<FollowerController>();
    if (engine::GameObject* p = Player.get()) playerController_ = p->getComponent<PlayerController>();
    if (!hero() || !follower()) report("needs its Player and its Follower (\"Thief\"); it hands over no dog");
    // Filled once, here. dogOn() searches this list when the follower or an enemy leads the
    // drop-off, so a dog that joins the scene later is not found by it.
    for (const engine::Ref<DogController>& ref : MarkerLookup::collectUnderItems<DogController>(world())) {
        if (DogController* dog = ref.get()) allDogs_.emplace_back(&dog->gameObject());
    }
    showDirection();
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        DogController* dog = dogOf(ref);
        if (!dog) continue;
        // Dogs are authored facing right, waiting on this tunnel.
        dog->DogTunnel = this;
        if (Direction.x < 0.0f) dog->play(dog->Flip());
    }
}

// Null when the reference is empty or holds another type. The hero hand-overs dereference the
// result, so it has to be tested before one of them starts.
PlayerController* DogTunnelController::hero() const {
    return dynamic_cast<PlayerController*>(playerController_.get());
}

FollowerController* DogTunnelController::follower() const {
    return dynamic_cast<FollowerController*>(followerController_.get());
}

void DogTunnelController::showDirection() {
    engine::SpriteRenderer* drawn = spriteRenderer_.get();
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    if (!drawn || !catalogue) return;
    // Anything not above zero counts as left. When the catalogue has no such sprite, the renderer
    // keeps the picture it has.
    if (const engine::SpriteAsset* sprite = catalogue->GetSprite("dog_tree", Direction.x > 0.0f ? "right" : "left")) {
        drawn->sprite = sprite->name;
    }
}

void DogTunnelController::addBoardState(engine::BoardHash& hash) const {
    hash.add(Direction);
    hash.add(moveTime_);
    hash.add(static_cast<int>(Dogs.size()));
    for (const engine::Ref<engine::GameObject>& dog : Dogs) addPieceRef(hash, dog.get());
}

void DogTunnelController::ChangeDirection(bool isRight) {
    // Writes exactly 1 or -1 and leaves y alone, so later code can multiply by x to mirror a tile
    // offset.
    Direction.x = isRight ? 1.0f : -1.0f;
    showDirection();
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        if (DogController* dog = dogOf(ref)) dog->play(dog->Flip());
    }
}

// --- the dispatch --------------------------------------------------------------------------------------------

void DogTunnelController::onTriggerEnter(engine::BoxCollider& other) {
    // A name with this prefix ends the dispatch here in each case, even without the component, so
    // an enemy never reaches the hero's rules below.
    if (other.gameObject().name().starts_with(pairingEnemyPrefix)) {
        if (EnemyPairingController* enemy = other.gameObject().getComponent<EnemyPairingController>()) {
            dispatchPairingEnemy(*enemy);
        }
        return;
    }
    PlayerController* h = hero();
    FollowerController* f = follower();
    if (!h || !f) return;
    // A hand-over walks the hero several tiles: nothing it passes meanwhile starts another one.
    if (h->State == PlayerState::Waiting || h->State == PlayerState::Dead) return;
    const std::string& name = other.gameObject().name();
    const float d = Direction.x;
    const float heroX = h->gameObject().position().x;
    const float followerX = f->gameObject().position().x;
    const bool heroHeadsHere = sameDirection(h->CurrentDirection, Direction);
    const bool tailHeadsHere = sameDirection(f->CurrentDirection, Direction);
    const bool trailing = f->State == FollowerControllerState::FollowDogs;
    if (name == playerName) {
        // The hero picks up while walking the tunnel's way, provided the follower is in FollowUser
        // or lies behind. With d = -1, hero at x = 3 and follower at x = 5, ahead() compares -3 >
        // -5: the hero is ahead and the pick-up starts.
        if (!Dogs.empty() && heroHeadsHere &&
            (f->State == FollowerControllerState::FollowUser || ahead(heroX, followerX, d))) {
            // The drop-off needs the chain to stretch out on the tunnel's side. With d = 1, hero
            // at x = 5 and follower at x = 8, the dogs between them lie at larger x, which is
            // where takeDropOff looks for them.
            routines_.start(*this, AddDogsToPlayer());
        } else if (trailing && !tailHeadsHere && ahead(followerX, heroX, d)) {
            routines_.start(*this, AlloneDogsFromPlayer());
        }
    } else if (name == followerName) {
        // Here the follower is the front end of the chain, yet the hero's heading is the one
        // tested. The hero must already have dogs, since the tunnel's dogs are joined in between
        // the hero and the first of those.
        if (!Dogs.empty() && heroHeadsHere && ahead(followerX, heroX, d) && !h->Dogs.empty()) {
            routines_.start(*this, AddDogsToFollower());
        } else if (trailing && !tailHeadsHere && ahead(heroX, followerX, d)) {
            routines_.start(*this, AlloneDogsFromFollower());
        }
    }
    // Anything else starts nothing here.
}

// --- pick-up -------------------------------------------------------------------------------------------------

engine::Routine DogTunnelController::addDogs(Lead lead) {
    // Both must exist: these references are used across each wait below, and only the dispatch
    // tests them.
    PlayerController& h = *hero();
    FollowerController& f = *follower();
    // The way is read once: nothing may turn the tunnel under a running hand-over.
    const float d = Direction.x;
    moveTime_ = heroesMoveTime;
    h.State = PlayerState::Waiting;
    f.State = FollowerControllerState::WaitDogs;
    co_await engine::waitSeconds(heroesMoveTime);

    // Copies: the lists below are emptied and refilled while these are walked.
    const std::vector<engine::Ref<engine::GameObject>> heroDogs = h.Dogs;
    const std::vector<engine::Ref<engine::GameObject>> tunnelDogs = Dogs;
    const int m = static_cast<int>(heroDogs.size());
    const int n = static_cast<int>(tunnelDogs.size());
    // The queue is read after the wait and may be empty by then. front() and back() below need at
    // least one tunnel dog, so this leaves early and puts both states back; no list or link has
    // been touched yet.
    if (n == 0) {
        f.State = m > 0 ? FollowerControllerState::FollowDogs : FollowerControllerState::FollowUser;
        h.State = PlayerState::Avaiable;
        co_return;
    }
    engine::GameObject& heroObject = h.gameObject();
    engine::GameObject& followerObject = f.gameObject();
    h.Dogs.clear();

    for (int i = 0; i < m; ++i) {
        DogController* dog = dogOf(heroDogs[static_cast<std::size_t>(i)]);
        if (!dog) continue;
        // Next points towards the hero and Previous towards the follower. The tunnel's dogs join
        // at the end of the old chain that lies away from the leader, so just one old dog needs a
        // new link: the last one's Previous when the hero leads, the first one's Next when the
        // follower leads.
        if (lead == Lead::Hero && i == m - 1) dog->Previous = tunnelDogs.front();
        if (lead == Lead::Follower && i == 0) dog->Next = tunnelDogs.front();
        // The count handed over, m + n + 2, equals the number of steps the leading piece takes in
        // walk(), so the two have to change together.
        dog->play(dog->MoveToPositionNearTunnel(m + n + 2, d));
    }
    for (int k = 0; k < n; ++k) {
        DogController* dog = dogOf(tunnelDogs[static_cast<std::size_t>(k)]);
        if (!dog) continue;
        dog->moveTime = heroesMoveTime;
        dog->DogTunnel.reset();
        dog->ConnectFollower(ownerRef(h));
        const bool firstTunnelDog = k == 0;
        const bool lastTunnelDog = k == n - 1;
        engine::Ref<engine::GameObject> lower = firstTunnelDog ? engine::Ref<engine::GameObject>()
                                                               : tunnelDogs[static_cast<std::size_t>(k - 1)];
        engine::Ref<engine::GameObject> upper = lastTunnelDog ? engine::Ref<engine::GameObject>()
                                                              : tunnelDogs[static_cast<std::size_t>(k + 1)];
        // Take m = 1 and n = 2. With the hero leading, the chain is hero, h0, t0, t1, follower: t0
        // gets Next h0 and Previous t1, t1 gets Next t0 and Previous follower. With the follower
        // leading, it is hero, t1, t0, h0, follower: t1 gets Next hero and Previous t0, t0 gets
        // Next t1 and Previous h0. With m = 0 the hero or the follower itself stands in for the
        // missing old dog.
        if (lead == Lead::Hero) {
            // hero, h0 ... hm-1, t0 ... tn-1, follower
            dog->Next = firstTunnelDog ? (m > 0 ? heroDogs.back() : engine::Ref<engine::GameObject>(&heroObject)) : lower;
            dog->Previous = lastTunnelDog ? engine::Ref<engine::GameObject>(&followerObject) : upper;
        } else {
            // hero, tn-1 ... t0, h0 ... hm-1, follower
            dog->Next = lastTunnelDog ? engine::Ref<engine::GameObject>(&heroObject) : upper;
            dog->Previous = firstTunnelDog ? (m > 0 ? heroDogs.front() : engine::Ref<engine::GameObject>(&followerObject))
                                           : lower;
        }
        // The first two arguments run against each other and add up to n + 1: three dogs get (3,
        // 1), (2, 2) and (1, 3).
        dog->play(dog->MoveToPositionOutTunnel(n - k, k + 1, d, m));
    }
    // The hero's list in chain order, the dog next to the hero first.
    if (lead == Lead::Hero) {
        h.Dogs = heroDogs;
        h.Dogs.insert(h.Dogs.end(), tunnelDogs.begin(), tunnelDogs.end());
    } else {
        // Reversed, because the dog at the back of the queue ends up next to the hero: with m = 1
        // and n = 2 the list becomes t1, t0, h0. It has to agree with the links set above.
        h.Dogs.assign(tunnelDogs.rbegin(), tunnelDogs.rend());
        h.Dogs.insert(h.Dogs.end(), heroDogs.begin(), heroDogs.end());
    }

    const int steps = m + n + 2;
    std::vector<bool> trailingMoves(static_cast<std::size_t>(steps), false);
    // The trailing piece moves fewer steps than the leader, and the steps it sits out make room
    // for the new dogs. With m = 2 and n = 3 there are 7 steps; it moves on 0, 1, 2 and 6 and
    // rests on 3, 4 and 5, so the gap grows by 3 tiles. With m = 0 and n = 3 it moves only on the
    // last of 5 steps, so the gap grows by 4: three dogs and the step to the piece itself.
    for (int i = 0; i < steps; ++i) trailingMoves[static_cast<std::size_t>(i)] = (m > 0 && i <= m) || i == steps - 1;
    const engine::Vector2 by{d, 0.0f};
    if (lead == Lead::Hero) {
        co_await walk(heroObject, by, followerObject, by, trailingMoves, true);
        // Only this order changes the follower's neighbour. When the follower leads, the old
        // chain's last dog stays beside it and NextDog keeps its value.
        if (n > 0) f.NextDog = tunnelDogs.back();
    } else {
        co_await walk(followerObject, by, heroObject, by, trailingMoves, false);
    }
    f.State = FollowerControllerState::FollowDogs;
    // Leaving Waiting lets onTriggerEnter start hand-overs for this hero again, so it comes after
    // the walk.
    h.State = PlayerState::Avaiable;
    Dogs.clear();
}

// --- drop-off ------------------------------------------------------------------------------------------------

DogTunnelController::DropOff DogTunnelController::takeDropOff(int chainLength,
                                                              const std::vector<engine::Ref<engine::GameObject>>& chain,
                                                              bool fromAllDogs, const std::string& whose) {
    // Takes no more dogs than the chain has or the queue has places for, and never a negative
    // number: a chain of 3 with 2 free places gives 2.
    const int room = std::max(0, std::min(chainLength, DogMax - static_cast<int>(Dogs.size())));
    const engine::Vector2 t = gameObject().position().xy();
    // The dogs on the tiles right behind the entering piece; a tile without one (a chain that does not lie
    // straight) gives none.
    DropOff out;
    for (int i = 0; i < room; ++i) {
        // Looks outward on the Direction side, nearest tile first: for a tunnel at x = 4 with d =
        // 1 the tiles are x = 5, 6 and so on. The larger pool may hold a dog that belongs to
        // another chain, hence the membership test that follows.
        DogController* dog = dogOn({t.x + Direction.x * static_cast<float>(i + 1), t.y}, fromAllDogs);
        const bool inChain = dog && std::any_of(chain.begin(), chain.end(), [dog](const auto& r) {
                                 return r.get() == &dog->gameObject();
                             });
        if (!inChain) {
            report("finds no dog of " + whose + " on the tile " + std::to_string(i + 1) +
                   " beside it; that place is left empty");
            continue;
        }
        // dogs and tiles stay parallel, and tiles keeps the real offset where there are gaps: dogs
        // found at i = 0 and i = 2 give tiles {0, 2} and a count of 2.
        out.dogs.push_back(dog);
        out.tiles.push_back(i);
    }
    // The dogs already waiting are told how many really arrive, not how many there was room for.
    // Both callers add the newcomers to Dogs after this returns, so this loop reaches only the
    // earlier ones.
    const int v = static_cast<int>(out.dogs.size());
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        if (DogController* dog = dogOf(ref)) dog->play(dog->MoveToPositionTopTunnel(v));
    }
    return out;
}

DogController* DogTunnelController::dogOn(engine::Vector2 tile, bool fromAllDogs) const {
    // The hero is dereferenced only for the smaller pool, so a drop-off by enemies works without
    // one.
    const std::vector<engine::Ref<engine::GameObject>>& pool = fromAllDogs ? allDogs_ : hero()->Dogs;
    for (const engine::Ref<engine::GameObject>& ref : pool) {
        const engine::GameObject* dog = ref.get();
        // The comparison is exact: a dog still gliding between two tiles is not found. Both
        // drop-offs therefore wait one step time before they ask.
        if (dog && dog->position().x == tile.x && dog->position().y == tile.y) return dogOf(ref);
    }
    return nullptr;
}

engine::Routine DogTunnelController::alloneDogs(Lead lead) {
    PlayerController& h = *hero();
    FollowerController& f = *follower();
    const float d = Direction.x;
    // Read before the wait, so the walk keeps the heading the chain had at the contact.
    const engine::Vector2 heroWay = h.CurrentDirection;
    moveTime_ = heroesMoveTime;
    h.State = PlayerState::Waiting;
    co_await engine::waitSeconds(heroesMoveTime);

    const std::vector<engine::Ref<engine::GameObject>> heroDogs = h.Dogs;
    const int m = static_cast<int>(heroDogs.size());
    // Must run before the loop below: it checks each dog against h.Dogs, and that loop takes the
    // dogs out of it.
    const DropOff dropOff = takeDropOff(m, h.Dogs, lead == Lead::Follower, "the hero's chain");
    const std::vector<DogController*>& removed = dropOff.dogs;
    const std::vector<int>& removedTile = dropOff.tiles;
    const int v = static_cast<int>(removed.size());
    for (DogController* dog : removed) {
        dog->State = DogControllerState::Alone;
        dog->DogTunnel = this;
        dog->DisconnectFollower(ownerRef(h));
        dog->Next.reset();
        dog->Previous.reset();
        // Inserting at the front reverses the order of arrival: with x waiting and a, b, c taken
        // nearest first, the queue becomes c, b, a, x. A later pick-up numbers the dogs from this
        // order.
        Dogs.insert(Dogs.begin(), engine::Ref<engine::GameObject>(&dog->gameObject()));
        std::erase_if(h.Dogs, [dog](const engine::Ref<engine::GameObject>& r) { return r.get() == &dog->gameObject(); });
    }
    for (int j = 0; j < v; ++j) {
        DogController* dog = removed[static_cast<std::size_t>(j)];
        // Each dog gets the tile it really stood on and its rank counted down: with v = 3 the
        // ranks are 3, 2, 1, so the nearest dog gets the highest.
        dog->play(dog->MoveToPositionInTunnel(removedTile[static_cast<std::size_t>(j)], v - j, d));
    }
    for (const engine::Ref<engine::GameObject>& ref : h.Dogs) {
        if (DogController* dog = dogOf(ref)) dog->play(dog->MoveToPositionNearTunnel(m + 2, heroWay.x));
    }
    if (lead == Lead::Hero) f.State = FollowerControllerState::Alone;

    const int steps = m + 2;
    const bool keepsDogs = !h.Dogs.empty();
    std::vector<bool> leadMoves(static_cast<std::size_t>(steps), false);
    // The leading end steps off the tunnel first, then rests v steps while the other end walks on
    // and closes the gap. With m = 3 and v = 1 it moves on steps 0, 2, 3 and 4 of 5, and the gap
    // shrinks by 1. With no dogs left it moves only on step 0, so for m = 3 the other end gains 4
    // tiles: the three dogs' places and the last one between the two.
    for (int i = 0; i < steps; ++i) leadMoves[static_cast<std::size_t>(i)] = i == 0 || (keepsDogs && i > v);
    const engine::Vector2 back{-d, 0.0f};
    if (lead == Lead::Hero) {
        // The end that did not enter first takes each step in the old heading; the leading end
        // follows the schedule.
        co_await walk(f.gameObject(), heroWay, h.gameObject(), back, leadMoves, false);
    } else {
        co_await walk(h.gameObject(), heroWay, f.gameObject(), back, leadMoves, false);
    }

    // The chain that is left, relinked in list order: hero, first dog ... last dog, follower.
    engine::Ref<engine::GameObject> towardsHero(&h.gameObject());
    // With dogs a and b left, a gets Next hero and Previous b, b gets Next a and Previous
    // follower. An entry whose dog is gone does not move towardsHero on, so the next dog links
    // past it to the last living one.
    for (std::size_t i = 0; i < h.Dogs.size(); ++i) {
        DogController* dog = dogOf(h.Dogs[i]);
        if (!dog) continue;
        dog->Next = towardsHero;
        dog->Previous = i + 1 < h.Dogs.size() ? h.Dogs[i + 1] : engine::Ref<engine::GameObject>(&f.gameObject());
        towardsHero = h.Dogs[i];
    }
    if (keepsDogs) {
        f.NextDog = h.Dogs.back();
        f.State = FollowerControllerState::FollowDogs;
    } else {
        // With the chain used up the follower has no dog to trail, so it drops NextDog, goes back
        // to the hero and is placed there before the hero is released.
        f.NextDog.reset();
        f.State = FollowerControllerState::FollowUser;
        f.PlaceOnHero();
    }
    h.State = PlayerState::Avaiable;
}

// --- hand-overs with pairing enemies --------------------------------------------------------------------------

namespace {

bool leads(const EnemyPairingController& enemy) {
    return enemy.State == EnemyPairState::Locked || enemy.State == EnemyPairState::Directer;
}

// Matches the mark anywhere in the name. createPartner turns down a template that carries it, so a
// partner made there is never taken for the main enemy.
bool isMain(const EnemyPairingController& enemy) {
    return enemy.gameObject().name().find(DogTunnelController::mainEnemyMark) != std::string::npos;
}

/// Appends a dog to both lists of a pair, once to each.
void appendToPair(EnemyPairingController& enemy, EnemyPairingController& second, const engine::Ref<engine::GameObject>& dog) {
    // Both halves of a pair keep their own copy of the same list, so each change has to reach
    // both.
    for (EnemyPairingController* owner : {&enemy, &second}) {
        auto& dogs = owner->Dogs;
        if (std::none_of(dogs.begin(), dogs.end(), [&](const auto& r) { return r.get() == dog.get(); })) dogs.push_back(dog);
    }
}

void removeFrom(std::vector<engine::Ref<engine::GameObject>>& dogs, const engine::GameObject* dog) {
    std::erase_if(dogs, [dog](const engine::Ref<engine::GameObject>& r) { return r.get() == dog; });
}

}  // namespace

void DogTunnelController::dispatchPairingEnemy(EnemyPairingController& enemy) {
    if (!Dogs.empty() && leads(enemy) && sameDirection(enemy.CurrentDirection, Direction)) {
        routines_.start(*this, AddDogsToMainEnemy(&enemy));
    }
    // A pick-up just started has made the enemy Waiting: it drops nothing off in the same contact.
    if (leads(enemy) && enemy.AttachedDog && enemy.CurrentDirection.x == -Direction.x) {
        // The drop-off routine writes to the partner before its first wait, so it must not start
        // without one.
        if (!enemy.PairController) {
            report("meets \"" + enemy.gameObject().name() +
                   "\" with an AttachedDog but no PairController; it takes no dog from it");
            return;
        }
        routines_.start(*this, AlloneDogsFromSecondEnemy(&enemy));
    }
}

// The predicate is run to its end before this returns, so callers may pass lambdas that capture
// locals by reference. A negative count gives an empty schedule instead of a huge size.
std::vector<bool> DogTunnelController::stepsWhere(int steps, const std::function<bool(int)>& moves) {
    std::vector<bool> out(static_cast<std::size_t>(std::max(0, steps)), false);
    for (int i = 0; i < steps; ++i) out[static_cast<std::size_t>(i)] = moves(i);
    return out;
}

EnemyPairingController* DogTunnelController::createPartner(EnemyPairingController& enemy) {
    if (!EnemyPairingTemplate) {
        report("has no EnemyPairingTemplate; \"" + enemy.gameObject().name() + "\" takes no dog");
        return nullptr;
    }
    const engine::Vector3 at = enemy.gameObject().position();
    // Halves round to the even neighbour (the default rounding mode).
    const engine::Vector3 tile(std::nearbyint(at.x + Direction.x), std::nearbyint(at.y), 0.0f);
    engine::GameObject* object = world().instantiate(*EnemyPairingTemplate.asset, tile, world().findWithTag(enemiesTag));
    EnemyPairingController* second = object ? object->getComponent<EnemyPairingController>() : nullptr;
    // AlloneDogsFromSecondEnemyEnemies tells the two apart by the mark to decide which one is
    // destroyed, so a partner that bears it too is refused. The object exists by now and is
    // destroyed again; the enemy itself has not been changed.
    if (!second || isMain(*second)) {
        report("EnemyPairingTemplate \"" + EnemyPairingTemplate->path() +
               (second ? "\" is named with \"Main\", the mark of the enemy a designer places"
                       : "\" holds no EnemyPairingController") +
               "; \"" + enemy.gameObject().name() + "\" takes no dog");
        if (object) world().destroy(*object);
        return nullptr;
    }
    // A partner starts with no chain of its own, whatever the template was authored with.
    second->PreattachedDogs = false;
    second->Dogs.clear();
    second->AttachedDog.reset();
    second->GoBack = false;
    second->CurrentDirection = enemy.CurrentDirection;
    second->PairController = &enemy;
    // Scaled to nothing so the partner is not seen during the wait; AddDogsToMainEnnemyEnemies
    // sets the scale to one as the walk begins.
    object->setLocalScale(engine::Vector3(0.0f, 0.0f, 0.0f));
    second->AttachPairController();
    enemy.PairController = second;
    enemy.AttachPairController();
    return second;
}

engine::Routine DogTunnelController::AddDogsToMainEnemy(engine::Ref<EnemyPairingController> enemyRef) {
    EnemyPairingController& enemy = *enemyRef;
    const float d = Direction.x;
    moveTime_ = enemiesMoveTime;
    // Copied before the wait: both pair lists are cleared and rebuilt from these copies while the
    // dogs' moves are being started.
    const std::vector<engine::Ref<engine::GameObject>> ennemyDogs = enemy.Dogs;
    const std::vector<engine::Ref<engine::GameObject>> tunnelDogs = Dogs;
    std::vector<engine::Ref<engine::GameObject>> fullDogs = ennemyDogs;
    fullDogs.insert(fullDogs.end(), tunnelDogs.begin(), tunnelDogs.end());

    EnemyPairingController* second = enemy.PairController.get();
    if (!second) second = createPartner(enemy);
    // Leaves before either state is touched, so an enemy that gets no partner is not left Waiting.
    if (!second) co_return;
    engine::Ref<EnemyPairingController> secondRef(second);
    for (EnemyPairingController* owner : {&enemy, second}) {
        owner->MovementCounter = 0;
        owner->State = EnemyPairState::Waiting;
    }
    co_await engine::waitSeconds(enemiesMoveTime);
    // Either enemy may be destroyed during the wait. The plain reference and pointer taken above
    // are usable only once both refs have been tested again.
    if (!enemyRef || !secondRef) co_return;

    const int m = static_cast<int>(ennemyDogs.size());
    const int n = static_cast<int>(tunnelDogs.size());
    enemy.Dogs.clear();
    second->Dogs.clear();
    for (int i = 0; i < m; ++i) {
        const engine::Ref<engine::GameObject>& ref = ennemyDogs[static_cast<std::size_t>(i)];
        if (DogController* dog = dogOf(ref)) {
            if (i == m - 1) dog->Previous = tunnelDogs.front();
            dog->play(dog->MoveToPositionNearTunnel(m + n + 2, d));
        }
        appendToPair(enemy, *second, ref);
    }
    for (int k = 0; k < n; ++k) {
        const engine::Ref<engine::GameObject>& ref = tunnelDogs[static_cast<std::size_t>(k)];
        DogController* dog = dogOf(ref);
        if (!dog) continue;
        // Switched on while the dog belongs to an enemy chain; the drop-off switches it off again.
        if (engine::BoxCollider* touch = dog->DeathTouchBoxCollider.get()) touch->setEnabled(true);
        dog->moveTime = enemiesMoveTime;
        // The chain runs enemy, old dogs, tunnel dogs, partner. With m = 0 and n = 2, t0 gets Next
        // enemy and Previous t1, and t1 gets Next t0 and Previous partner.
        dog->Next = k > 0 ? tunnelDogs[static_cast<std::size_t>(k - 1)]
                          : (m > 0 ? ennemyDogs.back() : engine::Ref<engine::GameObject>(&enemy.gameObject()));
        dog->Previous = k + 1 < n ? tunnelDogs[static_cast<std::size_t>(k + 1)]
                                  : engine::Ref<engine::GameObject>(&second->gameObject());
        dog->DogTunnel.reset();
        dog->ConnectFollower(engine::InterfaceRef<IFollower>(&enemy));
        appendToPair(enemy, *second, ref);
        dog->play(dog->MoveToPositionOutTunnel(n - k, k + 1, d, m));
    }
    co_await AddDogsToMainEnnemyEnemies(enemyRef, secondRef, ennemyDogs, fullDogs);
}

engine::Routine DogTunnelController::AddDogsToMainEnnemyEnemies(engine::Ref<EnemyPairingController> enemy,
                                                                engine::Ref<EnemyPairingController> second,
                                                                std::vector<engine::Ref<engine::GameObject>> ennemyDogs,
                                                                std::vector<engine::Ref<engine::GameObject>> fullDogs) {
    moveTime_ = enemiesMoveTime;
    second->gameObject().setLocalScale(engine::Vector3::one());
    const int m = static_cast<int>(ennemyDogs.size());
    const int steps = static_cast<int>(fullDogs.size()) + 2;
    const engine::Vector2 by{Direction.x, 0.0f};
    // Same schedule as the hero's pick-up: the partner rests while the enemy pulls ahead. With m =
    // 1 and n = 2 there are 5 steps; it moves on 0, 1 and 4, and the gap grows by 2.
    co_await walk(enemy->gameObject(), by, second->gameObject(), by,
                  stepsWhere(steps, [&](int i) { return (m > 0 && i <= m) || i == steps - 1; }), false);
    if (!enemy || !second) co_return;
    // Each end holds the dog beside it: the partner the last of the full chain, the enemy the
    // first.
    second->AttachedDog = fullDogs.empty() ? engine::Ref<engine::GameObject>() : fullDogs.back();
    enemy->AttachedDog = fullDogs.empty() ? engine::Ref<engine::GameObject>() : fullDogs.front();
    second->State = EnemyPairState::Follower;
    enemy->State = EnemyPairState::Directer;
    Dogs.clear();
}

engine::Routine DogTunnelController::AlloneDogsFromSecondEnemy(engine::Ref<EnemyPairingController> enemyRef) {
    EnemyPairingController& enemy = *enemyRef;
    engine::Ref<EnemyPairingController> pairRef = enemy.PairController;
    const float d = Direction.x;
    moveTime_ = enemiesMoveTime;
    const std::vector<engine::Ref<engine::GameObject>> ennemyDogs = enemy.Dogs;
    std::vector<engine::Ref<engine::GameObject>> removedDogs;
    for (EnemyPairingController* owner : {&enemy, pairRef.get()}) {
        owner->State = EnemyPairState::Waiting;
        owner->MovementCounter = 0;
    }
    co_await engine::waitSeconds(enemiesMoveTime);
    if (!enemyRef || !pairRef) co_return;
    EnemyPairingController& pair = *pairRef;

    const int m = static_cast<int>(ennemyDogs.size());
    const engine::Vector2 t = gameObject().position().xy();
    // Searches the list of all dogs gathered at start, then keeps only those in this enemy's
    // chain. Like the hero's drop-off, it has to come before the removals below.
    const DropOff dropOff = takeDropOff(m, enemy.Dogs, true, "\"" + enemy.gameObject().name() + "\"'s chain");
    const std::vector<DogController*>& removed = dropOff.dogs;
    const std::vector<int>& removedTile = dropOff.tiles;
    const int v = static_cast<int>(removed.size());
    for (DogController* dog : removed) {
        // Its links stay as they were: a dog alone on a tunnel does not use them.
        if (engine::BoxCollider* touch = dog->DeathTouchBoxCollider.get()) touch->setEnabled(false);
        dog->State = DogControllerState::Alone;
        dog->DogTunnel = this;
        dog->DisconnectFollower(engine::InterfaceRef<IFollower>(&enemy));
        const engine::Ref<engine::GameObject> object(&dog->gameObject());
        Dogs.insert(Dogs.begin(), object);
        removedDogs.push_back(object);
        removeFrom(enemy.Dogs, &dog->gameObject());
        removeFrom(pair.Dogs, &dog->gameObject());
    }
    for (int j = 0; j < v; ++j) {
        DogController* dog = removed[static_cast<std::size_t>(j)];
        dog->play(dog->MoveToPositionInTunnel(removedTile[static_cast<std::size_t>(j)], v - j, d));
    }
    for (const engine::Ref<engine::GameObject>& ref : enemy.Dogs) {
        if (DogController* dog = dogOf(ref)) dog->play(dog->MoveToPositionNearTunnel(m + 2, enemy.CurrentDirection.x));
    }
    // GoBack means the enemy stands at the far end of the list, so the dog beside it is the last
    // one: with a and b left it holds b, otherwise a.
    if (!enemy.Dogs.empty()) {
        enemy.AttachedDog = enemy.GoBack ? enemy.Dogs.back() : enemy.Dogs.front();
    } else {
        enemy.AttachedDog.reset();
        pair.AttachedDog.reset();
    }
    // The target is one tile past the tunnel, away from the dogs: a tunnel at x = 4 with d = 1
    // gives x = 3. The first step of the walk that follows goes the same way.
    enemy.startRoutine(enemy.MoveToPosition({t.x - d, t.y}));
    co_await AlloneDogsFromSecondEnemyEnemies(enemyRef, ennemyDogs, removedDogs);
}

engine::Routine DogTunnelController::AlloneDogsFromSecondEnemyEnemies(
    engine::Ref<EnemyPairingController> enemy, std::vector<engine::Ref<engine::GameObject>> ennemyDogs,
    std::vector<engine::Ref<engine::GameObject>> removedDogs) {
    moveTime_ = enemiesMoveTime;
    engine::Ref<EnemyPairingController> pair = enemy->PairController;
    // The partner walks each step of the schedule, so it needs the leader's heading before the
    // walk reads it.
    pair->CurrentDirection = enemy->CurrentDirection;
    const int steps = static_cast<int>(ennemyDogs.size()) + 2;
    const bool keepsDogs = !enemy->Dogs.empty();
    const int v = static_cast<int>(removedDogs.size());
    // With 2 dogs in the chain and 1 dropped, the leader moves on steps 0, 2 and 3 of 4 and the
    // gap closes by one tile. With both dropped it moves only on step 0, and the partner gains 3
    // tiles.
    co_await walk(pair->gameObject(), pair->CurrentDirection, enemy->gameObject(), {-Direction.x, 0.0f},
                  stepsWhere(steps, [&](int i) { return i == 0 || (keepsDogs && i > v); }), false);
    if (!enemy || !pair) co_return;

    EnemyPairingController& main = isMain(*enemy) ? *enemy : *pair;
    EnemyPairingController& other = &main == enemy.get() ? *pair : *enemy;
    // Nothing is left between the two, so the pair is dissolved whichever of them led: the
    // unmarked one is destroyed and the main one goes on alone as Directer. Both detach while
    // their PairController links are still set; the links are cleared after that.
    if (main.Dogs.empty()) {
        other.DetachPairController();
        main.DetachPairController();
        other.PairController.reset();
        main.PairController.reset();
        other.AttachedDog.reset();
        main.AttachedDog.reset();
        other.GoBack = false;
        other.State = EnemyPairState::Dead;
        world().destroy(other.gameObject());
        main.GoBack = false;
        main.State = EnemyPairState::Directer;
        co_return;
    }
    std::vector<engine::Ref<engine::GameObject>> left = ennemyDogs;
    // Rebuilt from the copy made before the drop-off, which keeps the old order; both halves then
    // get the same list.
    for (const engine::Ref<engine::GameObject>& gone : removedDogs) removeFrom(left, gone.get());
    main.Dogs = left;
    other.Dogs = left;
    // The dropped dogs stood beside the leading end, so one link is left pointing at a dog that is
    // gone. From a, b, c, a leader at the back has dropped c and b.Previous becomes the other
    // enemy; a leader at the front has dropped a and b.Next becomes the main one. The leading end
    // is made Directer again.
    if (enemy->GoBack) {
        if (DogController* last = dogOf(main.Dogs.back())) last->Previous = &other.gameObject();
        other.State = EnemyPairState::Directer;
        main.State = EnemyPairState::Follower;
    } else {
        if (DogController* first = dogOf(main.Dogs.front())) first->Next = &main.gameObject();
        main.State = EnemyPairState::Directer;
        other.State = EnemyPairState::Follower;
    }
}

// --- the tunnel's walk ---------------------------------------------------------------------------------------

engine::Routine DogTunnelController::walk(engine::GameObject& first, engine::Vector2 every, engine::GameObject& second,
                                          engine::Vector2 sometimes, std::vector<bool> movesOn,
                                          bool standFollowerAtFirst) {
    engine::Ref<engine::GameObject> firstRef(&first);
    engine::Ref<engine::GameObject> secondRef(&second);
    // Each step starts where the last one ended, whatever frame the pieces' glides finish in.
    engine::Vector2 firstAt = first.position().xy();
    engine::Vector2 secondAt = second.position().xy();
    for (std::size_t i = 0; i < movesOn.size(); ++i) {
        // The follower takes its standing-alone body before the first glide starts, so the change
        // shows from the walk's first step.
        if (i == 0 && standFollowerAtFirst) {
            if (FollowerController* f = follower()) f->PlaceBody(FollowerController::aloneBody);
        }
        if (movesOn[i]) {
            if (engine::GameObject* piece = secondRef.get()) showWalking(*piece);
            // Started as a routine of its own and not awaited, so it runs beside the first piece's
            // glide below, which sets the pace of the loop. Both read moveTime_ by reference, so a
            // new value changes a step already under way.
            routines_.start(*this, TileMove::glide(secondRef, TileStep{secondAt, secondAt + sometimes},
                                                   GlideTiming::of(moveTime_)));
            // Moves on only with a started step: from x = 2 with (1, 0) and the schedule yes, no,
            // yes, the glides run 2 to 3 and 3 to 4.
            secondAt = secondAt + sometimes;
        }
        co_await TileMove::glide(firstRef, TileStep{firstAt, firstAt + every}, GlideTiming::of(moveTime_));
        firstAt = firstAt + every;
    }
    // The last glide of the second piece ends in this same frame or the next.
    co_await engine::nextFrame();
}

void DogTunnelController::showWalking(engine::GameObject& piece) {
    // Matches by address, so a piece that is neither the follower nor the hero, such as an enemy,
    // is left as it is.
    if (FollowerController* f = follower(); f && &f->gameObject() == &piece) {
        f->setAnimationBool(isMoving, true);
    } else if (PlayerController* h = hero(); h && &h->gameObject() == &piece) {
        if (engine::Animator* animation = h->AnimationControl.get()) animation->setBool(isMoving, true);
    }
}

void DogTunnelController::report(const std::string& message) {
    reported_("DogTunnelController on \"" + gameObject().path() + "\" " + message);
}

}  // namespace sixrealms
