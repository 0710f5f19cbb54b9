// An offscreen W × H RGBA target. Between begin() and end(), visit() draws node trees into it with their
// world transforms; the node itself shows the result as a sprite child (so it can be added to a scene).
// saveToFile is queued and done during the director's next drawing pass.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace ve {

class OffscreenTarget;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    // The node's own init() stays callable beside the sized one.
    using Node::init;
    bool init(int width, int height);
    RenderTexture();
    ~RenderTexture() override;

    // Starts drawing; clears to transparent when `clear` is set.
    void begin(bool clear = true);
    void beginWithClear(float r, float g, float b, float a);
    // Draws a tree as it appears on screen (its world transform); the tree is not changed.
    void visit(Node* tree);
    // Finishes drawing and updates the texture the sprite shows.
    void end();

    // A new image with the current pixels (one reference for the caller).
    Image* newImage() const;
    // Queues writing a PNG with alpha to a real file path; the callback gets the path and success.
    void saveToFile(const std::string& path, std::function<void(bool, const std::string&)> done = {});
    // Runs queued saves now; the director calls it in its drawing pass.
    static void flushPendingSaves();

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    using Node::visit;

private:
    int _width = 0, _height = 0;
    Texture2D* _texture = nullptr;  // retained
    Sprite* _sprite = nullptr;      // child
    std::unique_ptr<OffscreenTarget> _target;
    bool _drawing = false;
};

} // namespace ve
