// Reads skeletons in the common JSON skeleton layout into shareable, read-only data:
//   "skeleton"   {"width","height",...} (optional)
//   "bones"      [{name, parent, x, y, rotation (degrees, counter-clockwise), scaleX, scaleY, length}],
//                parents listed before their children
//   "slots"      [{name, bone, attachment, color "rrggbbaa", blend "normal"|"additive"|"multiply"|"screen"}],
//                in drawing order
//   "skins"      {"default":{slot:{attachmentName:{x,y,rotation,width,height,scaleX,scaleY,name,type,color}}}}
//                or the list form [{"name":"default","attachments":{...}}]
//   "animations" {name:{"bones":{bone:{"rotate":[{time, angle|value}], "translate":[{time,x,y}],
//                "scale":[{time,x,y}]}}, "slots":{slot:{"attachment":[{time,name}], "color"|"rgba":[{time,color}]}}}}
// Keys may carry "curve": "stepped" or, in the older layout, four bezier numbers; others are linear.
// Only region attachments are kept (other attachment types are skipped); ik, paths, events and draw
// order changes are ignored. Positions and sizes are multiplied by the scale given.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/io/AtlasReader.h"

namespace ve {

// The part of a region attachment a skeleton node shows to its users (the reader keeps more).
struct RegionAttachment {
    std::string name;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
};

struct SkeletonBoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // the setup attachment, empty for none
    Color4F color;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// A region attachment as stored: the public fields plus what drawing needs.
struct RegionAttachmentData : RegionAttachment {
    std::string path;  // the atlas region's name
    Color4F color;
    int region = -1;   // index into the atlas' regions once linked, -1 when it has none
};

struct SkeletonCurve {
    enum class Kind { LINEAR, STEPPED, BEZIER } kind = Kind::LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Maps the linear progress between two keys to the eased one.
    float apply(float progress) const;
};

struct SkeletonBoneTimeline {
    enum class Kind { ROTATE, TRANSLATE, SCALE } kind = Kind::ROTATE;
    int bone = 0;
    std::vector<float> times;
    std::vector<Vec2> values;  // rotate keeps its angle in x
    std::vector<SkeletonCurve> curves;
};

struct SkeletonAttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: no attachment
};

struct SkeletonColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color4F> colors;
    std::vector<SkeletonCurve> curves;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonAttachmentTimeline> attachments;
    std::vector<SkeletonColorTimeline> colors;
};

struct SkeletonData {
    std::string name;  // the skeleton file it was read from
    float width = 0, height = 0;
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    // The default skin: per slot index, attachment name -> attachment.
    std::vector<std::map<std::string, RegionAttachmentData>> skin;
    std::vector<SkeletonAnimationData> animations;
    // Filled by linkAtlas: the atlas and the folder its page pictures are read from.
    Atlas atlas;
    std::string atlasFolder;

    // Points each attachment at its atlas region; returns the paths no region was found for.
    std::vector<std::string> linkAtlas(const Atlas& atlas, const std::string& atlasFolder);

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const RegionAttachmentData* findAttachment(int slot, const std::string& name) const;
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
};

class SkeletonReader {
public:
    // None for text that is not a skeleton (bad JSON, a bone's unknown parent, a slot's unknown bone).
    static std::optional<SkeletonData> parse(const std::string& json, float scale = 1);
    // Through the asset look-up; one log line when missing or malformed.
    static std::optional<SkeletonData> load(const std::string& name, float scale = 1);
};

} // namespace ve
