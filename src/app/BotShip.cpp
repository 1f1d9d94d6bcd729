#include "app/BotShip.h"

#include "app/BotHand.h"
#include "app/BotPress.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

#include "core/GameController.h"
#include "core/UIController.h"
#include "enemies/Hang.h"
#include "enemies/ShipEnemy.h"
#include "modes/Swim_Cylinder.h"
#include "platform/input/Joystick.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/object/Layers.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/InputControl.h"
#include "player/LadderClimb.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"

namespace vk::app {
namespace {

constexpr float kAimGain = 0.35f;          // share of the aim error corrected per frame
constexpr float kFireToleranceDeg = 1.2f;  // aim error below which it pulls the trigger
constexpr float kFightRange = 30.f;        // an enemy in sight nearer than this is fought standing
constexpr float kSprayReach = 4.f;         // an unaware enemy this near is sprayed instead
constexpr float kSneakMargin = 0.8f;       // how far outside a dozing enemy's notice it stays
constexpr float kTooClose = 2.f;           // an enemy this near is stepped away from to be seen
constexpr float kFaceToFace = 1.f;         // ... and one in sight this near, to be aimed at
constexpr double kBackOffTime = 0.8, kBackOffRest = 1.5;  // seconds stepping back, then not
constexpr double kAnswerTime = 3.0;        // seconds after a hurt it turns on the shooter
constexpr float kOtherFloor = 2.f;         // a shooter this much higher or lower is out of reach
constexpr float kBodyReach = 9.f;          // a sprayed body this near is tied to a balloon
constexpr float kHearingRange = 30.f;      // a shot this near is heard, seen or not
constexpr float kLookRange = 16.f;         // floor this near, in view, counts as looked over
constexpr double kSearchStall = 6.0;       // seconds without coming nearer a place: give it up
constexpr double kBlockedAim = 0.3;        // seconds the crosshair may rest on something in the way
constexpr double kAsideTime = 0.6;         // seconds stepping aside from it
constexpr double kCaughtTime = 4.0;        // seconds a walk may not get on before it steps round
constexpr float kDetourStep = 2.5f;        // how far it steps square to the way
// Its fingers on the screen (pointer ids clear of the mouse's, the touch screen's and the
// cover-path bot's).
constexpr int kStickFinger = 110, kFireFinger = 111, kTapFinger = 112, kSprayFinger = 113, kHangFinger = 114;

// An enemy that notices only what comes very near it (a dozing lookout): one can walk up
// behind it and spray it without being seen.
bool Sneakable(const ShipEnemy& e) { return !e.Alerted && !e.Dead && e.DetectorRange + kSneakMargin < kSprayReach; }

bool Shown(const Entity* e) { return e && e->activeInHierarchy(); }

// What the eye's rays meet (past the player's own body and gun: see EyeRay).
LayerMask SightLayers() { return Physics::DefaultRayLayers; }

// The player the camera follows: the eye sees past it.
const Entity* Self(const GameController& gc) { return gc.fpsPlayer ? gc.fpsPlayer->entity() : nullptr; }

float YawOf(Vec3 v) { return std::atan2(v.x, v.z) * math::RadToDeg; }
float PitchOf(Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * math::RadToDeg; }

}  // namespace

ShipBot::Target ShipBot::PickTarget(const Camera* camera, const Entity* self, const Vec3& eye) {
    const double now = Time::timeAsDouble;
    auto remember = [&](ShipEnemy* e, Vec3 at) {
        for (Known& k : known_)
            if (k.enemy.get() == e) {
                k.at = at;
                k.when = now;
                return;
            }
        known_.push_back({e, at, now});
    };
    Target best;
    if (camera) {
        Vec3 aim;
        if (ShipEnemy* seen = SeenShipEnemy(*camera, self, aim, fighting_)) {
            fighting_ = seen;
            best = {seen, aim, (aim - eye).length(), true, seen->transform()->position()};
            remember(seen, seen->transform()->position());
        }
    }
    // The one that just hurt it (the shot's direction tells): known from now on, seen or not.
    if (GameController* gc = GameController::Instance())
        if (FPSPlayer* player = gc->fpsPlayer.get(); player && player->lastHurtAt() >= 0 && now - player->lastHurtAt() < 0.5)
            if (Transform* from = player->lastAttacker())
                if (ShipEnemy* shooter = from->GetComponentInParent<ShipEnemy>(); shooter && !shooter->Dead)
                    remember(shooter, shooter->transform()->position());
    // Heard firing, or so near it is felt: known from now on, seen or not.
    for (ShipEnemy* e : FindAll<ShipEnemy>()) {
        if (e->Dead) continue;
        float dist = (e->transform()->position() - eye).length();
        if ((Shown(e->Muzzle.get()) && dist < kHearingRange) || dist < kTooClose) remember(e, e->transform()->position());
    }
    std::erase_if(known_, [](const Known& k) { return !k.enemy || k.enemy->Dead; });
    if (best.enemy) return best;
    // Nobody in sight: the nearest one known, where it was last seen or heard.
    float bestDistance = math::Infinity;
    for (const Known& k : known_) {
        float dist = (k.at - eye).length();
        if (dist < bestDistance) {
            bestDistance = dist;
            best = {k.enemy.get(), k.at + Vec3{0, 1.25f, 0}, dist, false, k.at};
        }
    }
    return best;
}

void ShipBot::Look(GameController& gc, Vec3 point, bool levelPitch) {
    UI_Aim* aim = gc.uiAim.get();
    SmoothMouseLook* look = aim ? aim->PlayerAim.get() : nullptr;
    if (!aim || !look || !gc.PlayerCamera) return;
    aim->canMouseLook = true;
    look->allowAim(true);
    Vec3 eye = gc.PlayerCamera->transform()->position();
    Vec3 want = (point - eye).normalized();
    Vec3 have = look->ViewRotation() * Vec3::forward();
    float dyaw = math::AngleDifference(YawOf(have), YawOf(want));
    float dpitch = (levelPitch ? 0.f : PitchOf(want)) - PitchOf(have);
    float perPixel = look->sensitivityAmt / 10.f;
    if (perPixel <= 0.f) return;
    const float cap = limits.turnDegreesPerSecond * Time::deltaTime;  // no faster than the hand turns
    look->setMouseData({math::Clamp(dyaw * kAimGain, -cap, cap) / perPixel, math::Clamp(dpitch * kAimGain, -cap, cap) / perPixel});
}

float ShipBot::AimError(GameController& gc, Vec3 point) const {
    UI_Aim* aim = gc.uiAim.get();
    if (!aim || !aim->PlayerAim || !gc.PlayerCamera) return 180.f;
    Vec3 eye = gc.PlayerCamera->transform()->position();
    return Vec3::Angle(aim->PlayerAim->ViewRotation() * Vec3::forward(), point - eye);
}

// A finger goes down on the joystick's centre and drags toward `value` (each axis -1..1),
// through the UI's own pointer events; a value near zero lifts it. With `keepToFloor` it pushes
// nowhere without ground to stand on a step ahead (a person sees where a deck ends: no
// side-step over a rail that stands no higher than the ramp beside it, off into the sea).
void ShipBot::Stick(Vec2 value, bool keepToFloor) {
    if (keepToFloor && body_ && value.length() >= 0.05f)
        value = KeepToGround(body_->position(), body_->forward(), body_->right(), value);
    Joystick* stick = joystick_.get();
    if (!stick || !stick->entity()->activeInHierarchy()) {
        stickHeld_ = false;
        return;
    }
    auto* rect = stick->entity()->GetComponent<UiRect>();
    if (!rect) return;
    Vec2 c[4];
    rect->GetScreenCorners(c);
    Vec2 centre = (c[0] + c[2]) * 0.5f;
    UiSystem& ui = UiSystem::Get();
    if (value.length() < 0.05f) {
        if (stickHeld_) ui.PostPointerUp(kStickFinger, centre);
        stickHeld_ = false;
        return;
    }
    float pixelsPerUnit = rect->boxSize.x > 0.f ? (c[2].x - c[0].x) / rect->boxSize.x : 1.f;
    float range = (stick->movementRange > 0.f ? stick->movementRange : rect->boxSize.x * 0.5f) * pixelsPerUnit;
    if (!stickHeld_) ui.PostPointerDown(kStickFinger, centre);
    stickHeld_ = true;
    ui.PostPointerMove(kStickFinger, centre + value * range);
}

void ShipBot::Walk(GameController& gc, InputControl& input, Vec3 to) {
    Vec3 from = input.transform()->position();
    if (Time::timeAsDouble - pathAt_ > 0.5 || path_.empty()) {
        NavMeshPath path;
        path_.clear();
        pathWhole_ = NavMesh::CalculatePath(from, to, path) && path.status == NavPathStatus::PathComplete;
        if (!path.corners.empty()) path_ = path.corners;
        pathAt_ = Time::timeAsDouble;
    }
    // No walk leads up or down there: a ladder may. Once on one, it keeps climbing to the top.
    bool onLadder = false;
    for (LadderClimb* l : FindAll<LadderClimb>()) onLadder |= l->climbing();
    if ((onLadder || (!pathWhole_ && std::fabs(to.y - from.y) > 2.f)) && UseLadder(gc, input, to)) return;
    // The next corner more than a step away.
    Vec3 next = to;
    std::size_t nextAt = path_.size();
    for (std::size_t i = 0; i < path_.size(); ++i) {
        Vec3 d = path_[i] - from;
        d.y = 0.f;
        if (d.length() > 0.6f) {
            next = path_[i];
            nextAt = i;
            break;
        }
    }
    Vec3 eyeLevel = next;
    eyeLevel.y = gc.PlayerCamera ? gc.PlayerCamera->transform()->position().y : from.y + 1.6f;
    Look(gc, eyeLevel, true);
    // How much walk is left: it only shrinks while the walk gets on.
    const double now = Time::timeAsDouble;
    float left = (next - from).length();
    for (std::size_t i = nextAt + 1; i < path_.size(); ++i) left += (path_[i] - path_[i - 1]).length();
    if ((to - walkGoal_).length() > 1.f || left < walkLeftBest_ - 0.4f) {
        walkGoal_ = to;
        walkLeftBest_ = left;
        walkGotOnAt_ = now;
    }
    // Held against a corner: side-step for a moment, as a person would. Side-steps that have
    // not got the walk on for a while (caught in a pocket the floor plan does not know, behind
    // an open door's leaf): a few steps square to the way, one side then the other, first.
    if ((from - lastPlace_).length() > 0.4f) {
        lastPlace_ = from;
        placeSince_ = now;
    } else if (now - placeSince_ > 1.2) {
        sidestepSign_ = -sidestepSign_;
        placeSince_ = now;
        Vec3 way = next - from;
        way.y = 0.f;
        NavHit nh;
        if (now - walkGotOnAt_ > kCaughtTime && way.length() > 0.01f &&
            NavMesh::SamplePosition(from + Vec3::Cross(Vec3::up(), way.normalized()) * (kDetourStep * sidestepSign_), nh, 1.f)) {
            detour_ = nh.position;
            detourUntil_ = now + 2.0;
            walkGotOnAt_ = now;
        } else {
            sidestepUntil_ = now + 0.5;
        }
    }
    if (now < detourUntil_ && Vec3{detour_.x - from.x, 0.f, detour_.z - from.z}.length() > 0.4f) {
        Vec3 d = detour_ - from;
        float err = math::AngleDifference(input.transform()->EulerDegrees().y, YawOf(d)) * math::DegToRad;
        Stick({std::sin(err), std::cos(err)});
        return;
    }
    detourUntil_ = -1;
    if (now < sidestepUntil_) {
        Stick({sidestepSign_, -0.3f});
        return;
    }
    // Push the stick toward the corner as seen from the player's heading.
    Vec3 d = next - from;
    float err = math::AngleDifference(input.transform()->EulerDegrees().y, YawOf(d)) * math::DegToRad;
    Stick({std::sin(err), std::cos(err)});
}

void ShipBot::Play(GameController& gc, InputControl& input) {
    body_ = input.transform();
    FPSPlayer* player = gc.fpsPlayer.get();
    if (!player || player->isDead() || gc.missionEnded()) {
        Stick({});
        return;
    }
    if (!found_) {
        found_ = true;
        joystick_ = input.joystick ? input.joystick->GetComponent<Joystick>() : nullptr;
        fire_ = FindButton("Canvas/HUD/Fire");
        reload_ = FindButton("Canvas/HUD/Reload");
        spray_ = input.sprayBtn ? input.sprayBtn->GetComponent<Button>() : nullptr;
    }
    if (gc.uiController && gc.uiController->tutorial && gc.uiController->tutorial->activeInHierarchy())
        TapButton(FindButton("Canvas/Tutorial/Close"), kTapFinger);
    if (firePressed_) {
        ReleaseFinger(kFireFinger);
        firePressed_ = false;
    }
    const Camera* camera = gc.PlayerCamera.get();
    Vec3 eye = camera ? camera->transform()->position() : input.transform()->position() + Vec3{0, 1.6f, 0};
    Target target = PickTarget(camera, Self(gc), eye);

    // Once on a ladder it climbs on to the end (halfway up it can neither fight nor dodge).
    for (LadderClimb* l : FindAll<LadderClimb>())
        if (l->climbing()) {
            Walk(gc, input, ladderGoal_);
            return;
        }

    if (sprayHeld_) {
        bool over = !target.enemy || target.enemy->Dead || Time::timeAsDouble > sprayUntil_;
        if (over) {
            ReleaseFinger(kSprayFinger);
            sprayHeld_ = false;
        } else {
            Stick({});
            Look(gc, target.aim, false);
            return;
        }
    }
    // An empty clip is reloaded at once, enemy in sight or not (as a player does after a fight).
    WeaponManager* weapons = player->weaponManager.get();
    Weapon* weapon = weapons ? weapons->current() : nullptr;
    if (weapon && !weapon->isReloading() && weapon->bulletsLeft == 0 && weapon->ammo > 0) TapButton(reload_.get(), kTapFinger);

    if (!target.enemy) {
        // A revealed swim kit is the way out (the deck is clear); else look for the enemy.
        if (Swim_Cylinder* kit = FindFirst<Swim_Cylinder>()) Walk(gc, input, kit->transform()->position());
        else if (!TieBody(gc, input) && !OpenDoor()) Search(gc, input, camera);
        return;
    }
    searchSaid_ = false;

    // An enemy in sight is fought first; only a shooter it cannot see turns it away.
    if (!(target.visible && target.distance < kFightRange) && AnswerShooter(gc, input, *player, eye, weapon)) return;

    bool unaware = !target.enemy->Alerted;
    bool threatened = target.visible && !unaware && target.distance < kFightRange;
    if (!threatened && TieBody(gc, input)) return;
    if (!threatened && OpenDoor()) return;
    bool sneak = Sneakable(*target.enemy) && spray_ && Shown(spray_->entity());
    // One in sight that no walk reaches (behind bars, across a gap) is shot, not sneaked up on.
    if (sneak && target.visible) {
        if (Time::timeAsDouble - sneakPathAt_ > 0.5) {
            NavMeshPath path;
            sneakReachable_ = NavMesh::CalculatePath(input.transform()->position(), target.place, path) &&
                              path.status == NavPathStatus::PathComplete;
            sneakPathAt_ = Time::timeAsDouble;
        }
        sneak = sneakReachable_;
    }
    if (sneak && target.visible && target.distance < kSprayReach) {
        std::printf("bot %7.1fs  spraying %s\n", Time::timeAsDouble, target.enemy->entity()->name.c_str());
        sprayed_.insert(target.enemy->entity()->name);
        Stick({});
        sprayHeld_ = PressButton(spray_.get(), kSprayFinger);
        sprayUntil_ = Time::timeAsDouble + 2.5;
        return;
    }
    Vec3 apart = target.place - input.transform()->position();
    apart.y = 0.f;
    // Face to face, the sight line starts inside the enemy and sees nothing (or its body fills
    // the view and no aim holds): step back for a moment (only a moment: the enemy may be
    // behind a wall, and then the way is round it).
    if (apart.length() < (target.visible ? kFaceToFace : kTooClose) && Time::timeAsDouble >= backOffUntil_ + kBackOffRest)
        backOffUntil_ = Time::timeAsDouble + kBackOffTime;
    if (Time::timeAsDouble < backOffUntil_) {
        Look(gc, target.aim, true);
        Stick({0.f, -1.f});
        return;
    }
    // An aim that will not settle (a sight line the look cannot follow from here): closer, a while.
    const double now = Time::timeAsDouble;
    if (target.visible && target.distance < kFightRange && !sneak && now >= approachUntil_) {
        // (Only with one unaware of it: one that fights back is fought where it stands.)
        if (AimError(gc, target.aim) < 3.f || target.enemy->Alerted) aimSettledAt_ = now;
        if (now - aimSettledAt_ < 2.5) {
            Shoot(gc, weapon, target.aim, target.enemy);
            return;
        }
        approachUntil_ = now + 3.0;
        aimSettledAt_ = now + 3.0;
    }
    // Where it was last seen or heard, and not there (or no nearer for a while): looked for, forgotten.
    if (!target.visible) {
        const float left = (target.place - input.transform()->position()).length();
        if (target.enemy != chasing_ || left < chaseBest_ - 0.5f) {
            chasing_ = target.enemy;
            chaseBest_ = left;
            chaseSince_ = now;
        }
        if ((Vec3{apart.x, 0.f, apart.z}.length() < 1.5f && std::fabs(apart.y) < 2.f) || now - chaseSince_ > kSearchStall) {
            Forget(target.enemy);
            chasing_ = nullptr;
            return;
        }
    }
    Walk(gc, input, target.place);
}

void ShipBot::Forget(const ShipEnemy* enemy) {
    std::erase_if(known_, [&](const Known& k) { return k.enemy.get() == enemy; });
}

// Nobody known: walk the ship as a player looking for the enemy would, to the nearest part of
// the walkable floor not yet seen (a coarse grid over the navigation mesh, each point ticked
// off once it has been near and in view). A place it cannot get nearer to for a while (behind a
// locked door, up where no way leads) is given up; once all are ticked off it starts over.
void ShipBot::Search(GameController& gc, InputControl& input, const Camera* camera) {
    const double now = Time::timeAsDouble;
    const Vec3 here = input.transform()->position();
    if (!placesMade_) {
        placesMade_ = true;
        std::set<std::tuple<int, int, int>> taken;
        for (float x = -90.f; x <= 90.f; x += 4.f)
            for (float z = -90.f; z <= 90.f; z += 4.f)
                for (float dy : {-6.f, -3.f, 0.f, 3.f, 6.f, 9.f}) {
                    NavHit nh;
                    if (!NavMesh::SamplePosition(here + Vec3{x, dy, z}, nh, 2.f)) continue;
                    auto key = std::make_tuple(int(std::floor(nh.position.x / 3.f)), int(std::floor(nh.position.y / 2.f)),
                                               int(std::floor(nh.position.z / 3.f)));
                    if (taken.insert(key).second) places_.push_back({nh.position});
                }
    }
    if (places_.empty()) {
        Stick({});
        return;
    }
    // Tick off places in view: near, on screen and reached by a ray from the eye.
    const Vec3 eye = camera ? camera->transform()->position() : here + Vec3{0, 1.6f, 0};
    for (int n = 0; n < 32; ++n) {
        placeCursor_ = (placeCursor_ + 1) % int(places_.size());
        Place& p = places_[std::size_t(placeCursor_)];
        if (p.looked) continue;
        Vec3 flat = p.at - here;
        if (Vec3{flat.x, 0.f, flat.z}.length() < 3.f && std::fabs(flat.y) < 1.5f) {
            p.looked = true;
            continue;
        }
        Vec3 to = p.at + Vec3{0, 0.5f, 0};
        float dist = (to - eye).length();
        if (dist > kLookRange || !camera || !OnScreen(*camera, to)) continue;
        RayHit hit;
        p.looked = !EyeRay(eye, to - eye, dist - 0.3f, SightLayers(), Self(gc), hit);
    }
    // On to the nearest place not yet looked over (same floor first).
    if (searchPlace_ >= 0 && places_[std::size_t(searchPlace_)].looked) searchPlace_ = -1;
    const int chosen = searchPlace_;
    // A few tries a frame: the nearest place a walk reaches (or a ladder may: another floor).
    for (int tries = 0; searchPlace_ < 0 && tries < 6; ++tries) {
        float best = math::Infinity;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            if (places_[i].looked) continue;
            Vec3 d = places_[i].at - here;
            float cost = Vec3{d.x, 0.f, d.z}.length() + 3.f * std::fabs(d.y);
            if (cost < best) best = cost, searchPlace_ = int(i);
        }
        if (searchPlace_ < 0) break;
        NavMeshPath path;
        Place& p = places_[std::size_t(searchPlace_)];
        bool walk = NavMesh::CalculatePath(here, p.at, path) && path.status == NavPathStatus::PathComplete;
        if (!walk && std::fabs(p.at.y - here.y) < 2.f) {
            p.looked = true;  // no way there now (a locked door); looked for again in the next round
            searchPlace_ = -1;
        }
    }
    if (searchPlace_ < 0) {
        bool left = false;
        for (const Place& p : places_) left |= !p.looked;
        if (!left)  // all seen and still nobody: look again
            for (Place& p : places_) p.looked = false;
        Stick({});
        return;
    }
    if (searchPlace_ != chosen) {
        searchBest_ = math::Infinity;
        searchSince_ = now;
        if (!searchSaid_) std::printf("bot %7.1fs  nobody in sight: searching the ship\n", now);
        searchSaid_ = true;
    }
    Place& goal = places_[std::size_t(searchPlace_)];
    float left = (goal.at - here).length();
    if (left < searchBest_ - 0.5f) {
        searchBest_ = left;
        searchSince_ = now;
    } else if (now - searchSince_ > kSearchStall) {
        goal.looked = true;  // no way nearer for now
        searchPlace_ = -1;
        return;
    }
    Walk(gc, input, goal.at);
}

// Stands, turns to `aim` at `enemy` (after a reaction when it is a new one) and pulls the trigger
// once the sight is on it and the crosshair shows an enemy under it. When something near stands under the crosshair instead
// (a truck's corner beside the third-person camera), the shots would strike it: as a player
// would, it steps aside, away from that thing, until the crosshair is on the enemy.
void ShipBot::Shoot(GameController& gc, Weapon* weapon, Vec3 aim, const ShipEnemy* enemy) {
    const double now = Time::timeAsDouble;
    if (enemy != reactedTo_) {  // a new enemy to fight: the eye needs its moment before the hand turns
        if (enemy != noticed_) noticed_ = enemy, noticedAt_ = now;
        if (now - noticedAt_ < limits.reactionSeconds) {
            Stick({});
            return;
        }
        reactedTo_ = enemy;
    }
    Look(gc, aim, false);
    const bool aimed = AimError(gc, aim) < kFireToleranceDeg;
    bool clear = true;
    const Camera* camera = gc.PlayerCamera.get();
    float side = 0.f;
    if (aimed && camera && weapon && CrosshairBlocked(*camera, aim, weapon->hitLayers, side)) {
        clear = false;
        if (now - crossClearAt_ > kBlockedAim && now >= asideUntil_) {
            asideSign_ = side != 0.f ? side : -asideSign_;
            asideUntil_ = now + kAsideTime;
        }
    }
    if (clear || !aimed) crossClearAt_ = now;
    Stick(now < asideUntil_ ? Vec2{asideSign_, 0.f} : Vec2{});
    bool ready = weapon && !weapon->isReloading() && weapon->CooldownLeft() <= 0.f && weapon->bulletsLeft > 0 &&
                 now >= nextFireAt_;
    if (ready && aimed && clear && PressButton(fire_.get(), kFireFinger)) {
        firePressed_ = true;
        nextFireAt_ = now + 0.1;
    }
}

// Shot at lately by a living enemy on another floor (the pain flash, the shots' direction): as a player would,
// turn on the shooter and fire back when it is in sight; when it is out of sight (above on a
// bridge, behind a rail) walk to a place from which it is. It holds this for a few seconds
// after each hurt, then the usual nearest-enemy play resumes.
bool ShipBot::AnswerShooter(GameController& gc, InputControl& input, FPSPlayer& player, Vec3 eye, Weapon* weapon) {
    if (Time::timeAsDouble - player.lastHurtAt() > kAnswerTime || player.lastHurtAt() < 0) return false;
    Transform* from = player.lastAttacker();
    ShipEnemy* shooter = from ? from->GetComponentInParent<ShipEnemy>() : nullptr;
    if (!shooter || shooter->Dead) return false;
    // One on the same floor is met by the usual walk up to it; this is for one above or below,
    // or one the walk has not come nearer to for a while (a wall between).
    const bool walkStalled = shooter == chasing_ && Time::timeAsDouble - chaseSince_ > 3.0;
    if (std::fabs(shooter->transform()->position().y - input.transform()->position().y) < kOtherFloor && !walkStalled)
        return false;
    Vec3 at = BodyOf(*shooter);
    Vec3 d = at - eye;
    RayHit hit;
    bool visible = EyeRay(eye, d, d.length() + 0.5f, SightLayers(), Self(gc), hit) && hit.collider && hit.collider->GetComponentInParent<ShipEnemy>() == shooter;
    if (shooter != answering_) {
        answering_ = shooter;
        answerSince_ = Time::timeAsDouble;
        std::printf("bot %7.1fs  shot at by %s: answering\n", Time::timeAsDouble, shooter->entity()->name.c_str());
    }
    if (visible) {
        answerSince_ = Time::timeAsDouble;
        Shoot(gc, weapon, at, shooter);
        return true;
    }
    // Out of sight: to the nearest place on the walkable floor from which it is in sight (a
    // spot picked holds until reached or a few seconds pass, so the walk does not waver).
    Vec3 here = input.transform()->position();
    const double now = Time::timeAsDouble;
    if (spotFound_ && Vec3{spot_.x - here.x, 0.f, spot_.z - here.z}.length() < 0.5f) {
        // At the spot and still no sight of it: the sight line was only near it. Go up (or
        // down) to it instead for a while, by a ladder if one leads there.
        spotFound_ = false;
        noSpotUntil_ = now + 12.0;
    }
    if (now >= noSpotUntil_ && (!spotFound_ || now > spotUntil_)) {
        spotFound_ = SpotInSight(here, at, eye.y - here.y, Self(gc), spot_);
        spotUntil_ = now + 4.0;
    }
    Walk(gc, input, spotFound_ && now >= noSpotUntil_ ? spot_ : shooter->transform()->position());
    return true;
}

// A floor point (on the navigation mesh, a whole walk away from `from`) from whose eye height
// `at` is in sight, the nearest walk first; rings round the point below `at`.
bool ShipBot::SpotInSight(Vec3 from, Vec3 at, float eyeHeight, const Entity* self, Vec3& spot) const {
    float best = math::Infinity;
    for (float r = 3.f; r <= 15.f; r += 2.f)
        for (int k = 0; k < 16; ++k) {
            float a = k * (2.f * math::PI / 16.f);
            Vec3 probe = Vec3{at.x + r * std::sin(a), from.y, at.z + r * std::cos(a)};
            NavHit nh;
            if (!NavMesh::SamplePosition(probe, nh, 1.5f) || std::fabs(nh.position.y - from.y) > 1.f) continue;
            Vec3 eye = nh.position + Vec3{0, eyeHeight, 0};
            Vec3 d = at - eye;
            RayHit hit;
            bool clear = EyeRay(eye, d, d.length() + 0.5f, SightLayers(), self, hit) && hit.collider && (hit.point - at).length() < 1.0f;
            if (!clear) continue;
            NavMeshPath path;
            if (!NavMesh::CalculatePath(from, nh.position, path) || path.status != NavPathStatus::PathComplete) continue;
            float walk = 0.f;
            for (size_t i = 1; i < path.corners.size(); ++i) walk += (path.corners[i] - path.corners[i - 1]).length();
            if (walk < best) best = walk, spot = nh.position;
        }
    return best < math::Infinity;
}

}  // namespace vk::app

namespace vk::app {

// A sprayed body nearby: walk into it until the hang button shows, then tie the balloon on.
// While the tie plays the joystick is hidden; the bot waits for it to come back.
bool ShipBot::TieBody(GameController& gc, InputControl& input) {
    if (input.joystick && !Shown(input.joystick.get())) {
        Stick({});
        stickHeld_ = false;
        return true;  // tying
    }
    Button* hang = input.HangBtn ? input.HangBtn->GetComponent<Button>() : nullptr;
    if (hang && Shown(hang->entity())) {
        Stick({});
        if (TapButton(hang, kHangFinger)) std::printf("bot %7.1fs  tying a balloon to a body\n", Time::timeAsDouble);
        return true;
    }
    Vec3 here = input.transform()->position();
    Hang* nearest = nullptr;
    float best = kBodyReach;
    for (Hang* h : FindAll<Hang>()) {
        if (!h->isDie || !h->CanHang || !sprayed_.count(h->entity()->name)) continue;
        float d = (h->transform()->position() - here).length();
        if (d < best) best = d, nearest = h;
    }
    if (!nearest) return false;
    Walk(gc, input, nearest->transform()->position());
    return true;
}

// At a locked door (its button shows on the HUD): press it; the lock itself is played by the
// mini-game bot once its screen is up.
bool ShipBot::OpenDoor() {
    Button* door = FindButton("Canvas/HUD/DoorButton");
    if (!door) return false;
    Stick({});
    if (Time::timeAsDouble >= nextDoorTapAt_ && TapButton(door, kTapFinger)) {
        std::printf("bot %7.1fs  at a locked door: pressing OPEN DOOR\n", Time::timeAsDouble);
        nextDoorTapAt_ = Time::timeAsDouble + 1.0;
    }
    return true;
}

}  // namespace vk::app

namespace vk::app {

// A ladder joining the player's height and that of `to`: up, walk to its foot, face it and
// push on up; down, walk to its head and step off facing away. False when none leads there.
bool ShipBot::UseLadder(GameController& gc, InputControl& input, Vec3 to) {
    Vec3 from = input.transform()->position();
    for (LadderClimb* ladder : FindAll<LadderClimb>()) {
        auto* box = ladder->GetComponent<BoxCollider>();
        if (!box) continue;
        Transform* t = ladder->transform();
        // It joins the two heights: its foot near the lower, its head near the upper.
        float foot = t->position().y + box->center.y - box->size.y * 0.5f, head = foot + box->size.y;
        float low = std::min(from.y, to.y), high = std::max(from.y, to.y);
        bool joins = low > foot - 1.f && low < foot + 1.5f && high > head - 2.5f && high < head + 1.f;
        if (!joins && !ladder->climbing()) continue;
        Vec3 ahead = t->forward();
        ahead.y = 0.f;
        ahead = ahead.normalized();
        // The way it set out holds while it is on the ladder (halfway down, `to` may read as up).
        bool down = ladder->climbing() ? ladderDown_ : to.y < from.y - 1.5f;
        ladderDown_ = down;
        if (!ladder->climbing()) ladderGoal_ = to;
        // Up: from the foot, facing the wall. Down: from the head, facing away, stepping off.
        Vec3 start = t->position() + (down ? ahead * 0.9f : -ahead * 0.8f);
        start.y = from.y;
        if (down) ahead = -ahead;
        Vec3 gap = start - from;
        gap.y = 0.f;
        if (!ladder->climbing() && gap.length() > 0.6f) {
            NavMeshPath path;
            std::vector<Vec3> corners;
            if (NavMesh::CalculatePath(from, start, path)) corners = path.corners;
            Vec3 next = start;
            for (const Vec3& c : corners)
                if (Vec3{c.x - from.x, 0.f, c.z - from.z}.length() > 0.4f) { next = c; break; }
            Vec3 d = next - from;
            Look(gc, from + Vec3{d.x, 1.6f, d.z}, true);
            float err = math::AngleDifference(input.transform()->EulerDegrees().y, YawOf(d)) * math::DegToRad;
            Stick({std::sin(err), std::cos(err)});
            return true;
        }
        if (ladderSaid_ != (down ? 2 : 1)) {
            std::printf("bot %7.1fs  %s the ladder\n", Time::timeAsDouble, down ? "down" : "climbing");
            ladderSaid_ = down ? 2 : 1;
        }
        Vec3 eye = gc.PlayerCamera ? gc.PlayerCamera->transform()->position() : from + Vec3{0, 1.6f, 0};
        Look(gc, eye + ahead * 5.f, true);
        float err = math::AngleDifference(input.transform()->EulerDegrees().y, YawOf(ahead)) * math::DegToRad;
        Stick({std::sin(err), std::cos(err)}, false);  // up the wall, or off the head on purpose
        return true;
    }
    return false;
}

}  // namespace vk::app
