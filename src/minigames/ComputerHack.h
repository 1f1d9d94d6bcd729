#pragma once
// ComputerHack: the laptop-hack screen. Five columns of five numbers scroll up one row every
// half second under a target number each; stopping a column while its target stands in the
// middle row hacks it, and five hacked columns tell the door (OnSystemHackCallBack) that
// access was gained. Paying or a watched video skips the puzzle. Sits on the hack screen,
// which it hides at the report; plays its clips on the screen's audio source.
#include <memory>
#include <string>
#include <vector>

#include "minigames/MiniGameEvent.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Routine.h"

namespace vk {
class AudioClip;
class Button;
class Entity;
class Text;
}  // namespace vk

class ComputerHack : public vk::Behaviour {
public:
    using SystemHackCallBack = MiniGameEvent::Handler;  ///< Takes `isHacked`.

    static constexpr int Columns = 5;
    static constexpr int Rows = 5;

    std::vector<vk::Ref<vk::Text>> T1, T2, T3, T4, T5;  ///< Rows of each column, row 0 at the top.
    vk::Ref<vk::Text> Code1, Code2, Code3, Code4, Code5;  ///< Each column's target number.
    vk::Ref<vk::Text> Msg;
    vk::Ref<vk::Text> Button1Text, Button2Text, Button3Text, Button4Text, Button5Text;
    int T1Start = 0, T2Start = 0, T3Start = 0, T4Start = 0, T5Start = 0;
    int T1End = 0, T2End = 0, T3End = 0, T4End = 0, T5End = 0;
    int T1Code = 0, T2Code = 0, T3Code = 0, T4Code = 0, T5Code = 0;
    int Access = 0;  ///< Columns hacked so far.
    bool ChkB1 = false, ChkB2 = false, ChkB3 = false, ChkB4 = false, ChkB5 = false;  ///< The column is stopped.
    std::vector<vk::Ref<vk::Button>> Btn;  ///< Column buttons, index 0 for column 1.
    std::vector<vk::Ref<vk::Entity>> ContinueBtns;
    vk::Ref<vk::Entity> Tip;
    vk::Ref<vk::Entity> Laptop_MSg;
    std::vector<std::shared_ptr<vk::AudioClip>> Sounds;  ///< [0] click, [1] wrong stop, [2] right stop.
    bool playSounds = true;

    static inline MiniGameEvent OnSystemHackCallBack;

    /// The report: tells the subscribers and hides the screen. Once per showing of the screen.
    void SystemHackInfo(bool isHacked);
    void WatchVideo();
    void GotAccess();
    void EnoughCash();
    void Btn1Click();
    void Btn2Click();
    void Btn3Click();
    void Btn4Click();
    void Btn5Click();

    void OnEnable() override;
    void Start() override;

    // Column n (1..5) by number, for the screen's own operations and for readers of the screen.
    std::vector<vk::Ref<vk::Text>>& RowsOf(int n);
    vk::Text* CodeTextOf(int n) const;
    vk::Text* ButtonTextOf(int n) const;
    bool& StoppedOf(int n);

private:
    int& StartOf(int n);
    int& EndOf(int n);
    int& TargetOf(int n);
    void Range(int n);
    vk::Routine Count(int n);
    void Click(int n);
    void PlaySound(std::size_t index);
    void Report(bool isHacked, const char* how);

    bool reported_ = false;  // this showing of the screen has reported
};
