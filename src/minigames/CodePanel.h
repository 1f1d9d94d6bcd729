#pragma once
// CodePanel: the door keypad. The player types a four-digit code (the right one stands among
// decoys on the hint texts) and presses enter: a match grants access, a mismatch costs one of
// three tries and the third raises an intruder alert that fails the lock. The outcome goes to
// the door through OnCodeOverCallBack; the panel hides itself a second later. Paying or a
// watched video grants access too. Sits on the panel, which needs an audio source.
#include <memory>
#include <string>
#include <vector>

#include "minigames/MiniGameEvent.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Routine.h"

namespace vk {
class AudioClip;
class AudioSource;
class Entity;
class Text;
}  // namespace vk

class CodePanel : public vk::Behaviour {
public:
    using CodeLockSystemCallBack = MiniGameEvent::Handler;  ///< Takes `isClear`.

    static inline vk::Ref<CodePanel> instance;  ///< The first panel shown.

    vk::Ref<vk::Text> screenText;  ///< Typed digits, then the result message.
    vk::Ref<vk::Text> chanceText;  ///< "TRY : " and the tries left.
    vk::Ref<vk::Text> enterText;   ///< Enter key label: red below four digits, green at four.
    vk::Ref<vk::Text> msgText;     ///< Message line of the pay shortcut.
    std::string mainCode;          ///< The right code.
    std::vector<vk::Ref<vk::Text>> passCodesText;  ///< Hints: one shows mainCode, the others decoys.
    bool playSound = true;
    std::vector<vk::Ref<vk::Entity>> ContinueBtns;
    bool falseCode = false;
    int PassCode = 0;
    bool Access = false;  ///< Keypad locked (a result shows, or access was granted).
    int N = 3;            ///< Tries left.
    vk::Ref<vk::AudioSource> Audio;
    /// [0] key or back, [1] fourth digit, [2] enter, [3] granted, [4] denied, [5] intruder alert.
    std::vector<std::shared_ptr<vk::AudioClip>> PanelSounds;

    static inline MiniGameEvent OnCodeOverCallBack;

    void OpenPanel();
    void GenerateCode();
    void BtnPress(const std::string& S);
    void BackPressed();
    void EnterPressed();
    /// The report: tells the subscribers (the panel stays). Once per showing of the panel.
    void CodeLockInfo(bool isClear);
    void WatchVideo();
    void EnoughCash();
    void PlaySounds(int n);

    vk::Routine AccessCheck();
    vk::Routine AccessGranted();
    vk::Routine IntruderAlert();
    vk::Routine Retry();

    void OnEnable() override;

private:
    void Report(bool isClear, const char* how);
    void Skip(const char* how);
    bool reported_ = false;  // this showing of the panel has reported
};
