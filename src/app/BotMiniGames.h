#pragma once
// The bot's hands for locked doors: at a cover whose fight is over it presses the HUD's door
// button, then plays the lock that opens as a player would — it reads the screen (the
// scrolling numbers and their targets, the codes on the laptop note and the panel's display,
// where the pick and the pins are drawn) and taps the screen's own buttons at the right
// moments. A failed lock's pop-up is closed and the door tried again.
#include <string>
#include <vector>

#include "platform/object/Ref.h"

class GameController;
class CodePanel;
class ComputerHack;
class LockScript;

namespace vk::app {

class BotMiniGames {
public:
    /// One frame of the bot at the doors. True while it is busy with a door or a lock (the
    /// rest of the bot then holds still).
    bool Step(GameController& gc);

    int doorsOpened = 0;  ///< Doors seen swinging open, for the summary.

private:
    bool PlayHack(ComputerHack& hack);
    bool PlayCodePanel(CodePanel& panel);
    bool PlayPinLock(LockScript& lock);
    bool CoverIsClear(GameController& gc) const;
    void Say(const std::string& line) const;

    // The hack: when each column's target came into the middle row (-1: not there).
    double targetSince_[5] = {-1, -1, -1, -1, -1};
    // The code panel: which hint is being tried and how far the typing has gone.
    vk::Ref<CodePanel> panelSeen_;
    int hintTried_ = 0;
    std::size_t typed_ = 0;
    bool entered_ = false;
    // The pin lock: the pick's drawn x one frame ago (canvas units) and when it last tapped.
    float lastPickX_ = 0.f;
    double lastTap_ = -1;
    bool lockSaid_ = false;
    int openedSeen_ = 0;
    double openedAt_ = -1;  // when the last door swung open, until the bot goes through
};

}  // namespace vk::app
