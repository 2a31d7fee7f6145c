/*
 * Draws the skin's faces and button glyphs with cairo and saves them as PNG files. DrawInterface
 * starts all of it: the face functions work in raw pixels with y down on a PixelCanvas, while
 * UiIcon works in a centred unit square with y up. Path makers such as Arc, Star and Cross return
 * functions that only add to the current path; Shape, Union and Stroke run them and paint the
 * result. Later paint covers earlier paint, so the order of calls within a face or glyph decides
 * what lies in front. One list, kIconNames, drives the glyph loop and is also what UiIconNames
 * hands out.
 */
#include "interface.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "canvas.h"

namespace art {

namespace fs = std::filesystem;

namespace {

// ---- faces ----
// Made at twice the screen's size and drawn nine-sliced: the corners keep their size.

// The path of a rounded square `n` pixels wide, `inset` in from its edges (pixel space, y down).
void RoundedSquare(cairo_t* cr, int n, double inset, double r) {
    // Only the four corner arcs are given, because cairo_arc joins each one to the last point with
    // a straight line, which makes the sides. The arcs run clockwise on screen from the top right.
    // The radius must not exceed half the inner side, n / 2 - inset, or neighbouring corners would
    // cross.
    cairo_new_path(cr);
    double x0 = inset, y0 = inset, x1 = n - inset, y1 = n - inset;
    cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills that square in `c`.
void FillRounded(cairo_t* cr, int n, double inset, double r, Rgb c, double a = 1) {
    RoundedSquare(cr, n, inset, r);
    Source(cr, c, a);
    cairo_fill(cr);
}

// The base constructor's transform is replaced by the identity, so coordinates are plain pixels
// with the origin at the top left. The face functions rely on this: their lit bands start at y = 0
// and their lower lips sit at large y.
struct PixelCanvas : Canvas {
    explicit PixelCanvas(int n) : Canvas(n, n, 0, 0, 1) { cairo_identity_matrix(cr()); }
};

// A flat panel: a lighter 2 px edge around the fill.
void PanelFace(const fs::path& file, Rgb fill, Rgb edge, double radius) {
    const int n = 64;
    PixelCanvas cv(n);
    cairo_t* cr = cv.cr();
    // The half-pixel inset keeps the antialiased rim inside the image. The fill then starts at 4,
    // so 3.5 px of edge stay visible, about 2 px on screen at half size. The inner radius is
    // smaller by 3 to follow the outer curve, so `radius` has to be above 3.
    FillRounded(cr, n, 0.5, radius, edge);
    FillRounded(cr, n, 4, radius - 3, fill);
    Save(cv, file);
}

// A raised face: a dark rim, a lower lip in the shade tone and a lit top band. The game tints
// it, so `fill` is the colour an untinted (white) button shows.
void RaisedFace(const fs::path& file, Rgb fill, double radius) {
    const int n = 64;
    PixelCanvas cv(n);
    cairo_t* cr = cv.cr();
    FillRounded(cr, n, 0.5, radius, kOutline);
    // The whole inner square gets the shade tone first; the clipped bands painted next leave its
    // lowest strip showing as the lip.
    FillRounded(cr, n, 3, radius - 2, Darker(fill, 0.22));
    cairo_save(cr);
    // The same path serves as a clip, so plain rectangles can paint the bands and still end in
    // rounded corners.
    RoundedSquare(cr, n, 3, radius - 2);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The inner square ends at y = 61 and this rectangle at 64 - 9 = 55, which leaves a 6 px lip
    // below. The lit band further down covers y = 3 to 14.
    cairo_rectangle(cr, 0, 0, n, n - 9);
    Source(cr, fill);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, n, 14);
    Source(cr, Lighter(fill, 0.25));
    cairo_fill(cr);
    cairo_restore(cr);
    Save(cv, file);
}

// A round raised face for the small help and close buttons, drawn whole (not sliced).
void RoundFace(const fs::path& file, Rgb fill) {
    const int n = 96;
    PixelCanvas cv(n);
    cairo_t* cr = cv.cr();
    // Replaces the current path with a centred circle and paints nothing; the caller then fills it
    // or clips to it.
    auto disc = [&](double r) {
        cairo_new_path(cr);
        cairo_arc(cr, n / 2.0, n / 2.0, r, 0, 2 * kPi);
    };
    disc(n / 2.0 - 0.5);
    Source(cr, kOutline);
    cairo_fill(cr);
    disc(n / 2.0 - 3.5);
    Source(cr, Darker(fill, 0.22));
    cairo_fill(cr);
    cairo_save(cr);
    disc(n / 2.0 - 3.5);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The fill disc is moved up 4 px and clipped to the shaded disc. Its lowest point is 44 + 43 =
    // 87 while the shaded disc reaches 92.5, so a crescent of shade 5.5 px deep remains at the
    // bottom.
    cairo_arc(cr, n / 2.0, n / 2.0 - 4, n / 2.0 - 5, 0, 2 * kPi);
    Source(cr, fill);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, n, 26);
    Source(cr, Lighter(fill, 0.25), 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
    Save(cv, file);
}

// The text field and the bars' trough: sunk into the panel, a shadow under its top edge.
void InsetFace(const fs::path& file) {
    const int n = 64;
    PixelCanvas cv(n);
    cairo_t* cr = cv.cr();
    FillRounded(cr, n, 0.5, 12, Hex(0x5b6478));
    FillRounded(cr, n, 3.5, 9, Hex(0x161a22));
    cairo_save(cr);
    RoundedSquare(cr, n, 3.5, 9);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Clipped to the inner square, which begins at 3.5, this leaves a dark band 5.5 px high under
    // the top edge.
    cairo_rectangle(cr, 0, 0, n, 9);
    Source(cr, Hex(0x0b0d12), 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
    Save(cv, file);
}

// A soft shadow to lay under a popup: layers of rounded squares, denser towards the middle.
void ShadowFace(const fs::path& file) {
    const int n = 96, layers = 24;
    PixelCanvas cv(n);
    cairo_t* cr = cv.cr();
    // Each layer is one pixel further in than the last and nearly transparent, so the opacity adds
    // up inwards. Where all 24 overlap it is 1 - 0.972^24, about 0.49, while the outermost pixel
    // has a single layer at 0.028. Changing the layer count changes both the softness and the
    // darkness.
    for (int i = 0; i < layers; ++i) {
        FillRounded(cr, n, i, 26 - i * 0.5, {0, 0, 0}, 0.028);
    }
    Save(cv, file);
}

// ---- glyphs ----
// White (or one colour) shapes with the figures' dark outline, in a square whose half-width is
// one unit, y up.

const Rgb kWhite{0.98, 0.98, 0.96};
// Accent colours shared by several glyphs, so that they match across the icon set.
const Rgb kSky = Hex(0x7ec8ff);
const Rgb kGold = Hex(0xffc94a);
const Rgb kRed = Hex(0xff6a5a);
const Rgb kDetail = Hex(0x3d4455);
constexpr double kLine = 0.09;

// Shapes outlined as one silhouette: every outline first, then every fill over them.
void Union(cairo_t* cr, std::initializer_list<PathFn> parts, Rgb c) {
    // Outlining and filling each part in turn would draw the later part's outline across the
    // earlier fill. With two passes the bars of "place" merge into one plus sign with no line
    // through its middle.
    for (const PathFn& p : parts) {
        cairo_new_path(cr);
        p(cr);
        Source(cr, kOutline);
        cairo_set_line_width(cr, kLine * 2);
        cairo_stroke(cr);
    }
    for (const PathFn& p : parts) {
        cairo_new_path(cr);
        p(cr);
        Source(cr, c);
        cairo_fill(cr);
    }
}

// An open line drawn thick in `c` over its outline.
void Stroke(cairo_t* cr, const PathFn& p, Rgb c, double width) { OutlinedStroke(cr, p, c, width, width + kLine * 2); }

// A filled glyph part with the standard outline; parts that need another outline width call Flat
// themselves.
void Shape(cairo_t* cr, const PathFn& f, Rgb c) { Flat(cr, f, c, kLine); }

// Angles are in radians and run anticlockwise, since y points up here. The values are captured by
// copy, so the returned function may outlive this call.
PathFn Arc(double x, double y, double r, double a0, double a1) {
    return [=](cairo_t* cr) { cairo_arc(cr, x, y, r, a0, a1); };
}

// Takes x, y pairs and leaves the line open, for Stroke. At least one pair is required, because
// the first two numbers are read unchecked; an odd number left at the end is ignored.
PathFn Polyline(std::initializer_list<double> pts) {
    // The numbers are copied into a vector because the array behind an initializer_list does not
    // outlive the call that made it, while the returned function runs later.
    std::vector<double> p(pts);
    return [p](cairo_t* cr) {
        cairo_move_to(cr, p[0], p[1]);
        for (size_t i = 2; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    };
}

// Draws a gear as a single path of eight teeth and a disc. It strokes and fills by hand rather
// than through Shape so that the overlapping parts are painted together as one outline and one
// fill.
void Cog(cairo_t* cr) {
    PathFn cog = [](cairo_t* cr) {
        for (int j = 0; j < 8; ++j) {
            // Save and restore undo the rotation only. Path points are transformed as they are
            // added, so each tooth stays where it was placed, 45 degrees from the last.
            cairo_save(cr);
            cairo_rotate(cr, j * kPi / 4);
            // A tooth reaches from 0.38 to 0.70 along its axis. It starts inside the 0.5 disc, so
            // no gap can open between the two.
            cairo_rectangle(cr, 0.38, -0.14, 0.32, 0.28);
            cairo_restore(cr);
        }
        // Without a new subpath cairo_arc would first draw a line from the last tooth's corner to
        // the start of the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 0.5, 0, 2 * kPi);
        cairo_close_path(cr);
    };
    // The teeth and the disc overlap and turn the same way, so the winding rule fills the
    // overlaps. Under the even-odd rule they would become holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    cog(cr);
    Source(cr, kOutline);
    cairo_set_line_width(cr, kLine * 2);
    // The path is kept for the fill, which then covers the inner half of this stroke and the lines
    // where teeth meet the disc.
    cairo_stroke_preserve(cr);
    Source(cr, kWhite);
    cairo_fill(cr);
    Flat(cr, Circle(0, 0, 0.2), kDetail, kLine);
}

// A five-pointed star whose ten corners alternate between the two radii in steps of 36 degrees. It
// starts at the top: corner 0 lies at (0, outer + dy) and corner 1 at 126 degrees on the inner
// radius. `dy` shifts the finished star up or down.
PathFn Star(double outer, double inner, double dy) {
    return [=](cairo_t* cr) {
        for (int j = 0; j < 10; ++j) {
            double a = kPi / 2 + j * kPi / 5, r = j % 2 ? inner : outer;
            if (j == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a) + dy);
            else cairo_line_to(cr, r * std::cos(a), r * std::sin(a) + dy);
        }
        cairo_close_path(cr);
    };
}

// Two bars turned 45 degrees either way and put in one path. They overlap in the middle, so the
// winding rule that UiIcon sets is needed to keep the centre filled.
PathFn Cross(double length, double width) {
    return [=](cairo_t* cr) {
        Local(0, 0, kPi / 4, RoundRect(-width / 2, -length / 2, width, length, 0.08))(cr);
        Local(0, 0, -kPi / 4, RoundRect(-width / 2, -length / 2, width, length, 0.08))(cr);
    };
}

// Each name selects a branch in UiIcon and also becomes the file name. A name added here needs a
// branch there, or its image is saved empty.
const std::vector<std::string> kIconNames = {
    "play", "continue", "pause", "paused", "settings", "traits", "place", "remove", "exchange", "notice",
    "flag", "go", "retry", "next", "clear", "close", "music", "effects", "language", "terms",
    "privacy", "rate", "quit", "ok", "lock", "load", "save", "deck",
};

// Draws one glyph by name on a 96 px canvas. The origin is at the centre and one unit is 48 px, so
// coordinates from -1 to 1 span the image; outlines have to fit inside that too.
void UiIcon(const fs::path& dir, const std::string& name) {
    const int n = 96;
    Canvas cv(n, n, n / 2.0, n / 2.0, n / 2.0);
    cairo_t* cr = cv.cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Some names share one drawing but are still written to separate files, one per name.
    if (name == "play" || name == "continue") {
        double pts[] = {-0.45, 0.6, 0.65, 0, -0.45, -0.6};
        Shape(cr, Poly(pts), kWhite);
    } else if (name == "pause" || name == "paused") {
        Shape(cr, RoundRect(-0.5, -0.6, 0.34, 1.2, 0.08), kWhite);
        Shape(cr, RoundRect(0.16, -0.6, 0.34, 1.2, 0.08), kWhite);
    } else if (name == "settings") {
        Cog(cr);
    } else if (name == "notice") {
        Flat(cr, Circle(0, 0, 0.85), Hex(0xff4a3a), kLine);
        Flat(cr, RoundRect(-0.1, -0.15, 0.2, 0.65, 0.08), kWhite, 0);
        Flat(cr, Circle(0, -0.38, 0.11), kWhite, 0);
    } else if (name == "traits") {
        Shape(cr, Star(0.72, 0.3, -0.05), kGold);
    } else if (name == "place") {
        Union(cr, {RoundRect(-0.16, -0.65, 0.32, 1.3, 0.08), RoundRect(-0.65, -0.16, 1.3, 0.32, 0.08)}, kWhite);
    } else if (name == "remove") {
        Union(cr, {Cross(1.36, 0.32)}, kRed);
    } else if (name == "exchange") {
        double top[] = {-0.6, 0.22, 0.25, 0.22, 0.25, 0.5, 0.7, 0.1, 0.25, -0.3, 0.25, -0.02, -0.6, -0.02};
        double bottom[] = {0.6, -0.28, -0.25, -0.28, -0.25, -0.56, -0.7, -0.16, -0.25, 0.24, -0.25, -0.04, 0.6, -0.04};
        Shape(cr, Poly(top), kWhite);
        // The blue arrow is painted second, so it lies in front where the heads and shafts of the
        // two arrows overlap.
        Shape(cr, Local(0, -0.12, 0, Poly(bottom)), kSky);
    } else if (name == "flag") {
        Shape(cr, RoundRect(-0.6, -0.78, 0.14, 1.56, 0.05), kWhite);
        double cloth[] = {-0.46, 0.74, 0.72, 0.74, 0.42, 0.44, 0.72, 0.14, -0.46, 0.14};
        Shape(cr, Poly(cloth), kGold);
    } else if (name == "go") {
        double arrow[] = {-0.68, 0.2, 0.08, 0.2, 0.08, 0.52, 0.72, 0, 0.08, -0.52, 0.08, -0.2, -0.68, -0.2};
        Shape(cr, Poly(arrow), kWhite);
    } else if (name == "retry") {
        // An arrow running round anticlockwise, its head at the top right.
        const double r = 0.5, end = kPi * 0.28;
        // The ring leaves a gap of 0.5 + 0.35 = 0.85 radians, so it covers about 311 degrees. It
        // ends near 30 degrees, where the head is attached.
        PathFn ring = Arc(0, -0.02, r, end + 0.5, end + 2 * kPi - 0.35);
        cairo_new_path(cr);
        ring(cr);
        // The order here is ring outline, then head, then white ring. Filling the ring last hides
        // the piece of the head's outline that would otherwise cut across the joint.
        Source(cr, kOutline);
        cairo_set_line_width(cr, 0.2 + kLine * 2);
        cairo_stroke(cr);
        double a = end + 2 * kPi - 0.35;
        double px = r * std::cos(a), py = -0.02 + r * std::sin(a);
        // (tx, ty) is the direction of travel at the ring's end and (nx, ny) points outwards from
        // its centre. The head's tip lies 0.34 ahead along the first; its base corners lie 0.26 to
        // either side along the second, drawn back by 0.04.
        double tx = -std::sin(a), ty = std::cos(a), nx = std::cos(a), ny = std::sin(a);
        double head[] = {px + tx * 0.34, py + ty * 0.34, px + nx * 0.26 - tx * 0.04, py + ny * 0.26 - ty * 0.04,
                         px - nx * 0.26 - tx * 0.04, py - ny * 0.26 - ty * 0.04};
        Shape(cr, Poly(head), kWhite);
        cairo_new_path(cr);
        ring(cr);
        Source(cr, kWhite);
        cairo_set_line_width(cr, 0.2);
        cairo_stroke(cr);
    } else if (name == "next") {
        double tri[] = {-0.62, 0.56, 0.3, 0, -0.62, -0.56};
        Shape(cr, Poly(tri), kWhite);
        Shape(cr, RoundRect(0.36, -0.56, 0.22, 1.12, 0.06), kWhite);
    } else if (name == "clear") {
        // A bin: lid, handle and a fluted body.
        double body[] = {-0.46, 0.36, 0.46, 0.36, 0.36, -0.72, -0.36, -0.72};
        Union(cr, {Poly(body), RoundRect(-0.6, 0.38, 1.2, 0.18, 0.06), RoundRect(-0.17, 0.5, 0.34, 0.18, 0.05)}, kWhite);
        for (double x : {-0.2, 0.0, 0.2}) Flat(cr, RoundRect(x - 0.04, -0.56, 0.08, 0.78, 0.04), kDetail, 0);
    } else if (name == "close") {
        Union(cr, {Cross(1.36, 0.3)}, kWhite);
    } else if (name == "music") {
        Union(cr,
              {Ellipse(-0.38, -0.46, 0.24, 0.17, 0.35), Ellipse(0.42, -0.3, 0.24, 0.17, 0.35),
               RoundRect(-0.22, -0.46, 0.12, 1.02, 0.04), RoundRect(0.58, -0.3, 0.12, 1.02, 0.04),
               [](cairo_t* cr) {
                   double beam[] = {-0.22, 0.56, 0.7, 0.72, 0.7, 0.5, -0.22, 0.34};
                   Poly(beam)(cr);
               }},
              kWhite);
    } else if (name == "effects") {
        double speaker[] = {-0.72, 0.22, -0.42, 0.22, -0.02, 0.56, -0.02, -0.56, -0.42, -0.22, -0.72, -0.22};
        Shape(cr, Poly(speaker), kWhite);
        Stroke(cr, Arc(0.06, 0, 0.3, -0.8, 0.8), kWhite, 0.12);
        Stroke(cr, Arc(0.06, 0, 0.56, -0.8, 0.8), kWhite, 0.12);
    } else if (name == "language") {
        Flat(cr, Circle(0, 0, 0.7), kSky, kLine);
        cairo_new_path(cr);
        Ellipse(0, 0, 0.3, 0.7)(cr);
        // Each move starts a new subpath, so the ellipse and the three lines are stroked together
        // without being joined.
        cairo_move_to(cr, -0.7, 0);
        cairo_line_to(cr, 0.7, 0);
        // At a height of 0.36 the 0.7 circle is sqrt(0.49 - 0.1296), about 0.6, wide on each side,
        // so these lines end on the rim. They must change together with the radius.
        cairo_move_to(cr, -0.6, 0.36);
        cairo_line_to(cr, 0.6, 0.36);
        cairo_move_to(cr, -0.6, -0.36);
        cairo_line_to(cr, 0.6, -0.36);
        Source(cr, kOutline);
        cairo_set_line_width(cr, 0.07);
        cairo_stroke(cr);
    } else if (name == "terms") {
        double page[] = {-0.52, 0.72, 0.26, 0.72, 0.52, 0.46, 0.52, -0.72, -0.52, -0.72};
        Shape(cr, Poly(page), kWhite);
        double fold[] = {0.26, 0.72, 0.26, 0.46, 0.52, 0.46};
        Shape(cr, Poly(fold), Hex(0xc9cfdb));
        // Four lines of text 0.24 apart; the last is shorter, like the end of a paragraph.
        for (int j = 0; j < 4; ++j)
            Flat(cr, RoundRect(-0.34, 0.24 - j * 0.24, j == 3 ? 0.44 : 0.68, 0.09, 0.04), kDetail, 0);
    } else if (name == "privacy") {
        PathFn shield = [](cairo_t* cr) {
            cairo_move_to(cr, 0, 0.76);
            cairo_curve_to(cr, 0.26, 0.6, 0.48, 0.58, 0.62, 0.58);
            cairo_curve_to(cr, 0.62, 0.0, 0.46, -0.46, 0, -0.76);
            cairo_curve_to(cr, -0.46, -0.46, -0.62, 0.0, -0.62, 0.58);
            cairo_curve_to(cr, -0.48, 0.58, -0.26, 0.6, 0, 0.76);
            cairo_close_path(cr);
        };
        Shape(cr, shield, kSky);
        Flat(cr, Circle(0, 0.14, 0.16), kDetail, 0);
        double slot[] = {-0.1, 0.1, 0.1, 0.1, 0.16, -0.34, -0.16, -0.34};
        Flat(cr, Poly(slot), kDetail, 0);
    } else if (name == "rate") {
        PathFn heart = [](cairo_t* cr) {
            cairo_move_to(cr, 0, -0.66);
            cairo_curve_to(cr, -0.3, -0.38, -0.76, -0.06, -0.72, 0.26);
            cairo_curve_to(cr, -0.68, 0.62, -0.22, 0.74, 0, 0.4);
            cairo_curve_to(cr, 0.22, 0.74, 0.68, 0.62, 0.72, 0.26);
            cairo_curve_to(cr, 0.76, -0.06, 0.3, -0.38, 0, -0.66);
            cairo_close_path(cr);
        };
        Shape(cr, heart, Hex(0xff7a92));
        Flat(cr, Ellipse(-0.36, 0.3, 0.12, 0.08, 0.6), Lighter(Hex(0xff7a92), 0.6), 0);
    } else if (name == "quit") {
        // An open door and an arrow leaving through it.
        Shape(cr, RoundRect(-0.7, -0.72, 0.84, 1.44, 0.08), kWhite);
        double leaf[] = {-0.56, 0.6, -0.06, 0.46, -0.06, -0.6, -0.56, -0.6};
        Flat(cr, Poly(leaf), kDetail, 0);
        double arrow[] = {-0.2, 0.13, 0.34, 0.13, 0.34, 0.38, 0.78, 0, 0.34, -0.38, 0.34, -0.13, -0.2, -0.13};
        Shape(cr, Poly(arrow), kRed);
    } else if (name == "ok") {
        Stroke(cr, Polyline({-0.56, 0.02, -0.16, -0.4, 0.6, 0.44}), kWhite, 0.26);
    } else if (name == "lock") {
        // The bow ends at (-0.3, 0.16) and (0.3, 0.16), where the two straight legs take over. The
        // legs run down to y = 0, below the body's top edge at 0.14, so the body has to be drawn
        // after them to hide their ends.
        Stroke(cr, Arc(0, 0.16, 0.3, 0, kPi), Hex(0xc9cfdb), 0.14);
        Stroke(cr, Polyline({-0.3, 0.16, -0.3, 0.0}), Hex(0xc9cfdb), 0.14);
        Stroke(cr, Polyline({0.3, 0.16, 0.3, 0.0}), Hex(0xc9cfdb), 0.14);
        Shape(cr, RoundRect(-0.52, -0.7, 1.04, 0.84, 0.12), kGold);
        Flat(cr, Circle(0, -0.2, 0.12), kDetail, 0);
        Flat(cr, RoundRect(-0.05, -0.5, 0.1, 0.3, 0.03), kDetail, 0);
    } else if (name == "load") {
        Union(cr, {RoundRect(-0.72, -0.72, 1.44, 0.3, 0.08), RoundRect(-0.72, -0.72, 0.2, 0.62, 0.06),
                   RoundRect(0.52, -0.72, 0.2, 0.62, 0.06)},
              kWhite);
        double arrow[] = {-0.15, 0.74, 0.15, 0.74, 0.15, 0.08, 0.42, 0.08, 0, -0.36, -0.42, 0.08, -0.15, 0.08};
        Shape(cr, Poly(arrow), kSky);
    } else if (name == "save") {
        Shape(cr, RoundRect(-0.66, -0.66, 1.32, 1.32, 0.12), kSky);
        Flat(cr, RoundRect(-0.42, -0.62, 0.84, 0.56, 0.06), kWhite, kLine * 0.7);
        Flat(cr, RoundRect(-0.3, 0.22, 0.6, 0.4, 0.05), kDetail, 0);
        Flat(cr, RoundRect(0.1, 0.28, 0.12, 0.28, 0.03), Hex(0xc9cfdb), 0);
    } else if (name == "deck") {
        Shape(cr, Local(0.14, 0.04, -0.2, RoundRect(-0.4, -0.56, 0.8, 1.12, 0.1)), kSky);
        Shape(cr, Local(-0.14, -0.04, 0.14, RoundRect(-0.4, -0.56, 0.8, 1.12, 0.1)), kWhite);
        // The star uses the same offset and tilt as the front card, so it stays centred on it;
        // move one and the other must follow.
        Flat(cr, Local(-0.14, -0.04, 0.14, Star(0.26, 0.11, 0)), kGold, kLine * 0.6);
    }
    Save(cv, dir / (name + ".png"));
}

}  // namespace

// The reference is to the file's own constant list and stays valid for the rest of the program;
// its order is the order the glyphs are drawn in.
const std::vector<std::string>& UiIconNames() { return kIconNames; }

// Takes the sprites root and writes every face, then every glyph. The sizes and radii fixed here
// and in the face functions decide where a nine-slice may cut: a cut inside a rounded corner would
// stretch it.
void DrawInterface(const fs::path& sprites) {
    const fs::path ui = sprites / "ui";
    PanelFace(ui / "panel.png", Hex(0x2b2f3a), Hex(0x4a5266), 16);
    PanelFace(ui / "card.png", Hex(0x363b48), Hex(0x586079), 12);
    // Buttons tinted by a colour of their own (gold, slate, red) start from a near-white face;
    // those whose colour the game sets from their state (white when chosen, grey when not,
    // yellow when waiting) from a darker face, so that grey leaves room for white text.
    RaisedFace(ui / "button.png", Hex(0xf2f2ee), 16);
    RaisedFace(ui / "toggle.png", Hex(0xdee2ea), 16);  // ui_factory::skin::kToggleFace
    RoundFace(ui / "round.png", Hex(0xf2f2ee));
    InsetFace(ui / "field.png");
    ShadowFace(ui / "shadow.png");
    for (const std::string& name : kIconNames) UiIcon(sprites / "icons/ui", name);
}

}  // namespace art
