/*
 * Fills a picture in memory with blended triangles and with two kinds of background, a dithered
 * gradient and a scrolling panorama. Draw checks the indices and passes each triangle to
 * DrawTriangle, which sends it straight to Raster when it lies near the target and through
 * RasterClipped otherwise. Raster snaps the corners to a fixed-point grid, finds the covered span
 * of every row from integer edge equations and blends that span. Pixels are written at once and no
 * depth is kept, so the order of calls decides what ends up on top. Apart from the target, the
 * only state kept between calls is the scaled panorama.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
// Triangles reaching further than this outside the target are clipped first, which keeps the fixed-point
// edge arithmetic exact in 64 bits.
constexpr float kGuard = 64.0f;

// C++ division cuts towards zero, so a negative quotient with a remainder needs one less: -300 /
// 256 gives -1, the floor is -2.
inline int64_t FloorDiv(int64_t a, int64_t b) { // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
// The mirror case: 300 / 256 gives 1 and the ceiling is 2, while -300 / 256 is already the ceiling
// at -1.
inline int64_t CeilDiv(int64_t a, int64_t b) { // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// (s * a + d * (255 - a)) / 255, rounded.
inline uint8_t Mix(uint32_t s, uint32_t d, uint32_t a) {
    // Adding 128 rounds, and the two shifts stand in for the division by 255. With s = 200, d =
    // 100, a = 128: t = 38428, t >> 8 = 150, and (38428 + 150) >> 8 = 150.
    uint32_t t = s * a + d * (255u - a) + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

inline void Blend(Color32& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a >= 255) {
        d = Color32(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
        return;
    }
    if (a == 0) return;
    d.r = Mix(r, d.r, a);
    d.g = Mix(g, d.g, a);
    d.b = Mix(b, d.b, a);
    // Alpha mixes towards 255, so an opaque pixel stays opaque whatever is drawn over it, and an
    // empty one takes the source alpha.
    d.a = Mix(255, d.a, a);
}

inline uint32_t ToByte(float f) {
    // Written as a negated test so that NaN gives 0 too. Both ends are handled before the cast,
    // because converting a float outside the integer's range is undefined.
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return static_cast<uint32_t>(f + 0.5f);
}

// Texel fetch with the texture's rows stored top first; u, v in 0..1 with v = 0 at the top.
inline void Sample(const Texture2D& t, float u, float v, float out[4]) {
    const int w = t.width(), h = t.height();
    // Texel centres lie at half positions, hence the shift by 0.5: with w = 4, u = 0.5 gives 1.5,
    // an even mix of texels 1 and 2. The clamp extends the border texels outwards and needs a
    // picture of at least one texel; Draw replaces empty textures by null.
    float fx = std::clamp(u * w - 0.5f, 0.0f, static_cast<float>(w - 1));
    float fy = std::clamp(v * h - 0.5f, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // On the last column or row the neighbour is the texel itself, which keeps the reads inside
    // the picture.
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float tx = fx - x0, ty = fy - y0;
    const Color32* rows = t.rows();
    const Color32 &a = rows[y0 * w + x0], &b = rows[y0 * w + x1], &c = rows[y1 * w + x0], &d = rows[y1 * w + x1];
    float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    out[0] = a.r * w00 + b.r * w10 + c.r * w01 + d.r * w11;
    out[1] = a.g * w00 + b.g * w10 + c.g * w01 + d.g * w11;
    out[2] = a.b * w00 + b.b * w10 + c.b * w01 + d.b * w11;
    out[3] = a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11;
}

// Colours are floats here so that repeated cuts interpolate them without rounding to bytes each
// time.
struct ClipVertex {
    float x, y, r, g, b, a, u, v;
};

ClipVertex ToClip(const ScreenVertex& s) {
    return {s.x, s.y, float(s.color.r), float(s.color.g), float(s.color.b), float(s.color.a), s.u, s.v};
}

ScreenVertex FromClip(const ClipVertex& c) {
    ScreenVertex s;
    s.x = c.x;
    s.y = c.y;
    s.color = Color32(static_cast<uint8_t>(ToByte(c.r)), static_cast<uint8_t>(ToByte(c.g)),
                      static_cast<uint8_t>(ToByte(c.b)), static_cast<uint8_t>(ToByte(c.a)));
    s.u = c.u;
    s.v = c.v;
    return s;
}

ClipVertex LerpClip(const ClipVertex& p, const ClipVertex& q, float t) {
    auto l = [t](float a, float b) { return a + (b - a) * t; };
    return {l(p.x, q.x), l(p.y, q.y), l(p.r, q.r), l(p.g, q.g), l(p.b, q.b), l(p.a, q.a), l(p.u, q.u), l(p.v, q.v)};
}

// Keeps the part of the polygon where (axis == 0 ? x : y) * sign <= limit * sign.
int ClipAgainst(const ClipVertex* in, int n, ClipVertex* out, int axis, float limit, float sign) {
    // For a convex polygon each call adds at most one corner, so a triangle cut by four sides has
    // at most seven, well within the callers' buffers. The corners keep their order around the
    // outline.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % n];
        // Distance past the limit, positive outside. With limit -32 and sign -1, x = -40 gives 8
        // (outside) and x = 0 gives -32 (inside).
        float dp = ((axis == 0 ? p.x : p.y) - limit) * sign;
        float dq = ((axis == 0 ? q.x : q.y) - limit) * sign;
        if (dp <= 0) out[m++] = p;
        // Only an edge with one end on each side adds a crossing point, so dp and dq differ and
        // the division is defined. With dp = -6 and dq = 2, t = -6 / -8 = 0.75 of the way to q.
        if ((dp <= 0) != (dq <= 0)) out[m++] = LerpClip(p, q, dp / (dp - dq));
    }
    return m;
}

} // namespace

void Rasterizer::Clear(Color32 color) { target_.Fill(color); }

void Rasterizer::ClearGradient(Color32 top, Color32 bottom) {
    static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int w = target_.width(), h = target_.height();
    for (int y = 0; y < h; ++y) {
        // Taken at the row's centre: four rows give 0.125, 0.375, 0.625 and 0.875.
        float t = h > 1 ? (y + 0.5f) / h : 0.5f;
        float r = top.r + (bottom.r - top.r) * t, g = top.g + (bottom.g - top.g) * t;
        float b = top.b + (bottom.b - top.b) * t, a = top.a + (bottom.a - top.a) * t;
        // The colour is constant along a row and the dither repeats every four pixels, so four
        // colours are enough for the whole row.
        Color32 pattern[4];
        for (int i = 0; i < 4; ++i) {
            // Offsets run from -0.46875 to 0.46875, less than half a step. A channel at 100.25
            // becomes 101 in 4 of 16 cells and 100 in the others, while a whole value never
            // changes. Alpha is left undithered.
            float d = (kBayer[y & 3][i] + 0.5f) / 16.0f - 0.5f;
            pattern[i] = Color32(static_cast<uint8_t>(ToByte(r + d)), static_cast<uint8_t>(ToByte(g + d)),
                                 static_cast<uint8_t>(ToByte(b + d)), static_cast<uint8_t>(ToByte(a)));
        }
        Color32* row = target_.row(y);
        for (int x = 0; x < w; ++x) row[x] = pattern[x & 3];
    }
}

namespace {

// The panorama last drawn, scaled to the target it was drawn on: a sky changes only when it turns.
struct ScaledPanorama {
    // Weak, so the cache does not keep a dropped picture alive. Once it has expired, lock() gives
    // null, which never equals the picture being drawn.
    std::weak_ptr<const Texture2D> source;
    uint64_t version = 0;
    Color32 tint;
    Texture2D picture;
};

} // namespace

void Rasterizer::DrawPanorama(const Panorama& p) {
    const Texture2D* source = p.picture.get();
    // The negated comparisons also turn away NaN, which would otherwise reach the division and the
    // rounding below.
    if (!source || source->empty() || target_.empty() || !(p.share > 0.0f) || !(p.height > 0.0f)) return;
    const int w = target_.width();
    const int rows = std::min(target_.height(), static_cast<int>(std::lround(p.height)));
    // Width of the whole panorama at this target's scale: a share of 0.25 across 800 pixels makes
    // 3200. Nothing is drawn when that exceeds the largest texture side.
    const long wide = std::lround(w / p.share);
    if (rows <= 0 || wide <= 0 || wide > Texture2D::kMaxSide) return;
    // One entry shared by every Rasterizer, so two panoramas drawn in turn replace each other and
    // are scaled again each time.
    static ScaledPanorama cache;
    const int scaled = static_cast<int>(wide);
    // Everything the scaled copy depends on is compared here; a new input to the copy must join
    // this test or a stale picture is drawn. The turn is left out because it only moves the
    // starting column.
    if (cache.source.lock() != p.picture || cache.version != source->version() || cache.tint != p.tint ||
        cache.picture.width() != scaled || cache.picture.height() != rows) {
        cache.source = p.picture;
        cache.version = source->version();
        cache.tint = p.tint;
        cache.picture = source->ScaledCopy(scaled, rows);
        // The tint is multiplied into the copy once, so the loop over the target only has to
        // blend. White would change nothing and is skipped.
        if (p.tint != Color32(255, 255, 255, 255)) {
            Color32* px = cache.picture.rows();
            for (size_t i = 0, n = static_cast<size_t>(scaled) * rows; i < n; ++i)
                px[i] = Color32(Mix(px[i].r, 0, p.tint.r), Mix(px[i].g, 0, p.tint.g), Mix(px[i].b, 0, p.tint.b),
                                Mix(px[i].a, 0, p.tint.a));
        }
    }
    // The remainder keeps the sign of the start, so the row loop adds one width to a negative
    // value: u0 = -0.25 of 3200 gives -800, then column 2400.
    const int start = static_cast<int>(std::floor(p.u0 * scaled)) % scaled;
    for (int y = 0; y < rows; ++y) {
        const Color32* from = cache.picture.rows() + static_cast<size_t>(y) * scaled;
        Color32* to = target_.row(y);
        // k wraps to column 0 at the right end of the panorama. Starting at 2800 of 3200, the
        // first 400 pixels come from the end and the rest from the beginning.
        for (int x = 0, k = start < 0 ? start + scaled : start; x < w; ++x, k = k + 1 == scaled ? 0 : k + 1) {
            const Color32 c = from[k];
            Blend(to[x], c.r, c.g, c.b, c.a);
        }
    }
}

void Rasterizer::Draw(const DrawList& list) {
    const size_t nv = list.vertices.size();
    for (const DrawCommand& cmd : list.commands) {
        // An empty texture counts as none, so its triangles are drawn in their vertex colours.
        const Texture2D* tex = cmd.texture && !cmd.texture->empty() ? cmd.texture : nullptr;
        const size_t end = std::min<size_t>(cmd.firstIndex + cmd.indexCount, list.indices.size());
        // Indices past the list and an unfinished last triangle are ignored: seven indices draw
        // two triangles.
        for (size_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
            int a = list.indices[i], b = list.indices[i + 1], c = list.indices[i + 2];
            // A bad index drops only its own triangle; the rest of the command is still drawn.
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) continue;
            DrawTriangle(list.vertices[a], list.vertices[b], list.vertices[c], tex);
        }
    }
}

void Rasterizer::DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                              const Texture2D* texture) {
    if (target_.empty()) return;
    if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) return;
    const ScreenVertex* v[3] = {&a, &b, &c};
    const float lo = -kGuard, hiX = target_.width() + kGuard, hiY = target_.height() + kGuard;
    bool inside = true;
    for (const ScreenVertex* p : v) {
        // NaN or infinite corners can be neither clipped nor converted to fixed point, so the
        // whole triangle is dropped.
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;
        if (p->x < lo || p->y < lo || p->x > hiX || p->y > hiY) inside = false;
    }
    if (inside) {
        Raster(a, b, c, texture);
        return;
    }
    ScreenVertex tri[3] = {a, b, c};
    RasterClipped(tri, 3, texture);
}

void Rasterizer::RasterClipped(const ScreenVertex* v, int count, const Texture2D* texture) {
    ClipVertex bufA[16], bufB[16];
    int n = count;
    for (int i = 0; i < n; ++i) bufA[i] = ToClip(v[i]);
    // Cutting at half the guard, 32 pixels outside the picture, leaves the new corners inside the
    // range Raster expects, and the edges made by the cut never show.
    const float lo = -kGuard * 0.5f, hiX = target_.width() + kGuard * 0.5f, hiY = target_.height() + kGuard * 0.5f;
    // The two buffers swap roles at each cut, and after four cuts the result is back in bufA.
    // Adding or removing a cut changes which buffer holds it.
    n = ClipAgainst(bufA, n, bufB, 0, lo, -1.0f);
    n = ClipAgainst(bufB, n, bufA, 0, hiX, 1.0f);
    n = ClipAgainst(bufA, n, bufB, 1, lo, -1.0f);
    n = ClipAgainst(bufB, n, bufA, 1, hiY, 1.0f);
    if (n < 3) return;
    ScreenVertex first = FromClip(bufA[0]);
    // The clipped outline is convex, so a fan from its first corner covers it: five corners give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < n; ++i) Raster(first, FromClip(bufA[i]), FromClip(bufA[i + 1]), texture);
}

void Rasterizer::Raster(const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc,
                        const Texture2D* texture) {
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        // Rounds to the nearest grid step: x = 10.3 becomes 2637, since 10.3 * 256 = 2636.8.
        // Shared corners with equal coordinates therefore land on the same grid point.
        X[i] = static_cast<int64_t>(std::lrint(v[i]->x * kSub));
        Y[i] = static_cast<int64_t>(std::lrint(v[i]->y * kSub));
    }
    // Twice the signed area in grid units. Zero means the corners fell on one line, which covers
    // no pixels.
    int64_t area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area2 == 0) return;
    if (area2 < 0) { // one winding inside the rasterizer; both are drawn
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        // The vertex pointers are swapped with the coordinates, so colours and texture positions
        // stay with their corners.
        std::swap(v[1], v[2]);
    }

    // Edge i runs from vertex i to vertex i+1; E = A*x + B*y + C is >= 0 inside (after the fill-rule bias).
    int64_t A[3], B[3], C[3];
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        A[i] = Y[i] - Y[j];
        B[i] = X[j] - X[i];
        C[i] = X[i] * Y[j] - X[j] * Y[i];
        // With a positive area the inside is E > 0. Pixels exactly on an edge belong to the triangle when
        // the edge is a left edge (inside to its right) or a top edge (horizontal, inside below).
        bool topLeft = A[i] > 0 || (A[i] == 0 && B[i] > 0);
        // E is an integer, so taking off 1 turns the later test E >= 0 into E > 0 for this edge.
        if (!topLeft) C[i] -= 1;
    }

    const int w = target_.width(), h = target_.height();
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    // The box may be a pixel too wide on any side; the edge tests below trim it. It must stay
    // inside the target, since the spans are written without further checks.
    int y0 = static_cast<int>(std::max<int64_t>(0, FloorDiv(minY, kSub)));
    int y1 = static_cast<int>(std::min<int64_t>(h - 1, CeilDiv(maxY, kSub)));
    int bx0 = static_cast<int>(std::max<int64_t>(0, FloorDiv(minX, kSub)));
    int bx1 = static_cast<int>(std::min<int64_t>(w - 1, CeilDiv(maxX, kSub)));
    if (y0 > y1 || bx0 > bx1) return;

    const bool flat = !texture && va.color == vb.color && vb.color == vc.color;
    const Color32 flatColor = va.color;
    // Attribute planes over pixel coordinates (colours, then u and v); flat triangles need none.
    const float fx0 = float(X[0]) / kSub, fy0 = float(Y[0]) / kSub;
    float attr0[6] = {}, dx[6] = {}, dy[6] = {};
    if (!flat) {
        const float x10 = float(X[1] - X[0]) / kSub, y10 = float(Y[1] - Y[0]) / kSub;
        const float x20 = float(X[2] - X[0]) / kSub, y20 = float(Y[2] - Y[0]) / kSub;
        const float inv = 1.0f / (x10 * y20 - x20 * y10);
        const ScreenVertex &p0 = *v[0], &p1 = *v[1], &p2 = *v[2];
        const float a0[6] = {float(p0.color.r), float(p0.color.g), float(p0.color.b), float(p0.color.a), p0.u, p0.v};
        const float a1[6] = {float(p1.color.r), float(p1.color.g), float(p1.color.b), float(p1.color.a), p1.u, p1.v};
        const float a2[6] = {float(p2.color.r), float(p2.color.g), float(p2.color.b), float(p2.color.a), p2.u, p2.v};
        for (int k = 0; k < 6; ++k) {
            float d1 = a1[k] - a0[k], d2 = a2[k] - a0[k];
            // Solves d1 = dx * x10 + dy * y10 and d2 = dx * x20 + dy * y20. For corners (0,0),
            // (10,0), (0,10) with red 0, 100, 0, this gives dx = 10 a pixel and dy = 0.
            dx[k] = (d1 * y20 - d2 * y10) * inv;
            dy[k] = (d2 * x10 - d1 * x20) * inv;
            attr0[k] = a0[k];
        }
    }

    for (int py = y0; py <= y1; ++py) {
        // Coverage is tested at pixel centres, so row 0 lies at 128 grid units.
        const int64_t PY = int64_t(py) * kSub + kSub / 2;
        int64_t lo = bx0, hi = bx1;
        bool empty = false;
        for (int i = 0; i < 3 && !empty; ++i) {
            // On one row the edge equation shrinks to A * PX + K. A horizontal edge has A = 0, so
            // the sign of K alone accepts or rejects the whole row.
            const int64_t K = B[i] * PY + C[i];
            if (A[i] == 0) {
                empty = K < 0;
                continue;
            }
            // The edge crosses the row at PX = -K / A. K and A are integers below 2^53; where the crossing lies
            // within the picture the quotient is below 2^24, so in double it is exact when it is a whole number
            // and never rounds onto one when it is not. Floor and ceil are then exact, and triangles sharing
            // the edge agree on every pixel along it. (Crossings far outside are clamped to the box anyway.)
            const double cross = static_cast<double>(-K) / static_cast<double>(A[i]);
            if (A[i] > 0) { // PX >= cross
                // A crossing at 300.4 gives pxMin = 301 and lo = 1: the centre of pixel 1 is at
                // 384, that of pixel 0 only at 128. Negating around the shift turns its floor into
                // a ceiling.
                const int64_t pxMin = static_cast<int64_t>(std::ceil(cross));
                lo = std::max(lo, -((kSub / 2 - pxMin) >> kSubBits)); // ceil((pxMin - 128) / 256)
            } else {                                                  // PX <= cross
                // For the same crossing at 300.4, pxMax = 300 and hi = 0, the last pixel whose
                // centre is not past the edge.
                const int64_t pxMax = static_cast<int64_t>(std::floor(cross));
                hi = std::min(hi, (pxMax - kSub / 2) >> kSubBits); // floor((pxMax - 128) / 256)
            }
        }
        // A thin triangle can pass between pixel centres and leave a row with no pixels.
        if (empty || lo > hi) continue;
        Color32* row = target_.row(py) + lo;
        const int n = static_cast<int>(hi - lo + 1);
        if (flat) {
            if (flatColor.a == 255) {
                std::fill(row, row + n, flatColor);
            } else {
                for (int i = 0; i < n; ++i) Blend(row[i], flatColor.r, flatColor.g, flatColor.b, flatColor.a);
            }
            continue;
        }
        // Attributes are worked out afresh at the first pixel centre of each row, so rounding from
        // the steps below builds up across one row at most.
        const float sx = float(lo) + 0.5f - fx0, sy = float(py) + 0.5f - fy0;
        float a[6];
        for (int k = 0; k < 6; ++k) a[k] = attr0[k] + dx[k] * sx + dy[k] * sy;
        if (!texture) {
            for (int i = 0; i < n; ++i) {
                Blend(row[i], ToByte(a[0]), ToByte(a[1]), ToByte(a[2]), ToByte(a[3]));
                a[0] += dx[0], a[1] += dx[1], a[2] += dx[2], a[3] += dx[3];
            }
        } else {
            float t[4];
            for (int i = 0; i < n; ++i) {
                Sample(*texture, a[4], a[5], t);
                // Texel and vertex colour both run from 0 to 255, so the product is divided by
                // 255: white leaves the texel as it is, and 200 * 128 / 255 gives 100.
                Blend(row[i], ToByte(a[0] * t[0] / 255.0f), ToByte(a[1] * t[1] / 255.0f), ToByte(a[2] * t[2] / 255.0f),
                      ToByte(a[3] * t[3] / 255.0f));
                for (int k = 0; k < 6; ++k) a[k] += dx[k];
            }
        }
    }
}

} // namespace engine
