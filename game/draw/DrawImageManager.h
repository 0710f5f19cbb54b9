// The painting object rooms talk to: a singleton node in the running scene. A room arms it with a sprite
// and three pictures (addDrawImage), then feeds touch samples in the sprite's pixel coordinates. Samples
// become dabs (and gap-filling strips when auto is on) that wait in a queue; every 0.05 s one bounded batch
// is painted and the sprite's texture refreshed. After the stroke ends and the queue drains, the stroke's
// draw and mask pictures and the sprite are let go. It reports no progress: rooms count for themselves.
#pragma once
#include "engine/core/Geometry.h"
#include "game/draw/DrawCopyManager.h"

class DrawImageManager : public DrawCopyManager {
public:
    static constexpr float TICK_SECONDS = 0.05f;
    static constexpr std::size_t BATCH = 100, COVER_BATCH = 50;

    // Creates the manager in the running scene (local z 1000) on first use.
    static DrawImageManager* getInstance();
    static DrawImageManager* create();
    ~DrawImageManager() override;

    void addDrawImage(ve::Sprite* sprite, const std::string& initName, const std::string& drawName,
                      const std::string& rangeName, DRAWTYPE drawType, std::int32_t radius, bool isAuto);
    void onBeganTouch(const ve::Vec2& point);
    void onMovedTouch(const ve::Vec2& point, bool updateLast);
    void onEndTouch();
    // The painter refers to its sprite without holding it: a sprite leaving with its room is let go at
    // once, with the rectangles still waiting for it, so no later tick paints into freed memory.
    void forgetSprite(ve::Sprite* sprite);
    // One dab around the point.
    void decodePointVector(const ve::Vec2& point);
    // The rectangle of that dab for a brush of `radius`.
    static DrawRect dabAround(const ve::Vec2& point, std::int32_t radius);
    // One strip through the point: across x (lying along x) or along y.
    void decodeLineVector(const ve::Vec2& point, bool acrossX);

    // The per-tick step (scheduled every 0.05 s while on stage).
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    const ve::Vec2& getLastSample() const { return _lastSample; }
    bool isTouchEnd() const { return _isTouchEnd; }
    static DrawImageManager* instance() { return _s_instance; }
    // Forgets the manager (its scene owns it), so the next getInstance makes one in the running scene.
    static void resetClassState();

private:
    void fillGap(const ve::Vec2& from, const ve::Vec2& to);

    ve::Vec2 _lastSample;
    bool _isTouchEnd = false;
    static DrawImageManager* _s_instance;
};
