#include "effects.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "figure.h"

namespace art {

namespace fs = std::filesystem;

namespace {

void Save(const Canvas& c, const fs::path& file) {
    fs::create_directories(file.parent_path());
    if (!c.WritePng(file.string())) throw std::runtime_error("artgen: cannot write " + file.string());
}

// A canvas `w` x `h` world units with the origin in its centre.
struct Centred : Canvas {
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
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "Noto Sans CJK KR", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    Source(cr, kOutline);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    Source(cr, fill);
    cairo_fill(cr);
    Save(cv, file);
}

// Dust kicked up at the feet, or the smoke of a death: four frames spreading and fading.
void Puffs(const fs::path& dir, const char* stem, Rgb c, bool rising) {
    for (int i = 0; i < 4; ++i) {
        double t = (i + 0.5) / 4;
        Canvas cv(200, 140, 100, 28);
        cairo_t* cr = cv.cr();
        for (int j = 0; j < 6; ++j) {
            double side = (j % 2 ? 1 : -1) * (0.08 + 0.06 * (j / 2));
            double x = side * (0.6 + 1.4 * t);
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
        cairo_restore(cr);
        for (int j = -2; j <= 2; ++j) {
            double x = j * 0.09;
            double pts[] = {x - 0.025, 0.04, x + 0.025, 0.04, x, -0.01};
            Flat(cr, Poly(pts), Hex(0xbfe3ff), 0.008, 0.9);
        }
        Save(cv, dir / "slow.png");
    }
    {
        Centred cv(0.22, 0.22);
        cairo_t* cr = cv.cr();
        Part(cr, Capsule(-0.06, -0.06, 0.01, 0.01, 0.02, 0.014), Hex(0xc9d3df), 0.012, 0.01);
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

}  // namespace

int BurstFrameCount() { return 7; }

void DrawBurst(cairo_t* cr, const Look& k, int i, int n, double radius) {
    double t = (i + 0.5) / n;
    bool magic = k.magic || k.missile == Missile::Fireball;
    Rgb core = magic ? Lighter(k.pal.glow, 0.5) : Hex(0xfff3c4);
    Rgb fire = magic ? k.pal.glow : Hex(0xff8a24);
    Rgb smoke = magic ? Darker(k.pal.glow, 0.45) : Hex(0x8a7f72);
    if (k.missile == Missile::Fireball) {
        core = Hex(0xfff0a0);
        fire = Hex(0xff6a1a);
        smoke = Hex(0x6a5a52);
    }
    double grow = 1 - std::pow(1 - t, 2.2);
    double fade = t < 0.35 ? 1 : 1 - (t - 0.35) / 0.65;
    double r = radius * (0.35 + 0.65 * grow);
    // Smoke puffs around the rim.
    for (int j = 0; j < 7; ++j) {
        double a = j * 2 * kPi / 7 + Hash01(static_cast<uint32_t>(k.idx * 31 + j)) * 0.6;
        double d = r * (0.55 + 0.25 * grow);
        Part(cr, Circle(d * std::cos(a), d * std::sin(a) * 0.8, r * (0.28 + 0.12 * grow)), smoke, 0.014, 0.02, 0.75 * fade);
    }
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
}

}  // namespace art
