#pragma once
// BodyColors: paints a primitive humanoid body (the "humanoid" prefab) when it wakes — skin,
// top, trousers, boots and hair — so a prefab that instances the body recolours it with one
// override ("BodyColors": {"topColor": [...]}) instead of one per part; a uniform's cloth
// comes from a shared material ("topMaterial": "camouflage"). It paints only the
// body's own part meshes: an object named "<Bone>Mesh" directly under its bone (plus
// "HairMesh" under the head); whatever a hand holds keeps its colours.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/render/Material.h"

namespace vk {

class BodyColors : public Behaviour {
public:
    Color skinColor = {0.86f, 0.67f, 0.53f, 1.f};    ///< Head, neck, forearms, hands.
    Color topColor = {0.33f, 0.40f, 0.24f, 1.f};     ///< Chest, belly, shoulders, upper arms.
    Color bottomColor = {0.22f, 0.24f, 0.27f, 1.f};  ///< Hips and legs.
    Color shoeColor = {0.10f, 0.09f, 0.08f, 1.f};    ///< Feet.
    Color hairColor = {0.16f, 0.11f, 0.07f, 1.f};    ///< Hair or helmet cap.
    /// Cloth of the top and the trousers: a shared material ("camouflage") whose texture and
    /// tiling the parts take, tinted by topColor / bottomColor; empty = plain colour.
    MaterialName topMaterial;
    MaterialName bottomMaterial;

    void OnCreate() override;
    /// Paints the parts again (after the colours changed at run time).
    void Apply();
};

}  // namespace vk
