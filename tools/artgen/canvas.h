#pragma once
// Drawing helpers shared by every painter of the art generator: colours, a y-up world-unit
// canvas over cairo, and the house style (a dark outline and a two-tone shade on each part).
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb Hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Darker(Rgb c, double f = 0.2) { return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f)}; }
inline Rgb Lighter(Rgb c, double f = 0.3) { return Mix(c, {1, 1, 1}, f); }

// The outline colour of every figure and glyph: near-black, never pure black.
inline const Rgb kOutline = Hex(0x1b1b24);

// Pixels per world unit at which sprites are drawn: twice the battle camera's ~103 px per unit,
// so the game scales them down and edges stay clean.
constexpr double kPixelsPerUnit = 200;

// A path builder, called once per use so a part can be filled, shaded and outlined.
using PathFn = std::function<void(cairo_t*)>;

// An ARGB surface drawn in world units with y up, the origin at `origin` (pixels from the
// lower-left corner).
class Canvas {
public:
    Canvas(int widthPx, int heightPx, double originX, double originY, double ppu = kPixelsPerUnit)
        : w_(widthPx), h_(heightPx), ppu_(ppu) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx);
        cr_ = cairo_create(surface_);
        cairo_translate(cr_, originX, heightPx - originY);
        cairo_scale(cr_, ppu, -ppu);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    }
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    double ppu() const { return ppu_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // One screen pixel at 1280x720 in world units (two pixels of this canvas).
    double px() const { return 2.0 / ppu_; }

    // False with errno-style reason when the file cannot be written.
    bool WritePng(const std::string& path) const {
        cairo_surface_flush(surface_);
        return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }

private:
    int w_, h_;
    double ppu_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Writes the canvas as PNG, making its folder; throws when it cannot.
inline void Save(const Canvas& c, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (!c.WritePng(file.string())) throw std::runtime_error("artgen: cannot write " + file.string());
}

inline void Source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The house style for one body part: base colour, a shadow tone 20 % darker on the side away
// from a light at the upper left, and the outline `line` wide.
inline void Part(cairo_t* cr, const PathFn& path, Rgb base, double line, double shade = 0.035, double alpha = 1) {
    cairo_new_path(cr);
    path(cr);
    Source(cr, base, alpha);
    cairo_fill(cr);
    if (shade > 0) {
        cairo_save(cr);
        cairo_new_path(cr);
        path(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, -50, -50, 100, 100);
        cairo_save(cr);
        cairo_translate(cr, -shade, shade);
        path(cr);
        cairo_restore(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        Source(cr, Darker(base), alpha);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (line > 0) {
        cairo_new_path(cr);
        path(cr);
        Source(cr, kOutline, alpha);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    }
}

// A flat part: base colour and outline, no shade (small pieces where a shade is noise).
inline void Flat(cairo_t* cr, const PathFn& path, Rgb base, double line, double alpha = 1) {
    Part(cr, path, base, line, 0, alpha);
}

// An open path drawn as a line of `c`, `width` wide, inside an outline `outline` wide (a bow's
// limbs, a crossbow's prod).
inline void OutlinedStroke(cairo_t* cr, const PathFn& path, Rgb c, double width, double outline) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        path(cr);
        Source(cr, pass == 0 ? kOutline : c);
        cairo_set_line_width(cr, pass == 0 ? outline : width);
        cairo_stroke(cr);
    }
}

// ---- path pieces ----

inline PathFn Circle(double x, double y, double r) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_close_path(cr);
    };
}

inline PathFn Ellipse(double x, double y, double rx, double ry, double angle = 0) {
    return [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
}

// A rounded stroke between two points: a limb, a shaft.
inline PathFn Capsule(double x1, double y1, double x2, double y2, double r1, double r2 = -1) {
    if (r2 < 0) r2 = r1;
    return [=](cairo_t* cr) {
        double a = std::atan2(y2 - y1, x2 - x1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x2, y2, r2, a - kPi / 2, a + kPi / 2);
        cairo_arc(cr, x1, y1, r1, a + kPi / 2, a + 3 * kPi / 2);
        cairo_close_path(cr);
    };
}

inline PathFn RoundRect(double x, double y, double w, double h, double r) {
    return [=](cairo_t* cr) {
        double rr = std::min(r, std::min(w, h) / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - rr, y + rr, rr, -kPi / 2, 0);
        cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, kPi / 2);
        cairo_arc(cr, x + rr, y + h - rr, rr, kPi / 2, kPi);
        cairo_arc(cr, x + rr, y + rr, rr, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    };
}

// A closed polygon of n points (x0, y0, x1, y1, ...).
template <size_t N>
PathFn Poly(const double (&p)[N]) {
    std::array<double, N> pts;
    std::copy(std::begin(p), std::end(p), pts.begin());
    return [pts](cairo_t* cr) {
        cairo_move_to(cr, pts[0], pts[1]);
        for (size_t i = 2; i + 1 < N; i += 2) cairo_line_to(cr, pts[i], pts[i + 1]);
        cairo_close_path(cr);
    };
}

// A path drawn in a local frame: translated to (x, y) and rotated by `angle`.
inline PathFn Local(double x, double y, double angle, PathFn inner) {
    return [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        inner(cr);
        cairo_restore(cr);
    };
}

// A soft radial glow (the one place besides the sky where gradients are welcome: light).
inline void Glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Small deterministic hash for per-kind and per-position variation (no global random source).
inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline double Hash01(uint32_t x) { return (Hash(x) & 0xffffff) / double(0x1000000); }

inline double Ease(double t) { return t * t * (3 - 2 * t); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace art
