#pragma once
// A small body for animation tests: Body/Hips/{Head, RightUpperArm/RightLowerArm/RightHand},
// built in code, and controllers written inline as JSON.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/Transform.h"

namespace vk::test {

class AnimTest : public WorldTest {
protected:
    struct Body {
        Entity* root = nullptr;
        Transform *hips = nullptr, *head = nullptr, *upperArm = nullptr, *lowerArm = nullptr, *hand = nullptr;
        Animator* animator = nullptr;
    };

    /// Parses `json` into a controller; the test fails on any content report.
    std::shared_ptr<AnimatorController> Controller(const std::string& json) {
        Value v;
        std::string err;
        EXPECT_TRUE(Value::Parse(json, v, err)) << err;
        std::vector<std::string> reports;
        auto c = AnimatorController::FromValue(v, "test", reports);
        for (auto& r : reports) ADD_FAILURE() << r;
        EXPECT_NE(c, nullptr);
        return c;
    }

    /// The body with an Animator playing `json` (nothing is evaluated yet).
    Body MakeBody(const std::string& json) {
        Body b;
        b.root = Make("Body");
        b.hips = Make("Hips", b.root->transform())->transform();
        b.hips->SetLocalPosition({0, 1, 0});
        b.head = Make("Head", b.hips)->transform();
        b.head->SetLocalPosition({0, 0.6f, 0});
        b.upperArm = Make("RightUpperArm", b.hips)->transform();
        b.upperArm->SetLocalPosition({0.2f, 0.4f, 0});
        b.lowerArm = Make("RightLowerArm", b.upperArm)->transform();
        b.lowerArm->SetLocalPosition({0, -0.3f, 0});
        b.hand = Make("RightHand", b.lowerArm)->transform();
        b.hand->SetLocalPosition({0, -0.3f, 0});
        b.animator = b.root->AddComponent<Animator>();
        b.animator->SetController(Controller(json));
        return b;
    }
};

}  // namespace vk::test
