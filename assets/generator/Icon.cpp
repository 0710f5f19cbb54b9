#include "Icon.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Canvas.h"
#include "Painter.h"
#include "engine/io/PngCodec.h"

namespace gen {

namespace {

using nlohmann::json;

const char* const TITLE_SKELETON = "VTALE_kaichang";
// The banner's lettering is unreadable at launcher sizes.
const char* const LEFT_OUT = "banner";
// The square of the title's points the icon shows, around the characters at the bottom of the title.
constexpr float VIEW_CENTRE_X = 0, VIEW_CENTRE_Y = -240;
constexpr int VIEW_SIDE = 540;
// The title spreads its characters over a portrait window; in the square they stand closer, and the
// hearts float between them.
struct Nudge {
    const char* bone;
    float x, y;
};
constexpr Nudge NUDGES[] = {{"girl", 60, 0}, {"fox", -70, 0}, {"heart1", 120, -300}, {"heart2", -60, -330}};

P2 nudge(const std::string& bone) {
    for (const Nudge& n : NUDGES)
        if (bone == n.bone) return P2{n.x, n.y};
    return P2{};
}

// The pose at one point per pixel, y downwards; the skeleton's origin is the title window's middle.
void drawPose(Canvas& view, const json& skeleton) {
    std::map<std::string, P2> boneAt{{"root", P2{}}};
    for (const json& bone : skeleton.at("bones")) {
        const json at = bone.value("at", json::array({0, 0}));
        const P2 parent = boneAt.at(bone.value("parent", std::string("root")));
        const P2 position{parent.x + at.at(0).get<float>(), parent.y + at.at(1).get<float>()};
        boneAt[bone.at("name").get<std::string>()] = position;
        if (!bone.contains("draw") || bone.value("hidden", false) || bone.at("name") == LEFT_OUT) continue;
        PictureRecipe recipe = readPicture(bone.at("draw"));
        Canvas picture(recipe.width, recipe.height);
        paint(picture, recipe);
        const json offset = bone.value("offset", json::array({0, 0}));
        const P2 moved = nudge(bone.at("name").get<std::string>());
        const float cx = view.width() * 0.5f + position.x + moved.x + offset.at(0).get<float>() - VIEW_CENTRE_X;
        const float cy = view.height() * 0.5f - (position.y + moved.y + offset.at(1).get<float>() - VIEW_CENTRE_Y);
        const P2 topLeft{std::round(cx - recipe.width * 0.5f), std::round(cy - recipe.height * 0.5f)};
        view.drawPlaced(picture, P2{0, 0}, P2{float(recipe.width), 0}, topLeft,
                        P2{topLeft.x + float(recipe.width), topLeft.y});
    }
}

// Each target pixel is the average of the source pixels its square covers, partly covered ones weighted.
std::vector<float> shrinkRows(const std::vector<float>& source, int width, int height, int to) {
    std::vector<float> out(static_cast<std::size_t>(to) * height * 4, 0.f);
    const float step = float(width) / float(to);
    for (int x = 0; x < to; ++x) {
        const float from = x * step, until = from + step;
        for (int sx = int(from); sx < std::min(width, int(std::ceil(until))); ++sx) {
            const float weight = (std::min(until, sx + 1.f) - std::max(from, float(sx))) / step;
            for (int y = 0; y < height; ++y)
                for (int c = 0; c < 4; ++c)
                    out[(static_cast<std::size_t>(y) * to + x) * 4 + c] += weight * source[(static_cast<std::size_t>(y) * width + sx) * 4 + c];
        }
    }
    return out;
}

std::vector<float> transpose(const std::vector<float>& pixels, int width, int height) {
    std::vector<float> out(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                out[(static_cast<std::size_t>(x) * height + y) * 4 + c] = pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    return out;
}

} // namespace

const json& titleSkeleton(const std::vector<json>& manifests) {
    for (const json& manifest : manifests)
        if (manifest.contains("skeletons"))
            for (const json& skeleton : manifest.at("skeletons"))
                if (skeleton.value("name", std::string()) == TITLE_SKELETON) return skeleton;
    throw std::runtime_error(std::string("no skeleton \"") + TITLE_SKELETON + "\" to draw the icons from");
}

void writeIcons(const json& skeleton, const std::vector<int>& sizes, const std::string& dir) {
    Canvas view(VIEW_SIDE, VIEW_SIDE);
    view.clear(ve::Color4B(0, 0, 0, 255));
    drawPose(view, skeleton);
    const std::uint8_t* bytes = view.pixels();
    const std::vector<float> pixels(bytes, bytes + static_cast<std::size_t>(VIEW_SIDE) * VIEW_SIDE * 4);
    std::filesystem::create_directories(dir);
    for (int size : sizes) {
        // Rows shrunk, turned, shrunk again and turned back: both directions averaged the same way.
        const std::vector<float> narrow = shrinkRows(pixels, VIEW_SIDE, VIEW_SIDE, size);
        const std::vector<float> square = transpose(shrinkRows(transpose(narrow, size, VIEW_SIDE), VIEW_SIDE, size, size), size, size);
        std::vector<std::uint8_t> rgba(square.size());
        for (std::size_t i = 0; i < square.size(); ++i) rgba[i] = static_cast<std::uint8_t>(std::clamp(square[i] + 0.5f, 0.f, 255.f));
        const std::string path = (std::filesystem::path(dir) / ("icon-" + std::to_string(size) + ".png")).string();
        if (!ve::PngCodec::encodeToFile(rgba.data(), size, size, path)) throw std::runtime_error("cannot write " + path);
    }
}

} // namespace gen
