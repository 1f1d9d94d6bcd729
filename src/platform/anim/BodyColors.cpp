// BodyColors: which part of the humanoid body takes which colour.
#include "platform/anim/BodyColors.h"

#include <string_view>

#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Reflection.h"

namespace vk {

// Picks a colour for a body part by comparing the name of each mesh's object with its parent's,
// then sorting the parent's name into a region. OnCreate and the reflected Apply share one path,
// so a later repaint follows the same rules as the first.
VORNEK_REFLECT(BodyColors, FIELD(skinColor), FIELD(topColor), FIELD(bottomColor), FIELD(shoeColor), FIELD(hairColor),
               FIELD(topMaterial), FIELD(bottomMaterial), METHOD(Apply));

void BodyColors::OnCreate() { Apply(); }

void BodyColors::Apply() {
    Material top, bottom;
    const bool topCloth = !topMaterial.empty() && Materials::Find(topMaterial.name, top);
    const bool bottomCloth = !bottomMaterial.empty() && Materials::Find(bottomMaterial.name, bottom);
    for (MeshRenderer* r : entity()->GetComponentsInChildren<MeshRenderer>(true)) {
        const Entity* part = r->entity();
        const Transform* bone = part->transform()->parent();
        if (!bone) continue;
        const std::string& boneName = bone->entity()->name;
        std::string_view name = part->name;
        const Color* c = nullptr;
        if (name == "HairMesh" && boneName == "Head") {
            c = &hairColor;
        } else if (name == boneName + "Mesh") {
            std::string_view b = boneName;
            auto has = [&](std::string_view s) { return b.find(s) != std::string_view::npos; };
            // LeftLowerArmMesh under LeftLowerArm takes skinColor, while LeftUpperArmMesh under
            // LeftUpperArm matches no test and falls through to topColor.
            if (has("Foot") || has("Toes")) c = &shoeColor;
            else if (has("Leg") || b == "Hips") c = &bottomColor;
            else if (b == "Head" || b == "Neck" || has("Hand") || has("LowerArm")) c = &skinColor;
            else c = &topColor;  // Spine, Chest, shoulders, upper arms
        }
        if (!c) continue;
        // Comparing addresses tells which field was picked, so equal top and bottom colours still
        // get their own cloth. The material goes in before the colour because assigning it
        // overwrites the colour too.
        if (c == &topColor && topCloth) r->material = top;
        if (c == &bottomColor && bottomCloth) r->material = bottom;
        r->material.color = *c;
    }
}

}  // namespace vk
