/*
 * Moves the player from cover to cover and holds the input flags for firing, crouching, zooming
 * and the like. StartPath starts a routine that advances playerState, steering a navigation agent,
 * the camera and the animator as it goes. The routine ends once the player has settled in cover;
 * the destination and cover methods then set a new state and restart it. nextPath turns further
 * moves away from the moment one is accepted until the player arrives. The weapon and takedown
 * methods work beside the path, setting flags or animator values directly.
 */
#include "player/InputControl.h"

#include "core/GameController.h"
#include "core/SoundController.h"
#include "core/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/kit/CameraControl.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/World.h"
#include "player/CameraHandler.h"
#include "player/CoverPoint.h"
#include "player/IKHandler.h"

using namespace vk;
using Vornek::SoundController;

VORNEK_REFLECT(InputControl, BASE(vk::FPSInput),
    FIELD(FPSPlayerComponent), FIELD(sprayParticles), FIELD(SpraySource), FIELD(joystick), FIELD(HangBtn),
    FIELD(sitBtn), FIELD(sprayBtn), FIELD(EnemyToHang), FIELD(playerState), FIELD(currentCover), FIELD(animator),
    FIELD(coverPoints), FIELD(agentStoppingDistace), FIELD(currentPoint), FIELD(coverAngel), FIELD(lookRotation),
    FIELD(isJump), FIELD(agent), FIELD(offSets), FIELD(rb), FIELD(nextPath), FIELD(initialDistance),
    FIELD(backwardDistance), FIELD(backwardTime),
    METHOD(StartPath), METHOD(NextDestination), METHOD(LeftDestination), METHOD(RightDestination),
    METHOD(LeftCover), METHOD(RightCover), METHOD(MiddleCover), METHOD(Fire), METHOD(RelodWeapon),
    METHOD(ZoomWeapon), METHOD(SelectGrenade), METHOD(SelectNextWeapon), METHOD(SelectPreviousWeapon),
    METHOD(MoveForward), METHOD(Crouch), METHOD(ChangeGameType), METHOD(HangEnemy), METHOD(EnemyHanged),
    METHOD(Spray), METHOD(SprayParticlesFunc), METHOD(MyAnimation), METHOD(SetCameraBackward),
    METHOD(VictoryAnimation), METHOD(RunAnimation), METHOD(CoverAnimation), METHOD(JumpAnimation),
    METHOD(LeftRightAnimation), METHOD(SetParamaterDisable), METHOD(SetVolume), METHOD(PlayerPath),
    METHOD(_Reload), METHOD(StandUp), METHOD(IncreaseCameraDistace));

namespace {
void PlaySound(SoundController::SoundType type) {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(type);
}
// The states whose step runs again next frame; Cover and Shoot end the routine.
bool KeepsRunning(PlayerState s) { return s != PlayerState::Cover && s != PlayerState::Shoot; }
}  // namespace

// ---- set-up ----------------------------------------------------------------------------

void InputControl::OnCreate() {
    // The newest InputControl takes the GameController's slot, while `instance` keeps the first.
    // Cover points find their list through that slot, so it is filled at creation.
    if (GameController* gc = GameController::Instance()) gc->inputControl = this;
    if (!instance) instance = this;
}

void InputControl::Start() {
    FPSPlayerComponent = GetComponent<FPSPlayer>();
    CallLater("SetVolume", 2.f);
}

// Runs 2 s after Start and copies the volume once; if no SoundController exists by then, the
// sources keep their own volume.
void InputControl::SetVolume() {
    SoundController* s = SoundController::Instance();
    if (!s) return;
    for (AudioSource* src : GetComponents<AudioSource>()) src->volume = s->soundVolume;
}

// ---- desktop input, every frame --------------------------------------------------------

void InputControl::Update() {
    // Clears fireHold because a release of F during this time would go unseen and leave the weapon
    // firing.
    if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
        fireHold = false;
        return;
    }
    moveX = Input::RawAxisValue("Horizontal");
    moveY = Input::RawAxisValue("Vertical");
    sprintHold = moveY > 0.75f || moveY < -0.75f;
    leftHold = Input::ButtonHeld("Left");
    rightHold = Input::ButtonHeld("Right");
    forwardHold = Input::ButtonHeld("Forward");
    backHold = Input::ButtonHeld("Back");
    // Opposite keys cancel out: left and right held together give 0, not whichever was pressed
    // last.
    moveXButton = leftHold && !rightHold ? -1.f : (rightHold && !leftHold ? 1.f : 0.f);
    moveYButton = forwardHold && !backHold ? 1.f : (backHold && !forwardHold ? -1.f : 0.f);
    // Only the edges of F write fireHold here, so a value set through Fire (HUD button, pad
    // trigger or captured mouse) lasts through the frames between.
    if (Input::KeyPressed(Key::F)) fireHold = true;
    else if (Input::KeyReleased(Key::F)) fireHold = false;
}

// ---- the path ----------------------------------------------------------------------------

void InputControl::StartPath() {
    // Agent, animator, walker mode and the Idle state are set before RestartPath, because the
    // first step runs at once and uses them. If the character is not there yet, Anim looks it up
    // later.
    agent = GetComponent<NavAgent>();
    GameController* gc = GameController::Instance();
    if (gc && gc->playerCharacter) animator = gc->playerCharacter->animator;
    if (PlayerWalker* w = Walker()) w->coverPathMode = true;  // the path, not the axes, moves the player
    playerState = PlayerState::Idle;
    RestartPath();
    if (CameraControl* cam = KitCamera()) offSets.currentOffSet = cam->thirdPersonOffset;
}

void InputControl::RestartPath() { RestartRoutine("PlayerPath", PlayerPath()); }

// Restarting after each frame's step is the same as looping here: the new run would start at
// once and perform the step of the then-current state.
Routine InputControl::PlayerPath() {
    for (;;) {
        co_await Step();
        co_await NextFrame();
        // Tested after the wait, so the run ends one frame after SlideIn or Settle has put the
        // state at Cover. The next accepted move starts a new run through RestartPath.
        if (!KeepsRunning(playerState)) co_return;
    }
}

// Performs the work of the current state and picks the next. An advance goes Next, Idle, Run,
// Slide, Cover; a sidestep goes Left, Right or Middle, then Aiming, then Cover. One step can last
// many frames, since the timed helpers are awaited inside it, and playerState is not read again
// until they finish.
Routine InputControl::Step() {
    CoverPoint* point = Current();
    switch (playerState) {
    case PlayerState::Idle:
        SetCameraOffSet(offSets.currentOffSet);
        currentCover = Cover::Middle;
        SetLayer3(1.f);
        // Arriving at a cover switches the agent off, so it must be enabled again before it is
        // given a destination.
        SetAgent(true, 5.f);
        RunAnimation();
        if (agent) agent->SetDestination(GetPlayerDestination());
        playerState = PlayerState::Run;
        break;
    case PlayerState::Run:
        if (agent) {
            // A velocity near zero has no usable direction, so the last facing is kept.
            if (agent->desiredVelocity().lengthSquared() > 1e-6f) FaceDirection(agent->desiredVelocity());
            if (PlayerWalker* w = Walker()) w->isWalkingForCover = true;
            // The cover animation starts before arrival. With a stoppingDistance of 1 and an
            // agentStoppingDistace of 3, it begins below 4 units, and the Slide state then waits
            // until less than 3 remain.
            if (agent->enabled() && agent->remainingDistance() < agent->stoppingDistance + agentStoppingDistace) {
                CoverAnimation();
                forwardHold = false;
                playerState = PlayerState::Slide;
                // Points without isSlideOffset keep the normal camera offset; SlideIn puts that
                // offset back for the others.
                if (point && point->isSlideOffset) SetCameraOffSet(offSets.slideOffSet);
            }
        }
        break;
    case PlayerState::Slide:
        if (agent && agent->enabled() && agent->remainingDistance() < agent->stoppingDistance + 2.f) {
            // Pressed here and released by SlideIn 1 s later.
            crouchHold = true;
            co_await SlideIn();
        }
        break;
    case PlayerState::Cover:
        playerState = PlayerState::Shoot;
        break;
    case PlayerState::Aiming:
        // Arrival of a sidestep, with a tighter margin (0.6) than the slide's 2. The agent is
        // switched off here, which hands the body back to physics.
        if (agent && agent->enabled() && agent->remainingDistance() < agent->stoppingDistance + 0.6f) {
            if (PlayerWalker* w = Walker()) w->isWalkingForCover = false;
            forwardHold = false;
            nextPath = false;
            SetAgent(false, 5.f);
            // A pulse of crouchHold serves both to go down here and to stand up in StandUp, so it
            // is sent only when the player is not crouched yet. Settle(true) ends the pulse.
            if (IsCrouch()) {
                co_await Settle(false);
            } else {
                crouchHold = true;
                co_await Seconds(0.1f);
                co_await Settle(true);
            }
        }
        break;
    case PlayerState::Shoot:
        break;
    case PlayerState::Next:
        // A crouched player gets a 0.3 s pulse to stand up before leaving the cover.
        if (IsCrouch()) {
            crouchHold = true;
            co_await Seconds(0.3f);
            crouchHold = false;
        }
        co_await Leave();
        break;
    case PlayerState::Left:
    case PlayerState::Right:
    case PlayerState::Middle: {
        PlayerState s = playerState;
        currentCover = s == PlayerState::Left ? Cover::Left : (s == PlayerState::Right ? Cover::Right : Cover::Middle);
        CoverPoint::Cover* spot = !point ? nullptr
                                : s == PlayerState::Left ? &point->leftCover
                                : s == PlayerState::Right ? &point->rightCover : &point->mainCover;
        // Without a point or a transform for the spot, the target is the player's own position, so
        // the sidestep ends where it began.
        Vec3 target = spot && spot->myTransform ? spot->myTransform->position() : transform()->position();
        ShowCoverButtons(false);
        if (s == PlayerState::Left) {
            FacePoint(target);
            SetCameraBackward();
        } else {
            SetCameraBackward();
            FacePoint(target);
        }
        if (PlayerWalker* w = Walker()) w->isWalkingForCover = true;
        SetLayer3(1.f);
        LeftRightAnimation();
        forwardHold = true;
        // A sidestep to the left runs at speed 10, one to the right or back to the middle at 20.
        SetAgent(true, s == PlayerState::Left ? 10.f : 20.f);
        if (agent) agent->SetDestination(target);
        // Aiming is the travelling state of a sidestep: its step watches the remaining distance
        // until the spot is reached.
        playerState = PlayerState::Aiming;
        break;
    }
    }
}

// Plays the arrival on a fixed clock. The agent stops at 0.6 s, crouchHold is released at 1.0 s,
// and layer 3 fades through 0.7 and 0.4 to 0 at 1.15 s. The cover buttons and nextPath are opened
// up only then, so no new move cuts into the slide.
Routine InputControl::SlideIn() {
    co_await Seconds(0.6f);
    SetAgent(false, 5.f);
    SetHeadBobbing(false);
    SetCameraOffSet(offSets.currentOffSet);
    RunAnimation();
    co_await Seconds(0.4f);
    crouchHold = false;
    SetLayer3(0.7f);
    co_await Seconds(0.1f);
    SetLayer3(0.4f);
    co_await Seconds(0.05f);
    SetLayer3(0.f);
    ShowCoverButtons(true);
    nextPath = false;
    if (PlayerWalker* w = Walker()) w->isWalkingForCover = false;
    playerState = PlayerState::Cover;
}

// Ends a sidestep: layer 3 is held at half for 0.2 s and then cleared. `fromFirstStep` is true
// when the caller has just pressed crouchHold, which is then released here; a player already
// crouched needs no release.
Routine InputControl::Settle(bool fromFirstStep) {
    if (fromFirstStep) crouchHold = false;
    SetLayer3(0.5f);
    co_await Seconds(0.2f);
    ShowCoverButtons(true);
    SetLayer3(0.f);
    RunAnimation();
    playerState = PlayerState::Cover;
}

Routine InputControl::Leave() {
    SetCameraBackward();
    if (isJump) {
        Transform* from = nullptr;
        // NextDestination has already advanced currentPoint, so the point being left is one before
        // it: after moving on from index 2, currentPoint is 3 and the spot is looked up at 2.
        if (currentPoint > 0 && currentPoint - 1 < int(coverPoints.size()) && coverPoints[std::size_t(currentPoint - 1)]) {
            CoverPoint* prev = coverPoints[std::size_t(currentPoint - 1)].get();
            // currentCover still names the side being left; the Idle step sets it back to Middle.
            from = currentCover == Cover::Left ? prev->leftCover.myTransform.get()
                 : currentCover == Cover::Right ? prev->rightCover.myTransform.get() : prev->transform();
        }
        if (from) FaceDirection(from->forward());
        if (PlayerWalker* w = Walker()) w->isWalkingForCover = true;
        SetLayer3(1.f);
        JumpAnimation();
        forwardHold = true;
        // The jump sound comes 0.3 s after the trigger, and the state moves on after 0.9 s in all.
        // Leaving without a jump has no such wait.
        co_await Seconds(0.3f);
        PlaySound(SoundController::SoundType::Jump);
        co_await Seconds(0.6f);
    } else {
        SetLayer3(1.f);
        forwardHold = true;
        LeftRightAnimation();
    }
    // Turns to the new point before Idle sends the agent there on the next step.
    FacePoint(GetPlayerDestination());
    playerState = PlayerState::Idle;
}

void InputControl::NextDestination() {
    if (nextPath) return;
    zoomHold = false;
    // Read before the increment, because the jump flag belongs to the spot the player is leaving.
    isJump = GetIsJump();
    ++currentPoint;
    // With three points, moving on from index 2 gives 3, which ends the mission instead of
    // starting another run.
    if (currentPoint >= int(coverPoints.size())) {
        VictoryAnimation();
        if (GameController* gc = GameController::Instance()) gc->OnMissionComplete();
        return;
    }
    PlaySound(SoundController::SoundType::Next);
    // Set before RestartPath, whose first step runs at once and would otherwise act on the old
    // state. The three cover methods keep the same order.
    playerState = PlayerState::Next;
    RestartPath();
    ShowCoverButtons(false);
    nextPath = true;
}

// Does not test whether the spot is available; LeftDestination does that before calling.
// RightCover relies on RightDestination in the same way.
void InputControl::LeftCover() {
    if (nextPath) return;
    zoomHold = false;
    playerState = PlayerState::Left;
    PlaySound(SoundController::SoundType::Cover);
    RestartPath();
    nextPath = true;
}

void InputControl::RightCover() {
    if (nextPath) return;
    zoomHold = false;
    playerState = PlayerState::Right;
    PlaySound(SoundController::SoundType::Cover);
    RestartPath();
    nextPath = true;
}

// The way back from either side, used by both LeftDestination and RightDestination.
void InputControl::MiddleCover() {
    if (nextPath) return;
    zoomHold = false;
    playerState = PlayerState::Middle;
    PlaySound(SoundController::SoundType::Cover);
    RestartPath();
    nextPath = true;
}

// Moves one spot per call: from the right side it returns to the middle, and a second call is
// needed to reach the left. The way back needs no availability test, and on the left side nothing
// happens.
void InputControl::LeftDestination() {
    CoverPoint* point = Current();
    if (currentCover == Cover::Middle && point && point->leftCover.isAvailable) LeftCover();
    else if (currentCover == Cover::Right) MiddleCover();
}

void InputControl::RightDestination() {
    CoverPoint* point = Current();
    if (currentCover == Cover::Middle && point && point->rightCover.isAvailable) RightCover();
    else if (currentCover == Cover::Left) MiddleCover();
}

// Falls back to the player's own position when the path has no current point, so the agent is not
// sent elsewhere.
Vec3 InputControl::GetPlayerDestination() const {
    CoverPoint* point = Current();
    return point ? point->transform()->position() : transform()->position();
}

bool InputControl::GetIsJump() const {
    CoverPoint* point = Current();
    if (!point) return false;
    switch (currentCover) {
    case Cover::Left: return point->leftCover.isJump;
    case Cover::Right: return point->rightCover.isJump;
    case Cover::Middle: return point->mainCover.isJump;
    case Cover::None: return false;
    }
    return false;
}

// Gives null for an index outside the list, as for an empty path or after the last point has been
// passed, so callers check the result.
CoverPoint* InputControl::Current() const {
    if (currentPoint < 0 || currentPoint >= int(coverPoints.size())) return nullptr;
    return coverPoints[std::size_t(currentPoint)].get();
}

// ---- movement helpers --------------------------------------------------------------------

void InputControl::SetAgent(bool isTrue, float Speed) {
    // The rigidbody is looked up on first need and then kept.
    if (!rb && FPSPlayerComponent) rb = FPSPlayerComponent->GetComponent<Rigidbody>();
    if (isTrue) {
        if (agent) {
            agent->SetEnabled(true);
            agent->isStopped = false;
            agent->speed = Speed;
        }
        // The body is kinematic while the agent moves it, so physics forces do not pull against
        // the agent. Switching the agent off reverses this.
        if (rb) rb->kinematic = true;
    } else {
        if (rb) rb->kinematic = false;
        if (agent) {
            agent->isStopped = true;
            agent->SetEnabled(false);
        }
    }
}

// The rotation is handed to the walker as coverRotation; the player's transform is not turned
// here.
void InputControl::FaceDirection(Vec3 d) {
    lookRotation = Quat::LookAlong(d);
    if (PlayerWalker* w = Walker()) w->coverRotation = lookRotation;
}

void InputControl::FacePoint(Vec3 p) {
    Vec3 d = (p - transform()->position()).normalized();
    coverAngel = d;
    FaceDirection(d);
}

void InputControl::SetCameraOffSet(Vec2 _offSet) {
    if (CameraControl* cam = KitCamera()) cam->thirdPersonOffset = _offSet;
}

void InputControl::SetHeadBobbing(bool isTrue) {
    GameController* gc = GameController::Instance();
    if (gc && gc->cameraHandler) gc->cameraHandler->isBobbing = isTrue;
}

void InputControl::SetCameraBackward() {
    CameraControl* cam = KitCamera();
    if (!cam) return;
    // The current distance is noted before the routine changes it, since the routine adds to this
    // value and later returns to it.
    initialDistance = cam->thirdPersonDistance;
    RestartRoutine("IncreaseCameraDistace", IncreaseCameraDistace());
}

// Pulls the camera back for backwardTime seconds: from a distance of 4 with a backwardDistance of
// 1.5 it goes to 5.5 and then back to 4. The camera is looked up again after the wait, as it may
// have changed meanwhile.
Routine InputControl::IncreaseCameraDistace() {
    if (CameraControl* cam = KitCamera()) cam->thirdPersonDistance = initialDistance + backwardDistance;
    co_await Seconds(backwardTime);
    if (CameraControl* cam = KitCamera()) cam->thirdPersonDistance = initialDistance;
}

void InputControl::ShowCoverButtons(bool show) {
    GameController* gc = GameController::Instance();
    if (gc && gc->uiController) gc->uiController->SetCoverButton(show);
}

// Prefers the control under the game's main camera and otherwise takes the first one found in the
// world.
CameraControl* InputControl::KitCamera() const {
    GameController* gc = GameController::Instance();
    if (gc && gc->mainCamera)
        if (auto* cam = gc->mainCamera->GetComponentInChildren<CameraControl>(true)) return cam;
    return FindFirst<CameraControl>();
}

PlayerWalker* InputControl::Walker() const {
    if (FPSPlayerComponent)
        if (auto* w = FPSPlayerComponent->GetComponent<PlayerWalker>()) return w;
    return GetComponent<PlayerWalker>();
}

// ---- weapons and stance -------------------------------------------------------------------

void InputControl::Fire(bool isTrue) {
    // While crouched, a call only starts standing up and leaves fireHold alone; firing takes
    // another call once the player is upright. SelectGrenade follows the same rule.
    if (IsCrouch()) {
        RestartRoutine("StandUp", StandUp());
        return;
    }
    fireHold = isTrue;
}

void InputControl::SelectGrenade(bool isHold) {
    if (IsCrouch()) {
        RestartRoutine("StandUp", StandUp());
        return;
    }
    grenadeHold = isHold;
}

Routine InputControl::StandUp() {
    crouchHold = true;
    co_await Seconds(0.2f);
    crouchHold = false;
}

// Asking again within the second starts the 1 s press afresh.
void InputControl::RelodWeapon() { RestartRoutine("_Reload", _Reload()); }

Routine InputControl::_Reload() {
    reloadPress = true;
    co_await Seconds(1.f);
    reloadPress = false;
}

void InputControl::ZoomWeapon() {
    // A toggle, refused while crouched. DesktopKeys reads zoomHold back to decide which wheel
    // direction counts, and every accepted move along the path clears it.
    if (!IsCrouch()) zoomHold = !zoomHold;
}

void InputControl::ChangeGameType() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    CameraControl* cam = KitCamera();
    if (gc->gameType == GameType::TPS) {
        if (cam) cam->SwitchToFirstPerson();
        gc->gameType = GameType::FPS;
    } else {
        if (cam) cam->SwitchToThirdPerson();
        gc->gameType = GameType::TPS;
    }
}

bool InputControl::IsCrouch() const {
    // The body's animation reports the stance; without a controller bound, the kit's walker does.
    if (animator && animator->isInitialized()) return animator->GetInteger("MoveState") == 2;
    if (FPSPlayerComponent)
        if (auto* w = FPSPlayerComponent->GetComponent<PlayerWalker>()) return w->moveState() == 2;
    return false;
}

// ---- takedowns ------------------------------------------------------------------------------

void InputControl::HangEnemy(bool isTie) {
    // Hides the touch controls for the takedown. EnemyHanged shows them again except HangBtn,
    // which it leaves hidden.
    for (auto* go : {joystick.get(), HangBtn.get(), sitBtn.get(), sprayBtn.get()})
        if (go) go->SetActive(false);
    if (Animator* a = Anim()) {
        a->SetBool("IsTie", isTie);
        a->SetLayerWeight(5, isTie ? 1.f : 0.f);
    }
}

void InputControl::EnemyHanged() {
    for (auto* go : {joystick.get(), sitBtn.get(), sprayBtn.get()})
        if (go) go->SetActive(true);
    if (Animator* a = Anim()) a->SetBool("IsTie", false);
    // Hang_Enemy is called by name, so the enemy's own type need not be known here.
    if (EnemyToHang) Reflection::Call(EnemyToHang.get(), "Hang_Enemy", Arg());
}

// Switches particles, sound, animator layer 4, IK and the IsSpray flag together; parts that are
// not set are skipped.
void InputControl::Spray(bool isSpray) {
    if (sprayParticles) sprayParticles->SetActive(isSpray);
    if (SpraySource) isSpray ? SpraySource->Play() : SpraySource->Stop();
    Animator* a = Anim();
    if (a) a->SetLayerWeight(4, isSpray ? 1.f : 0.f);
    // Works through the first IKHandler started, and also switches root motion on its Animator on
    // or off with the spray.
    if (IKHandler::SharedInstance) IKHandler::SharedInstance->OnActiveIK(isSpray);
    if (a) a->SetBool("IsSpray", isSpray);
}

void InputControl::MyAnimation(bool isTrue) {
    if (animator) animator->SetBool("KS", isTrue);
}

// ---- animation ------------------------------------------------------------------------------

Animator* InputControl::Anim() {
    if (!animator) {
        GameController* gc = GameController::Instance();
        if (gc && gc->playerCharacter) animator = gc->playerCharacter->animator;
    }
    return animator.get();
}

// Layer 3 has full weight while the player travels between covers and is brought down to 0 on
// settling in.
void InputControl::SetLayer3(float weight) {
    if (Animator* a = Anim()) a->SetLayerWeight(3, weight);
}

void InputControl::SetParamaterDisable() {
    if (Animator* a = Anim()) {
        a->SetBool(runString, false);
        a->SetBool(coverString, false);
    }
}

void InputControl::RunAnimation() {
    Animator* a = Anim();
    // Leaves the flags alone when the run is already on. Otherwise both are cleared first, so run
    // and cover are not set together; CoverAnimation works the same way.
    if (!a || a->GetBool(runString)) return;
    SetParamaterDisable();
    a->SetBool(runString, true);
    a->SetBool(victoryString, false);
}

void InputControl::CoverAnimation() {
    Animator* a = Anim();
    if (!a || a->GetBool(coverString)) return;
    SetParamaterDisable();
    a->SetBool(coverString, true);
}

void InputControl::JumpAnimation() {
    // Clearing the run flag matters for what follows: the next RunAnimation would otherwise return
    // early. LeftRightAnimation depends on this too.
    SetParamaterDisable();
    if (Animator* a = Anim()) a->SetTrigger(jumpString);
}

void InputControl::LeftRightAnimation() {
    SetParamaterDisable();
    if (Animator* a = Anim()) a->SetTrigger(leftrightString);
}

void InputControl::VictoryAnimation() {
    SetLayer3(1.f);
    SetParamaterDisable();
    if (Animator* a = Anim()) a->SetTrigger(victoryString);
}
