#pragma once
// assets/project.json: layer names and physics settings that hold for the whole game.
namespace vk {
class World;
namespace app {
void ApplyProjectSettings(World& world);
/// The code the process exits with (a bot sets it from the mission's result).
int ExitCode();
void SetExitCode(int code);
}  // namespace app
}  // namespace vk
