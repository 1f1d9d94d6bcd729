/*
 * Registers the mesh reference for reflection and adds no behaviour.
 */
#include "enemies/RagdolSettings.h"

#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(RagdolSettings, FIELD(bodyMesh));
