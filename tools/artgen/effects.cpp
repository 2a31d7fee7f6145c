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
}

}  // namespace art
