// The bot: one behaviour kept across scene loads that reads the mission the way a player
// reads the screen (enemies, cover, hit points, the result pop-up) and answers through the
// same operations the HUD buttons and the aim area use.
#include "app/Bot.h"

#include <memory>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/BotHand.h"
#include "app/BotMenu.h"
#include "app/BotMiniGames.h"
#include "app/BotModes.h"
#include "app/BotPress.h"
#include "app/BotShip.h"
#include "app/ProjectSettings.h"
#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "core/MissionCompleted.h"
#include "core/UIController.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/AircraftController.h"
#include "enemies/DamageManager.h"
#include "enemies/EncounterStart.h"
#include "enemies/WavesManager.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/InputControl.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"
#include "services/AdsManager.h"

namespace vk::app {

void BotSay(const char* prefix, const char* fmt, ...) {
    char line[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::printf("bot %7.1fs  %s%s\n", Time::timeAsDouble, prefix, line);
    std::fflush(stdout);
}

namespace {

using Vornek::AIController;

// How the bot plays (its eye and hand limits come from its skill, see BotHand).
constexpr int kBurstShots = 3;
constexpr float kLowHitPoints = 35.f;      // takes the free-health offer below this
constexpr float kStallSeconds = 45.f;      // a cover with nothing left to fight for this long
constexpr float kDuckHoldSeconds = 1.4f;   // stays down this long after the last sight of a rocket
constexpr float kHearingRange = 30.f;      // hears a rifle shot this far off
constexpr float kHurtTurnSeconds = 2.f;    // after a hit, turns toward a shooter heard off screen
constexpr float kFoundFightSeconds = 3.f;  // fights the shooter a turn found before another shot can pull it away
constexpr float kScanSweepDegrees = 80.f;  // looks this far either side of the cover's facing
constexpr int kLowRoundsClips = 3;         // fewer rounds than this many clips left: it saves them
constexpr float kFarRunner = 20.f;         // ... and lets a soldier running this far off come to its spot
// Its fingers on the screen (pointer ids clear of the mouse's and the touch screen's).
constexpr int kFireFinger = 100, kCrouchFinger = 101, kTapFinger = 102, kWeaponFinger = 103;

Button* HudButton(const char* name) { return FindButton(std::string("Canvas/HUD/") + name); }

class MissionBot : public Behaviour {
public:
    BotOptions options;

    void Update() override;

private:
    void Watch(GameController& gc);
    bool Finish(GameController& gc);
    void Play(GameController& gc, InputControl& input);
    void HealthOffer(GameController& gc);
    void Aim(GameController& gc, const SeenTarget& target);
    /// Drags the aim area by `turn` (yaw, pitch degrees) this frame.
    void Drag(GameController& gc, Vec2 turn);
    /// Ducking from a rocket: true from a reaction after one is seen until a while after the last sight.
    bool Duck(GameController& gc, const Camera& camera);
    bool Settled(const InputControl& input) const;
    Vornek::EncounterStart* EncounterAt(const InputControl& input) const;
    void SetCrouch(GameController& gc, InputControl& input, bool want);

    // What the bot has seen so far (for its event lines).
    Ref<GameController> seenController_;
    double startedAt_ = 0;  // game time when this mission's controller was first seen
    int lastPoint_ = -1;
    bool announcedSettle_ = false;
    int kills_ = 0, headHits_ = 0;
    std::vector<Ref<Vornek::EncounterStart>> announcedEncounters_;
    std::vector<Ref<Vornek::AircraftController>> flying_;
    bool lowAnnounced_ = false;

    ShipBot ship_;  // plays kill-objective missions

    // Eye and hands.
    std::unique_ptr<AimHand> hand_;
    BotMiniGames miniGames_;  // locked doors and their locks
    bool firePressed_ = false;
    bool weaponPressed_ = false;
    double nextWeaponAt_ = 0;
    bool tutorialTapped_ = false;
    int burstLeft_ = kBurstShots;
    double nextBurstAt_ = 0;
    bool crouchPressed_ = false;
    double settledSince_ = -1;
    double quietSince_ = -1;
    int stalls_ = 0;
    float scanCentreYaw_ = 0.f;  // the way the player faced on settling in this cover
    double threatSince_ = -1;    // a rocket in sight since (-1: none now)
    double lastThreatAt_ = -1;
    bool ducking_ = false;
    int ducks_ = 0;
    float lastHitPoints_ = -1.f;
    double hurtAt_ = -1e9;      // the last time its hit points dropped (the screen flashes)
    bool turningToShot_ = false;
    Vec3 heardFrom_;             // where the last shot heard off screen came from
    double heardAt_ = -1e9;
    double foundUntil_ = -1e9;   // fighting the shooter a turn to a heard shot found, until then

    // The health offer: 0 not taken, 1 pop-up asked for, 2 watching, 3 done.
    int offer_ = 0;
    int offerFrames_ = 0;

    // The result.
    int resultFrames_ = 0;
    bool done_ = false;
};

void MissionBot::Update() {
    if (done_) {
        // A campaign goes on in the next gameplay scene: a fresh pair of hands for each mission.
        if (options.campaign && !seenController_ && GameController::Instance()) {
            BotOptions same = options;
            Destroy(entity());
            StartMissionBots(World::Current(), same);
        }
        return;
    }
    if (!hand_) {
        hand_ = std::make_unique<AimHand>(HumanLimits::ForSkill(options.skill), options.seed);
        ship_.limits = hand_->limits();
    }
    GameController* gc = GameController::Instance();
    if (!gc) return;
    if (seenController_.get() != gc) {
        seenController_ = gc;
        startedAt_ = Time::timeAsDouble;
        BotSay("", "mission %d begins (skill %.2f)", gc->level, options.skill);
    }
    if (Time::timeAsDouble - startedAt_ > options.gameSecondsLimit) {
        BotSay("", "out of time");
        std::printf("bot summary: result=timeout game_time=%.1fs kills=%d head_hits=%d\n", Time::timeAsDouble - startedAt_, kills_, headHits_);
        SetExitCode(1);
        if (!MenuBotTakesOver(false, gc->level, Time::timeAsDouble - startedAt_)) World::Current().RequestQuit();
        done_ = true;
        return;
    }
    Watch(*gc);
    if (Finish(*gc)) return;
    HealthOffer(*gc);
    if (Time::timeScale <= 0.f || offer_ == 1 || offer_ == 2) return;
    if (miniGames_.Step(*gc)) return;
    InputControl* input = gc->inputControl.get();
    if (input && gc->currentLevel && gc->currentLevel->isKillEnemies) ship_.Play(*gc, *input);
    else if (input) Play(*gc, *input);
}

// ---- what happens on the field -------------------------------------------------------------------

void MissionBot::Watch(GameController& gc) {
    InputControl* input = gc.inputControl.get();
    if (input) {
        if (input->currentPoint != lastPoint_) {
            lastPoint_ = input->currentPoint;
            announcedSettle_ = false;
        }
        if (!announcedSettle_ && Settled(*input) && input->currentPoint < int(input->coverPoints.size())) {
            announcedSettle_ = true;
            BotSay("", "in cover %d of %d", input->currentPoint + 1, int(input->coverPoints.size()));
        }
    }
    for (Vornek::EncounterStart* e : FindAll<Vornek::EncounterStart>()) {
        if (!e->started) continue;
        bool known = false;
        for (auto& k : announcedEncounters_) known |= k.get() == e;
        if (known) continue;
        announcedEncounters_.push_back(e);
        std::string sizes;
        if (e->wavesManager)
            for (int n : e->wavesManager->wavesEnemy) sizes += (sizes.empty() ? "" : ", ") + std::to_string(n);
        BotSay("", "encounter %s begins: waves %s", e->entity()->name.c_str(), sizes.c_str());
    }
    if (Vornek::AircraftCR* air = Vornek::AircraftCR::Instance()) {
        for (auto& a : air->aircraftController) {
            if (!a) continue;
            bool wasFlying = false;
            for (auto& f : flying_) wasFlying |= f.get() == a.get();
            bool flying = a->entity()->activeSelf();
            if (flying && !wasFlying) {
                flying_.push_back(a);
                if (a->type == Vornek::AircraftType::Heli)
                    BotSay("", "helicopter inbound with %d soldiers", a->myData ? a->myData->maxSoldier : 0);
                else
                    BotSay("", "jet inbound on a bombing run");
            }
        }
        std::erase_if(flying_, [](const Ref<Vornek::AircraftController>& f) { return !f || !f->entity()->activeSelf(); });
    }
    if (LevelHandler* level = gc.currentLevel.get()) {
        while (kills_ < level->levelKilledEnemies) BotSay("", "enemy down (%d killed)", ++kills_);
        if (level->headShotKilled > headHits_) {
            headHits_ = level->headShotKilled;
            BotSay("", "head hit (%d so far)", headHits_);
        }
    }
    if (gc.fpsPlayer && gc.fpsPlayer->hitPoints < 50.f && !lowAnnounced_) {
        lowAnnounced_ = true;
        BotSay("", "hit points down to %.0f", gc.fpsPlayer->hitPoints);
    }
}

bool MissionBot::Finish(GameController& gc) {
    UIController* ui = gc.uiController.get();
    if (!ui) return false;
    bool won = ui->missionCompletePopup && ui->missionCompletePopup->activeInHierarchy();
    bool lost = ui->missionFailPopup && ui->missionFailPopup->activeInHierarchy();
    if (!won && !lost) return false;
    if (++resultFrames_ < 3) return true;  // the pop-up pays and lights its stars in its first frame
    int stars = 0;
    std::string cash = "0", gold = "0";
    if (won)
        if (auto* panel = ui->missionCompletePopup->GetComponentInChildren<Vornek::MissionCompleted>(true)) {
            for (auto& s : panel->stars) stars += s && s->entity()->activeSelf();
            if (panel->cashText) cash = panel->cashText->text;
            if (panel->goldText) gold = panel->goldText->text;
        }
    float hp = gc.fpsPlayer ? gc.fpsPlayer->hitPoints : 0.f;
    int heads = gc.currentLevel ? gc.currentLevel->headShotKilled : headHits_;
    int kills = gc.currentLevel ? gc.currentLevel->levelKilledEnemies : kills_;
    BotSay("", "mission %s", won ? "complete" : "failed");
    ReleaseAllFingers();  // nothing held into the result screen or the next mission
    std::printf("bot summary: result=%s mission=%d game_time=%.1fs kills=%d head_hits=%d hit_points=%.0f stars=%d cash=%s gold=%s stalls=%d ducks=%d\n",
                won ? "won" : "lost", gc.level, Time::timeAsDouble - startedAt_, kills, heads, hp, stars, cash.c_str(), gold.c_str(), stalls_, ducks_);
    std::fflush(stdout);
    SetExitCode(won ? 0 : 1);
    if (!MenuBotTakesOver(won, gc.level, Time::timeAsDouble - startedAt_)) World::Current().RequestQuit();
    done_ = true;
    return true;
}

// ---- the free health for a video -------------------------------------------------------------

void MissionBot::HealthOffer(GameController& gc) {
    FPSPlayer* player = gc.fpsPlayer.get();
    switch (offer_) {
    case 0:
        if (player && !player->isDead() && player->hitPoints < kLowHitPoints && gc.freeHealthBtn &&
            gc.freeHealthBtn->activeInHierarchy() && AdsManager::Instance && Time::timeScale > 0.f) {
            if (TapButton(gc.freeHealthBtn->GetComponent<Button>(), kTapFinger)) {
                BotSay("", "hit points %.0f: taking the free-health offer", player->hitPoints);
                offer_ = 1;
                offerFrames_ = 0;
            }
        }
        break;
    case 1:  // the pop-up shows from the next frame
        if (TapButton(FindButton("Canvas/FreeHealthPopup/Panel/Watch"), kTapFinger)) {
            offer_ = 2;
            offerFrames_ = 0;
        } else if (++offerFrames_ > 120) {
            BotSay("", "the free-health pop-up never showed");
            offer_ = 3;
        }
        break;
    case 2:
        if (Time::timeScale > 0.f) {
            BotSay("", "the video is over: hit points %.0f", player ? player->hitPoints : 0.f);
            offer_ = 3;
        } else if (++offerFrames_ > 600) {  // ten seconds of nothing: close the pop-up
            // Through the pop-up's own close button only; tried again each frame until it takes.
            if (offerFrames_ == 601) BotSay("", "no video came; closing the offer");
            if (TapButton(FindButton("Canvas/FreeHealthPopup/Panel/Close"), kTapFinger)) offer_ = 3;
        }
        break;
    default:
        break;
    }
}

// ---- fighting -------------------------------------------------------------------------------------

bool MissionBot::Settled(const InputControl& input) const {
    return (input.playerState == PlayerState::Cover || input.playerState == PlayerState::Shoot) && !input.nextPath;
}

Vornek::EncounterStart* MissionBot::EncounterAt(const InputControl& input) const {
    if (input.currentPoint < 0 || input.currentPoint >= int(input.coverPoints.size())) return nullptr;
    const CoverPoint* here = input.coverPoints[std::size_t(input.currentPoint)].get();
    for (Vornek::EncounterStart* e : FindAll<Vornek::EncounterStart>(true))
        if (e->coverPoint.get() == here) return e;
    return nullptr;
}

void MissionBot::Aim(GameController& gc, const SeenTarget& target) {
    UI_Aim* aim = gc.uiAim.get();
    SmoothMouseLook* look = aim ? aim->PlayerAim.get() : nullptr;
    if (!aim || !look) return;
    Vec3 eye = gc.PlayerCamera ? gc.PlayerCamera->transform()->position() : Vec3{};
    Vec3 have = look->ViewRotation() * Vec3::forward();
    Drag(gc, hand_->Turn(eye, have, target, Time::timeAsDouble, Time::deltaTime));
}

void MissionBot::Drag(GameController& gc, Vec2 turn) {
    UI_Aim* aim = gc.uiAim.get();
    SmoothMouseLook* look = aim ? aim->PlayerAim.get() : nullptr;
    if (!aim || !look) return;
    // A finger resting on the aim area: the look takes the drag the bot gives it.
    aim->canMouseLook = true;
    look->allowAim(true);
    // The look turns by a tenth of the drag's pixels times its sensitivity each frame.
    float perPixel = look->sensitivityAmt / 10.f;
    if (perPixel <= 0.f) return;
    look->setMouseData({turn.x / perPixel, turn.y / perPixel});
}

bool MissionBot::Duck(GameController& gc, const Camera& camera) {
    const double now = Time::timeAsDouble;
    Vec3 at = gc.playerHead ? gc.playerHead->position() : camera.transform()->position();
    if (RocketThreatSeen(camera, at, LayerMask{Physics::DefaultRayLayers.value & ~(1u << Layers::Player)})) {
        if (threatSince_ < 0) threatSince_ = now;
        lastThreatAt_ = now;
        if (!ducking_ && now - threatSince_ >= hand_->limits().reactionSeconds) {
            ducking_ = true;
            BotSay("", "rocket coming: ducking (%d)", ++ducks_);
        }
    } else {
        threatSince_ = -1;
    }
    // Down behind the cover it sees nothing: it waits out the aim and the flight, then looks again.
    if (ducking_ && now - lastThreatAt_ > kDuckHoldSeconds) ducking_ = false;
    return ducking_;
}

void MissionBot::SetCrouch(GameController& gc, InputControl& input, bool want) {
    // The crouch button toggles at each press: press when the stance differs, release next frame.
    (void)gc;
    if (crouchPressed_) {
        ReleaseFinger(kCrouchFinger);
        crouchPressed_ = false;
        return;
    }
    if (input.IsCrouch() == want) return;
    crouchPressed_ = PressButton(HudButton("Crouch"), kCrouchFinger);
}

void MissionBot::Play(GameController& gc, InputControl& input) {
    FPSPlayer* player = gc.fpsPlayer.get();
    if (!player || player->isDead() || gc.missionEnded()) return;
    if (gc.uiController && gc.uiController->tutorial && gc.uiController->tutorial->activeInHierarchy()) {
        if (!tutorialTapped_) BotSay("", "closing the tutorial");
        tutorialTapped_ = TapButton(FindButton("Canvas/Tutorial/Close"), kTapFinger);
        return;
    }
    WeaponManager* weapons = player->weaponManager.get();
    Weapon* weapon = weapons ? weapons->current() : nullptr;

    // Release last frame's trigger press: the pistol fires once per press.
    if (firePressed_) {
        ReleaseFinger(kFireFinger);
        firePressed_ = false;
    }
    if (weaponPressed_) {
        ReleaseFinger(kWeaponFinger);
        weaponPressed_ = false;
    }
    // Not a round left in the clip or spare: a player changes to another weapon (tried again
    // each second while the one in hand stays empty, in case only it is owned).
    if (weapon && !weapon->isReloading() && weapon->bulletsLeft == 0 && weapon->ammo == 0 &&
        Time::timeAsDouble >= nextWeaponAt_) {
        nextWeaponAt_ = Time::timeAsDouble + 1.0;
        weaponPressed_ = PressButton(HudButton("NextWeapon"), kWeaponFinger);
        if (weaponPressed_) BotSay("", "out of rounds: changing weapon");
        return;
    }

    const bool settled = Settled(input);
    Camera* camera = gc.PlayerCamera.get();
    if (!settled || !camera) {
        settledSince_ = -1;
        quietSince_ = -1;
        ducking_ = false;
        threatSince_ = -1;
        Aim(gc, SeenTarget{});
        return;
    }
    if (settledSince_ < 0) {
        settledSince_ = Time::timeAsDouble;
        Vec3 f = input.transform()->forward();
        scanCentreYaw_ = std::atan2(f.x, f.z) * math::RadToDeg;
    }

    SeenTarget target = NearestSeenSoldier(*camera, weapon ? weapon->hitLayers : Physics::DefaultRayLayers, 90.f,
                                           hand_->target());
    const bool ducking = Duck(gc, *camera);

    // Hurt by a soldier it cannot see: it turns toward the shot it hears.
    if (lastHitPoints_ >= 0.f && player->hitPoints < lastHitPoints_) hurtAt_ = Time::timeAsDouble;
    lastHitPoints_ = player->hitPoints;
    const double now = Time::timeAsDouble;
    Vec3 heard;
    // A shot heard off screen draws the eye when it hurt, or when nothing on screen holds it;
    // but a shooter just found by turning is fought first (with two shooters either side, being
    // pulled to each in turn would fight neither).
    const bool fightingFound = target.soldier && now < foundUntil_;
    if (!fightingFound && (now - hurtAt_ < kHurtTurnSeconds || !target.soldier) &&
        HeardOffScreen(*camera, kHearingRange, heard)) {
        heardFrom_ = heard;
        heardAt_ = now;
    }
    // It looks where the shot came from until a soldier there is on screen.
    bool shooterSeen = target.soldier && Vec3::Distance(target.head, heardFrom_) < 3.f;
    if (!ducking && now - heardAt_ < kHurtTurnSeconds && !shooterSeen) {
        if (!turningToShot_) BotSay("", "shot at from off screen: turning to look");
        turningToShot_ = true;
        if (SmoothMouseLook* look = gc.uiAim ? gc.uiAim->PlayerAim.get() : nullptr)
            Drag(gc, hand_->TurnToward(camera->transform()->position(), look->ViewRotation() * Vec3::forward(),
                                       heardFrom_, Time::deltaTime));
        if (input.IsCrouch() || crouchPressed_) SetCrouch(gc, input, false);
        return;
    }
    if (shooterSeen) {
        heardAt_ = -1e9;
        foundUntil_ = now + kFoundFightSeconds;
    }
    turningToShot_ = false;

    // Reloading: duck behind the cover until the clip is full.
    bool reloading = weapon && weapon->isReloading();
    if (weapon && !reloading && weapon->bulletsLeft == 0 && weapon->ammo > 0) {
        if (TapButton(HudButton("Reload"), kTapFinger)) {
            BotSay("", "reloading (%d rounds spare)", weapon->ammo);
            reloading = true;
        }
    } else if (weapon && !reloading && !target.soldier && weapon->bulletsLeft < weapon->bulletsPerClip / 2 && weapon->ammo > 0) {
        if (TapButton(HudButton("Reload"), kTapFinger)) {
            BotSay("", "topping up the clip");
            reloading = true;
        }
    }
    if (reloading || ducking || crouchPressed_) {
        SetCrouch(gc, input, reloading || ducking);
        Aim(gc, target);
        return;
    }
    // Up again from behind the cover once the clip is full.
    if (input.IsCrouch()) {
        SetCrouch(gc, input, false);
        return;
    }

    Aim(gc, target);
    if (target.soldier) {
        quietSince_ = -1;
        bool ready = weapon && weapon->CooldownLeft() <= 0.f && weapon->bulletsLeft > 0 && Time::timeAsDouble >= nextBurstAt_;
        // Low on rounds, it saves them for shots that count: a soldier still running to its
        // spot far off is mostly missed, so it waits until the soldier stops.
        const bool lowOnRounds = weapon && weapon->bulletsLeft + weapon->ammo < kLowRoundsClips * weapon->bulletsPerClip;
        if (lowOnRounds && target.soldier->state == Vornek::State::RUN && target.distance > kFarRunner) ready = false;
        if (ready && hand_->OnTarget() && PressButton(HudButton("Fire"), kFireFinger)) {
            firePressed_ = true;
            if (--burstLeft_ <= 0) {
                burstLeft_ = kBurstShots;
                nextBurstAt_ = Time::timeAsDouble + hand_->limits().burstPauseSeconds;
            }
        }
        return;
    }

    // Nobody on screen: look around for the enemy.
    if (SmoothMouseLook* look = gc.uiAim ? gc.uiAim->PlayerAim.get() : nullptr)
        Drag(gc, hand_->Scan(look->ViewRotation() * Vec3::forward(), scanCentreYaw_, kScanSweepDegrees, Time::deltaTime));
    Vornek::EncounterStart* encounter = EncounterAt(input);
    bool over = !encounter || (encounter->started && encounter->wavesManager &&
                               encounter->wavesManager->totalKilledEnemy >= encounter->wavesManager->totalNumberOfEnemy);
    if (over && Time::timeAsDouble - settledSince_ > 1.0) {
        if (TapButton(HudButton("NextCover"), kTapFinger)) {
            BotSay("", encounter ? "cover %d is clear: moving on" : "nothing at cover %d: moving on", input.currentPoint + 1);
            settledSince_ = -1;
        }
        return;
    }
    bool airborne = !flying_.empty();
    if (!encounter || !encounter->started || airborne) {
        quietSince_ = -1;
        return;
    }
    if (quietSince_ < 0) quietSince_ = Time::timeAsDouble;
    if (Time::timeAsDouble - quietSince_ > kStallSeconds) {
        ++stalls_;
        BotSay("", "stalled: no enemy left in sight for %.0f s at cover %d; moving on", kStallSeconds, input.currentPoint + 1);
        TapButton(HudButton("NextCover"), kTapFinger);  // no way on but the button a player has
        quietSince_ = -1;
    }
}

}  // namespace

VORNEK_REFLECT(MissionBot);

void StartMissionBots(World& world, BotOptions options) {
    Entity* go = world.CreateObject("Bot");
    world.KeepAcrossScenes(go);
    go->AddComponent<MissionBot>()->options = options;
    AddModesBot(go);  // the skydive's and the swim's controls
}

void StartBot(World& world, BotOptions options) {
    StartMissionBots(world, options);
    StartMenuBot(world, options.campaign);
}

}  // namespace vk::app
