// Render textures: an offscreen target drawn between begin() and end(), shown through a sprite child
// whose texture is refreshed at end(). Pending saves hold only a plain pointer: a render texture that
// dies first takes its saves with it.
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/io/PngCodec.h"
#include "engine/render/OffscreenTarget.h"

namespace ve {
namespace {

struct PendingSave {
    RenderTexture* texture;
    std::string path;
    std::function<void(bool, const std::string&)> done;
};

// Never destroyed, so that render textures released during program exit still find them.
std::vector<PendingSave>& pendingSaves() {
    static auto* saves = new std::vector<PendingSave>();
    return *saves;
}

// The saves being written now, so that a render texture dying in a callback can be forgotten there too.
std::vector<std::vector<PendingSave>*>& savesInFlight() {
    static auto* flushing = new std::vector<std::vector<PendingSave>*>();
    return *flushing;
}

std::uint8_t unitToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleased<RenderTexture>(width, height);
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    auto& saves = pendingSaves();
    saves.erase(std::remove_if(saves.begin(), saves.end(), [this](const PendingSave& s) { return s.texture == this; }),
                saves.end());
    for (std::vector<PendingSave>* flushing : savesInFlight()) {
        for (PendingSave& save : *flushing)
            if (save.texture == this) save.texture = nullptr;
    }
    if (_texture) _texture->release();
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    auto target = std::make_unique<OffscreenTarget>(width, height);
    if (!target->isValid()) return false;
    std::vector<std::uint8_t> transparent(std::size_t(width) * std::size_t(height) * 4, 0);
    auto* texture = new Texture2D();
    if (!texture->initWithData(transparent.data(), width, height)) {
        texture->release();
        return false;
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) {
        texture->release();
        return false;
    }
    _target = std::move(target);
    _texture = texture;
    _width = width;
    _height = height;
    // The node covers the picture and is placed by its centre; the sprite fills it.
    setContentSize(Size(float(width), float(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(width * 0.5f, height * 0.5f));
    _sprite = sprite;
    addChild(sprite);
    return true;
}

void RenderTexture::begin(bool clear) {
    if (!_target) return;
    if (clear) {
        _target->begin(Color4B(0, 0, 0, 0));
    } else {
        _target->beginKeeping();
    }
    _drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!_target) return;
    _target->begin(Color4B(unitToByte(r), unitToByte(g), unitToByte(b), unitToByte(a)));
    _drawing = true;
}

void RenderTexture::visit(Node* tree) {
    if (!_target || !tree) return;
    if (!_drawing) begin(false);
    Node* parent = tree->getParent();
    AffineTransform parentToWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    std::uint8_t opacity = parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
    Color3B color = parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : Color3B::WHITE;
    tree->visit(*_target->getRenderer(), parentToWorld, opacity, color);
}

void RenderTexture::end() {
    if (!_target || !_drawing) return;
    _drawing = false;
    // Drawn now and then (captures), so the target keeps no copies of the scene's textures between uses.
    _target->end(true);
    std::vector<std::uint8_t> pixels;
    if (_target->readPixels(pixels)) _texture->initWithData(pixels.data(), _width, _height);
}

Image* RenderTexture::newImage() const {
    auto* image = new Image();
    std::vector<std::uint8_t> pixels;
    if (_target && _target->readPixels(pixels)) image->initWithRawData(pixels.data(), _width, _height);
    return image;
}

void RenderTexture::saveToFile(const std::string& path, std::function<void(bool, const std::string&)> done) {
    pendingSaves().push_back(PendingSave{this, path, std::move(done)});
}

void RenderTexture::flushPendingSaves() {
    // Saves queued by a callback below wait for the next pass.
    std::vector<PendingSave> saves;
    saves.swap(pendingSaves());
    savesInFlight().push_back(&saves);
    for (PendingSave& save : saves) {
        RenderTexture* texture = save.texture;
        if (!texture) continue;  // died during an earlier callback
        bool ok = false;
        std::vector<std::uint8_t> pixels;
        if (texture->_target && texture->_target->readPixels(pixels)) {
            ok = PngCodec::encodeToFile(pixels.data(), texture->_width, texture->_height, save.path);
        }
        if (!ok) log::enginef("cannot write picture %s", save.path.c_str());
        if (save.done) save.done(ok, save.path);
    }
    savesInFlight().pop_back();
}

} // namespace ve
