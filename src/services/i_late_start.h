#pragma once

// One-time set-up that needs the game data and the player's settings; start-up calls it.
class ILateStart {
public:
    virtual ~ILateStart() = default;
    virtual void LateStart() = 0;
};
