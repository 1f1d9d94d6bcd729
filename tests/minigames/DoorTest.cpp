// The door: its button opens the matching lock screen with the world hidden behind it, and
// the one report opens the door or shows the failure pop-up; subscriptions never double and
// never outlive the door.
#include "MiniGameFixture.h"
#include "core/UIController.h"
#include "minigames/Door_controller.h"
#include "minigames/LaptopMessage.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

using LockType = Door_controller::LockType;

// Builds the HUD, three lock screens, a camera and a spawned door for each case, then drives them
// by pressing the button and sending a report through the mini-game component itself. BuildDoor
// must run first, since the helpers read the members it fills, and a second call in one test
// points those members at a new set while the earlier objects stay in the world. The result events
// are static and outlive a single door, so the tests can ask them directly who still listens.
// Other checks read what a report leaves behind: far clip plane, active flags and the animator's
// bool.
class DoorTest : public MiniGameTest {
protected:
    /// The HUD, the three screens, a camera rig and the door prefab wired as in a mission.
    Door_controller* BuildDoor(LockType type) {
        Entity* canvas = Make("Canvas");
        canvas->UseTransform<UiRect>();
        canvas->AddComponent<vk::Canvas>();
        ui = canvas->AddComponent<UIController>();
        hud = Make("HUD", canvas->transform());
        doorBtn = Make("DoorButton", hud->transform());
        doorBtn->SetActive(false);
        popup = Make("DoorFailPopup", canvas->transform());
        popup->SetActive(false);
        note = Make("LaptopNote", canvas->transform());
        note->SetActive(false);
        hack = Screen("prefabs/computer_hack");
        panel = Screen("prefabs/code_panel");
        // The pin lock is the one screen made without a canvas of its own, hence the false.
        pinLock = Screen("prefabs/pin_lock", false);
        rig = Make("CameraRig");
        camera = Make("Main Camera", rig->transform())->AddComponent<Camera>();
        // A value unlike the 1 the door sets while a lock shows, so a later 180 proves that the
        // rig's earlier distance was put back.
        camera->farClipPlane = 180.f;
        laptopTrigger = Make("LaptopTrigger");

        doorGo = Spawn(world.LoadPrefab("prefabs/door"), Vec3{0, 0, 0}, Quat::identity());
        // The component sits on an object inside the prefab, not necessarily an active one, so the
        // search includes inactive children. Tests must keep apart door->entity(), which success
        // switches off, and doorGo, the root that still holds the hinge.
        Door_controller* door = doorGo->GetComponentInChildren<Door_controller>(true);
        door->DoorfailPopup = popup;
        door->DoorBtn = doorBtn;
        door->PinLockScreen = pinLock;
        door->CodePanelScreen = panel;
        door->ComputerScreen = hack;
        door->Canvas = hud;
        door->fpsCamera = rig;
        door->ui = ui;
        door->locktype = type;
        door->laptopMessage = note;
        door->laptopDoorTrigger = laptopTrigger;
        // The references above are set before this frame is stepped, so the door's first stepped
        // frame already finds them wired.
        StepFrames(1);
        return door;
    }
    // A type other than pinLock or codeLock falls through to the hack screen, here as in EventOf
    // and Report. A new lock type needs its own branch in all three.
    Entity* ScreenOf(LockType t) const { return t == LockType::pinLock ? pinLock : t == LockType::codeLock ? panel : hack; }
    MiniGameEvent& EventOf(LockType t) const {
        return t == LockType::pinLock ? LockScript::OnPinOverCallBack
               : t == LockType::codeLock ? CodePanel::OnCodeOverCallBack : ComputerHack::OnSystemHackCallBack;
    }
    /// The mini-game's own report of `outcome` through its event.
    void Report(LockType t, bool outcome) {
        // Calls the component's own report method instead of raising the event, so the path from
        // screen to door is tested too. It needs the screens of the latest BuildDoor.
        if (t == LockType::pinLock) pinLock->GetComponent<LockScript>()->PinLockInfo(outcome);
        else if (t == LockType::codeLock) panel->GetComponent<CodePanel>()->CodeLockInfo(outcome);
        else hack->GetComponent<ComputerHack>()->SystemHackInfo(outcome);
    }

    UIController* ui = nullptr;
    Entity *hud = nullptr, *doorBtn = nullptr, *popup = nullptr, *note = nullptr, *hack = nullptr, *panel = nullptr,
           *pinLock = nullptr, *rig = nullptr, *laptopTrigger = nullptr, *doorGo = nullptr;
    Camera* camera = nullptr;
};

const LockType kAll[] = {LockType::pinLock, LockType::codeLock, LockType::laptopHack};

TEST_F(DoorTest, ThePlayerAtTheDoorGetsTheButtonAndTheHudForwardsItsPress) {
    Door_controller* door = BuildDoor(LockType::codeLock);
    Entity* player = Make("Player");
    player->tag = "Player";
    player->AddComponent<BoxCollider>();
    // The player starts 20 units off and frames pass before the move, so the button appears
    // because of an arrival and not an overlap present from the start.
    player->transform()->SetPosition({20, 0, 0});
    StepFrames(3);
    player->transform()->SetPosition(door->transform()->position());
    StepFrames(3);
    EXPECT_TRUE(doorBtn->activeSelf());
    // The HUD must hold this door before its button can do anything: OpenDoor below is called on
    // the UIController, which has to know which door to open.
    EXPECT_EQ(ui->Door.get(), door->entity());
    EXPECT_TRUE(door->anim->enabled());

    ui->OpenDoor();
    EXPECT_TRUE(panel->activeSelf()) << "the HUD's door button opens the door's lock";

    player->transform()->SetPosition({20, 0, 0});
    StepFrames(3);
    EXPECT_FALSE(doorBtn->activeSelf());
    EXPECT_FALSE(door->anim->enabled());
}

TEST_F(DoorTest, TheButtonOpensTheMatchingScreenWithTheWorldHiddenBehindIt) {
    for (LockType t : kAll) {
        SCOPED_TRACE(int(t));
        Door_controller* door = BuildDoor(t);
        // Drops what building and earlier passes logged, so the count of one below belongs to this
        // press alone.
        events.clear();
        door->DoorBtnClick();
        EXPECT_TRUE(ScreenOf(t)->activeSelf());
        for (LockType other : kAll)
            if (other != t) { EXPECT_FALSE(ScreenOf(other)->activeSelf()); }
        EXPECT_EQ(camera->farClipPlane, 1.f);
        EXPECT_EQ(hud->activeSelf(), t != LockType::pinLock) << "only the pin lock hides the HUD";
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "minigame_opened");
        // The screen of this pass stays in the world after the next BuildDoor, so it is hidden
        // here rather than left open beside the next one.
        ScreenOf(t)->SetActive(false);
    }
}

TEST_F(DoorTest, SuccessSwingsTheDoorOpenRestoresTheViewAndRetiresTheTrigger) {
    for (LockType t : kAll) {
        SCOPED_TRACE(int(t));
        Door_controller* door = BuildDoor(t);
        // Button and note are switched on by hand because no player walks up in this test. Without
        // that, finding them hidden after the report would prove nothing.
        doorBtn->SetActive(true);
        note->SetActive(true);
        door->DoorBtnClick();
        StepFrames(2);
        Report(t, true);
        StepFrames(1);
        EXPECT_EQ(camera->farClipPlane, 180.f) << "the level's own drawing distance comes back";
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_FALSE(doorBtn->activeSelf());
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_FALSE(door->entity()->activeSelf()) << "the trigger object is retired";
        EXPECT_TRUE(door->anim->GetBool("IsOpen"));
        // Success ends the subscription, whereas a failed try keeps it, as the failure test
        // checks.
        EXPECT_EQ(EventOf(t).Contains(door), false);
        EXPECT_EQ(note->activeSelf(), t != LockType::laptopHack) << "a hacked door also removes the laptop note";
        EXPECT_EQ(laptopTrigger->activeSelf(), t != LockType::laptopHack);
        StepSeconds(1.5f);
        Transform* hinge = doorGo->transform()->Find("Hinge");
        // Angles above 180 are turned into negative ones before comparing: 250 becomes -110 and
        // passes, while 100 stays 100 and fails, so a door swinging the wrong way is caught.
        // Exactly 270 becomes -90 and fails too, as the hinge must pass -90.
        EXPECT_LT(hinge->LocalEulerDegrees().y > 180.f ? hinge->LocalEulerDegrees().y - 360.f : hinge->LocalEulerDegrees().y, -90.f)
            << "the door swings open";
    }
}

TEST_F(DoorTest, FailureShowsThePopupKeepsTheDoorShutAndLetsThePlayerTryAgain) {
    for (LockType t : {LockType::pinLock, LockType::codeLock}) {
        SCOPED_TRACE(int(t));
        Door_controller* door = BuildDoor(t);
        doorBtn->SetActive(true);
        door->DoorBtnClick();
        StepFrames(1);
        Report(t, false);
        // No frame is stepped between the report and these checks, so the pop-up, view and HUD
        // must change within the report call itself.
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(camera->farClipPlane, 180.f);
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_TRUE(door->entity()->activeSelf());
        EXPECT_TRUE(doorBtn->activeSelf());
        EXPECT_FALSE(door->anim->GetBool("IsOpen"));
        EXPECT_TRUE(EventOf(t).Contains(door)) << "still listening for the next try";
    }
}

TEST_F(DoorTest, PressingTheButtonAgainSubscribesTheDoorOnce) {
    Door_controller* door = BuildDoor(LockType::codeLock);
    Listener* other = Listen(CodePanel::OnCodeOverCallBack);
    door->DoorBtnClick();
    door->DoorBtnClick();
    door->DoorBtnClick();
    EXPECT_EQ(CodePanel::OnCodeOverCallBack.size(), 2) << "the door and the stand-in, once each";
    int opened = 0;
    // Adds one for each matching name. Three presses log three openings even though the door
    // subscribes once, so the trace count and the listener count differ on purpose.
    for (auto& [name, f] : events) opened += name == "minigame_opened";
    EXPECT_EQ(opened, 3);
    Report(LockType::codeLock, false);
    EXPECT_EQ(other->reports, std::vector<bool>{false});
}

TEST_F(DoorTest, AReportAfterTheDoorIsGoneReachesNobody) {
    // The first pass destroys the whole prefab copy, the second only deactivates the object
    // holding the component. Both must drop the subscription.
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        Door_controller* door = BuildDoor(LockType::pinLock);
        door->DoorBtnClick();
        StepFrames(1);
        if (destroy) Object::Destroy(doorGo);
        else door->entity()->SetActive(false);
        StepFrames(1);
        // Nothing else listens in this test, so zero means that the door itself has left the
        // static event.
        EXPECT_EQ(LockScript::OnPinOverCallBack.size(), 0);
        Report(LockType::pinLock, false);  // the lock still runs: its report finds no door
        EXPECT_FALSE(popup->activeSelf());
        Object::Destroy(pinLock);
        StepFrames(1);
    }
}

TEST_F(DoorTest, TheLaptopShowsItsNoteWhenThePlayerTouchesIt) {
    BuildDoor(LockType::laptopHack);
    Entity* laptop = Make("Laptop");
    laptop->AddComponent<BoxCollider>()->isTrigger = true;
    laptop->AddComponent<LaptopMessage>()->laptopMessage = note;
    Entity* stranger = Make("Crate");
    stranger->AddComponent<BoxCollider>();
    stranger->transform()->SetPosition({10, 0, 0});
    Entity* player = Make("Player");
    player->tag = "Player";
    player->AddComponent<BoxCollider>();
    player->transform()->SetPosition({-10, 0, 0});
    StepFrames(2);
    // The untagged crate goes first, while the note is still hidden. Had the player gone first,
    // the note would already show and the crate's touch could not be judged.
    stranger->transform()->SetPosition({0, 0, 0});
    StepFrames(2);
    EXPECT_FALSE(note->activeSelf()) << "only the player reads the note";
    player->transform()->SetPosition({0, 0, 0});
    StepFrames(2);
    EXPECT_TRUE(note->activeSelf());
}

}  // namespace
}  // namespace vk::test
