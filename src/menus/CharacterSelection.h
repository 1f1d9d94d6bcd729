#pragma once
// CharacterSelection: the last menu panel before a mission. The player browses the character
// figures, picks one ("SelectChracter") and starts: the panel's loading screen shows for two
// seconds and, a second after it hides, "Gameplay1" replaces the menu and an interstitial
// advert is asked for. CharacterSelection1 starts "Gameplay3" instead, without the advert.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class CharacterSelection : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::Entity>> Characters;  ///< The figures on show, one per character index.
    int selectionIndex = 0;  ///< The figure shown while browsing.
    vk::Ref<vk::Entity> LoadingScreen;

    void SelectCharceter(int index);
    void NextCharacter();
    void PriviousCharacter();
    void LoadGame();
    virtual void LoadingGame();

    void Start() override;

protected:
    /// Loads `scene` in place of the menu, once the loading screen is hidden.
    void StartMission(const std::string& scene);

private:
    void ShowOnly(int index);
    vk::Routine ScreenOff();
};
