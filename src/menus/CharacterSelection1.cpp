/*
 * Replaces just the last step of the inherited start sequence.
 */
#include "menus/CharacterSelection1.h"

#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(CharacterSelection1, BASE(CharacterSelection));

void CharacterSelection1::LoadingGame() { StartMission("Gameplay3"); }
