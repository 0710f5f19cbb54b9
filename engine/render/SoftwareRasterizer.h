// Draws textured triangles (and sprites' quads, as one shape) on the CPU straight into a 32-bit RGBA
// picture (bytes red, green, blue, alpha) that holds premultiplied colour: the offscreen targets'
// drawing, where SDL's own software triangles are far too slow for turned sprites.
// Covers: affine texture mapping with nearest sampling at pixel centres (clamped to the texels the
// shape's coordinates span, so a sheet frame never shows its neighbours), texture colour times the
// vertex colour (interpolated when the corners differ), a pixel clip rectangle, and SDL's four blend
// modes on straight-alpha sources. Pixel centres on a shared edge belong to exactly one shape, so
// neighbouring shapes of a half-transparent mesh do not show their seams.
// Shapes can also be queued and drawn together (a frame): then a pixel that a later opaque shape covers
// is not drawn at all, and the rows are drawn in bands that stay in the cache; the bytes are the same as
// drawing each shape at once. A frame drawn whole (queued, with a clear) leaves alone the bands of rows
// whose shapes are the same as in the last such frame, which the picture still holds.
// Leaves out: perspective, filtering, texture wrapping and any blend beyond those four.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Viewport.h"

namespace ve {

class SoftwareRasterizer {
public:
    // What one row of texels holds: the first and last texel that is not fully clear, and the longest
    // run of fully opaque texels (-1 for none).
    struct TexelRow {
        std::int32_t firstShown = -1, lastShown = -1;
        std::int32_t opaqueFirst = -1, opaqueLast = -1;
    };
    // RGBA texels, top row first, rows packed. With `rows` (one per texel row), draws skip the clear
    // texels at the rows' ends and queued opaque texels hide what is under them.
    // `id` and `version` say which texels these are: the same non-zero id and version, the same texels
    // (id 0: unknown, so no band drawn with it is left alone).
    struct Texture {
        const std::uint8_t* rgba = nullptr;
        int width = 0, height = 0;
        const TexelRow* rows = nullptr;
        std::uint64_t id = 0, version = 0;
    };
    // Position in pixels (y down), texture coordinates in [0, 1] (top-left origin).
    struct Vertex {
        float x = 0, y = 0;
        float u = 0, v = 0;
        Color4B color;
    };
    enum class Blend {
        Over,      // dst = src·a + dst·(1 − a); alpha likewise
        Add,       // dst = dst + src·a; alpha kept
        Modulate,  // dst = dst·src; alpha kept
        Replace,   // dst = src·a, a
    };

    // Draws into `pixels`, `pitch` bytes per row; the picture must outlive the rasteriser's use of it.
    SoftwareRasterizer(std::uint8_t* pixels, int width, int height, int pitch);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // Pixels outside the rectangle are left alone; the picture's bounds always apply.
    void setClip(const PixelRect& clip);

    // A null or empty texture draws the vertex colours alone.
    void drawTriangle(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c, Blend blend);
    // Corners in order round the outline of a parallelogram whose texture coordinates and colours make
    // one affine map (a sprite's quad): the same pixels as its two triangles, at less cost per row.
    void drawParallelogram(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                           const Vertex& d, Blend blend);
    // Pixels written (or blended) so far.
    std::uint64_t pixelsDrawn() const { return _pixelsDrawn; }

    // As drawTriangle and drawParallelogram, but kept (with the clip of the moment) until drawQueued().
    // A queued shape reads its texture's texels then: they must stay as they are until it is drawn.
    void queueTriangle(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c, Blend blend);
    void queueParallelogram(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                            const Vertex& d, Blend blend);
    bool hasQueued() const;
    // Draws the queued shapes in the order they came, and forgets them. With `clear`, every pixel is
    // first set to that colour (straight bytes), except where an opaque shape covers it anyway.
    void drawQueued(const Color4B* clear = nullptr);
    // Forgets the queued shapes undrawn.
    void dropQueued();
    // Bands of rows left as the last whole frame drew them, so far.
    std::uint64_t bandsKept() const { return _bandsKept; }

private:
    struct Shape;
    struct ShapeKey;
    struct RowSpan;
    bool prepare(const Texture* texture, const Vertex* const* corners, int count, Blend blend, Shape& shape) const;
    // prepare() for a small picture's shape, the commonest of a frame: upright at its own size, blended
    // over as it is, hiding nothing, each row reading the texel row below the last. False (and the slot
    // as it was) for any other shape.
    bool prepareSmall(const Texture* texture, const Vertex* const* corners, Blend blend, Shape& shape) const;
    // Whether the texture's rows lo to hi hold an opaque run.
    bool anyOpaqueRun(const Texture& texture, int lo, int hi) const;
    void drawConvex(const Texture* texture, const Vertex* const* corners, int count, Blend blend);
    void queueConvex(const Texture* texture, const Vertex* const* corners, int count, Blend blend);
    bool rowOf(const Shape& shape, int y, RowSpan& row) const;
    // How much of a band of a whole frame needs drawing, given the last whole frame: none, the windows
    // of columns [from, to) given, or all.
    enum class BandChange { None, Columns, All };
    BandChange bandChange(std::size_t band, std::uint32_t clear, std::vector<std::pair<int, int>>& windows) const;
    void drawBand(int bandTop, int bandEnd, const std::uint32_t* clear);
    void fillPart(const Shape& shape, const RowSpan& row, int y, int from, int to);
    // Of a row's pixels (offsets from its first), those to draw: [from, hide0) and [hide1, to).
    struct RowParts {
        int from = 0, hide0 = 0, hide1 = 0, to = 0;
        bool operator==(const RowParts&) const = default;
    };
    bool partsOf(const Shape& shape, const RowSpan& row, int hideFrom, int hideTo, RowParts& parts) const;
    void fillParts(const Shape& shape, const RowSpan& row, int y, const RowParts& parts);
    // The pixels of a row (offsets) that read the longest opaque run of its texel row.
    void opaquePixels(const Shape& shape, const RowSpan& row, int& from, int& to) const;
    void fillRowAround(const Shape& shape, const RowSpan& row, int y, int hideFrom, int hideTo);
    // The rows y0 to y1 of a queued shape, each with its hidden columns (from the row hiddenTop on) and,
    // when given, its span as worked out before (likewise).
    void fillRowsAround(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop,
                        const RowSpan* kept);
    // With `hidden` null nothing is hidden.
    void fillTexelRows(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop);
    // The rows y0 to y1 of a small picture's shape (prepareSmall), as fillTexelRows draws them.
    void fillSmall(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop);
    template <bool HIDDEN>
    void fillSmallOf(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop);
    template <bool HIDDEN>
    void fillTexelRowsOf(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop);
    void clearRowAround(int y, std::uint32_t colour, int keepFrom, int keepTo);

    std::uint8_t* _pixels;
    int _width, _height, _pitch;
    PixelRect _clip;
    std::uint64_t _pixelsDrawn = 0;
    std::vector<Shape> _queue;  // the first _queued are this frame's
    std::size_t _queued = 0;
    // Each queued shape's rows [first, end), packed so that finding a band's shapes stays in the cache.
    std::vector<std::pair<int, int>> _queueRows;
    // The columns drawQueued is drawing of the band at hand; all of them otherwise.
    int _columnsFrom = 0, _columnsTo = 0;
    std::vector<ShapeKey> _keys;  // what each queued shape was made from (the first _queued, as above)
    // The last frame drawn whole while the picture still holds it: its shapes, and for each band the
    // ones that crossed it (a band's shapes are _lastBandShapes[_lastBandStart[b]] up to the next band's).
    bool _lastKept = false;
    std::uint32_t _lastClear = 0;
    std::vector<ShapeKey> _lastKeys;
    std::vector<int> _lastBandShapes, _frameBandShapes;
    std::vector<std::size_t> _lastBandStart, _frameBandStart;
    std::uint64_t _bandsKept = 0;
    // Working room of drawQueued, kept between frames.
    std::vector<int> _bandShapes, _bandAll;
    std::vector<std::pair<int, int>> _windows;
    std::vector<std::size_t> _bandStarts, _bandFill;  // each band's shapes: _bandLists from its start on
    std::vector<int> _bandLists;
    std::vector<std::int32_t> _hidden;
    std::vector<RowSpan> _bandRows;
    // The rows of texels prepare() last looked through for an opaque run, and whether it found one.
    struct OpaqueRuns {
        const TexelRow* rows = nullptr;
        std::uint64_t id = 0, version = 0;
        int lo = 0, hi = -1;
        bool any = false;
    };
    mutable OpaqueRuns _lastOpaqueRuns;
};

} // namespace ve
