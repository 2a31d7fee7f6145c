#pragma once
// Cut-out figures: one skeleton per body (footman, rider, beast, engine, giant), parts chosen by
// the look, each animation frame a set of joint angles.
#include "look.h"

namespace art {

enum class State { Idle, Move, Attack, Die };
constexpr const char* kStateNames[] = {"Idle", "Move", "Attack", "Die"};

// Poses drawn per state. The attack's poses are wind-up, the strike (kStrikePose) and recovery;
// the game spreads them over the template's attack frames with the strike on its hit frame.
int PoseCount(const Look& k, State s);
constexpr int kStrikePose = 3;
// Frames per second of the looping states.
double LoopFps(const Look& k, State s);

// Draws pose `i` of `s` with the feet at the origin (world units, y up), facing right.
void DrawFigure(cairo_t* cr, const Look& k, State s, int i);

// A missile as it flies, pointing right, centred on the origin; `t` in [0, 1) animates flicker.
void DrawMissile(cairo_t* cr, const Look& k, double t);
// The world size of a missile sprite's canvas.
void MissileSize(const Look& k, double* w, double* h);

}  // namespace art
