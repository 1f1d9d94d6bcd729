#pragma once
// SoundController: the game's music and sound-effect player. Plays the clip of a sound type
// (music on musicSource, one-shots on soundSource), keeps and saves the music and effects
// volumes. The first controller to start stays for the whole run; copies that later scenes
// bring destroy themselves at their start. Reached through Instance.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class AudioSource;
}

namespace Vornek {

class SoundController : public vk::Behaviour {
public:
    enum class SoundType {
        MainMenu = 0, GamePlay = 1, AirCraftSiren = 2, Click = 3, RocketFire = 4, Cover = 5, Next = 6,
        RandomFire = 7, Slide = 8, Jump = 9, Warning = 10, LevelComplete = 11, LevelFail = 12, StartFireOfficer = 13
    };
    VORNEK_ENUM_IN_CLASS(SoundType, MainMenu, GamePlay, AirCraftSiren, Click, RocketFire, Cover, Next, RandomFire, Slide,
                         Jump, Warning, LevelComplete, LevelFail, StartFireOfficer)

    /// One entry of the clip table.
    struct Audios {
        std::string name;  ///< For the designer.
        SoundType type = SoundType::MainMenu;
        std::shared_ptr<vk::AudioClip> clip;
        VORNEK_RECORD_IN_CLASS(Audios, FIELD(name), FIELD(type), FIELD(clip))
    };

    static inline vk::Ref<SoundController> _instance;
    /// A controller has been kept for the run (cleared when that controller goes, at the end
    /// of the run, so every new world starts afresh).
    static inline bool isCreated = false;

    std::vector<Audios> audios;
    float musicVolume = 0.5f;
    vk::Ref<vk::AudioSource> musicSource;
    float soundVolume = 0.5f;
    vk::Ref<vk::AudioSource> soundSource;
    std::vector<vk::Ref<vk::AudioSource>> soundsList;

    /// The stored controller, or the first active one in the scene (nullptr when none).
    static SoundController* Instance();

    void GetSoundList();
    std::shared_ptr<vk::AudioClip> GetClip(SoundType type) const;
    void PlayMusic(SoundType type);
    void PlaySound(SoundType type);
    void SetMusicVolume(float vol);
    void SetSoundVolume(float vol);

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool kept_ = false;
};

}  // namespace Vornek
