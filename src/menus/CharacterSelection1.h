#pragma once
// CharacterSelection1: the character panel of the second gameplay scene: as
// CharacterSelection, but it starts "Gameplay3" and asks for no advert.
#include "menus/CharacterSelection.h"

class CharacterSelection1 : public CharacterSelection {
public:
    void LoadingGame() override;
};
