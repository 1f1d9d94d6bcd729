#pragma once
// The lock screens as the game ships them: each test copies the screen's prefab (under a
// canvas built here), shows it as a door would, and listens to its result event through a
// stand-in door that records every report.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "minigames/CodePanel.h"
#include "minigames/ComputerHack.h"
#include "minigames/LockScript.h"
#include "minigames/MovingPin.h"
#include "minigames/PinUnlock.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace vk::test {

class MiniGameTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        world.SetTraceSink([this](const std::string& e, const Value& f) { events.push_back({e, f}); });
    }

    /// A copy of `prefab`, still hidden; under a fresh canvas for the screens drawn on one.
    Entity* Screen(const std::string& prefab, bool onCanvas = true) {
        Transform* parent = nullptr;
        if (onCanvas) {
            Entity* canvas = Make("Canvas");
            canvas->UseTransform<UiRect>();
            canvas->AddComponent<Canvas>();
            parent = canvas->transform();
        }
        Entity* tpl = world.LoadPrefab(prefab);
        EXPECT_NE(tpl, nullptr) << prefab;
        if (!tpl) return nullptr;
        Entity* go = Spawn(tpl, parent);
        go->SetActive(false);
        return go;
    }

    /// Records the reports of one result event, as a door's UnlockDoor would receive them.
    struct Listener {
        Entity* owner = nullptr;
        std::vector<bool> reports;
    };
    Listener* Listen(MiniGameEvent& event) {
        listeners.push_back(std::make_unique<Listener>());
        Listener* l = listeners.back().get();
        l->owner = Make("StandInDoor");
        event.Add(l->owner, [l](bool outcome) { l->reports.push_back(outcome); });
        return l;
    }

    /// The trace's "minigame_result" lines as "kind success how".
    std::vector<std::string> Results() const {
        std::vector<std::string> out;
        for (auto& [name, f] : events)
            if (name == "minigame_result")
                out.push_back(f.find("kind")->asString() + " " + (f.find("success")->asBool() ? "true" : "false") + " " +
                              f.find("how")->asString());
        return out;
    }

    /// The button under `root` whose caption reads `caption`.
    Button* ButtonCaptioned(Entity* root, const std::string& caption) {
        for (Button* b : root->GetComponentsInChildren<Button>(true))
            if (Text* t = b->GetComponentInChildren<Text>(true); t && t->text == caption) return b;
        ADD_FAILURE() << "no button reads " << caption;
        return nullptr;
    }

    std::vector<std::pair<std::string, Value>> events;
    std::vector<std::unique_ptr<Listener>> listeners;
};

}  // namespace vk::test
