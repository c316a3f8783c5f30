#pragma once

// The bird's states, one per PlayerState class.
enum class PlayerStateKind
{
    Idle,
    Walk,
    Jump,
    Fall,
    Dash,
    Squak,
    PogoReady,
    Land,
    DoubleJump,
    WallSlide,
    PogoJump,
    PogoLand,
    WallJump,
    Cutscene
};
