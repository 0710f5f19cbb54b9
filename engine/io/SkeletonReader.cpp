// JSON skeleton parsing. Every value is type-checked: a wrong type falls back to the default,
// a broken reference (unknown parent bone, unknown slot bone) rejects the whole file.
#include "engine/io/SkeletonReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace ve {

using nlohmann::json;

namespace {

// Gives the fallback when the object is not an object, the key is absent or the value is not a
// number. A number too large for a float turns infinite and gives the fallback too, so no infinity
// or NaN read from the file reaches the skeleton.
float num(const json& object, const char* key, float fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    float v = it->get<float>();
    return std::isfinite(v) ? v : fallback;
}

std::string text(const json& object, const char* key, const std::string& fallback = {}) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

// The pointer leads into the parsed JSON tree and is good only while that tree lives and is not
// changed.
const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// "rrggbbaa" or "rrggbb"; white when unreadable.
Color4F parseColor(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8) return Color4F();
    for (char c : hex) {
        // The cast matters: isxdigit is undefined for negative values, which a plain char can hold
        // for bytes above 127.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return Color4F();
    }
    // Each pair of digits becomes a value from 0 to 1: "80" is 128, giving about 0.502. With six
    // digits the alpha is 1.
    auto channel = [&hex](std::size_t i) {
        return float(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return Color4F(channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f);
}

// "normal" and any unknown name end at the last line, as ordinary alpha blending.
BlendFunc parseBlend(const std::string& mode) {
    if (mode == "additive") return BlendFunc::ADDITIVE;
    if (mode == "multiply") return BlendFunc{BlendFunc::DST_COLOR, BlendFunc::ONE_MINUS_SRC_ALPHA};
    if (mode == "screen") return BlendFunc{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_COLOR};
    return BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// The newer layout keys one-value timelines by "value" and gives their curves in value units; the older
// one keys rotations by "angle" and gives four numbers between 0 and 1. Which one a key follows shows in
// the key itself, so files need not say which layout they are.
bool olderCurves(const json& key) { return !member(key, "value"); }

// Reads how one key moves on to the next. "stepped" is taken in either layout; four numbers count
// only when oldBezier is set. A missing curve, or one of another shape such as a longer array,
// leaves the curve at its defaults.
SkeletonCurve parseCurve(const json& key, bool oldBezier) {
    SkeletonCurve curve;
    const json* c = member(key, "curve");
    if (!c) return curve;
    if (c->is_string() && c->get<std::string>() == "stepped") {
        curve.kind = SkeletonCurve::Kind::STEPPED;
    } else if (oldBezier && c->is_array() && c->size() == 4 && std::all_of(c->begin(), c->end(), [](const json& v) {
                   return v.is_number();
               })) {
        curve.kind = SkeletonCurve::Kind::BEZIER;
        // The x values are clamped because SkeletonCurve::apply() searches along x and needs it to
        // rise steadily. The y values are left free, so a curve may overshoot below 0 or above 1.
        curve.cx1 = std::clamp((*c)[0].get<float>(), 0.0f, 1.0f);
        curve.cy1 = (*c)[1].get<float>();
        curve.cx2 = std::clamp((*c)[2].get<float>(), 0.0f, 1.0f);
        curve.cy2 = (*c)[3].get<float>();
    } else if (oldBezier && c->is_number()) {
        // The older layout also allows the four numbers spread over "curve", "c2", "c3", "c4".
        curve.kind = SkeletonCurve::Kind::BEZIER;
        curve.cx1 = std::clamp(c->get<float>(), 0.0f, 1.0f);
        // Numbers left out default to 0, 1 and 1 for "c2", "c3" and "c4".
        curve.cy1 = num(key, "c2", 0);
        curve.cx2 = std::clamp(num(key, "c3", 1), 0.0f, 1.0f);
        curve.cy2 = num(key, "c4", 1);
    }
    return curve;
}

// Keys sorted by time; returns the largest time seen.
template <class Timeline>
float sortKeys(Timeline& timeline) {
    // Sorts a list of indices, not the keys, so that one order can be applied to all the parallel
    // arrays. Times 0.5, 0, 0.2 give the order 1, 2, 0, hence 0, 0.2, 0.5, and 0.5 is returned.
    // The stable sort keeps keys of equal time in file order.
    std::vector<std::size_t> order(timeline.times.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return timeline.times[a] < timeline.times[b]; });
    // Starting from a copy carries over the fields that are not per key, such as the bone or slot
    // index and the kind.
    Timeline sorted = timeline;
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.times[i] = timeline.times[order[i]];
        // The timeline types hold different arrays, and these tests compile only the lines that
        // fit. Every array present must be as long as times, so the readers push to all of them
        // for each key. A new per-key array needs a line here, or it would stay in file order.
        if constexpr (requires { timeline.values; }) sorted.values[i] = timeline.values[order[i]];
        if constexpr (requires { timeline.names; }) sorted.names[i] = timeline.names[order[i]];
        if constexpr (requires { timeline.colors; }) sorted.colors[i] = timeline.colors[order[i]];
        if constexpr (requires { timeline.curves; }) sorted.curves[i] = timeline.curves[order[i]];
    }
    timeline = std::move(sorted);
    return timeline.times.empty() ? 0 : timeline.times.back();
}

// Takes an object of slot names, each holding attachments by name. It needs data.slots filled and
// data.skin sized to match, because the slot index is used directly on skin. Unknown slots are
// skipped here, not treated as a broken file.
void readAttachments(const json& slotsObject, SkeletonData& data, float scale) {
    if (!slotsObject.is_object()) return;
    for (auto slotIt = slotsObject.begin(); slotIt != slotsObject.end(); ++slotIt) {
        int slot = data.findSlot(slotIt.key());
        if (slot < 0 || !slotIt->is_object()) continue;
        for (auto it = slotIt->begin(); it != slotIt->end(); ++it) {
            const json& a = *it;
            if (!a.is_object()) continue;
            std::string type = text(a, "type", "region");
            // An attachment without a type counts as a region; other types are left out, so a
            // later look-up by their name finds nothing.
            if (type != "region") continue;
            RegionAttachmentData att;
            att.name = it.key();
            // The name of the atlas region: "path" if given, else "name", else the key. The
            // attachment itself is still known by its key, which is what slots and timelines refer
            // to.
            att.path = text(a, "path", text(a, "name", it.key()));
            att.x = num(a, "x", 0) * scale;
            att.y = num(a, "y", 0) * scale;
            att.rotation = num(a, "rotation", 0);
            att.scaleX = num(a, "scaleX", 1);
            att.scaleY = num(a, "scaleY", 1);
            // A negative size becomes 0.
            att.width = std::max(0.0f, num(a, "width", 0) * scale);
            att.height = std::max(0.0f, num(a, "height", 0) * scale);
            att.color = parseColor(text(a, "color", "ffffffff"));
            data.skin[std::size_t(slot)][att.name] = att;
        }
    }
}

void readSkins(const json& skins, SkeletonData& data, float scale) {
    // Two layouts are accepted: an object with skins by name, and an array of skins that carry
    // "name" and "attachments". Only the default skin is used in both.
    if (skins.is_object()) {
        if (const json* def = member(skins, "default")) readAttachments(*def, data, scale);
    } else if (skins.is_array()) {
        for (const json& skin : skins) {
            if (text(skin, "name") != "default") continue;
            if (const json* attachments = member(skin, "attachments")) readAttachments(*attachments, data, scale);
        }
    }
}

// Turns one animation into flat lists of timelines that refer to bones and slots by index, so both
// must be read before. Timelines for unknown bones or slots, of unsupported kinds or without
// usable keys are dropped, and the rest of the animation is kept. The duration is the latest key
// time among the timelines kept.
SkeletonAnimationData readAnimation(const std::string& name, const json& a, const SkeletonData& data, float scale) {
    SkeletonAnimationData anim;
    anim.name = name;
    if (const json* bones = member(a, "bones"); bones && bones->is_object()) {
        for (auto boneIt = bones->begin(); boneIt != bones->end(); ++boneIt) {
            int bone = data.findBone(boneIt.key());
            if (bone < 0 || !boneIt->is_object()) continue;
            for (auto tl = boneIt->begin(); tl != boneIt->end(); ++tl) {
                SkeletonBoneTimeline timeline;
                timeline.bone = bone;
                if (tl.key() == "rotate") timeline.kind = SkeletonBoneTimeline::Kind::ROTATE;
                else if (tl.key() == "translate") timeline.kind = SkeletonBoneTimeline::Kind::TRANSLATE;
                else if (tl.key() == "scale") timeline.kind = SkeletonBoneTimeline::Kind::SCALE;
                else continue;
                if (!tl->is_array()) continue;
                for (const json& key : *tl) {
                    if (!key.is_object()) continue;
                    // Times, values and curves each gain one entry per key, which sortKeys()
                    // depends on. A missing time means 0, and a negative one is raised to 0.
                    timeline.times.push_back(std::max(0.0f, num(key, "time", 0)));
                    Vec2 v;
                    switch (timeline.kind) {
                    // "angle" is looked for first and "value" second, which covers both layouts.
                    case SkeletonBoneTimeline::Kind::ROTATE: v.x = num(key, "angle", num(key, "value", 0)); break;
                    case SkeletonBoneTimeline::Kind::TRANSLATE:
                        // Translations are lengths and take the import scale; angles and scale
                        // factors do not.
                        v = Vec2(num(key, "x", 0) * scale, num(key, "y", 0) * scale);
                        break;
                    // A missing axis means 1, no change in size, where a missing translation means
                    // 0.
                    case SkeletonBoneTimeline::Kind::SCALE: v = Vec2(num(key, "x", 1), num(key, "y", 1)); break;
                    }
                    timeline.values.push_back(v);
                    timeline.curves.push_back(parseCurve(key, olderCurves(key)));
                }
                if (timeline.times.empty()) continue;
                anim.duration = std::max(anim.duration, sortKeys(timeline));
                anim.bones.push_back(std::move(timeline));
            }
        }
    }
    if (const json* slots = member(a, "slots"); slots && slots->is_object()) {
        for (auto slotIt = slots->begin(); slotIt != slots->end(); ++slotIt) {
            int slot = data.findSlot(slotIt.key());
            if (slot < 0 || !slotIt->is_object()) continue;
            for (auto tl = slotIt->begin(); tl != slotIt->end(); ++tl) {
                if (!tl->is_array()) continue;
                if (tl.key() == "attachment") {
                    SkeletonAttachmentTimeline timeline;
                    timeline.slot = slot;
                    for (const json& key : *tl) {
                        if (!key.is_object()) continue;
                        timeline.times.push_back(std::max(0.0f, num(key, "time", 0)));
                        // A key with no name, or a null one, stores an empty string, for which
                        // findAttachment() gives null.
                        timeline.names.push_back(text(key, "name"));
                    }
                    if (timeline.times.empty()) continue;
                    anim.duration = std::max(anim.duration, sortKeys(timeline));
                    anim.attachments.push_back(std::move(timeline));
                } else if (tl.key() == "color" || tl.key() == "rgba") {
                    SkeletonColorTimeline timeline;
                    timeline.slot = slot;
                    for (const json& key : *tl) {
                        if (!key.is_object()) continue;
                        timeline.times.push_back(std::max(0.0f, num(key, "time", 0)));
                        timeline.colors.push_back(parseColor(text(key, "color", "ffffffff")));
                        timeline.curves.push_back(parseCurve(key, olderCurves(key)));
                    }
                    if (timeline.times.empty()) continue;
                    anim.duration = std::max(anim.duration, sortKeys(timeline));
                    anim.colors.push_back(std::move(timeline));
                }
            }
        }
    }
    return anim;
}

} // namespace

// Maps p, the progress from one key to the next, to the share of the value change reached by then.
float SkeletonCurve::apply(float p) const {
    switch (kind) {
    case Kind::LINEAR: return p;
    // Holds the old value until the next key is reached.
    case Kind::STEPPED: return p >= 1 ? 1.0f : 0.0f;
    case Kind::BEZIER: break;
    }
    // x(s) rises from 0 to 1 because both control x values lie in [0, 1]: find s by bisection.
    auto bez = [](float s, float c1, float c2) {
        float u = 1 - s;
        return 3 * u * u * s * c1 + 3 * u * s * s * c2 + s * s * s;
    };
    float lo = 0, hi = 1;
    // Each round halves the interval, so 24 rounds bring s to within about 0.00000006. With
    // control points (0.5, 0) and (1, 1) and p = 0.6875, the search closes in on s = 0.5, where x
    // is 0.6875, and the result is y = 0.5.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (bez(mid, cx1, cx2) < p) lo = mid;
        else hi = mid;
    }
    return bez((lo + hi) * 0.5f, cy1, cy2);
}

// Gives the first match, or -1. While parse() is still adding bones, this sees only those read so
// far.
int SkeletonData::findBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return int(i);
    }
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) return int(i);
    }
    return -1;
}

const RegionAttachmentData* SkeletonData::findAttachment(int slot, const std::string& name) const {
    // Accepts -1 and other slots out of range as well as empty names, so callers can pass on the
    // result of findSlot() unchecked.
    if (slot < 0 || std::size_t(slot) >= skin.size() || name.empty()) return nullptr;
    auto it = skin[std::size_t(slot)].find(name);
    return it == skin[std::size_t(slot)].end() ? nullptr : &it->second;
}

const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// Keeps its own copy of the atlas and gives each attachment the index of the region matching its
// path. An index, unlike a pointer, stays right when the whole SkeletonData is copied. The
// returned list holds the paths not found, repeated if several attachments share one.
std::vector<std::string> SkeletonData::linkAtlas(const Atlas& source, const std::string& folder) {
    atlas = source;
    atlasFolder = folder;
    std::vector<std::string> missing;
    for (auto& attachments : skin) {
        for (auto& [name, attachment] : attachments) {
            // Cleared first, so linking to another atlas leaves no index from the one before.
            attachment.region = -1;
            for (std::size_t i = 0; i < atlas.regions.size(); ++i) {
                if (atlas.regions[i].name == attachment.path) {
                    // The first region of a name wins, as in Atlas::findRegion().
                    attachment.region = int(i);
                    break;
                }
            }
            if (attachment.region < 0) missing.push_back(attachment.path);
        }
    }
    return missing;
}

// Reads bones, slots, skins and animations in that order, since each part looks up names from
// those before it. The scale is applied to lengths and positions here, so the stored data is
// already in final units.
std::optional<SkeletonData> SkeletonReader::parse(const std::string& source, float scale) {
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    json root = json::parse(source, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    SkeletonData data;
    const json* info = member(root, "skeleton");
    if (info) {
        data.width = num(*info, "width", 0) * scale;
        data.height = num(*info, "height", 0) * scale;
    }

    if (const json* bones = member(root, "bones"); bones && bones->is_array()) {
        for (const json& b : *bones) {
            SkeletonBoneData bone;
            bone.name = text(b, "name");
            // Bones are found by name, so one without a name rejects the file.
            if (bone.name.empty()) return std::nullopt;
            std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // The parent must come earlier in the list. This keeps every parent index below
                // its child's, so bones can be worked through in order and no cycle, not even a
                // bone that is its own parent, can arise.
                bone.parent = data.findBone(parent);
                if (bone.parent < 0) return std::nullopt;
            }
            bone.x = num(b, "x", 0) * scale;
            bone.y = num(b, "y", 0) * scale;
            bone.rotation = num(b, "rotation", 0);
            bone.scaleX = num(b, "scaleX", 1);
            bone.scaleY = num(b, "scaleY", 1);
            bone.length = num(b, "length", 0) * scale;
            data.bones.push_back(bone);
        }
    }
    if (const json* slots = member(root, "slots"); slots && slots->is_array()) {
        for (const json& s : *slots) {
            SkeletonSlotData slot;
            slot.name = text(s, "name");
            // A missing "bone" gives an empty name, which no bone has, so it is rejected like an
            // unknown one.
            slot.bone = data.findBone(text(s, "bone"));
            if (slot.name.empty() || slot.bone < 0) return std::nullopt;
            slot.attachment = text(s, "attachment");
            slot.color = parseColor(text(s, "color", "ffffffff"));
            slot.blend = parseBlend(text(s, "blend", "normal"));
            data.slots.push_back(slot);
        }
    }
    // One attachment map per slot, made even when the file has no skins, so that skin and slots
    // share their indices.
    data.skin.resize(data.slots.size());
    if (const json* skins = member(root, "skins")) readSkins(*skins, data, scale);
    if (const json* animations = member(root, "animations"); animations && animations->is_object()) {
        for (auto it = animations->begin(); it != animations->end(); ++it) {
            if (!it->is_object()) continue;
            // The JSON library keeps object keys sorted, so animations are stored in name order,
            // not file order.
            data.animations.push_back(readAnimation(it.key(), *it, data, scale));
        }
    }
    return data;
}

std::optional<SkeletonData> SkeletonReader::load(const std::string& name, float scale) {
    auto source = FileUtils::getInstance().getStringFromFile(name);
    if (!source) {
        if (FileUtils::getInstance().wasMissing(name)) log::enginef("skeleton not found: %s", name.c_str());
        return std::nullopt;
    }
    auto data = parse(*source, scale);
    if (!data) {
        log::enginef("skeleton cannot be read: %s", name.c_str());
        return std::nullopt;
    }
    // parse() sees only the text, so the asset name is filled in here.
    data->name = name;
    return data;
}

} // namespace ve
