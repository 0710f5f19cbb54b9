// Skeleton animation from the common JSON skeleton layout with a text atlas: bones, slots, region
// attachments, skins, and animations (bone rotate/translate/scale, slot attachment/colour timelines).
// Animations play on numbered tracks; each track plays one entry and may have queued ones. Listeners
// get the entry (its track index and animation name). Skeleton nodes have no content size: their
// extent is the bounding box of the current pose.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/io/SkeletonReader.h"
#include "engine/scene/Node.h"

namespace ve {

struct SkeletonData;
struct SkeletonState;
struct SkeletonAnimationData;

struct TrackEntry {
    int trackIndex = 0;
    std::string animationName;
    bool loop = false;
    float delay = 0;
    float trackTime = 0;     // seconds played (after the delay)
    float duration = 0;      // the animation's length
};

struct SkeletonBone {
    std::string name;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // current local pose
    float worldX = 0, worldY = 0;                               // in the skeleton node's space
};

struct SkeletonSlot {
    std::string name;
    std::string boneName;
    Color4F color;
    const RegionAttachment* attachment = nullptr;  // current one, or none
};

class SkeletonAnimation : public Node {
public:
    using Listener = std::function<void(TrackEntry*)>;

    // None (and one log line) when the skeleton or atlas cannot be read.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1);
    bool initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // The entry returned stays valid until it has ended and its end listener has run.
    // Replaces whatever the track plays (queued entries are dropped).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Plays after the track's last entry ends (a looped one: after its current loop), then `delay` more.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);
    // One more than the highest track index ever used (the size of the track list).
    int getTracksCount() const;
    bool hasAnimation(const std::string& name) const;

    // Start: an entry begins. End: an entry is replaced, cleared, or finishes (not looped).
    // Complete: an entry reaches the end of its animation (each loop of a looped one).
    // A finishing entry gets complete, then end, then its successor gets start. Events are delivered
    // during update (so listeners set after setAnimation hear the start); an entry replaced before it
    // started gets none.
    void setStartListener(Listener listener);
    void setEndListener(Listener listener);
    void setCompleteListener(Listener listener);

    void setTimeScale(float scale);
    float getTimeScale() const;

    SkeletonBone* findBone(const std::string& name) const;
    SkeletonSlot* findSlot(const std::string& name) const;
    // The named attachment of the slot in the current skin, or none.
    const RegionAttachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Puts bones, slot colours and attachments back as the skeleton file sets them up.
    void setToSetupPose();
    // Bounds of the current pose's attachments in the node's own space.
    Rect getSkeletonBounds() const;
    // The node's bounding box is the pose bounds in the parent's space.
    Rect getBoundingBoxOfPose() const;

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
              const Color3B& displayedColor) override;
    std::string getPictureName() const override;
    std::string getDumpExtraJson() const override;

private:
    void updateWorldTransform();
    void deliverEvents();
    void advanceTrack(std::size_t index, float dt);
    void applyAnimation(const SkeletonAnimationData& animation, float time);

    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<SkeletonState> _state;
};

} // namespace ve
