/*
 * Draws one animation frame of a unit out of layered vector shapes. PoseOf turns a state and frame
 * index into a Pose of joint angles and switches, and a Painter reads that Pose with the unit's
 * Look, chains limb positions from the hips and paints from back to front. Riders are a Humanoid
 * placed on an animal, and a siege engine starts a second Painter for its loader. Frame counts
 * come from PoseCount, and the tables in AttackPose and DiePose must match them in length.
 * Missiles are drawn separately from the Look alone.
 */
#include "figure.h"

#include <cmath>

namespace art {

namespace {

// Joint angles of one frame. Limb angles are measured from straight down, positive swinging
// forward (towards +x); the weapon angle is absolute (0 points forward, pi/2 up).
struct Pose {
    // The defaults are a relaxed stance in radians and world units. IdlePose starts from them, and
    // the other pose functions start from IdlePose, so a changed default reaches every state that
    // does not overwrite it.
    double bob = 0;
    // Positive tips the torso towards +x. The arms add it to their own angles and turn with the
    // body; the legs do not.
    double lean = 0;
    double head = 0;
    // F is the near limb, painted over the body, and B the far one, painted behind it. The elbow
    // is relative: it is added to the upper arm's angle.
    double armF = 0.5, elbowF = 0.5;
    double armB = -0.25, elbowB = 0.5;
    double legF = 0.08, legB = -0.08;
    // Subtracted from the leg angle, so a positive knee folds the shin backwards.
    double kneeF = 0, kneeB = 0;
    double weapon = 1.1;
    double draw = 0;    // bow string pulled, 0..1
    double glow = 0.35; // magic light, 0..1
    double fall = 0;    // death: rotation backwards about the feet
    double alpha = 1;
    bool blink = false;
    // Besides the legs of mounts it drives the cape, the banner, the tail, the trunk and the wheel
    // spokes.
    double gait = 0;    // mount legs, 0..1 around the cycle
    double gaitAmp = 0;
    double engineArm = 0;  // siege arm, 0 cocked .. 1 thrown
    // Cleared at the strike for bow, crossbow, sling and javelin, and for everyone in DiePose.
    bool loaded = true;    // the missile still in hand
    double flash = 0;      // strike streak
};

struct Vec {
    double x, y;
};
// Positions are chained with this: each joint is the previous one plus an offset.
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
// A limb of length l at angle a from straight down, swinging forward.
Vec Limb(Vec from, double a, double l) { return {from.x + l * std::sin(a), from.y - l * std::cos(a)}; }
// Counts the angle from +x, unlike Limb, which counts from straight down. Limb at angle a points
// the same way as Dir at a - pi/2, so an angle cannot be moved from one to the other unchanged.
Vec Dir(double a, double l) { return {l * std::cos(a), l * std::sin(a)}; }

// ---- poses ----

Pose IdlePose(const Look& k, int i, int n) {
    Pose p;
    // Dividing by n, not n - 1, makes the frame after the last equal to frame 0, so the loop
    // closes without a doubled frame. At frame 1 of 6 the sine is 0.87 and the bob about 0.010.
    double t = double(i) / n;
    p.bob = 0.012 * std::sin(2 * kPi * t);
    p.armF += 0.05 * std::sin(2 * kPi * t);
    p.armB -= 0.05 * std::sin(2 * kPi * t);
    // One closed frame per loop, the fifth of six. The other poses ask for frame 0 and so begin
    // with open eyes.
    p.blink = i == n - 2;
    p.glow = 0.35 + 0.2 * std::sin(2 * kPi * t);
    // Set before the weapon switch on purpose or not, the order matters: the crossbow case assigns
    // the far arm again and wins over the shield.
    if (k.shield) {
        p.armB = 0.9;
        p.elbowB = 0.9;
    }
    // These cases assign rather than add, so they drop the sway given to the near arm above. Swung
    // weapons take the default branch and keep it.
    switch (k.weapon) {
        case Weapon::Spear: case Weapon::Javelin: p.armF = 0.2; p.elbowF = 1.2; p.weapon = 1.25; break;
        case Weapon::Bow: p.armF = 0.5; p.elbowF = 0.3; p.weapon = 1.35; break;
        case Weapon::Crossbow: p.armF = 0.6; p.elbowF = 1.1; p.armB = 0.4; p.elbowB = 1.3; p.weapon = 0.15; break;
        case Weapon::Staff: case Weapon::Banner: p.armF = 0.35; p.elbowF = 1.1; p.weapon = kPi / 2; break;
        case Weapon::Sling: p.armF = 0.15; p.elbowF = 0.2; p.weapon = -kPi / 2; break;
        default: break;
    }
    return p;
}

Pose MovePose(const Look& k, int i, int n) {
    // Frame 0 of the idle loop has no sway, so only the weapon hold and the shield arm carry over
    // into the walk.
    Pose p = IdlePose(k, 0, 6);
    double ph = 2 * kPi * double(i) / n;
    double s = std::sin(ph);
    // Giants take shorter swings, 0.45 against 0.6 radians.
    double amp = k.body == Body::Giant ? 0.45 : 0.6;
    p.legF = amp * s;
    p.legB = -amp * s;
    // A leg bends while it is behind the body and is nearly straight in front. At frame 1 of 4, s
    // is 1: the near leg is at 0.6 with a knee of 0.1, the far leg at -0.6 with a knee of 0.7.
    p.kneeF = s < 0 ? -0.7 * s : 0.1;
    p.kneeB = s > 0 ? 0.7 * s : 0.1;
    // A shield stays raised as in the idle pose; any other far arm swings with the step.
    if (!k.shield) p.armB = -0.25 - 0.45 * s;
    // Only these weapons swing with the arm. The rest keep the idle hold, so a spear or staff does
    // not wave about.
    if (k.weapon == Weapon::Sword || k.weapon == Weapon::Axe || k.weapon == Weapon::Mace || k.weapon == Weapon::Hammer)
        p.armF = 0.5 + 0.3 * s;
    // The absolute value gives two rises per cycle, at the moments the legs pass each other. The
    // result stays between -0.01 and 0.01.
    p.bob = 0.02 * std::abs(std::cos(ph)) - 0.01;
    p.lean = 0.1;
    p.gait = double(i) / n;
    // Switches on the leg swing of mounts and beasts, which is multiplied by this and therefore
    // still in the idle pose.
    p.gaitAmp = 1;
    return p;
}

// Wind-up (0..2), strike (3), follow-through (4), recovery (5, 6).
Pose AttackPose(const Look& k, int i) {
    Pose p = IdlePose(k, 0, 6);
    // Both tables are indexed by i, so i must stay within 0 to 6. In each frame just one of w and
    // a is above zero: w draws the weapon back, a starts at 1 on the strike and decays. The last
    // frame keeps 0.15, close to idle but not equal to it. kStrikePose has to be the index where
    // `after` reaches 1.
    const double wind[] = {0.35, 0.75, 1.0, 0, 0, 0, 0};
    const double after[] = {0, 0, 0, 1.0, 0.85, 0.45, 0.15};
    double w = wind[i], a = after[i];
    bool struck = i >= kStrikePose;
    p.flash = i == kStrikePose ? 1 : 0;
    // Light builds from about 0.58 to 1.0 in the wind-up, is 1.0 at the strike and falls to 0.49
    // in the last frame.
    p.glow = struck ? 0.4 + 0.6 * a : 0.35 + 0.65 * w;
    switch (k.weapon) {
        case Weapon::Spear:
            // No split on `struck` is needed, since w and a never act together. Fully drawn back
            // the arm is at -0.4 with the elbow at 1.6; at the strike it is at 1.55 with the elbow
            // at 0.1, a nearly straight thrust.
            p.armF = Lerp(0.2, -0.4, w) + 1.35 * a;
            p.elbowF = Lerp(1.2, 1.6, w) - 1.1 * a;
            // The factor 1.4 levels the spear early: at w = 0.75 the clamp is already reached, so
            // it is aimed one frame before the arm is fully back.
            p.weapon = struck ? 0.08 : Lerp(1.25, 0.08, std::min(1.0, w * 1.4));
            p.lean = -0.1 * w + 0.28 * a;
            break;
        case Weapon::Bow:
            // The bow arm is up from the second frame, and adding a keeps it up through the
            // release. The clamp stops it from passing 1.55.
            p.armF = Lerp(0.5, 1.55, std::min(1.0, w * 1.5 + a));
            p.elbowF = 0;
            p.weapon = kPi / 2;
            // The string follows the wind-up and snaps back at the strike, the same frame in which
            // the arrow disappears.
            p.draw = struck ? 0 : w;
            p.loaded = !struck;
            p.armB = struck ? Lerp(1.2, 0.3, 1 - a) : Lerp(0.3, 1.35, w);
            p.elbowB = struck ? 0.4 : Lerp(0.5, 1.9, w);
            p.lean = -0.05 * w;
            break;
        case Weapon::Crossbow:
            p.armF = Lerp(0.6, 1.2, std::min(1.0, w + a));
            p.elbowF = Lerp(1.1, 0.5, std::min(1.0, w + a));
            p.armB = Lerp(0.4, 1.0, std::min(1.0, w + a));
            // Recoil: the stock tips up by 0.25 and the body leans back by 0.12, both dying away
            // with a.
            p.weapon = struck ? 0.25 * a : 0;
            p.lean = struck ? -0.12 * a : 0;
            p.loaded = !struck;
            break;
        case Weapon::Sling:
            // The arm goes back past the shoulder to -2.9 while the pouch whirls about the hand,
            // from 0.35 radians in the first frame to 3.93 at full wind-up.
            p.armF = struck ? Lerp(0.2, 1.6, a) : Lerp(0.15, -2.9, w);
            p.elbowF = 0.15;
            p.weapon = struck ? Lerp(-kPi / 2, 0.3, a) : -kPi / 2 + w * 5.5;
            p.loaded = !struck;
            p.lean = struck ? 0.2 * a : -0.1 * w;
            break;
        case Weapon::Javelin:
            // Drawn far back, then thrown forward in one frame. From the strike on Weapon paints
            // no javelin, because `loaded` is false.
            p.armF = struck ? Lerp(0.2, 1.5, a) : Lerp(0.2, -2.2, w);
            p.elbowF = struck ? 0.2 : Lerp(1.2, 0.9, w);
            p.weapon = struck ? 0 : Lerp(1.25, 0.15, w);
            p.loaded = !struck;
            p.lean = struck ? 0.25 * a : -0.15 * w;
            break;
        case Weapon::Staff: case Weapon::Banner:
            // Raised almost overhead to 2.7 and brought down to point forward; the recovery blends
            // back to the idle hold as a shrinks.
            p.armF = struck ? Lerp(0.35, 1.45, a) : Lerp(0.35, 2.7, w);
            p.elbowF = struck ? Lerp(1.1, 0.1, a) : Lerp(1.1, 0.2, w);
            p.weapon = struck ? Lerp(kPi / 2, 0.45, a) : Lerp(kPi / 2, 1.9, w);
            p.lean = struck ? 0.18 * a : -0.1 * w;
            break;
        default:  // swung weapons
            // Arm and weapon turn together: back to -2.6 with the weapon at 2.5, then forward to
            // 1.65 with the weapon at -0.45. That jump takes place between two neighbouring
            // frames, which the white arc in Humanoid bridges.
            p.armF = struck ? Lerp(0.5, 1.65, a) : Lerp(0.5, -2.6, w);
            p.elbowF = struck ? Lerp(0.5, 0.05, a) : Lerp(0.5, 0.3, w);
            p.weapon = struck ? Lerp(1.1, -0.45, a) : Lerp(1.1, 2.5, w);
            p.lean = struck ? 0.24 * a : -0.14 * w;
            break;
    }
    // Settles from 0.10 to 0 while winding up, jumps to 1 at the strike and sinks back to 0.28 in
    // the last frame.
    p.engineArm = struck ? Lerp(0.15, 1.0, a) : 0.15 * (1 - w);
    // Comes after the switch so that it replaces the far arm angles set for the weapon. The shield
    // is pushed forward by up to 0.3 with the blow.
    if (k.shield) {
        p.armB = 0.9 + 0.3 * a;
        p.elbowB = 0.9;
    }
    return p;
}

Pose DiePose(const Look& k, int i) {
    Pose p = IdlePose(k, 0, 6);
    // Five entries for the five frames of PoseCount, so i must be 0 to 4. Figure scales the angle
    // by 0.9, which ends the fall at 1.35 radians, about 77 degrees. The last frame still has a
    // quarter of its opacity.
    const double fall[] = {0.18, 0.6, 1.05, 1.4, 1.5};
    const double alpha[] = {1, 1, 0.85, 0.55, 0.25};
    p.fall = fall[i];
    p.alpha = alpha[i];
    p.head = -0.25;
    p.armF = 0.9;
    p.armB = 1.4;
    p.blink = true;
    p.glow = 0;
    // Takes the arrow, bolt, sling stone or javelin out of the hands, and the shot off a siege
    // engine.
    p.loaded = false;
    p.legF = 0.3;
    return p;
}

// Looks up the loop length for the two cyclic states itself. The attack and death tables have a
// fixed length, so i is passed on unchecked.
Pose PoseOf(const Look& k, State s, int i) {
    switch (s) {
        case State::Idle: return IdlePose(k, i, PoseCount(k, s));
        case State::Move: return MovePose(k, i, PoseCount(k, s));
        case State::Attack: return AttackPose(k, i);
        case State::Die: return DiePose(k, i);
    }
    // Only a value outside the four cases arrives here; it gets the default stance.
    return {};
}

// ---- painter ----

class Painter {
public:
    Painter(cairo_t* cr, const Look& k, const Pose& p) : cr_(cr), k_(k), p_(p) {
        // One outline width in world units for every body. It is not multiplied by s, so a giant
        // and a footman have equally thick outlines.
        line_ = 0.021;
    }

    void Figure();

private:
    // Human body of scale s with the hips at `hip`; `riding` draws the legs astride.
    void Humanoid(Vec hip, double s, bool riding, bool giant);
    void Head(Vec c, double r, double angle, bool giant);
    void Helmet(Vec c, double r, double angle);
    void Weapon(Vec hand, double angle, double s);
    void Shield(Vec at, double s);
    void Mount(Vec at, double s);
    void Beast(Vec at);
    void Engine(Vec at);
    void AuraRing(double rx);
    void Ornaments(Vec c, double r);
    void Cape(Vec shoulder, Vec hip, double s);

    // The shaded brush for bodies with volume; F is the flat one for small details. Both use the
    // same outline width.
    void P(const PathFn& f, Rgb c, double shade = 0.03) { Part(cr_, f, c, line_, shade); }
    void F(const PathFn& f, Rgb c) { Flat(cr_, f, c, line_); }
    Rgb Metal() const { return k_.pal.metal; }
    Rgb Wood() const { return Hex(0x8a5a34); }
    Rgb GlowColour() const { return k_.pal.glow; }

    cairo_t* cr_;
    // Look and Pose are held by reference, so both have to outlive the painter. DrawFigure and
    // Engine keep theirs in local variables until the drawing is done.
    const Look& k_;
    const Pose& p_;
    double line_;
};

// Painted only for magic or radiant units, and magic decides the colour when both apply. At the
// resting glow of 0.35 the light has a strength of about 0.41.
void Painter::AuraRing(double rx) {
    if (!(k_.magic || k_.pal.radiant)) return;
    Rgb c = k_.magic ? GlowColour() : k_.pal.trim;
    cairo_save(cr_);
    cairo_scale(cr_, 1, 0.32);
    Glow(cr_, 0, 0, rx * 1.25, c, 0.55 * (0.6 + 0.4 * p_.glow));
    cairo_new_path(cr_);
    cairo_arc(cr_, 0, 0, rx, 0, 2 * kPi);
    // The squash ends before the stroke, so the flattened ring keeps a line of even thickness.
    cairo_restore(cr_);
    Source(cr_, Lighter(c, 0.3), 0.9);
    cairo_set_line_width(cr_, 0.014);
    cairo_stroke(cr_);
}

// Three diamonds, 120 degrees apart, on a flattened circle round the given centre. The pose's glow
// is added to the angle, so they drift back and forth as the light breathes.
void Painter::Ornaments(Vec c, double r) {
    if (!k_.pal.radiant) return;
    for (int j = 0; j < 3; ++j) {
        double a = 2 * kPi * j / 3 + p_.glow * 1.5 + 0.4;
        Vec o{c.x + r * std::cos(a), c.y + 0.35 * r * std::sin(a) + 0.05};
        double d = 0.03;
        double pts[] = {o.x, o.y + d * 1.4, o.x + d, o.y, o.x, o.y - d * 1.4, o.x - d, o.y};
        Glow(cr_, o.x, o.y, 0.07, k_.pal.trim, 0.5);
        Flat(cr_, Poly(pts), Lighter(k_.pal.trim, 0.2), 0.012);
    }
}

void Painter::Cape(Vec shoulder, Vec hip, double s) {
    if (!k_.pal.cape) return;
    // Later tests win: tier 4 overrides everything, then grade 11, then tier 3, and the rest take
    // the second cloth colour.
    Rgb c = k_.grade == 11 ? Hex(0x5b2c91) : k_.tier == 3 ? Hex(0xb3173a) : k_.pal.clothAlt;
    if (k_.tier == 4) c = Hex(0x4a86e8);
    // Standing still, both gait and lean are zero and the cape hangs straight. The value is
    // subtracted from the hem's x, so leaning forward pushes the cloth backwards.
    double flutter = 0.03 * std::sin(p_.gait * 2 * kPi) + p_.lean * 0.1;
    double pts[] = {shoulder.x + 0.02 * s, shoulder.y + 0.01 * s,
                    shoulder.x - 0.06 * s, shoulder.y - 0.02 * s,
                    hip.x - 0.16 * s - flutter, hip.y - 0.1 * s,
                    hip.x - 0.02 * s, hip.y - 0.07 * s};
    P(Poly(pts), c, 0.02 * s);
}

void Painter::Head(Vec c, double r, double angle, bool giant) {
    // Hair behind the head.
    bool hooded = k_.helmet == 4;
    // Back hair shows only on a bare head or under the kettle hat, the two cases that leave it
    // uncovered, and never for hairStyle 3.
    if (!hooded && (k_.helmet == 0 || k_.helmet == 2) && k_.hairStyle != 3) {
        // Long hair grows downwards: at 1.25 the centre drops by 0.225 r and the half height goes
        // from 0.6 r to 0.94 r.
        double len = k_.hairStyle == 1 ? 1.25 : 0.8;
        P(Ellipse(c.x - r * 0.35, c.y - r * (len - 0.8) * 0.5, r * 0.75, r * len * 0.75, angle), k_.hair, 0.02);
    }
    Rgb skin = k_.skin;
    // Humanoid repeats this choice for the arms and hands. Change both together, or a giant's face
    // and fists will differ in colour.
    if (giant) skin = k_.magic ? Hex(0x8f9bb0) : (k_.idx % 2 ? Hex(0x7fa05a) : Hex(0xa08a6a));
    P(Circle(c.x, c.y, r), skin, r * 0.22);
    // Placed with Dir from the head angle, as are the eye, tusk and fringe, so the face turns as
    // one piece.
    if (k_.beard) {
        Vec b = Add(c, Dir(angle - 1.05, r * 0.72));
        P(Ellipse(b.x, b.y, r * 0.36, r * 0.26, angle + 0.5), k_.hair, 0.01);
    }
    // Face towards +x: one eye, a brow, a small nose.
    Vec eye = Add(c, Dir(angle + 0.15, r * 0.55));
    // A closed eye is a short line; the open one below is a dark ellipse with a white highlight
    // painted over it.
    if (p_.blink) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, eye.x - r * 0.14, eye.y);
        cairo_line_to(cr_, eye.x + r * 0.14, eye.y);
        Source(cr_, kOutline);
        cairo_set_line_width(cr_, line_ * 0.8);
        cairo_stroke(cr_);
    } else {
        Flat(cr_, Ellipse(eye.x, eye.y, r * 0.11, r * 0.17, angle), kOutline, 0);
        Flat(cr_, Circle(eye.x + r * 0.03, eye.y + r * 0.06, r * 0.04), {1, 1, 1}, 0);
    }
    if (giant) {
        // Tusks and a heavy brow make the big ones read as brutes.
        Vec jaw = Add(c, Dir(angle - 0.6, r * 0.8));
        double pts[] = {jaw.x, jaw.y, jaw.x + r * 0.12, jaw.y + r * 0.32, jaw.x + r * 0.18, jaw.y};
        Flat(cr_, Poly(pts), Hex(0xf4ecd8), line_ * 0.7);
    }
    // Painted after the face so it lies on the forehead. Any helmet suppresses it.
    if (k_.helmet == 0 && k_.hairStyle != 3) {
        // A fringe on top.
        Vec top = Add(c, Dir(angle + kPi / 2 + 0.35, r * 0.55));
        P(Ellipse(top.x, top.y, r * 0.78, r * 0.5, angle + 0.35), k_.hair, 0.02);
    }
}

void Painter::Helmet(Vec c, double r, double angle) {
    Rgb m = Metal();
    // In the lowest tier the skull cap is leather; the other helmets stay metal.
    if (k_.tier == 0 && k_.helmet == 1) m = k_.pal.leather;
    Rgb plume = k_.pal.trim;
    // Moves a path into the head's frame, with the origin at its centre and turned by its tilt.
    // The shapes below can then be given in multiples of r and follow each nod.
    auto local = [&](PathFn f) { return Local(c.x, c.y, angle, f); };
    switch (k_.helmet) {
        case 0: break;
        case 1:  // skull cap with a nasal
            P(local([r](cairo_t* cr) {
                  // The arc runs over the crown from front to back, and closing the path draws the
                  // straight rim.
                  cairo_arc(cr, 0, 0.05 * r, r * 1.06, 0.05, kPi - 0.05);
                  cairo_close_path(cr);
              }),
              m);
            F(local(RoundRect(r * 0.5, -r * 0.35, r * 0.16, r * 0.45, 0.01)), m);
            break;
        case 2:  // kettle hat with a brim
            P(local([r](cairo_t* cr) {
                  cairo_arc(cr, 0, 0.1 * r, r * 0.95, 0.1, kPi - 0.1);
                  cairo_close_path(cr);
              }),
              m);
            P(local(Ellipse(0, 0.12 * r, r * 1.45, r * 0.2)), m, 0.01);
            break;
        case 3:  // great helm with a slit and a plume
            // The plume goes first so that the shell covers its root. The eye slit comes last and
            // sits towards the front, the side the face looks to.
            P(local(Ellipse(-r * 0.35, r * 1.05, r * 0.55, r * 0.28, 0.5)), plume, 0.02);
            P(local(RoundRect(-r * 1.02, -r * 0.95, r * 2.04, r * 2.0, r * 0.55)), m);
            F(local(RoundRect(r * 0.05, r * 0.02, r * 0.95, r * 0.16, 0.01)), kOutline);
            break;
        case 4:  // hood: round over the crown and the back, the face open
            P(local([r](cairo_t* cr) {
                  // An arc covers the crown and the back of the head, then two curves cut inwards
                  // to leave the face open. The arc is stopped at 1.45 pi so that they can start
                  // under the chin.
                  cairo_arc(cr, -0.05 * r, 0.05 * r, r * 1.12, 0.35, kPi * 1.45);
                  cairo_curve_to(cr, -0.2 * r, -r * 1.0, 0.2 * r, -0.6 * r, 0.15 * r, -0.1 * r);
                  cairo_curve_to(cr, 0.1 * r, 0.4 * r, 0.5 * r, 0.55 * r, r * 0.98, 0.45 * r);
                  cairo_close_path(cr);
              }),
              Mix(k_.pal.clothAlt, k_.pal.cloth, 0.45));
            break;
        case 5: {  // horned helm
            P(local([r](cairo_t* cr) {
                  cairo_arc(cr, 0, 0.05 * r, r * 1.05, 0.05, kPi - 0.05);
                  cairo_close_path(cr);
              }),
              m);
            // Both horns are painted after the cap, so their bases lie on top of it.
            double horn[] = {-r * 0.55, r * 0.7, -r * 1.05, r * 1.45, -r * 0.2, r * 0.95};
            P(local(Poly(horn)), Hex(0xf2e6c8), 0.01);
            double horn2[] = {r * 0.45, r * 0.75, r * 0.8, r * 1.5, r * 0.15, r * 1.0};
            P(local(Poly(horn2)), Hex(0xf2e6c8), 0.01);
            break;
        }
        case 6:  // crested helm with a tall plume
            P(local(Ellipse(-r * 0.1, r * 1.05, r * 0.85, r * 0.32, 0.15)), plume, 0.02);
            P(local([r](cairo_t* cr) {
                  cairo_arc(cr, 0, 0.05 * r, r * 1.05, 0.0, kPi);
                  // Extends the cap downwards at the back only, as a neck guard; the closing line
                  // runs up from there to the brow.
                  cairo_line_to(cr, -r * 1.05, -r * 0.4);
                  cairo_line_to(cr, -r * 0.6, -r * 0.4);
                  cairo_close_path(cr);
              }),
              m);
            break;
    }
    // Added on top of whatever helmet was drawn, from tier 2 up. A hood is left out because it is
    // cloth with no brow to carry the band.
    if (k_.role == Role::Supporter && k_.helmet != 4 && k_.tier >= 2) {
        // A circlet with a stone.
        F(local(RoundRect(-r * 0.95, r * 0.35, r * 1.9, r * 0.18, 0.02)), Hex(0xe8b63a));
        F(local(Circle(r * 0.7, r * 0.45, r * 0.14)), k_.magic ? GlowColour() : k_.pal.trim);
    }
}

// `hand` is the grip and `a` the absolute direction of the weapon, already free of arm and body
// angles. All the parts are set out from these two, so a weapon moves rigidly with the hand.
void Painter::Weapon(Vec hand, double a, double s) {
    Rgb blade = Metal();
    if (k_.tier == 0) blade = Hex(0xb8b8b0);
    bool glowing = k_.magic;
    Rgb g = GlowColour();
    // Does nothing for units without magic, so callers need no test of their own.
    auto rune = [&](Vec at, double r) {
        if (!glowing) return;
        Glow(cr_, at.x, at.y, r * 3, g, 0.55 + 0.35 * p_.glow);
        Flat(cr_, Circle(at.x, at.y, r), Lighter(g, 0.5), 0);
    };
    // A point d along the weapon, before scaling by s; negative d lies behind the grip. A giant's
    // sword tip is at 0.27 * 1.1 * 2.1, about 0.62 units from the hand.
    auto along = [&](double d) { return Add(hand, Dir(a, d * s)); };
    double r = 0.016 * s;
    switch (k_.weapon) {
        case Weapon::Sword: {
            double len = 0.27 * (k_.scale == Scale::Giant ? 1.1 : 1.0);
            Vec tip = along(len);
            Vec base = along(0.04);
            Rgb bc = glowing ? Lighter(g, 0.35) : blade;
            // The light goes under the blade, which would otherwise be washed out.
            if (glowing) Glow(cr_, (base.x + tip.x) / 2, (base.y + tip.y) / 2, 0.16 * s, g, 0.35 + 0.3 * p_.glow);
            P(Capsule(base.x, base.y, tip.x, tip.y, 0.028 * s, 0.008 * s), bc, 0.012 * s);
            // The guard's ends are a quarter turn to either side of the blade, so it stays square
            // to it at any angle.
            Vec g1 = Add(base, Dir(a + kPi / 2, 0.06 * s)), g2 = Add(base, Dir(a - kPi / 2, 0.06 * s));
            F(Capsule(g1.x, g1.y, g2.x, g2.y, 0.014 * s), k_.pal.gilded ? Hex(0xe8b63a) : k_.pal.leather);
            Vec pommel = along(-0.06);
            F(Capsule(hand.x, hand.y, pommel.x, pommel.y, 0.012 * s), k_.pal.leather);
            break;
        }
        case Weapon::Axe: case Weapon::Hammer: case Weapon::Mace: case Weapon::Club: {
            bool giant = k_.scale == Scale::Giant;
            double len = giant ? 0.34 : 0.24;
            Vec end = along(len), back = along(-0.05);
            if (k_.weapon == Weapon::Club) {
                // A club is one piece, thickening from 0.022 to 0.06, and leaves the case early;
                // the shaft and head below belong to the other three weapons.
                P(Capsule(back.x, back.y, end.x, end.y, 0.022 * s, 0.06 * s), Hex(0x8a6440), 0.02 * s);
                for (int j = 0; j < 3; ++j) {
                    Vec n = along(len * (0.55 + 0.15 * j));
                    F(Circle(n.x + 0.01 * s, n.y + 0.01 * s, 0.012 * s), Hex(0x5a3a20));
                }
                rune(end, 0.015 * s);
                break;
            }
            P(Capsule(back.x, back.y, end.x, end.y, r), Wood(), 0.006);
            Vec head = along(len - 0.03);
            if (k_.weapon == Weapon::Axe) {
                double ax = head.x, ay = head.y;
                // In this frame x runs along the shaft and the blade hangs on the negative y side.
                // With the axe held upright that side turns to +x, so the edge faces the enemy.
                PathFn bladeShape = Local(ax, ay, a, [s](cairo_t* cr) {
                    cairo_move_to(cr, -0.05 * s, 0.0);
                    cairo_curve_to(cr, -0.07 * s, -0.1 * s, 0.04 * s, -0.14 * s, 0.06 * s, -0.12 * s);
                    cairo_curve_to(cr, 0.02 * s, -0.06 * s, 0.03 * s, -0.02 * s, 0.04 * s, 0.0);
                    cairo_close_path(cr);
                });
                P(bladeShape, glowing ? Lighter(g, 0.3) : blade, 0.015 * s);
            } else if (k_.weapon == Weapon::Hammer) {
                P(Local(head.x, head.y, a, RoundRect(-0.045 * s, -0.07 * s, 0.09 * s, 0.14 * s, 0.015 * s)),
                  glowing ? Lighter(g, 0.3) : blade, 0.02 * s);
            } else {
                P(Circle(head.x, head.y, 0.05 * s), glowing ? Lighter(g, 0.3) : blade, 0.018 * s);
                for (int j = 0; j < 4; ++j) {
                    // Four studs at 45 degrees to the shaft, turning with it.
                    Vec sp = Add(head, Dir(a + j * kPi / 2 + kPi / 4, 0.06 * s));
                    F(Circle(sp.x, sp.y, 0.014 * s), blade);
                }
            }
            rune(head, 0.012 * s);
            break;
        }
        case Weapon::Spear: case Weapon::Javelin: {
            // A thrown javelin leaves the hand empty. A spear is never thrown and ignores
            // `loaded`.
            if (!p_.loaded && k_.weapon == Weapon::Javelin) break;
            // Each point of reach adds 0.05 to a spear; a javelin has a fixed length.
            double len = k_.weapon == Weapon::Spear ? 0.36 + 0.05 * k_.reach : 0.32;
            Vec tip = along(len), butt = along(-0.16);
            P(Capsule(butt.x, butt.y, tip.x, tip.y, 0.012 * s), Wood(), 0.005);
            Vec headBase = along(len - 0.02);
            PathFn leaf = Local(headBase.x, headBase.y, a, [s](cairo_t* cr) {
                cairo_move_to(cr, -0.02 * s, 0);
                cairo_curve_to(cr, 0.0, 0.035 * s, 0.05 * s, 0.025 * s, 0.1 * s, 0);
                cairo_curve_to(cr, 0.05 * s, -0.025 * s, 0.0, -0.035 * s, -0.02 * s, 0);
                cairo_close_path(cr);
            });
            P(leaf, glowing ? Lighter(g, 0.3) : blade, 0.01 * s);
            if (k_.weapon == Weapon::Spear && k_.tier >= 1) {
                Vec tassel = along(len - 0.05);
                F(Ellipse(tassel.x, tassel.y - 0.03 * s, 0.018 * s, 0.035 * s, a), k_.pal.trim);
            }
            break;
        }
        case Weapon::Bow: {
            // Held upright at the hand, string to the back hand by the pull.
            double up = a;
            // For a bow the angle is that of the upper limb, not of the shot. At pi/2 the tips are
            // straight above and below the hand and the wood bends towards +x.
            Vec t1 = Add(hand, Dir(up, 0.2 * s)), t2 = Add(hand, Dir(up + kPi, 0.2 * s));
            Vec bend = Add(hand, Dir(up - kPi / 2, 0.07 * s));
            PathFn limb = [=](cairo_t* cr) {
                cairo_move_to(cr, t1.x, t1.y);
                cairo_curve_to(cr, bend.x + (t1.x - hand.x) * 0.6, bend.y + (t1.y - hand.y) * 0.6,
                               bend.x + (t2.x - hand.x) * 0.6, bend.y + (t2.y - hand.y) * 0.6, t2.x, t2.y);
            };
            // The string sits 0.02 behind the hand at rest and 0.21 at full draw, on the side away
            // from the target.
            Vec pull = Add(hand, Dir(up + kPi / 2, (0.02 + 0.19 * p_.draw) * s));
            cairo_new_path(cr_);
            cairo_move_to(cr_, t1.x, t1.y);
            cairo_line_to(cr_, pull.x, pull.y);
            cairo_line_to(cr_, t2.x, t2.y);
            Source(cr_, Hex(0xf0ead8));
            cairo_set_line_width(cr_, 0.008 * s);
            cairo_stroke(cr_);
            OutlinedStroke(cr_, limb, k_.tier >= 3 ? Hex(0xe8b63a) : Hex(0x9a6232), 0.022 * s, 0.042 * s);
            // The idle pose is loaded but undrawn, so the threshold keeps the arrow hidden until
            // the pull begins.
            if (p_.loaded && p_.draw > 0.05) {
                Vec head = Add(hand, Dir(up - kPi / 2, 0.09 * s));
                F(Capsule(pull.x, pull.y, head.x, head.y, 0.007 * s), Hex(0xc9a46a));
                F(Circle(head.x, head.y, 0.014 * s), blade);
            }
            break;
        }
        case Weapon::Crossbow: {
            Vec front = along(0.2), back = along(-0.1);
            P(Capsule(back.x, back.y, front.x, front.y, 0.022 * s), Wood(), 0.01);
            // The arms sweep back by 0.5 radians from square. Both control points of the curve lie
            // at the front of the stock, which pulls the bow through that spot.
            Vec p1 = Add(front, Dir(a + kPi / 2 + 0.5, 0.12 * s)), p2 = Add(front, Dir(a - kPi / 2 - 0.5, 0.12 * s));
            OutlinedStroke(
                cr_,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, p1.x, p1.y);
                    cairo_curve_to(cr, front.x, front.y, front.x, front.y, p2.x, p2.y);
                },
                blade, 0.02 * s, 0.04 * s);
            // The bolt reaches 0.24, just past the stock's end at 0.2, so its tip is visible.
            if (p_.loaded) {
                Vec bt = along(0.24);
                F(Capsule(hand.x, hand.y, bt.x, bt.y, 0.008 * s), Hex(0xc9a46a));
            }
            break;
        }
        case Weapon::Sling: {
            // The angle is the direction of the cord, so turning it in AttackPose swings the pouch
            // round the hand.
            Vec pouch = along(0.16);
            cairo_new_path(cr_);
            cairo_move_to(cr_, hand.x, hand.y);
            cairo_line_to(cr_, pouch.x, pouch.y);
            Source(cr_, k_.pal.leather);
            cairo_set_line_width(cr_, 0.012 * s);
            cairo_stroke(cr_);
            P(Ellipse(pouch.x, pouch.y, 0.03 * s, 0.022 * s, a), k_.pal.leather, 0.008);
            if (p_.loaded) F(Circle(pouch.x, pouch.y + 0.005, 0.018 * s), Hex(0x9a9a94));
            if (k_.role == Role::Supporter) {
                // A supporter's sling carries a charm of light.
                Glow(cr_, pouch.x, pouch.y, 0.08 * s, Hex(0x7dff9a), 0.6);
            }
            break;
        }
        case Weapon::Staff: {
            Vec top = along(0.3), bottom = along(-0.2);
            P(Capsule(bottom.x, bottom.y, top.x, top.y, 0.014 * s), k_.tier >= 3 ? Hex(0xe8b63a) : Wood(), 0.006);
            Vec orb = along(0.33);
            Rgb oc = k_.role == Role::Supporter ? Hex(0x7dff9a) : GlowColour();
            // A supporter's orb stays green; magic only mixes in a quarter of the unit's glow
            // colour.
            if (k_.role == Role::Supporter && k_.magic) oc = Mix(Hex(0x7dff9a), GlowColour(), 0.25);
            Glow(cr_, orb.x, orb.y, (0.1 + 0.08 * p_.glow) * s, oc, 0.55 + 0.4 * p_.glow);
            // Prongs around the orb.
            Vec pl = Add(orb, Dir(a + 2.3, 0.05 * s)), pr = Add(orb, Dir(a - 2.3, 0.05 * s));
            F(Capsule(top.x, top.y, pl.x, pl.y, 0.008 * s), k_.tier >= 3 ? Hex(0xe8b63a) : Wood());
            F(Capsule(top.x, top.y, pr.x, pr.y, 0.008 * s), k_.tier >= 3 ? Hex(0xe8b63a) : Wood());
            P(Circle(orb.x, orb.y, 0.042 * s), Lighter(oc, 0.35), 0.012 * s);
            F(Circle(orb.x - 0.012 * s, orb.y + 0.014 * s, 0.011 * s), {1, 1, 1});
            break;
        }
        case Weapon::Banner: {
            Vec top = along(0.36), bottom = along(-0.18);
            P(Capsule(bottom.x, bottom.y, top.x, top.y, 0.013 * s), Wood(), 0.006);
            // The glow term keeps the cloth moving when the unit stands, where gait is constant.
            double wave = 0.02 * std::sin(p_.gait * 2 * kPi + p_.glow * 3);
            Vec f0 = along(0.34), f1 = along(0.16);
            // The cloth hangs a quarter turn from the pole, behind the bearer when the pole is
            // upright, so it does not cover the face.
            Vec back0 = Add(f0, Dir(a + kPi / 2, 0.2 * s)), back1 = Add(f1, Dir(a + kPi / 2, 0.2 * s + wave));
            double pts[] = {f0.x, f0.y, back0.x, back0.y + wave, back1.x, back1.y, f1.x, f1.y};
            P(Poly(pts), k_.pal.trim, 0.02 * s);
            Vec mid = {(f0.x + back1.x) / 2, (f0.y + back1.y) / 2};
            F(Circle(mid.x, mid.y, 0.03 * s), {1, 1, 1});
            F(Circle(top.x, top.y, 0.022 * s), Hex(0xe8b63a));
            break;
        }
        default: break;
    }
}

void Painter::Shield(Vec at, double s) {
    Rgb rim = k_.tier == 0 ? Hex(0x7a5232) : Metal();
    Rgb face = k_.pal.trim;
    double w = 0.13 * s, h = 0.19 * s;
    PathFn shape;
    // Even emblems get the pointed shield and odd ones the tall rectangle. The shape is kept
    // because it is painted twice, as rim and as face.
    if (k_.emblem % 2 == 0) {
        shape = [=](cairo_t* cr) {  // heater shield
            cairo_move_to(cr, at.x - w, at.y + h * 0.8);
            cairo_line_to(cr, at.x + w, at.y + h * 0.8);
            cairo_curve_to(cr, at.x + w, at.y - h * 0.2, at.x + w * 0.4, at.y - h * 0.8, at.x, at.y - h);
            cairo_curve_to(cr, at.x - w * 0.4, at.y - h * 0.8, at.x - w, at.y - h * 0.2, at.x - w, at.y + h * 0.8);
            cairo_close_path(cr);
        };
    } else {
        shape = RoundRect(at.x - w, at.y - h, 2 * w, 2 * h, w * 0.6);  // tower shield
    }
    P(shape, rim, 0.03 * s);
    cairo_save(cr_);
    // Moves the centre to the origin, shrinks and moves it back. Scaling alone would pull the face
    // towards the figure's origin; this way an even rim stays visible around it.
    cairo_translate(cr_, at.x, at.y);
    cairo_scale(cr_, 0.78, 0.8);
    cairo_translate(cr_, -at.x, -at.y);
    Flat(cr_, shape, face, 0);
    cairo_restore(cr_);
    // The emblem: a bar, a cross, a star or a ring, in white so it survives the grey tint.
    Rgb e = {0.97, 0.96, 0.9};
    switch (k_.emblem) {
        case 0: F(RoundRect(at.x - w * 0.18, at.y - h * 0.6, w * 0.36, h * 1.2, 0.01), e); break;
        case 1: {
            F(RoundRect(at.x - w * 0.15, at.y - h * 0.55, w * 0.3, h * 1.1, 0.01), e);
            F(RoundRect(at.x - w * 0.6, at.y - h * 0.12, w * 1.2, h * 0.26, 0.01), e);
            break;
        }
        case 2: {
            // Five points made from ten corners, alternating between the full radius and 0.45 of
            // it.
            double rr = w * 0.5;
            double pts[10 * 2];
            for (int j = 0; j < 10; ++j) {
                double ang = kPi / 2 + j * kPi / 5;
                double rad = j % 2 ? rr * 0.45 : rr;
                pts[2 * j] = at.x + rad * std::cos(ang);
                pts[2 * j + 1] = at.y + rad * std::sin(ang);
            }
            F(Poly(pts), e);
            break;
        }
        default: {
            // A ring is a light disc with a smaller one in the face colour on top. All emblem
            // values from 3 up end here.
            F(Circle(at.x, at.y, w * 0.45), e);
            F(Circle(at.x, at.y, w * 0.22), face);
            break;
        }
    }
    if (k_.magic) {
        Glow(cr_, at.x, at.y, w * 1.2, GlowColour(), 0.35 + 0.3 * p_.glow);
    }
}

void Painter::Humanoid(Vec hip, double s, bool riding, bool giant) {
    // Giants have their own proportions, with a longer torso and a smaller head, before s is
    // applied. At the scale of 2.1 used in Figure the head radius is 0.18 against 0.118 for a
    // footman, so the body grows much more than the head.
    const double torsoLen = (giant ? 0.19 : 0.17) * s;
    const double torsoW = (giant ? 0.15 : 0.1) * s;
    const double headR = (giant ? 0.085 : 0.118) * s;
    const double upper = (giant ? 0.12 : 0.085) * s, fore = (giant ? 0.11 : 0.075) * s;
    const double armR = (giant ? 0.042 : 0.032) * s;
    const double thigh = 0.085 * s, shin = 0.08 * s, legR = (giant ? 0.045 : 0.036) * s;
    const bool heavy = k_.role == Role::Defender;
    const bool robe = k_.role == Role::Supporter;

    double lean = p_.lean;
    // The hips are the fixed point; leaning swings the shoulders about them, and neck, head and
    // arms follow.
    Vec shoulder = Add(hip, {torsoLen * std::sin(lean), torsoLen * std::cos(lean)});
    Vec neck = Add(shoulder, {0.02 * s * std::sin(lean), 0.02 * s});
    // The head takes only 0.6 of the lean, so a charging unit keeps looking ahead. The same angle
    // is passed on to Head and Helmet, which keeps face and helmet aligned with the neck.
    Vec head = Add(neck, Dir(kPi / 2 - lean * 0.6 + p_.head, headR * 0.95));
    double headAngle = -lean * 0.6 + p_.head;
    Vec shoulderF = Add(shoulder, {0.02 * s, -0.02 * s});
    Vec shoulderB = Add(shoulder, {-0.035 * s, -0.015 * s});
    Vec hipF = Add(hip, {0.03 * s, 0}), hipB = Add(hip, {-0.03 * s, 0});

    Rgb cloth = k_.pal.cloth, alt = k_.pal.clothAlt;
    Rgb skin = k_.skin;
    if (giant) skin = k_.magic ? Hex(0x8f9bb0) : (k_.idx % 2 ? Hex(0x7fa05a) : Hex(0xa08a6a));
    // Metal starts at tier 1, but defenders wear it from the lowest tier.
    Rgb armour = heavy ? Metal() : (k_.tier >= 1 ? Metal() : k_.pal.leather);
    Rgb legCol = robe ? alt : (heavy ? Darker(Metal(), 0.15) : alt);

    // Painting order decides what covers what from here on: cape, far arm, legs, torso, head,
    // shield, then the near arm. Moving a step changes the layering.
    Cape(shoulder, hip, s);

    // Back arm (the shield arm for defenders).
    Vec elbowB = Limb(shoulderB, p_.armB + lean, upper);
    // Angles add up along the chain: the forearm's is body lean plus shoulder plus elbow.
    Vec handB = Limb(elbowB, p_.armB + lean + p_.elbowB, fore);
    // Far limbs are darkened by a tenth, which sets them apart from the near ones.
    P(Capsule(shoulderB.x, shoulderB.y, elbowB.x, elbowB.y, armR), Darker(robe ? cloth : (heavy ? armour : cloth), 0.1));
    P(Capsule(elbowB.x, elbowB.y, handB.x, handB.y, armR * 0.9), Darker(skin, 0.1));

    // Legs.
    auto leg = [&](Vec from, double a, double knee, Rgb c, bool back) {
        // Astride, the angles passed in are ignored: the thigh points almost level at 1.3 and the
        // shin nearly straight down, so the pose's walk does not move a rider's legs.
        if (riding) {
            Vec kneeP = Limb(from, 1.3, thigh);
            Vec foot = Limb(kneeP, 0.1, shin);
            P(Capsule(from.x, from.y, kneeP.x, kneeP.y, legR), back ? Darker(c, 0.12) : c);
            P(Capsule(kneeP.x, kneeP.y, foot.x, foot.y, legR * 0.9), back ? Darker(c, 0.12) : c);
            P(Ellipse(foot.x + 0.02 * s, foot.y, 0.04 * s, 0.022 * s), k_.pal.leather, 0.01);
            return;
        }
        Vec kneeP = Limb(from, a, thigh);
        // With a = 0.6 and a knee of 0.1 the shin hangs at 0.5; a larger knee brings the foot back
        // and up.
        Vec foot = Limb(kneeP, a - knee, shin);
        Rgb cc = back ? Darker(c, 0.12) : c;
        P(Capsule(from.x, from.y, kneeP.x, kneeP.y, legR), cc);
        P(Capsule(kneeP.x, kneeP.y, foot.x, foot.y, legR * 0.92), cc);
        P(Ellipse(foot.x + 0.022 * s, foot.y + 0.005 * s, 0.048 * s, 0.026 * s),
          heavy ? Darker(Metal(), 0.2) : k_.pal.leather, 0.01);
    };
    // Defenders stand with each leg 0.12 further out. The far leg comes first so the near one
    // overlaps it.
    if (!riding) leg(hipB, p_.legB + (heavy ? -0.12 : 0), p_.kneeB, legCol, true);
    if (!riding) leg(hipF, p_.legF + (heavy ? 0.12 : 0), p_.kneeF, legCol, false);
    // The animal is already painted when its rider is drawn, so a far leg here would appear on top
    // of it; only the near one is used.
    if (riding) leg(hipF, 0, 0, legCol, false);

    // Torso: robe, tunic or plate.
    {
        double topW = torsoW * (heavy ? 1.15 : 1.0), botW = torsoW * (robe ? 1.25 : 0.95);
        // A robe on foot hangs 0.11 below the hips and hides the thighs. On a mount it stops near
        // the belt, like the tunic.
        double dropY = robe && !riding ? -0.11 * s : -0.02 * s;
        // Points up the spine, from hips to shoulders. That is why the negative dropY puts the hem
        // below the hips.
        Vec down = {std::sin(lean), std::cos(lean)};
        // At a right angle to the spine, towards the front; with no lean it is exactly +x.
        Vec side = {down.y, -down.x};
        Vec a1 = Add(shoulder, {side.x * topW + down.x * 0.01 * s, side.y * topW + 0.01 * s});
        Vec a2 = Add(shoulder, {-side.x * topW, -side.y * topW + 0.01 * s});
        Vec b2 = Add(hip, {-side.x * botW + down.x * dropY, -side.y * botW + dropY});
        Vec b1 = Add(hip, {side.x * botW + down.x * dropY, side.y * botW + dropY});
        // Corners go front shoulder, front hem, back hem, back shoulder, with both sides bulging
        // outwards by the 0.02 in the control points.
        PathFn body = [=](cairo_t* cr) {
            cairo_move_to(cr, a1.x, a1.y);
            cairo_curve_to(cr, a1.x + 0.02 * s, a1.y - 0.05 * s, b1.x + 0.02 * s, b1.y + 0.05 * s, b1.x, b1.y);
            cairo_line_to(cr, b2.x, b2.y);
            cairo_curve_to(cr, b2.x - 0.02 * s, b2.y + 0.05 * s, a2.x - 0.02 * s, a2.y - 0.05 * s, a2.x, a2.y);
            cairo_close_path(cr);
        };
        P(body, robe ? cloth : (k_.tier >= 1 || heavy ? armour : cloth), 0.03 * s);
        if (!robe && (k_.tier >= 1 || heavy)) {
            // A tabard in the tunic colour over the armour.
            double tw = torsoW * 0.55;
            // Only 0.55 of the torso's width, so armour stays visible on both sides of the cloth.
            Vec t1 = Add(shoulder, {side.x * tw, side.y * tw - 0.03 * s});
            Vec t2 = Add(shoulder, {-side.x * tw, -side.y * tw - 0.03 * s});
            Vec t3 = Add(hip, {-side.x * tw * 1.1, -side.y * tw * 1.1 - 0.05 * s});
            Vec t4 = Add(hip, {side.x * tw * 1.1, side.y * tw * 1.1 - 0.05 * s});
            double pts[] = {t1.x, t1.y, t2.x, t2.y, t3.x, t3.y, t4.x, t4.y};
            P(Poly(pts), cloth, 0.02 * s);
        }
        // The sash: the saturated side element that survives the grey tint.
        Vec s1 = Add(shoulder, {side.x * topW * 0.9, side.y * topW * 0.9 - 0.01 * s});
        // Ends at the back hip while the other end is at the front shoulder, which makes the sash
        // run diagonally across the body.
        Vec s2 = Add(hip, {-side.x * botW * 0.9, -side.y * botW * 0.9 + 0.03 * s});
        F(Capsule(s1.x, s1.y, s2.x, s2.y, 0.02 * s), k_.pal.trim);
        // Belt.
        Vec bl = Add(hip, {-side.x * botW, -side.y * botW + 0.015 * s}), br = Add(hip, {side.x * botW, side.y * botW + 0.015 * s});
        if (!robe) F(Capsule(bl.x, bl.y, br.x, br.y, 0.014 * s), k_.pal.leather);
        if (k_.magic && robe) {
            for (int j = 0; j < 2; ++j) {
                Vec rp = Add(hip, {0.02 * s, (-0.05 + 0.06 * j) * s});
                // Two small lights, one above the other, on the robes of magic supporters.
                Glow(cr_, rp.x, rp.y, 0.04 * s, GlowColour(), 0.7);
                F(Circle(rp.x, rp.y, 0.01 * s), Lighter(GlowColour(), 0.5));
            }
        }
        // Defenders get this at any tier, others from tier 2.
        if (heavy || k_.tier >= 2) {
            // Pauldron on the near shoulder.
            P(Ellipse(shoulderF.x, shoulderF.y + 0.005 * s, 0.052 * s, 0.036 * s, -0.3), Metal(), 0.015 * s);
            if (k_.pal.gilded) F(Ellipse(shoulderF.x, shoulderF.y - 0.02 * s, 0.04 * s, 0.01 * s, -0.3), Hex(0xe8b63a));
        }
    }

    // Head comes before Helmet with identical centre, radius and tilt; the helmet shapes rely on
    // covering exactly this circle.
    Head(head, headR, headAngle, giant);
    Helmet(head, headR, headAngle);
    if (k_.pal.radiant) Ornaments(head, headR * 2.4);

    // The shield rides on the back hand, in front of the body.
    if (k_.shield) Shield(Add(handB, {0.03 * s, -0.005 * s}), s * (giant ? 0.95 : 1.02));

    // Front arm with the weapon.
    Vec elbowF = Limb(shoulderF, p_.armF + lean, upper);
    Vec handF = Limb(elbowF, p_.armF + lean + p_.elbowF, fore);
    // A crossbow is held at a fixed place before the shoulder whatever the arm angles say, which
    // keeps the stock steady. The forearm is then drawn from the elbow to this point.
    if (k_.weapon == Weapon::Crossbow) handF = Add(shoulderF, {0.09 * s, -0.06 * s});
    // Painted before the arm, so the fist closes over the grip. The bow waits until after the hand
    // and lies in front of it.
    if (k_.weapon != Weapon::Bow) Weapon(handF, p_.weapon + (k_.weapon == Weapon::Crossbow ? 0 : 0), s);
    Rgb sleeve = robe ? cloth : (heavy ? armour : cloth);
    P(Capsule(shoulderF.x, shoulderF.y, elbowF.x, elbowF.y, armR), sleeve);
    P(Capsule(elbowF.x, elbowF.y, handF.x, handF.y, armR * 0.9), k_.tier >= 1 && !robe ? Metal() : skin);
    P(Circle(handF.x, handF.y, armR * 1.05), skin, 0.008);
    if (k_.weapon == Weapon::Bow) Weapon(handF, p_.weapon, s);
    // The strike frame of melee units only.
    if (p_.flash > 0 && !k_.ranged) {
        // A bright arc where the blow lands.
        Vec c = Add(shoulderF, {0.12 * s, -0.02 * s});
        cairo_new_path(cr_);
        // Runs through falling angles from 1.5, nearly overhead, to -0.7, ahead and below.
        // cairo_arc with the same ends would go the long way round, 4.1 radians instead of 2.2.
        cairo_arc_negative(cr_, c.x, c.y, 0.2 * s, 1.5, -0.7);
        Source(cr_, {1, 1, 1}, 0.85);
        cairo_set_line_width(cr_, 0.03 * s);
        cairo_stroke(cr_);
    }
}

void Painter::Mount(Vec at, double s) {
    // A horse, wolf or boar: body, four legs in gait, neck and head towards +x.
    Rgb coat;
    // Horses vary by idx in three coats; wolves and boars have one each.
    switch (k_.mount) {
        case Mount::Wolf: coat = Hex(0x8c8f99); break;
        case Mount::Boar: coat = Hex(0x6b4a35); break;
        default: coat = k_.idx % 3 == 0 ? Hex(0xe9e2d0) : k_.idx % 3 == 1 ? Hex(0x8a5a3a) : Hex(0x5a4a44); break;
    }
    const bool wolf = k_.mount == Mount::Wolf, boar = k_.mount == Mount::Boar;
    // The hips of the legs hang from this height. For a horse they are 0.267 up and the two leg
    // segments add to 0.273, so hooves just meet the ground. Changing height or leg length alone
    // makes the animal float or sink.
    double bodyY = at.y + (boar ? 0.24 : 0.3) * s + p_.bob;
    double bodyL = (boar ? 0.27 : 0.3) * s, bodyH = (boar ? 0.13 : 0.11) * s;
    double legL = (boar ? 0.19 : 0.26) * s;
    auto legAt = [&](double x, double phase, bool back) {
        // Legs with equal phase swing together. The calls below pair far rear with near front and
        // far front with near rear, the diagonal pairs of a trot.
        double a = p_.gaitAmp * 0.55 * std::sin(2 * kPi * (p_.gait + phase));
        Vec top = {at.x + x, bodyY - bodyH * 0.3};
        Vec knee = Limb(top, a, legL * 0.5);
        // Swinging forward, the lower leg keeps only 0.3 of the angle and hangs nearly straight;
        // swinging back it takes 1.6 times the angle and trails.
        Vec hoof = Limb(knee, a * (a > 0 ? 0.3 : 1.6), legL * 0.55);
        Rgb c = back ? Darker(coat, 0.15) : coat;
        P(Capsule(top.x, top.y, knee.x, knee.y, 0.04 * s, 0.03 * s), c, 0.01);
        P(Capsule(knee.x, knee.y, hoof.x, hoof.y, 0.026 * s, 0.022 * s), c, 0.008);
        F(Ellipse(hoof.x + 0.01 * s, hoof.y, 0.03 * s, 0.016 * s), kOutline);
    };
    // The far legs go under the body, the near pair after the barding.
    legAt(-bodyL * 0.72, 0.5, true);
    legAt(bodyL * 0.62, 0.0, true);
    // Tail.
    if (!boar) {
        Vec t0 = {at.x - bodyL * 0.95, bodyY + bodyH * 0.3};
        // Only the tip moves with the gait; the root is fixed to the body.
        Vec t1 = {t0.x - 0.12 * s, t0.y - 0.12 * s + 0.03 * std::sin(2 * kPi * p_.gait)};
        P(Capsule(t0.x, t0.y, t1.x, t1.y, 0.03 * s, 0.018 * s), wolf ? coat : Darker(k_.hair, 0.1), 0.01);
    }
    P(Ellipse(at.x, bodyY, bodyL, bodyH), coat, 0.03 * s);
    // Barding in the trim colour from iron up: the side element of riders.
    if (k_.tier >= 1 || k_.role == Role::Defender) {
        double pts[] = {at.x - bodyL * 0.55, bodyY + bodyH * 0.9, at.x + bodyL * 0.45, bodyY + bodyH * 0.9,
                        at.x + bodyL * 0.5, bodyY - bodyH * 0.7, at.x - bodyL * 0.6, bodyY - bodyH * 0.7};
        P(Poly(pts), k_.pal.trim, 0.02 * s);
        // A band along the lower edge of the cloth, gold for gilded units and metal otherwise.
        F(RoundRect(at.x - bodyL * 0.6, bodyY - bodyH * 0.75, bodyL * 1.1, 0.025 * s, 0.01), k_.pal.gilded ? Hex(0xe8b63a) : Metal());
    } else {
        F(Ellipse(at.x - 0.02 * s, bodyY + bodyH * 0.6, bodyL * 0.4, bodyH * 0.45), k_.pal.trim);
    }
    legAt(-bodyL * 0.55, 0.0, false);
    legAt(bodyL * 0.75, 0.5, false);
    // Neck and head.
    Vec n0 = {at.x + bodyL * 0.7, bodyY + bodyH * 0.3};
    // Head height sets the animals apart: 0.2 above the body centre for a horse, 0.1 for a wolf
    // and 0.02 for a boar, which has no neck drawn.
    Vec hd = {at.x + bodyL * (boar ? 1.15 : 1.1), bodyY + (boar ? 0.02 : wolf ? 0.1 : 0.2) * s};
    if (!boar) P(Capsule(n0.x, n0.y, hd.x, hd.y, 0.065 * s, 0.05 * s), coat, 0.02);
    if (k_.mount == Mount::Horse) {
        P(Capsule(hd.x, hd.y, hd.x + 0.12 * s, hd.y - 0.06 * s, 0.05 * s, 0.035 * s), coat, 0.015);
        P(Capsule(n0.x - 0.02 * s, n0.y + 0.06 * s, hd.x - 0.03 * s, hd.y + 0.04 * s, 0.025 * s), Darker(k_.hair, 0.05), 0.01);
        F(Ellipse(hd.x - 0.01 * s, hd.y + 0.06 * s, 0.015 * s, 0.03 * s, -0.3), coat);
        // A plate over the muzzle from tier 2, painted after the head and mane so that it lies on
        // top.
        if (k_.tier >= 2) P(Capsule(hd.x - 0.02 * s, hd.y + 0.02 * s, hd.x + 0.1 * s, hd.y - 0.03 * s, 0.03 * s), Metal(), 0.01);
    } else if (wolf) {
        P(Capsule(hd.x, hd.y, hd.x + 0.13 * s, hd.y - 0.02 * s, 0.055 * s, 0.025 * s), coat, 0.015);
        double ear[] = {hd.x - 0.03 * s, hd.y + 0.03 * s, hd.x - 0.01 * s, hd.y + 0.11 * s, hd.x + 0.03 * s, hd.y + 0.04 * s};
        P(Poly(ear), coat, 0.01);
        F(Ellipse(hd.x + 0.13 * s, hd.y - 0.01 * s, 0.014 * s, 0.012 * s), kOutline);
    } else {
        P(Ellipse(hd.x, hd.y, 0.1 * s, 0.085 * s, -0.2), coat, 0.02);
        P(Ellipse(hd.x + 0.09 * s, hd.y - 0.03 * s, 0.03 * s, 0.035 * s), Hex(0xd49a8a), 0.008);
        double tusk[] = {hd.x + 0.05 * s, hd.y - 0.05 * s, hd.x + 0.11 * s, hd.y + 0.02 * s, hd.x + 0.07 * s, hd.y - 0.06 * s};
        F(Poly(tusk), Hex(0xf4ecd8));
    }
    Vec eye = {hd.x + 0.03 * s, hd.y + 0.025 * s};
    F(Circle(eye.x, eye.y, 0.012 * s), kOutline);
    // The rider sits on the saddle.
    Vec saddle = {at.x - 0.02 * s, bodyY + bodyH * 0.85};
    // The same Pose serves animal and rider, so the rider goes through the attack arms while the
    // mount uses gait. Since the saddle height includes the bob, both rise together.
    Humanoid(saddle, s * 0.92, true, false);
}

void Painter::Beast(Vec at) {
    // A war beast carrying a rider: elephant, rhino or bear.
    Rgb hide = k_.mount == Mount::Elephant ? Hex(0x8b8f9c) : k_.mount == Mount::Rhino ? Hex(0x9c9480) : Hex(0x6e4b32);
    // Beasts are built in fixed world units with no scale factor; only the rider takes one.
    double bodyY = at.y + 0.42 + p_.bob, bodyL = 0.5, bodyH = 0.25;
    if (k_.mount == Mount::Rhino) { bodyY -= 0.06; bodyH = 0.2; }
    auto legAt = [&](double x, double phase, bool back) {
        double a = p_.gaitAmp * 0.35 * std::sin(2 * kPi * (p_.gait + phase));
        Vec top = {at.x + x, bodyY - bodyH * 0.4};
        // The leg length is worked out from the body's height, so the bob stretches the legs
        // instead of lifting the feet. Hanging straight, a foot ends 0.02 above the ground line.
        Vec foot = Limb(top, a, bodyY - bodyH * 0.4 - at.y - 0.02);
        Rgb c = back ? Darker(hide, 0.15) : hide;
        P(Capsule(top.x, top.y, foot.x, foot.y + 0.04, 0.085, 0.07), c, 0.025);
        F(Ellipse(foot.x, foot.y + 0.02, 0.08, 0.03), Darker(hide, 0.4));
    };
    legAt(-0.34, 0.5, true);
    legAt(0.28, 0.0, true);
    // Painted before the body, which hides where the tail is attached.
    P(Capsule(at.x - bodyL - 0.02, bodyY + 0.05, at.x - bodyL - 0.1, bodyY - 0.15, 0.02), hide, 0.005);
    P(Ellipse(at.x, bodyY, bodyL, bodyH), hide, 0.05);
    // Caparison in the trim colour.
    double pts[] = {at.x - 0.32, bodyY + bodyH * 0.95, at.x + 0.28, bodyY + bodyH * 0.95,
                    at.x + 0.3, bodyY - bodyH * 0.45, at.x - 0.36, bodyY - bodyH * 0.45};
    P(Poly(pts), k_.pal.trim, 0.03);
    // The border and the four studs sit at the cloth's lower edge and go on after it.
    F(RoundRect(at.x - 0.36, bodyY - bodyH * 0.52, 0.66, 0.045, 0.01), k_.pal.gilded ? Hex(0xe8b63a) : Metal());
    for (int j = 0; j < 4; ++j) F(Circle(at.x - 0.3 + j * 0.18, bodyY - bodyH * 0.58, 0.02), k_.pal.gilded ? Hex(0xe8b63a) : Metal());
    legAt(-0.24, 0.0, false);
    legAt(0.38, 0.5, false);
    Vec hd = {at.x + bodyL * 0.95, bodyY + 0.08};
    if (k_.mount == Mount::Elephant) {
        P(Ellipse(hd.x - 0.08, hd.y + 0.02, 0.13, 0.17, -0.2), Darker(hide, 0.08), 0.03);  // ear
        P(Circle(hd.x, hd.y, 0.16), hide, 0.04);
        // Added only to the points near the trunk's tip, so it swings while the root stays on the
        // head.
        double sw = 0.05 * std::sin(2 * kPi * p_.gait);
        PathFn trunk = [=](cairo_t* cr) {
            cairo_move_to(cr, hd.x + 0.08, hd.y + 0.02);
            cairo_curve_to(cr, hd.x + 0.26, hd.y - 0.02, hd.x + 0.22 + sw, hd.y - 0.25, hd.x + 0.3 + sw, hd.y - 0.32);
            cairo_line_to(cr, hd.x + 0.24 + sw, hd.y - 0.34);
            cairo_curve_to(cr, hd.x + 0.14 + sw, hd.y - 0.25, hd.x + 0.16, hd.y - 0.08, hd.x + 0.02, hd.y - 0.1);
            cairo_close_path(cr);
        };
        P(trunk, hide, 0.02);
        double tusk[] = {hd.x + 0.08, hd.y - 0.08, hd.x + 0.3, hd.y - 0.1, hd.x + 0.1, hd.y - 0.13};
        P(Poly(tusk), Hex(0xf4ecd8), 0.01);
        if (k_.tier >= 1) P(RoundRect(hd.x - 0.05, hd.y + 0.02, 0.16, 0.1, 0.03), Metal(), 0.015);
    } else if (k_.mount == Mount::Rhino) {
        P(Ellipse(hd.x + 0.05, hd.y - 0.04, 0.17, 0.12, -0.15), hide, 0.03);
        double horn[] = {hd.x + 0.14, hd.y + 0.02, hd.x + 0.3, hd.y + 0.16, hd.x + 0.2, hd.y - 0.02};
        P(Poly(horn), Hex(0xf4ecd8), 0.01);
    } else {
        // Any mount other than elephant or rhino is drawn as the bear.
        P(Circle(hd.x, hd.y + 0.04, 0.15), hide, 0.04);
        P(Circle(hd.x - 0.06, hd.y + 0.17, 0.045), hide, 0.01);
        P(Ellipse(hd.x + 0.14, hd.y + 0.0, 0.07, 0.055), Hex(0xc9a27a), 0.015);
        F(Circle(hd.x + 0.2, hd.y + 0.02, 0.02), kOutline);
    }
    F(Circle(hd.x + 0.04, hd.y + 0.07, 0.022), kOutline);
    // Howdah with the rider.
    Vec seat = {at.x - 0.08, bodyY + bodyH * 0.9};
    // The howdah goes down before the rider, who is then seen in front of it.
    P(RoundRect(seat.x - 0.2, seat.y - 0.02, 0.36, 0.12, 0.02), Wood(), 0.02);
    F(RoundRect(seat.x - 0.2, seat.y + 0.06, 0.36, 0.025, 0.01), k_.pal.trim);
    // The elephant's mahout sits smaller, so the beast stays within a big unit's height.
    Humanoid({seat.x, seat.y + 0.06}, k_.mount == Mount::Elephant ? 0.8 : 1.0, true, false);
}

void Painter::Engine(Vec at) {
    // A siege engine on wheels: a catapult or a ballista, with its loader behind.
    const Rgb wood = Hex(0x9a6a3c), dark = Hex(0x6e4a2a);
    Rgb trim = k_.pal.trim;
    // The loader.
    {
        // The loader is a second figure with altered copies of pose and Look. Both copies must
        // live until Humanoid returns, because the inner painter only refers to them.
        Pose loader = p_;
        // The arm goes from 1.2 to 1.5 as the engine throws, so the loader moves with the shot.
        loader.armF = 1.2 + 0.3 * p_.engineArm;
        loader.elbowF = 0.6;
        Look lk = k_;
        // The engine's own weapon cannot be held in a hand, so the loader gets a hammer, and
        // without magic it carries no glow.
        lk.weapon = Weapon::Hammer;
        lk.magic = false;
        Painter pp(cr_, lk, loader);
        pp.Humanoid({at.x - 0.62, at.y + 0.17}, 0.95, false, false);
    }
    double baseY = at.y + 0.14;
    P(RoundRect(at.x - 0.48, baseY, 0.92, 0.1, 0.02), wood, 0.02);
    F(RoundRect(at.x - 0.48, baseY + 0.03, 0.92, 0.03, 0.01), trim);
    auto wheel = [&](double x) {
        // Centre height and radius are both 0.12, so the wheel touches the ground exactly.
        P(Circle(at.x + x, at.y + 0.12, 0.12), dark, 0.02);
        P(Circle(at.x + x, at.y + 0.12, 0.085), wood, 0.015);
        for (int j = 0; j < 3; ++j) {
            // Each of the three bars crosses the hub, giving six spokes.
            double a = j * kPi / 3 + p_.gait * 2;
            Vec e1 = {at.x + x + 0.08 * std::cos(a), at.y + 0.12 + 0.08 * std::sin(a)};
            Vec e2 = {at.x + x - 0.08 * std::cos(a), at.y + 0.12 - 0.08 * std::sin(a)};
            F(Capsule(e1.x, e1.y, e2.x, e2.y, 0.012), dark);
        }
        F(Circle(at.x + x, at.y + 0.12, 0.03), k_.pal.metal);
    };
    // Every weapon other than the catapult takes the ballista branch.
    if (k_.weapon == Weapon::Catapult) {
        // Uprights and a throwing arm pivoting at the top.
        double uprights[] = {at.x - 0.1, baseY + 0.08, at.x - 0.02, baseY + 0.45, at.x + 0.06, baseY + 0.45, at.x + 0.16, baseY + 0.08};
        P(Poly(uprights), wood, 0.02);
        Vec pivot = {at.x + 0.02, baseY + 0.42};
        // Arm angle: cocked back and down (0) to thrown upright-forward (1).
        double a = Lerp(kPi - 0.35, kPi / 2 - 0.25, p_.engineArm);
        Vec tip = Add(pivot, Dir(a, 0.55)), tail = Add(pivot, Dir(a + kPi, 0.12));
        P(Capsule(tail.x, tail.y, tip.x, tip.y, 0.03, 0.025), Hex(0xb07a44), 0.01);
        P(Ellipse(tip.x, tip.y, 0.07, 0.045, a), dark, 0.01);
        if (p_.loaded) P(Circle(tip.x, tip.y + 0.04, 0.055), Hex(0x9a9a94), 0.02);
        F(Circle(pivot.x, pivot.y, 0.03), k_.pal.metal);
        // Counterweight box.
        P(RoundRect(tail.x - 0.08, tail.y - 0.12, 0.16, 0.14, 0.02), dark, 0.02);
    } else {
        // Ballista: a huge bow on a post.
        P(RoundRect(at.x - 0.05, baseY + 0.08, 0.1, 0.22, 0.02), wood, 0.02);
        Vec c = {at.x + 0.02, baseY + 0.34};
        double tilt = 0.12 + (p_.loaded ? 0 : 0.1 * (1 - p_.engineArm));
        Vec front = Add(c, Dir(tilt, 0.38)), back = Add(c, Dir(tilt + kPi, 0.3));
        P(Capsule(back.x, back.y, front.x, front.y, 0.035), wood, 0.015);
        // Unloaded, as in the death frames, the string stands 0.10 behind the front instead of
        // 0.26.
        double pull = p_.loaded ? 0.18 : 0.02;
        Vec arm1 = Add(front, Dir(tilt + kPi / 2 + 0.5, 0.3)), arm2 = Add(front, Dir(tilt - kPi / 2 - 0.5, 0.3));
        Vec nock = Add(front, Dir(tilt + kPi, 0.08 + pull));
        cairo_new_path(cr_);
        // One line from arm to nock to arm, painted before the arms so that they cover its ends.
        cairo_move_to(cr_, arm1.x, arm1.y);
        cairo_line_to(cr_, nock.x, nock.y);
        cairo_line_to(cr_, arm2.x, arm2.y);
        Source(cr_, Hex(0xf0ead8));
        cairo_set_line_width(cr_, 0.012);
        cairo_stroke(cr_);
        for (Vec arm : {arm1, arm2}) {
            P(Capsule(front.x, front.y, arm.x, arm.y, 0.03, 0.018), dark, 0.01);
        }
        if (p_.loaded) {
            Vec bt = Add(front, Dir(tilt, 0.12));
            F(Capsule(nock.x, nock.y, bt.x, bt.y, 0.014), Hex(0xc9a46a));
            F(Circle(bt.x, bt.y, 0.025), k_.pal.metal);
        }
    }
    if (k_.magic || k_.role == Role::Supporter) {
        // Supporter green takes precedence over the magic colour.
        Rgb g = k_.role == Role::Supporter ? Hex(0x7dff9a) : GlowColour();
        Vec crystal = {at.x - 0.3, baseY + 0.22};
        Glow(cr_, crystal.x, crystal.y, 0.16, g, 0.5 + 0.4 * p_.glow);
        double pts[] = {crystal.x, crystal.y + 0.1, crystal.x + 0.05, crystal.y, crystal.x, crystal.y - 0.08, crystal.x - 0.05, crystal.y};
        P(Poly(pts), Lighter(g, 0.3), 0.015);
    }
    // A pennant: the engine's side element.
    Vec pole = {at.x + 0.36, baseY + 0.1};
    F(Capsule(pole.x, pole.y, pole.x, pole.y + 0.42, 0.012), dark);
    double flag[] = {pole.x, pole.y + 0.42, pole.x + 0.2, pole.y + 0.36, pole.x, pole.y + 0.28};
    P(Poly(flag), trim, 0.02);
    // Wheels go last and cover the lower frame.
    wheel(-0.3);
    wheel(0.28);
}

// The body type selects one builder; shadow, aura, fall and fading are handled here for all of
// them. Coordinates have the feet at the origin, with y up.
void Painter::Figure() {
    cairo_save(cr_);
    // Death: fall backwards about the feet and fade.
    if (p_.fall != 0) cairo_rotate(cr_, p_.fall * 0.9);
    // Fading is applied to the finished picture. With each part made transparent by itself,
    // overlapping limbs would show through one another.
    if (p_.alpha < 1) cairo_push_group(cr_);
    Frame fr = FrameOf(k_.scale);
    // The drop shadow on the ground.
    cairo_save(cr_);
    cairo_scale(cr_, 1, 0.28);
    Flat(cr_, Circle(0, 0, fr.width * 0.28), {0, 0, 0}, 0, 0.0);
    cairo_restore(cr_);
    {
        cairo_save(cr_);
        cairo_scale(cr_, 1, 0.25);
        cairo_new_path(cr_);
        // A small unit's shadow is a narrower share of its frame, 0.19 against 0.3; the aura ring
        // follows the same split.
        cairo_arc(cr_, 0, 0, fr.width * (k_.scale == Scale::Small ? 0.19 : 0.3), 0, 2 * kPi);
        cairo_restore(cr_);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.28);
        cairo_fill(cr_);
    }
    AuraRing(fr.width * (k_.scale == Scale::Small ? 0.2 : 0.3));
    switch (k_.body) {
        // The hip height matches the legs: thigh and shin add up to 0.165 against 0.17 here. For a
        // giant, 0.165 * 2.1 is about 0.35 against 0.36. Change leg lengths and these heights
        // together.
        case Body::Footman: Humanoid({0, 0.17 + p_.bob}, 1.0, false, false); break;
        case Body::Rider: Mount({0.02, 0}, 1.0); break;
        case Body::Beast: Beast({0, 0}); break;
        case Body::Engine: Engine({0.12, 0}); break;
        case Body::Giant: Humanoid({0, 0.36 + p_.bob * 1.6}, 2.1, false, true); break;
    }
    if (p_.alpha < 1) {
        // The test must be the same as at the push, since cairo fails on an unmatched group. It
        // also has to come before the final restore.
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, p_.alpha);
    }
    cairo_restore(cr_);
}

}  // namespace

// Attack and Die must equal the table lengths in AttackPose and DiePose; a larger count would let
// them read past the end of their arrays. Six idle frames put the blink on the fifth.
int PoseCount(const Look& k, State s) {
    switch (s) {
        case State::Idle: return 6;
        case State::Move: return k.body == Body::Giant ? 6 : 4;
        case State::Attack: return 7;
        case State::Die: return 5;
    }
    return 1;
}

double LoopFps(const Look& k, State s) {
    if (s == State::Idle) return 6;  // a one-second breath
    if (s == State::Move) {
        switch (k.scale) {
            // Written as frames over seconds: four steps in half a second are 8 a second, and a
            // giant's six in 0.7 seconds about 8.6. The numerators repeat the move counts from
            // PoseCount and have to change with them.
            case Scale::Small: return 4 / 0.5;
            case Scale::Middle: case Scale::Big: return 4 / 0.4;
            case Scale::Giant: return 6 / 0.7;
        }
    }
    // Attack and Die end up here, so seven attack frames last a little under 0.6 seconds.
    return 12;
}

// Expects i from 0 to PoseCount - 1 and a context whose origin is where the feet stand. It paints
// over what is there and does not clear or save.
void DrawFigure(cairo_t* cr, const Look& k, State s, int i) {
    Pose p = PoseOf(k, s, i);
    if (k.body == Body::Engine && s == State::Move) p.bob = 0;
    Painter(cr, k, p).Figure();
}

// Gives the box in world units for the shapes in DrawMissile, which are centred on the origin; an
// arrow from -0.2 to 0.2 fits its 0.42. Both pointers are written in every case, so neither may be
// null. Orb, fireball and heal share the default size.
void MissileSize(const Look& k, double* w, double* h) {
    switch (k.missile) {
        case Missile::Arrow: case Missile::Javelin: *w = 0.42; *h = 0.12; break;
        case Missile::Bolt: *w = 0.36; *h = 0.12; break;
        case Missile::Stone: *w = 0.16; *h = 0.16; break;
        case Missile::Boulder: *w = 0.34; *h = 0.34; break;
        default: *w = 0.46; *h = 0.3; break;
    }
}

// Missiles point along +x, ready to be turned to their flight direction. Only the boulder and the
// glowing kinds use t; arrow, javelin, bolt and stone look the same for any value.
void DrawMissile(cairo_t* cr, const Look& k, double t) {
    const double line = 0.016;
    switch (k.missile) {
        case Missile::Arrow: {
            Flat(cr, Capsule(-0.16, 0, 0.14, 0, 0.011), Hex(0xc9a46a), line);
            // The third corner lies behind the tip at 0.13, between barbs that reach back to 0.12,
            // which cuts a shallow notch into the head.
            double head[] = {0.2, 0, 0.12, 0.035, 0.13, 0, 0.12, -0.035};
            Flat(cr, Poly(head), k.pal.metal, line);
            double f1[] = {-0.2, 0.045, -0.1, 0.0, -0.16, 0.0};
            double f2[] = {-0.2, -0.045, -0.1, 0.0, -0.16, 0.0};
            Flat(cr, Poly(f1), k.pal.trim, line * 0.8);
            Flat(cr, Poly(f2), k.pal.trim, line * 0.8);
            break;
        }
        case Missile::Javelin: {
            Flat(cr, Capsule(-0.19, 0, 0.12, 0, 0.013), Hex(0x9a6a3c), line);
            double head[] = {0.2, 0, 0.1, 0.03, 0.12, 0, 0.1, -0.03};
            Flat(cr, Poly(head), k.pal.metal, line);
            break;
        }
        case Missile::Bolt: {
            Flat(cr, Capsule(-0.13, 0, 0.12, 0, 0.016), Hex(0xb08a5a), line);
            double head[] = {0.17, 0, 0.1, 0.04, 0.1, -0.04};
            Flat(cr, Poly(head), k.pal.metal, line);
            double f[] = {-0.15, 0.04, -0.07, 0.0, -0.15, -0.04};
            Flat(cr, Poly(f), k.pal.trim, line * 0.8);
            break;
        }
        case Missile::Stone:
            Part(cr, Circle(0, 0, 0.045), Hex(0xa09a90), line, 0.012);
            break;
        case Missile::Boulder: {
            for (int j = 0; j < 3; ++j) {
                // Three white streaks fan out by 0.3 radians around the backward direction and are
                // painted first, so the rock covers their inner ends.
                double a = kPi + (j - 1) * 0.3;
                cairo_new_path(cr);
                cairo_move_to(cr, -0.06 + 0.08 * std::cos(a), 0.08 * std::sin(a));
                cairo_line_to(cr, -0.16 + 0.1 * std::cos(a), 0.1 * std::sin(a));
                Source(cr, {1, 1, 1}, 0.5);
                cairo_set_line_width(cr, 0.012);
                cairo_stroke(cr);
            }
            double r = 0.11;
            double pts[16];
            for (int j = 0; j < 8; ++j) {
                // The rock turns a quarter circle as t goes from 0 to 1. Each corner's radius
                // depends on j alone, so the lump keeps its shape while it rolls.
                double a = j * kPi / 4 + t * kPi / 2;
                double rr = r * (0.85 + 0.15 * Hash01(static_cast<uint32_t>(j + 7)));
                pts[2 * j] = rr * std::cos(a);
                pts[2 * j + 1] = rr * std::sin(a);
            }
            Part(cr, Poly(pts), Hex(0x8e877c), line, 0.03);
            break;
        }
        case Missile::Orb: case Missile::Fireball: case Missile::Heal: {
            Rgb c = k.missile == Missile::Heal ? Hex(0x7dff9a) : k.missile == Missile::Fireball ? Hex(0xff7a1a) : k.pal.glow;
            // Pulses twice while t goes from 0 to 1, between 0.7 and 1.0, and has equal values at
            // both ends, so the flicker loops smoothly.
            double flick = 0.85 + 0.15 * std::sin(t * 2 * kPi * 2);
            // A short trail.
            for (int j = 3; j >= 1; --j) Glow(cr, -0.06 * j, 0, 0.07 * (1 - j * 0.18), c, 0.35 - j * 0.07);
            Glow(cr, 0, 0, 0.14 * flick, c, 0.8);
            if (k.missile == Missile::Fireball) {
                PathFn flame = [t](cairo_t* cr) {
                    // Three licks per loop; both tail curves take the same amount, so the flame
                    // widens and narrows evenly.
                    double f = 0.02 * std::sin(t * 2 * kPi * 3);
                    cairo_move_to(cr, 0.07, 0);
                    cairo_curve_to(cr, 0.06, 0.06, -0.06, 0.07 + f, -0.2, 0.02);
                    cairo_curve_to(cr, -0.1, 0.0, -0.1, -0.0, -0.2, -0.03 - f);
                    cairo_curve_to(cr, -0.06, -0.07, 0.06, -0.06, 0.07, 0);
                    cairo_close_path(cr);
                };
                Flat(cr, flame, Hex(0xff9a2a), line);
                Flat(cr, Circle(0.01, 0, 0.035), Hex(0xfff0a0), 0);
            } else if (k.missile == Missile::Heal) {
                Flat(cr, RoundRect(-0.012, -0.045, 0.024, 0.09, 0.008), {1, 1, 1}, line * 0.7);
                // The second bar of the cross has no outline, since one would draw dark lines
                // across the first bar.
                Flat(cr, RoundRect(-0.045, -0.012, 0.09, 0.024, 0.008), {1, 1, 1}, 0);
            } else {
                Part(cr, Circle(0, 0, 0.045 * flick), Lighter(c, 0.5), line, 0.012);
                Flat(cr, Circle(-0.012, 0.014, 0.012), {1, 1, 1}, 0);
            }
            break;
        }
    }
}

}  // namespace art
