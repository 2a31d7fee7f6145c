/*
 * Paints the PNG sprites shared by the units, plus the explosion burst, which varies with a unit's
 * Look. DrawSharedSprites fixes the file names, colours and the fx and field folders, and passes
 * each picture to a helper that opens its own canvas, paints back to front and saves it. The
 * helpers share no state, so their order is free. DrawBurst works the other way: it paints one
 * frame on a context the caller owns and saves nothing. Random-looking scatter comes from Hash01
 * on seeds built from loop indices, not from a running generator.
 */
#include "effects.h"

#include <cmath>
#include <stdexcept>
#include <functional>
#include <string>

#include "figure.h"
#include "interface.h"

namespace art {

namespace fs = std::filesystem;

namespace {

// A canvas `w` x `h` world units with the origin in its centre.
struct Centred : Canvas {
    // Pixel sizes are cut to whole numbers while the origin keeps its fraction: 1.01 units at 50
    // pixels per unit gives a 50 pixel side with the origin at 25.25.
    Centred(double w, double h, double ppu = kPixelsPerUnit)
        : Canvas(static_cast<int>(w * ppu), static_cast<int>(h * ppu), w * ppu / 2, h * ppu / 2, ppu) {}
};

void TeamRing(const fs::path& dir, const char* name, Rgb c) {
    Centred cv(0.7, 0.26);
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_scale(cr, 1, 0.34);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.3, 0, 2 * kPi);
    cairo_restore(cr);
    Source(cr, c, 0.35);
    cairo_fill_preserve(cr);
    Source(cr, Lighter(c, 0.25), 0.95);
    cairo_set_line_width(cr, 0.028);
    cairo_stroke(cr);
    Save(cv, dir / (std::string(name) + ".png"));
}

// A glyph of the game's font, outlined, centred in a cell (floating numbers).
void Glyph(const fs::path& file, const std::string& text, Rgb fill) {
    const int w = 52, h = 72;
    Canvas cv(w, h, 0, 0, 1);
    cairo_t* cr = cv.cr();
    // From here units are pixels with y running down from the top left corner, which is what the
    // text extents and the centring below count in.
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "Noto Sans CJK KR", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box, not the pen advance, so the bearings are taken off. With width 30 and
    // x_bearing 2 the pen goes to 9, the ink starts at 11 and 11 pixels stay free on both sides.
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    Source(cr, kOutline);
    cairo_set_line_width(cr, 9);
    // Stroked before the fill, so the fill hides the inner half of the 9 pixel line and about 4.5
    // pixels of outline remain outside the letter. The path must survive for that fill.
    cairo_stroke_preserve(cr);
    Source(cr, fill);
    cairo_fill(cr);
    Save(cv, file);
}

// Dust kicked up at the feet, or the smoke of a death: four frames spreading and fading.
void Puffs(const fs::path& dir, const char* stem, Rgb c, bool rising) {
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each quarter: 0.125, 0.375, 0.625, 0.875. The last frame therefore
        // still has an opacity of about 0.26 instead of being blank.
        double t = (i + 0.5) / 4;
        Canvas cv(200, 140, 100, 28);
        cairo_t* cr = cv.cr();
        for (int j = 0; j < 6; ++j) {
            // Integer j / 2 groups the puffs in pairs, one on each side, at 0.08, 0.14 and 0.20
            // before the spread by t.
            double side = (j % 2 ? 1 : -1) * (0.08 + 0.06 * (j / 2));
            double x = side * (0.6 + 1.4 * t);
            // The factor 1 + j % 3 gives three climbing speeds, so the cloud breaks up in height
            // instead of moving as one row.
            double y = 0.05 + (rising ? 0.25 : 0.06) * t * (1 + j % 3) + 0.02 * (j / 2);
            double r = 0.07 + 0.05 * t + 0.015 * (j % 3);
            Part(cr, Circle(x, y, r), c, 0.012, 0.02, 1 - t * 0.85);
        }
        Save(cv, dir / (std::string(stem) + "_" + std::to_string(i) + ".png"));
    }
}

// Marks of the status effects: a stun star, a slowing band, a cracked sword.
void StatusMarks(const fs::path& dir) {
    {
        Centred cv(0.16, 0.16);
        double pts[20];
        for (int j = 0; j < 10; ++j) {
            // Ten corners, 36 degrees apart from the top, alternate between the outer radius 0.065
            // and the inner 0.028, which makes five points. Each corner takes two slots of pts.
            double a = kPi / 2 + j * kPi / 5, r = j % 2 ? 0.028 : 0.065;
            pts[2 * j] = r * std::cos(a);
            pts[2 * j + 1] = r * std::sin(a);
        }
        Part(cv.cr(), Poly(pts), Hex(0xffe14a), 0.014, 0.012);
        Save(cv, dir / "star.png");
    }
    {
        Centred cv(0.8, 0.3);
        cairo_t* cr = cv.cr();
        cairo_save(cr);
        cairo_scale(cr, 1, 0.3);
        Glow(cr, 0, 0, 0.38, Hex(0x49a8ff), 0.65);
        // Ends the squash that flattens the glow; the arrowheads below need their true height.
        cairo_restore(cr);
        for (int j = -2; j <= 2; ++j) {
            double x = j * 0.09;
            // Two corners at the top and one below: each mark points down. The five centres run
            // from -0.18 to 0.18.
            double pts[] = {x - 0.025, 0.04, x + 0.025, 0.04, x, -0.01};
            Flat(cr, Poly(pts), Hex(0xbfe3ff), 0.008, 0.9);
        }
        Save(cv, dir / "slow.png");
    }
    {
        Centred cv(0.22, 0.22);
        cairo_t* cr = cv.cr();
        Part(cr, Capsule(-0.06, -0.06, 0.01, 0.01, 0.02, 0.014), Hex(0xc9d3df), 0.012, 0.01);
        // The second half of the blade starts at 0.03 on the diagonal where the first ends at
        // 0.01, and the red crack is painted last, across that gap.
        Part(cr, Capsule(0.03, 0.03, 0.075, 0.075, 0.014, 0.008), Hex(0xc9d3df), 0.012, 0.01);
        Flat(cr, Capsule(-0.085, -0.035, -0.035, -0.085, 0.012), Hex(0x8a5a34), 0.012);
        cairo_new_path(cr);
        cairo_move_to(cr, -0.02, 0.05);
        cairo_line_to(cr, 0.02, 0.015);
        cairo_line_to(cr, 0.0, 0.0);
        cairo_line_to(cr, 0.05, -0.03);
        Source(cr, Hex(0xff4a3a));
        cairo_set_line_width(cr, 0.018);
        cairo_stroke(cr);
        Save(cv, dir / "weaken.png");
    }
}

// ---- the field ----

struct Stop {
    // `at` runs from 0 at the top to 1 at the bottom; the colour channels are also 0 to 1 and not
    // premultiplied by `a`.
    double at, r, g, b, a;
};

// A thin image of a top-to-bottom gradient, stretched by the game: the sky, the lower band.
void VerticalGradient(const fs::path& file, int height, std::initializer_list<Stop> stops) {
    // Eight columns are enough because the colour changes only with y.
    Canvas cv(8, height, 0, 0, 1);
    cairo_t* cr = cv.cr();
    cairo_identity_matrix(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, height);
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(g, s.at, s.r, s.g, s.b, s.a);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this gives up only the one taken at
    // creation; without it the pattern would leak.
    cairo_pattern_destroy(g);
    Save(cv, file);
}

void Sky(const fs::path& dir) {
    VerticalGradient(dir / "sky.png", 256, {{0, 0.36, 0.62, 0.93, 1}, {0.75, 0.72, 0.87, 0.98, 1}, {1, 0.9, 0.95, 0.97, 1}});
}

// Two ridges of hills along the whole field, the near one with trees.
void Hills(const fs::path& dir, double lengthUnits) {
    const double ppu = 50;
    // At 50 pixels per unit a field of 48 units gives 2400 by 60 pixels, so the strip is 1.2 units
    // high.
    Canvas cv(static_cast<int>(lengthUnits * ppu), 60, 0, 0, ppu);
    cairo_t* cr = cv.cr();
    // The three sine weights add up to 1, which keeps the skyline within base plus or minus amp:
    // 0.50 to 0.94 for the far ridge and 0.22 to 0.62 for the near one. The seed only shifts the
    // phases.
    auto ridge = [&](double base, double amp, double wave, uint32_t seed, Rgb c) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // The extra 0.01 keeps the last sample at the right edge when the repeated 0.1 steps add
        // up to slightly more than the length.
        for (double x = 0; x <= lengthUnits + 0.01; x += 0.1) {
            double y = base + amp * (0.55 * std::sin(x / wave + seed) + 0.3 * std::sin(x / (wave * 0.37) + seed * 2.1) +
                                     0.15 * std::sin(x / (wave * 0.13) + seed * 0.7));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, lengthUnits, 0);
        cairo_close_path(cr);
        Source(cr, c);
        cairo_fill_preserve(cr);
        Source(cr, Darker(c, 0.25), 0.6);
        cairo_set_line_width(cr, 0.03);
        cairo_stroke(cr);
    };
    ridge(0.72, 0.22, 3.1, 3, Hex(0x9cc4b4));
    ridge(0.42, 0.2, 1.9, 11, Hex(0x79a86a));
    for (int i = 0; i < static_cast<int>(lengthUnits * 1.6); ++i) {
        // Each tree uses three seeds out of a stride of 7, so no two trees share one. A length of
        // 48 gives 76 trees.
        double x = Hash01(static_cast<uint32_t>(i * 7 + 1)) * lengthUnits;
        double y = 0.18 + 0.25 * Hash01(static_cast<uint32_t>(i * 7 + 2));
        double r = 0.08 + 0.06 * Hash01(static_cast<uint32_t>(i * 7 + 3));
        Part(cr, Capsule(x, y - 0.12, x, y, 0.02), Hex(0x6a4a30), 0.02, 0);
        Part(cr, Circle(x, y + r * 0.6, r), Hex(0x4f8a45), 0.02, r * 0.3);
    }
    Save(cv, dir / "hills.png");
}

// A seamless meadow tile: grass blades, tufts and a few flowers, each drawn wrapped around
// the tile's edges so the repeat never shows a seam.
void Meadow(const fs::path& dir) {
    const double size = 4, ppu = 100;
    Canvas cv(static_cast<int>(size * ppu), static_cast<int>(size * ppu), 0, 0, ppu);
    cairo_t* cr = cv.cr();
    Source(cr, Hex(0x6a9c4a));
    cairo_paint(cr);
    // Draws nine copies, one tile apart. A blade at x = 3.98 is cut off at the right edge, and its
    // copy at -0.02 supplies the rest on the left. The callback runs nine times, so it must leave
    // the context as it found it and must not let px or py change the shape.
    auto wrapped = [&](double x, double y, const std::function<void(double, double)>& draw) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) draw(x + dx * size, y + dy * size);
    };
    // Soft patches of lighter and darker grass.
    for (int i = 0; i < 14; ++i) {
        double x = Hash01(static_cast<uint32_t>(i * 5 + 100)) * size, y = Hash01(static_cast<uint32_t>(i * 5 + 101)) * size;
        double r = 0.35 + 0.4 * Hash01(static_cast<uint32_t>(i * 5 + 102));
        Rgb c = i % 2 ? Hex(0x70a24f) : Hex(0x649647);
        wrapped(x, y, [&](double px, double py) {
            cairo_save(cr);
            cairo_scale(cr, 1, 0.55);
            // The centre is divided by 0.55 to cancel the scale: py = 1.1 becomes 2.0 and lands
            // back on 1.1, while the circle itself is flattened.
            Flat(cr, Circle(px, py / 0.55, r), c, 0, 0.8);
            cairo_restore(cr);
        });
    }
    // Blades and tufts.
    for (int i = 0; i < 90; ++i) {
        double x = Hash01(static_cast<uint32_t>(i * 3 + 1)) * size, y = Hash01(static_cast<uint32_t>(i * 3 + 2)) * size;
        bool tuft = i % 3 == 0;
        wrapped(x, y, [&](double px, double py) {
            int blades = tuft ? 5 : 2;
            for (int b = 0; b < blades; ++b) {
                // Fans the blades evenly about the vertical: five spread to 0.56 radians on either
                // side, two to 0.14.
                double a = kPi / 2 + (b - (blades - 1) / 2.0) * 0.28;
                // Seeded by i and b, not by position, so all nine wrapped copies have equal
                // lengths and meet at the edges.
                double len = (tuft ? 0.11 : 0.06) * (0.8 + 0.4 * Hash01(static_cast<uint32_t>(i * 11 + b)));
                cairo_new_path(cr);
                cairo_move_to(cr, px + b * 0.01, py);
                cairo_line_to(cr, px + b * 0.01 + len * std::cos(a), py + len * std::sin(a));
                Source(cr, b % 2 ? Hex(0x4f8338) : Hex(0x86b95e));
                cairo_set_line_width(cr, 0.014);
                cairo_stroke(cr);
            }
        });
    }
    for (int i = 0; i < 10; ++i) {
        double x = Hash01(static_cast<uint32_t>(i * 13 + 500)) * size, y = Hash01(static_cast<uint32_t>(i * 13 + 501)) * size;
        Rgb c = i % 3 == 0 ? Hex(0xfff3a0) : i % 3 == 1 ? Hex(0xffffff) : Hex(0xf0a6c8);
        wrapped(x, y, [&](double px, double py) { Flat(cr, Circle(px, py, 0.018), c, 0); });
    }
    Save(cv, dir / "meadow.png");
}

void LowerBand(const fs::path& dir) {
    VerticalGradient(dir / "band.png", 128, {{0, 0.1, 0.2, 0.05, 0}, {1, 0.08, 0.16, 0.04, 0.6}});
}

// Rocks, bushes and flowers scattered over the field by position.
void Details(const fs::path& dir) {
    for (int i = 0; i < 3; ++i) {
        Canvas cv(80, 60, 40, 10);
        double pts[14];
        for (int j = 0; j < 7; ++j) {
            // Seven corners cover only the upper half turn, so the closing edge forms a flat base
            // just below the ground line.
            double a = kPi * j / 6.0;
            double r = 0.14 + 0.06 * Hash01(static_cast<uint32_t>(i * 17 + j));
            pts[2 * j] = r * std::cos(a) * 1.3;
            pts[2 * j + 1] = r * std::sin(a) * (0.8 + 0.2 * i) - 0.01;
        }
        Part(cv.cr(), Poly(pts), i == 1 ? Hex(0xa39c8f) : Hex(0x8f8a80), 0.016, 0.04);
        Save(cv, dir / ("rock_" + std::to_string(i) + ".png"));
    }
    for (int i = 0; i < 2; ++i) {
        Canvas cv(100, 70, 50, 8);
        cairo_t* cr = cv.cr();
        Rgb c = i ? Hex(0x4f8a45) : Hex(0x5c9a48);
        // Adding i to j swaps the high and low circles, which gives the two bushes different
        // outlines.
        for (int j = 0; j < 4; ++j)
            Part(cr, Circle(-0.12 + j * 0.08, 0.07 + 0.06 * ((j + i) % 2), 0.09 - 0.01 * (j % 2)), c, 0.016, 0.03);
        if (i == 1)
            for (int j = 0; j < 3; ++j) Flat(cr, Circle(-0.08 + j * 0.08, 0.16 - 0.03 * (j % 2), 0.02), Hex(0xff7aa0), 0.01);
        Save(cv, dir / ("bush_" + std::to_string(i) + ".png"));
    }
}

// One cell of a placement area: a translucent fill and a faint edge; the area's tint colours it.
void ZoneCell(const fs::path& dir) {
    Canvas cv(50, 50, 0, 0, 1);
    cairo_t* cr = cv.cr();
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    // A 2 pixel line centred 1 pixel inside the edge fills exactly the outermost two pixels, with
    // nothing clipped or blurred.
    cairo_rectangle(cr, 1, 1, 48, 48);
    cairo_stroke(cr);
    Save(cv, dir / "zone_cell.png");
}

}  // namespace

int BurstFrameCount() { return 7; }

// Needs n above zero and i from 0 to n - 1. Nothing is cleared first: smoke, flame and sparks are
// layered in that order on what the context already holds.
void DrawBurst(cairo_t* cr, const Look& k, int i, int n, double radius) {
    double t = (i + 0.5) / n;
    bool magic = k.magic || k.missile == Missile::Fireball;
    Rgb core = magic ? Lighter(k.pal.glow, 0.5) : Hex(0xfff3c4);
    Rgb fire = magic ? k.pal.glow : Hex(0xff8a24);
    Rgb smoke = magic ? Darker(k.pal.glow, 0.45) : Hex(0x8a7f72);
    // A fireball already counts as magic above, but takes its own three colours; the magic flag
    // still makes its sparks use `core`.
    if (k.missile == Missile::Fireball) {
        core = Hex(0xfff0a0);
        fire = Hex(0xff6a1a);
        smoke = Hex(0x6a5a52);
    }
    // Growth is quick at first and then slows: halfway through it has reached about 0.78. Opacity
    // stays at 1 until t = 0.35 and then falls in a straight line to 0 at t = 1.
    double grow = 1 - std::pow(1 - t, 2.2);
    double fade = t < 0.35 ? 1 : 1 - (t - 0.35) / 0.65;
    double r = radius * (0.35 + 0.65 * grow);
    // Smoke puffs around the rim.
    for (int j = 0; j < 7; ++j) {
        // The frame index is left out of the seed, so a puff keeps its direction through the
        // burst, while idx varies the pattern between units.
        double a = j * 2 * kPi / 7 + Hash01(static_cast<uint32_t>(k.idx * 31 + j)) * 0.6;
        double d = r * (0.55 + 0.25 * grow);
        Part(cr, Circle(d * std::cos(a), d * std::sin(a) * 0.8, r * (0.28 + 0.12 * grow)), smoke, 0.014, 0.02, 0.75 * fade);
    }
    // With seven frames only the last one, at t of about 0.93, is left without flame.
    if (t < 0.8) {
        double fr = r * (0.85 - 0.5 * t);
        double pts[16 * 2];
        for (int j = 0; j < 16; ++j) {
            double a = j * kPi / 8;
            double rr = j % 2 ? fr * 0.6 : fr;
            pts[2 * j] = rr * std::cos(a);
            pts[2 * j + 1] = rr * std::sin(a) * 0.85;
        }
        Part(cr, Poly(pts), fire, 0.016, 0.03, fade);
        Glow(cr, 0, 0, fr * 1.2, core, 0.9 * fade);
        Flat(cr, Circle(0, 0, fr * 0.4 * (1 - t)), core, 0, fade);
    }
    // Sparks or chips flying out.
    for (int j = 0; j < 6; ++j) {
        double a = j * kPi / 3 + 0.3;
        double d = r * (0.4 + 0.8 * grow);
        double x = d * std::cos(a), y = d * std::sin(a);
        Flat(cr, Circle(x, y, radius * 0.05 * (1 - t)), magic ? core : Hex(0x6a625a), 0.01, fade);
    }
}

// File names are built here, such as num_hit_7.png and num_heal_7.png, so a rename has to be
// matched wherever the sprites are loaded.
void DrawSharedSprites(const fs::path& spritesDir) {
    const fs::path fx = spritesDir / "fx";
    TeamRing(fx, "ring_ally", Hex(0x3a8cff));
    TeamRing(fx, "ring_enemy", Hex(0xff4a3a));
    for (int d = 0; d <= 9; ++d) {
        Glyph(fx / ("num_hit_" + std::to_string(d) + ".png"), std::to_string(d), {1, 1, 1});
        Glyph(fx / ("num_heal_" + std::to_string(d) + ".png"), std::to_string(d), Hex(0x5dff7a));
    }
    Glyph(fx / "num_heal_plus.png", "+", Hex(0x5dff7a));
    Glyph(fx / "num_hit_plus.png", "+", {1, 1, 1});
    Puffs(fx, "dust", Hex(0xcdb894), false);
    Puffs(fx, "smoke", Hex(0xe6e2dc), true);
    StatusMarks(fx);
    const fs::path field = spritesDir / "field";
    Sky(field);
    Hills(field, 48);
    Meadow(field);
    LowerBand(field);
    Details(field);
    ZoneCell(field);
    DrawInterface(spritesDir);
}

}  // namespace art
