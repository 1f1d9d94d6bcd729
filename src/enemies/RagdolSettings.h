#pragma once
// RagdolSettings: names the body mesh of a ragdoll, for scripts that restyle a dead body.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class SkinnedMeshRenderer;
}

class RagdolSettings : public vk::Behaviour {
public:
    vk::Ref<vk::SkinnedMeshRenderer> bodyMesh;
};
