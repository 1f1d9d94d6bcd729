#pragma once
// The enumerations the player controller shares with the mission controller, the HUD and
// the levels: view and path kinds, the cover path's states, the cover spot in use, and the
// weapon types (a weapon type is also a position in the kit's weapon order).
#include "platform/runtime/Reflection.h"

enum class GameType { FPS = 0, TPS = 1 };
VORNEK_ENUM(GameType, FPS, TPS)

enum class PathType { Cover = 0, Free = 1 };
VORNEK_ENUM(PathType, Cover, Free)

enum class PlayerState { Idle = 0, Run = 1, Slide = 2, Cover = 3, Aiming = 4, Shoot = 5, Next = 6, Left = 7, Right = 8, Middle = 9 };
VORNEK_ENUM(PlayerState, Idle, Run, Slide, Cover, Aiming, Shoot, Next, Left, Right, Middle)

enum class Cover { None = 0, Left = 1, Right = 2, Middle = 3 };
VORNEK_ENUM(Cover, None, Left, Right, Middle)

enum class WeaponType {
    None = 0, Knife = 1, M1911 = 2, ShotGun = 3, MP5 = 4, Ak47 = 5, M4 = 6, Sniper = 7, RocketLauncher = 8,
    Grenade = 9, Bow = 10, Katana = 11, Shield = 12, FlashLight = 13
};
VORNEK_ENUM(WeaponType, None, Knife, M1911, ShotGun, MP5, Ak47, M4, Sniper, RocketLauncher, Grenade, Bow, Katana,
            Shield, FlashLight)
