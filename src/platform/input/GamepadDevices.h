#pragma once
// The gamepads themselves: SDL's game-controller subsystem opens every pad it knows a layout
// for as it is plugged in (and those present at start), closes it as it goes, and its sticks,
// triggers and buttons are fed to the input state (InputFeed) under our own names. The
// window's event pump calls Pump before it reads the rest of the frame's events.
// Engine-internal: game code reads pads through Gamepad.h.
namespace vk::GamepadDevices {

/// Starts the game-controller subsystem once. False (with an "INPUT:" line) when it cannot:
/// the game then plays on keys and mouse.
bool Start();
/// Takes the controller events waiting in SDL's queue and feeds them: pads plugged and
/// unplugged, axes, buttons. Does nothing before Start.
void Pump();
/// Closes every open pad (each reported as removed) and stops the subsystem.
void Stop();

}  // namespace vk::GamepadDevices
