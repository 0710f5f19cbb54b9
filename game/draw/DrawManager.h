// The base of the painting chain: the three pictures of a stroke (init, draw, mask) and their caches,
// the brush settings, the rectangle queues, the pixel addressing and mask test, and the texture refresh.
// The pixel rules live in the subclasses; strokes and the per-tick schedule in DrawImageManager.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/draw/DrawTypes.h"

class DrawManager : public ve::Node {
public:
    ~DrawManager() override;

    virtual ve::Image* getInitImage() const { return _initImage; }
    virtual void setInitImage(ve::Image* image) { _initImage = image; }
    virtual ve::Image* getDrawImage() const { return _drawImage; }
    virtual void setDrawImage(ve::Image* image) { _drawImage = image; }
    virtual ve::Image* getRangeImage() const { return _rangeImage; }
    virtual void setRangeImage(ve::Image* image) { _rangeImage = image; }
    virtual bool getIsAuto() const { return _isAuto; }
    virtual void setIsAuto(bool isAuto) { _isAuto = isAuto; }
    virtual std::int32_t getRadius() const { return _radius; }
    virtual void setRadius(std::int32_t radius) { _radius = radius; }
    virtual DRAWTYPE getDrawType() const { return _drawType; }
    virtual void setDrawType(DRAWTYPE type) { _drawType = type; }

    // Lookup-or-load in each cache; the same name gives the same image object.
    ve::Image* getInitImageIcon(const std::string& name);
    ve::Image* getDrawImageIcon(const std::string& name);
    // None when the name is empty or has no ".png" in it: the stroke then has no mask.
    ve::Image* getRangeImageIcon(const std::string& name);
    // Decodes the picture again into every cached init image of that name, discarding its paint.
    void clearDrawImage(const std::string& name);
    // True when there is no mask, when the point falls outside the mask's data, or where the mask's alpha is set.
    bool getIsRange(std::int32_t x, std::int32_t y) const;
    // Shows the last pass on the sprite when a pixel changed in it: the first time a texture that shows
    // the init image's own pixels (no copy), afterwards a new version of that texture.
    void addSpriteTexture();
    // Lets go of the sprite if it is the one painted (it is about to go away).
    void forgetSprite(const ve::Sprite* sprite);

    // Byte index of (x, y) in an image of that size: 4 × ((height − y) × width + x). It addresses a pixel only
    // when it lies in [0, data length); y = 0 addresses nothing and y = height is the top row.
    static std::int64_t pixelIndex(std::int32_t x, std::int32_t y, int width, int height);

    const std::vector<DrawRect>& getBatchRects() const { return _batchRects; }
    const std::deque<DrawRect>& getPendingRects() const { return _pendingRects; }
    bool isChanged() const { return _isChanged; }
    ve::Sprite* getSprite() const { return _sprite; }
    std::size_t getInitIconCount() const { return _initIcons.size(); }
    std::size_t getDrawIconCount() const { return _drawIcons.size(); }
    std::size_t getRangeIconCount() const { return _rangeIcons.size(); }

protected:
    // What one pass over the batch works on, read once instead of per pixel.
    struct Pass {
        std::uint8_t* init = nullptr;
        const std::uint8_t* draw = nullptr;
        const ve::Image* range = nullptr;
        bool rangeSameSize = false;  // a mask of the init picture's size shares its byte index
        int width = 0, height = 0;
        std::int64_t initLength = 0, drawLength = 0;
    };
    // Clears the change mark and reads the pictures; false when there is nothing to paint with. Whoever
    // is about to draw the init image's pixels is told they change.
    bool beginPass(Pass& pass);
    // The mask test for the pixel at byte `index` of the init picture, (x, y) in sprite coordinates.
    bool passInMask(const Pass& pass, std::int64_t index, std::int32_t x, std::int32_t y) const {
        if (!pass.range) return true;
        return pass.rangeSameSize ? pass.range->getData()[index + 3] != 0 : getIsRange(x, y);
    }

    static ve::Image* findOrLoad(std::vector<DrawImageIcon>& cache, const std::string& name);
    static void releaseAll(std::vector<DrawImageIcon>& cache);

    std::vector<DrawRect> _batchRects;
    std::deque<DrawRect> _pendingRects;
    std::vector<DrawImageIcon> _initIcons;
    std::vector<DrawImageIcon> _drawIcons;
    std::vector<DrawImageIcon> _rangeIcons;
    bool _isChanged = false;
    ve::Sprite* _sprite = nullptr;  // referred to, never retained
    ve::RefPtr<ve::Texture2D> _paintTexture;  // the last texture made to show an init image
    ve::Image* _initImage = nullptr;
    ve::Image* _drawImage = nullptr;
    ve::Image* _rangeImage = nullptr;
    bool _isAuto = false;
    std::int32_t _radius = 0;
    DRAWTYPE _drawType = DRAWTYPE_COPY;
};
