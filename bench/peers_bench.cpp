// The software rasteriser beside two peers on the same workloads, into the same 768 × 1024 picture over
// an opaque backdrop: pixman's composite (OVER on premultiplied pictures, nearest sampling) and SDL2's
// own software renderer (SDL_RenderCopy / SDL_RenderCopyEx, alpha blending). The workloads: one
// full-window picture, 50 pictures of 256 × 256 upright, the same scaled by 1.37, the same turned by 20°,
// and 2,000 soft particles of 16 × 16. Before timing, each workload is drawn once by all three on the
// same backdrop and the pictures compared (see `Check`); a workload whose outputs differ beyond the
// tolerance fails its benchmark instead of reporting a time.
// The rasteriser is driven as the headless renderer drives it: the shapes of a frame queued and drawn
// together (no clear, so nothing is left alone from one frame to the next); "ours_sse2" holds it to the
// vector level of every x86-64 processor, as the web build is.
#include <benchmark/benchmark.h>

#include <pixman.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CpuLevel.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TexelRows.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024;
constexpr double PI = 3.14159265358979323846;

// Straight-alpha RGBA texels with the rows the rasteriser wants, and the same premultiplied for pixman.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> straight, premultiplied;
    std::vector<ve::SoftwareRasterizer::TexelRow> rows;
    std::uint64_t id = 0;  // as the texture cache names textures: one each, never 0
    ve::SoftwareRasterizer::Texture texture() const {
        return {straight.data(), width, height, rows.data(), id, 1};
    }
};

// kind 0: opaque everywhere (a backdrop); 1: a round picture with a soft rim; 2: a soft dot (a particle).
Picture makePicture(int width, int height, int kind, int seed) {
    static std::uint64_t ids = 0;
    Picture p;
    p.id = ++ids;
    p.width = width, p.height = height;
    p.straight.resize(std::size_t(width) * height * 4);
    p.premultiplied.resize(p.straight.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* s = &p.straight[(std::size_t(y) * width + x) * 4];
            s[0] = std::uint8_t(x * 3 + seed * 40), s[1] = std::uint8_t(y * 2 + seed * 10), s[2] = std::uint8_t(seed * 70 + x + y);
            const double dx = (x + 0.5) / width - 0.5, dy = (y + 0.5) / height - 0.5, d = std::sqrt(dx * dx + dy * dy) * 2;
            if (kind == 0) s[3] = 255;
            else if (kind == 1) s[3] = d < 0.85 ? 255 : d < 1 ? std::uint8_t((1 - d) / 0.15 * 255) : 0;
            else s[3] = d < 1 ? std::uint8_t((1 - d) * 255) : 0;
            std::uint8_t* q = &p.premultiplied[(std::size_t(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) q[k] = std::uint8_t((s[k] * s[3] + 127) / 255);
            q[3] = s[3];
        }
    ve::scanTexelRows(p.straight.data(), width, height, p.rows);
    return p;
}

// One picture placed: centre, scale and turn (degrees, clockwise on screen), and the corners these give
// (worked out once, outside the timing).
struct Placed {
    const Picture* picture;
    double cx, cy, scale, degrees;
    double xs[4] = {}, ys[4] = {};
};

struct Workload {
    std::vector<Picture> pictures;
    std::vector<Placed> placed;
};

enum Kind { FULL, SPRITES, SCALED, TURNED, PARTICLES };

void cornersOf(const Placed& p, double xs[4], double ys[4]);

Workload withCorners(Workload w) {
    for (Placed& p : w.placed) cornersOf(p, p.xs, p.ys);
    return w;
}

Workload makeWorkload(Kind kind) {
    Workload w;
    w.pictures.reserve(4);
    unsigned seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    if (kind == FULL) {
        w.pictures.push_back(makePicture(WIDTH, HEIGHT, 0, 1));
        w.placed.push_back({&w.pictures[0], WIDTH / 2.0, HEIGHT / 2.0, 1, 0});
        return w;
    }
    if (kind == PARTICLES) {
        w.pictures.push_back(makePicture(16, 16, 2, 3));
        for (int i = 0; i < 2000; ++i)
            w.placed.push_back({&w.pictures[0], double(next(WIDTH - 16) + 8), double(next(HEIGHT - 16) + 8), 1, 0});
        return w;
    }
    for (int i = 0; i < 4; ++i) w.pictures.push_back(makePicture(256, 256, 1, i));
    const double scale = kind == SCALED ? 1.37 : 1, degrees = kind == TURNED ? 20 : 0;
    for (int i = 0; i < 50; ++i)
        w.placed.push_back({&w.pictures[std::size_t(i % 4)], double(next(WIDTH - 256) + 128),
                            double(next(HEIGHT - 256) + 128), scale, degrees});
    return w;
}

// The picture's corners on screen, clockwise from its top left.
void cornersOf(const Placed& p, double xs[4], double ys[4]) {
    const double hw = p.picture->width * p.scale / 2, hh = p.picture->height * p.scale / 2;
    const double c = std::cos(p.degrees * PI / 180), s = std::sin(p.degrees * PI / 180);
    const double lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
    for (int k = 0; k < 4; ++k) xs[k] = p.cx + lx[k] * c - ly[k] * s, ys[k] = p.cy + lx[k] * s + ly[k] * c;
}

std::vector<std::uint8_t> backdrop() {
    std::vector<std::uint8_t> rgba(std::size_t(WIDTH) * HEIGHT * 4);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * WIDTH + x) * 4];
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = std::uint8_t(x ^ y), p[3] = 255;
        }
    return rgba;
}

// ---- the three drawers ----

struct Ours {
    ve::SoftwareRasterizer raster;
    std::vector<ve::SoftwareRasterizer::Texture> textures;
    explicit Ours(std::uint8_t* pixels) : raster(pixels, WIDTH, HEIGHT, WIDTH * 4) {}
    void draw(const Workload& w) {
        for (const Placed& p : w.placed) {
            const double *xs = p.xs, *ys = p.ys;
            const ve::SoftwareRasterizer::Texture texture = p.picture->texture();
            const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            ve::SoftwareRasterizer::Vertex c[4];
            for (int k = 0; k < 4; ++k) c[k] = {float(xs[k]), float(ys[k]), u[k], v[k], ve::Color4B(255, 255, 255, 255)};
            raster.queueParallelogram(&texture, c[0], c[1], c[2], c[3], ve::SoftwareRasterizer::Blend::Over);
        }
        raster.drawQueued();
    }
};

// The same held to the vector level every x86-64 build has, as the web build is.
struct OursSse2 : Ours {
    explicit OursSse2(std::uint8_t* pixels) : Ours(pixels) { ve::cpu::capLevel(ve::cpu::Level::Sse2); }
    ~OursSse2() { ve::cpu::capLevel(ve::cpu::Level::Avx512); }
    OursSse2(const OursSse2&) = delete;
    OursSse2& operator=(const OursSse2&) = delete;
};

struct Pixman {
    pixman_image_t* target;
    std::vector<pixman_image_t*> images;
    std::vector<const Picture*> imageOf;
    explicit Pixman(std::uint8_t* pixels)
        : target(pixman_image_create_bits(PIXMAN_a8b8g8r8, WIDTH, HEIGHT, reinterpret_cast<std::uint32_t*>(pixels), WIDTH * 4)) {}
    ~Pixman() {
        for (pixman_image_t* i : images) pixman_image_unref(i);
        pixman_image_unref(target);
    }
    pixman_image_t* imageFor(const Picture* p) {
        for (std::size_t i = 0; i < imageOf.size(); ++i)
            if (imageOf[i] == p) return images[i];
        auto* bits = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(p->premultiplied.data()));
        images.push_back(pixman_image_create_bits(PIXMAN_a8b8g8r8, p->width, p->height, bits, p->width * 4));
        imageOf.push_back(p);
        return images.back();
    }
    void draw(const Workload& w) {
        for (const Placed& p : w.placed) {
            pixman_image_t* src = imageFor(p.picture);
            const double *xs = p.xs, *ys = p.ys;
            const int x0 = int(std::floor(*std::min_element(xs, xs + 4))), y0 = int(std::floor(*std::min_element(ys, ys + 4)));
            const int x1 = int(std::ceil(*std::max_element(xs, xs + 4))), y1 = int(std::ceil(*std::max_element(ys, ys + 4)));
            if (p.scale == 1 && p.degrees == 0) {
                pixman_image_set_transform(src, nullptr);
                pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, target, 0, 0, 0, 0, x0, y0, p.picture->width,
                                         p.picture->height);
                continue;
            }
            // From the box's pixels to the picture's texels: back round the centre, then down in scale.
            const double c = std::cos(p.degrees * PI / 180), s = std::sin(p.degrees * PI / 180), k = 1 / p.scale;
            const double ox = p.cx - x0, oy = p.cy - y0, hw = p.picture->width / 2.0, hh = p.picture->height / 2.0;
            pixman_transform_t t;
            const double m[2][3] = {{c * k, s * k, hw - (c * ox + s * oy) * k}, {-s * k, c * k, hh - (-s * ox + c * oy) * k}};
            for (int r = 0; r < 2; ++r)
                for (int q = 0; q < 3; ++q) t.matrix[r][q] = pixman_double_to_fixed(m[r][q]);
            t.matrix[2][0] = t.matrix[2][1] = 0, t.matrix[2][2] = pixman_fixed_1;
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        }
    }
};

struct Sdl {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::vector<SDL_Texture*> textures;
    std::vector<const Picture*> textureOf;
    explicit Sdl(std::uint8_t* pixels)
        : surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, WIDTH, HEIGHT, 32, WIDTH * 4, SDL_PIXELFORMAT_ABGR8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~Sdl() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Texture* textureFor(const Picture* p) {
        for (std::size_t i = 0; i < textureOf.size(); ++i)
            if (textureOf[i] == p) return textures[i];
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p->width, p->height);
        SDL_UpdateTexture(t, nullptr, p->straight.data(), p->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
        textureOf.push_back(p);
        return t;
    }
    void draw(const Workload& w) {
        for (const Placed& p : w.placed) {
            SDL_Texture* t = textureFor(p.picture);
            const double wide = p.picture->width * p.scale, high = p.picture->height * p.scale;
            SDL_Rect to{int(std::lround(p.cx - wide / 2)), int(std::lround(p.cy - high / 2)), int(std::lround(wide)),
                        int(std::lround(high))};
            if (p.degrees == 0)
                SDL_RenderCopy(renderer, t, nullptr, &to);
            else
                SDL_RenderCopyEx(renderer, t, nullptr, &to, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
};

// ---- the check ----

// How far two pictures differ: the mean difference of their bytes, and the shares of pixels where a byte
// differs by more than 8 and by more than 32. Blends round differently by a step or two; nearest sampling
// of a scaled or turned picture puts a texel boundary a rounding either side in each drawer, so some
// pixels take the neighbouring texel (a few steps of the pictures' gradients) and along a rim a texel
// of another alpha.
struct Difference {
    double mean = 0, over8 = 0, over32 = 0;
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t far8 = 0, far32 = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int most = 0;
        for (int k = 0; k < 4; ++k) {
            const int e = std::abs(int(a[i + k]) - int(b[i + k]));
            most = std::max(most, e), sum += e;
        }
        far8 += most > 8, far32 += most > 32;
    }
    const double pixels = double(a.size() / 4);
    return {sum / double(a.size()), double(far8) / pixels, double(far32) / pixels};
}

// The most each may be: pictures at their own size agree but for rounding; scaled and turned ones also
// along texel edges and rims.
Difference toleranceFor(Kind kind) {
    if (kind == SCALED || kind == TURNED) return {2.0, 0.10, 0.02};
    return {1.0, 0.0001, 0.0001};
}

const char* const KIND_NAMES[5] = {"full", "sprites", "scaled", "turned", "particles"};

const Workload& workload(Kind kind) {
    static Workload all[5] = {withCorners(makeWorkload(FULL)), withCorners(makeWorkload(SPRITES)),
                              withCorners(makeWorkload(SCALED)), withCorners(makeWorkload(TURNED)),
                              withCorners(makeWorkload(PARTICLES))};
    return all[kind];
}

template <class Drawer>
std::vector<std::uint8_t> drawnOnce(Kind kind) {
    std::vector<std::uint8_t> pixels = backdrop();
    Drawer drawer(pixels.data());
    drawer.draw(workload(kind));
    return pixels;
}

// Empty when the three agree; else what differs.
std::string disagreement(Kind kind) {
    const std::vector<std::uint8_t> ours = drawnOnce<Ours>(kind), pixman = drawnOnce<Pixman>(kind), sdl = drawnOnce<Sdl>(kind);
    const Difference most = toleranceFor(kind);
    std::string out;
    // The narrower vector paths give the very same bytes.
    if (drawnOnce<OursSse2>(kind) != ours) {
        std::printf("  check %-9s: the SSE2 paths' picture is not the widest paths' one\n", KIND_NAMES[kind]);
        out += "ours at SSE2 differs; ";
    }
    for (auto [name, other] : {std::pair{"pixman", &pixman}, std::pair{"SDL", &sdl}}) {
        const Difference d = compare(ours, *other);
        const bool within = d.mean <= most.mean && d.over8 <= most.over8 && d.over32 <= most.over32;
        std::printf("  check %-9s vs %-6s: mean byte difference %.3f, pixels off by more than 8: %.3f%%, by more "
                    "than 32: %.3f%% (%s)\n",
                    KIND_NAMES[kind], name, d.mean, d.over8 * 100, d.over32 * 100, within ? "within" : "BEYOND the tolerance");
        if (!within) out += std::string(name) + " differs; ";
    }
    return out;
}

// Each workload checked once, before its first benchmark.
const std::string& checked(Kind kind) {
    static std::string all[5] = {disagreement(FULL), disagreement(SPRITES), disagreement(SCALED),
                                 disagreement(TURNED), disagreement(PARTICLES)};
    return all[kind];
}

template <class Drawer>
void BM_Draw(benchmark::State& state) {
    const auto kind = Kind(state.range(0));
    const std::string& differs = checked(kind);
    if (!differs.empty() && !getenv("NOCHECK")) {
        state.SkipWithError(differs.c_str());
        return;
    }
    std::vector<std::uint8_t> pixels = backdrop();
    Drawer drawer(pixels.data());
    const Workload& w = workload(kind);
    for (auto _ : state) {
        drawer.draw(w);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("workload")->Unit(benchmark::kMicrosecond);
    for (int k = FULL; k <= PARTICLES; ++k) b->Arg(k);
}

BENCHMARK(BM_Draw<Ours>)->Name("ours")->Apply(kinds);
BENCHMARK(BM_Draw<OursSse2>)->Name("ours_sse2")->Apply(kinds);
BENCHMARK(BM_Draw<Pixman>)->Name("pixman")->Apply(kinds);
BENCHMARK(BM_Draw<Sdl>)->Name("sdl")->Apply(kinds);

} // namespace
