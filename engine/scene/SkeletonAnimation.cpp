// Skeleton animation: the animation state (tracks, queues, listener events), posing the bones from
// the animations' timelines, and drawing the region attachments.
//
// Listener events are queued when they happen and delivered in order at the start and end of each
// update, so listeners set just after setAnimation still hear the start, and a listener may set or
// queue animations (its events join the same delivery). The pose is never reset between frames: an
// animation sets only what it keys, so a finished animation leaves its last pose in place.
// Not here: mixing (cross-fading) between animations, meshes, ik and skins other than "default".
#include "engine/scene/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/io/AtlasReader.h"
#include "engine/io/SkeletonReader.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace ve {

namespace {

// Plays skeletal animations on a node: each update moves the tracks forward, writes keyed values
// into the bones and slots, then recomputes the world transforms that drawing and bounds read.
// Parsed data is shared and read-only, while SkeletonState holds what belongs to one node, its
// arrays matched to the data by index. Track changes and advancing merely queue events;
// deliverEvents calls the listeners, so tracks are not altered halfway through a step. The node
// must be initialised before it can pose or draw anything.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Applies scale first, then counter-clockwise rotation, then translation. With rotation 90 and
// scaleX 2, a is about 0 and b is 2, so the local x axis points up at twice its length.
AffineTransform localTransform(float x, float y, float rotationCcw, float scaleX, float scaleY) {
    float r = rotationCcw * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    AffineTransform t;
    t.a = c * scaleX;
    t.b = s * scaleX;
    t.c = -s * scaleY;
    t.d = c * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// Index of the last key at or before time, or -1 before the first key.
int keyAt(const std::vector<float>& times, float time) {
    // upper_bound finds the first key strictly later than time, so stepping back one includes a
    // key exactly at time. With times 0, 0.5 and 1, time 0.5 gives 1, time 0.4 gives 0 and a
    // negative time gives -1. The times must be sorted.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return int(it - times.begin()) - 1;
}

// Needs a key after k, which callers check first. Keys at 0.5 and 1.5 with time 0.75 give 0.25;
// two keys at the same time give 1, which avoids dividing by zero.
float progressBetween(const std::vector<float>& times, int k, float time) {
    float span = times[std::size_t(k) + 1] - times[std::size_t(k)];
    return span > 0 ? std::clamp((time - times[std::size_t(k)]) / span, 0.0f, 1.0f) : 1.0f;
}

// Brings an angle difference into -180 to 180 so that a rotation takes the short way round. From
// 10 to 350 the difference 340 becomes -20, and the bone turns back through 0. fmod keeps the
// sign, hence the two corrections.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

std::string jsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps the trailing slash so that a page name can be appended directly: "a/b.atlas" gives "a/". A
// path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Parsed skeletons shared by every node showing the same files at the same scale.
std::map<std::string, std::weak_ptr<const SkeletonData>>& dataCache() {
    // Weak pointers let the data go with the last node that uses it; the key stays behind and its
    // expired pointer just causes a new load.
    static std::map<std::string, std::weak_ptr<const SkeletonData>> cache;
    return cache;
}

} // namespace

// Playback and pose of one node. bones and world have one element per bone of the data and slots
// one per slot, in the data's order, so an index taken from a timeline fits both sides.
struct SkeletonState {
    struct Entry {
        TrackEntry info;
        // Borrowed from the node's SkeletonData, not owned by the entry.
        const SkeletonAnimationData* animation = nullptr;
        // Counts down only while the entry is current, so a queued entry's delay begins when its
        // predecessor ends.
        float delayLeft = 0;
        bool started = false;
        // Gives the end of the running loop as duration times loopsDone + 1, because trackTime
        // keeps growing across loops.
        int loopsDone = 0;
    };
    struct Track {
        // May still be waiting out its delay; started tells the difference.
        std::shared_ptr<Entry> current;
        std::deque<std::shared_ptr<Entry>> queue;
        std::shared_ptr<Entry> finished;  // the last entry that ended during this update
    };
    enum class EventKind { START, END, COMPLETE };
    // Shares ownership of the entry, so the pointer given to a listener stays valid although the
    // track has already dropped it.
    struct Event {
        EventKind kind;
        std::shared_ptr<Entry> entry;
    };

    std::vector<SkeletonBone> bones;
    std::vector<AffineTransform> world;
    std::vector<SkeletonSlot> slots;
    // Indexed by an atlas region's page number; an element may be null, and draw then skips the
    // slot.
    std::vector<RefPtr<Texture2D>> pages;
    std::vector<Track> tracks;
    std::deque<Event> events;
    bool delivering = false;
    SkeletonAnimation::Listener onStart, onEnd, onComplete;
    float timeScale = 1;
};

// The state exists from construction, so track queries work before init; _data is still null then,
// which methods such as update and draw test for.
SkeletonAnimation::SkeletonAnimation() : _state(std::make_unique<SkeletonState>()) {}

// Defined here because the unique_ptr can delete SkeletonState only where the type is complete;
// the header just declares it.
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
    auto* node = new SkeletonAnimation();
    if (node->initWithJsonFile(jsonFile, atlasFile, scale)) {
        node->autorelease();
        return node;
    }
    // The node has not been handed to the autorelease pool yet, so it is deleted directly.
    delete node;
    return nullptr;
}

// Looks for shared data first and reads the files only on a miss, then builds this node's pages,
// bones and slots from it and ends in the setup pose. If the atlas or skeleton cannot be loaded,
// _data stays as it was.
bool SkeletonAnimation::initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    char scaleText[32];
    // The scale belongs in the key because the data is parsed for it. %g writes six significant
    // digits, so scales that agree to that precision share one entry.
    std::snprintf(scaleText, sizeof scaleText, "%g", double(scale));
    std::string key = jsonFile + "\n" + atlasFile + "\n" + scaleText;
    auto& cache = dataCache();
    // Indexing creates an empty pointer for a new key, and lock on that or on an expired one gives
    // null, so both cases load below.
    std::shared_ptr<const SkeletonData> data = cache[key].lock();
    if (!data) {
        auto atlas = AtlasReader::load(atlasFile);  // each reader writes its own line on failure
        if (!atlas) return false;
        auto parsed = SkeletonReader::load(jsonFile, scale);
        if (!parsed) return false;
        // Runs while the data is still modifiable, before it becomes const and shared. Missing
        // pictures are logged but do not fail the load.
        auto missing = parsed->linkAtlas(*atlas, folderOf(atlasFile));
        if (!missing.empty()) {
            log::enginef("skeleton %s: %zu attachment(s) missing from atlas %s (first: %s)", jsonFile.c_str(),
                         missing.size(), atlasFile.c_str(), missing.front().c_str());
        }
        data = std::make_shared<const SkeletonData>(std::move(*parsed));
        cache[key] = data;
    }
    // Holding the shared pointer keeps the cached data alive, and it must be set before
    // setToSetupPose, which reads _data.
    _data = data;

    SkeletonState& s = *_state;
    s.pages.clear();
    for (const AtlasPage& page : _data->atlas.pages) {
        // One element is added for each page even when no texture comes back, so page numbers stay
        // valid as indexes.
        s.pages.emplace_back(TextureCache::getInstance().addImage(_data->atlasFolder + page.name));
    }
    s.bones.clear();
    for (const auto& b : _data->bones) {
        SkeletonBone bone;
        bone.name = b.name;
        s.bones.push_back(bone);
    }
    s.world.assign(_data->bones.size(), AffineTransform::IDENTITY);
    s.slots.clear();
    for (const auto& sd : _data->slots) {
        SkeletonSlot slot;
        slot.name = sd.name;
        slot.boneName = _data->bones[std::size_t(sd.bone)].name;
        s.slots.push_back(slot);
    }
    setToSetupPose();
    return true;
}

// Copies the setup values over the current pose and leaves the tracks alone, so a playing
// animation overwrites what it keys at the next update.
void SkeletonAnimation::setToSetupPose() {
    SkeletonState& s = *_state;
    for (std::size_t i = 0; i < s.bones.size(); ++i) {
        const auto& b = _data->bones[i];
        s.bones[i].x = b.x;
        s.bones[i].y = b.y;
        s.bones[i].rotation = b.rotation;
        s.bones[i].scaleX = b.scaleX;
        s.bones[i].scaleY = b.scaleY;
    }
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        const auto& sd = _data->slots[i];
        s.slots[i].color = sd.color;
        s.slots[i].attachment = _data->findAttachment(int(i), sd.attachment);
    }
    updateWorldTransform();
}

// A single forward pass relies on parents standing before their children in the bone list:
// world[parent] has to be final when the child reads it. A root bone, with a negative parent, uses
// its local transform as it is.
void SkeletonAnimation::updateWorldTransform() {
    SkeletonState& s = *_state;
    for (std::size_t i = 0; i < s.bones.size(); ++i) {
        SkeletonBone& b = s.bones[i];
        AffineTransform local = localTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        int parent = _data->bones[i].parent;
        s.world[i] = parent >= 0 ? s.world[std::size_t(parent)].concat(local) : local;
        b.worldX = s.world[i].tx;
        b.worldY = s.world[i].ty;
    }
}

// ---- animation state ----

namespace {

// A new entry for the named animation on a track, the track list grown to hold it; none (with one log
// line) when the skeleton has no such animation or the track number is negative.
std::shared_ptr<SkeletonState::Entry> newEntry(SkeletonState& s, const SkeletonData* data, int track,
                                               const std::string& name, bool loop) {
    const SkeletonAnimationData* animation = data ? data->findAnimation(name) : nullptr;
    if (!animation || track < 0) {
        log::enginef("skeleton %s: no animation %s", data ? data->name.c_str() : "?", name.c_str());
        return nullptr;
    }
    // Growing the vector may move the tracks, so callers take their Track reference after this
    // call. Using track 3 first makes four tracks, the unused ones empty.
    if (std::size_t(track) >= s.tracks.size()) s.tracks.resize(std::size_t(track) + 1);
    auto entry = std::make_shared<SkeletonState::Entry>();
    entry->info.trackIndex = track;
    entry->info.animationName = name;
    entry->info.loop = loop;
    entry->info.duration = animation->duration;
    entry->animation = animation;
    return entry;
}

} // namespace

// Queues the end of the replaced entry but not the start of the new one: advanceTrack does that at
// a later update, where the new animation first affects the pose. A failed lookup returns before
// anything on the track is changed.
TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    SkeletonState& s = *_state;
    auto entry = newEntry(s, _data.get(), track, name, loop);
    if (!entry) return nullptr;
    SkeletonState::Track& t = s.tracks[std::size_t(track)];
    t.queue.clear();
    if (t.current) {
        // An entry still waiting out its delay has had no start, so it gets no end. The event is
        // queued before the reset and keeps the old entry alive until its listener has run.
        if (t.current->started) s.events.push_back({SkeletonState::EventKind::END, t.current});
        t.current.reset();
    }
    t.current = entry;
    return &entry->info;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    SkeletonState& s = *_state;
    auto entry = newEntry(s, _data.get(), track, name, loop);
    if (!entry) return nullptr;
    SkeletonState::Track& t = s.tracks[std::size_t(track)];
    // A negative delay counts as none, so an entry cannot begin inside its predecessor.
    entry->info.delay = std::max(0.0f, delay);
    entry->delayLeft = entry->info.delay;
    // On an idle track the entry becomes current at once but still waits out its delay in
    // advanceTrack.
    if (t.current) t.queue.push_back(entry);
    else t.current = entry;
    return &entry->info;
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    if (track < 0 || std::size_t(track) >= _state->tracks.size()) return nullptr;
    const auto& current = _state->tracks[std::size_t(track)].current;
    return current ? &current->info : nullptr;
}

void SkeletonAnimation::clearTracks() {
    for (std::size_t i = 0; i < _state->tracks.size(); ++i) clearTrack(int(i));
}

// Drops the queue without events, since queued entries have not started, and leaves the pose as
// last set. The track itself stays in the list, so getTracksCount does not shrink.
void SkeletonAnimation::clearTrack(int track) {
    SkeletonState& s = *_state;
    if (track < 0 || std::size_t(track) >= s.tracks.size()) return;
    SkeletonState::Track& t = s.tracks[std::size_t(track)];
    t.queue.clear();
    if (t.current) {
        if (t.current->started) s.events.push_back({SkeletonState::EventKind::END, t.current});
        t.current.reset();
    }
}

int SkeletonAnimation::getTracksCount() const { return int(_state->tracks.size()); }

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return _data && _data->findAnimation(name) != nullptr;
}

// Listeners are looked up when an event is delivered, not when it is queued, so one set here also
// hears events already waiting.
void SkeletonAnimation::setStartListener(Listener listener) { _state->onStart = std::move(listener); }
void SkeletonAnimation::setEndListener(Listener listener) { _state->onEnd = std::move(listener); }
void SkeletonAnimation::setCompleteListener(Listener listener) { _state->onComplete = std::move(listener); }

// Zero freezes the tracks; negative values become zero because advanceTrack works with forward
// time.
void SkeletonAnimation::setTimeScale(float scale) { _state->timeScale = std::max(0.0f, scale); }
float SkeletonAnimation::getTimeScale() const { return _state->timeScale; }

void SkeletonAnimation::deliverEvents() {
    SkeletonState& s = *_state;
    if (s.delivering) return;  // the outer delivery picks up what listeners add
    s.delivering = true;
    while (!s.events.empty()) {
        // Taken off the queue before the call, because the listener may push further events; the
        // local copy keeps the entry alive while it runs.
        SkeletonState::Event event = std::move(s.events.front());
        s.events.pop_front();
        const Listener* listener = nullptr;
        switch (event.kind) {
        case SkeletonState::EventKind::START: listener = &s.onStart; break;
        case SkeletonState::EventKind::END: listener = &s.onEnd; break;
        case SkeletonState::EventKind::COMPLETE: listener = &s.onComplete; break;
        }
        if (*listener) {
            Listener call = *listener;  // the listener may replace itself
            call(&event.entry->info);
        }
    }
    s.delivering = false;
}

// Spends dt on the current entry and passes what is left to its successor. A looped entry of 1
// second given 2.5 queues two completes and stops at trackTime 2.5 with loopsDone 2. No listener
// runs here, so the reference t stays valid.
void SkeletonAnimation::advanceTrack(std::size_t index, float dt) {
    SkeletonState& s = *_state;
    SkeletonState::Track& t = s.tracks[index];
    using Kind = SkeletonState::EventKind;
    // Bounded so that a zero-length looped animation cannot spin for ever inside one frame.
    for (int guard = 0; t.current && guard < 10000; ++guard) {
        auto entry = t.current;
        if (!entry->started) {
            // A delay of 0.3 with a step of 0.1 leaves 0.2 to wait; with a step of 0.5 the entry
            // starts now and plays the remaining 0.2.
            if (entry->delayLeft > dt) {
                entry->delayLeft -= dt;
                return;
            }
            dt -= entry->delayLeft;
            entry->delayLeft = 0;
            entry->started = true;
            s.events.push_back({Kind::START, entry});
        }
        TrackEntry& info = entry->info;
        float duration = info.duration;
        if (info.loop) {
            if (duration <= 0) {
                // Without a length there is no loop end to reach, so each update gives one
                // complete. If something is queued, the entry ends here having used up the whole
                // step.
                info.trackTime += dt;
                s.events.push_back({Kind::COMPLETE, entry});
                if (t.queue.empty()) return;
                dt = 0;
            } else {
                float loopEnd = duration * float(entry->loopsDone + 1);
                // The test is strict, so landing exactly on the loop end completes the loop in
                // this step.
                if (info.trackTime + dt < loopEnd) {
                    info.trackTime += dt;
                    return;
                }
                // Spends just the part of the step up to the loop end; the rest goes to the next
                // loop or the next entry.
                dt -= loopEnd - info.trackTime;
                info.trackTime = loopEnd;
                ++entry->loopsDone;
                s.events.push_back({Kind::COMPLETE, entry});
                if (t.queue.empty()) continue;  // keep looping
            }
        } else {
            if (info.trackTime + dt < duration) {
                info.trackTime += dt;
                return;
            }
            // With a duration of 1.0, 0.9 played and a step of 0.3, 0.2 is left for the next
            // entry.
            dt -= std::max(0.0f, duration - info.trackTime);
            info.trackTime = duration;
            s.events.push_back({Kind::COMPLETE, entry});
        }
        // Reached when a single play has finished, or at a loop end with something queued.
        s.events.push_back({Kind::END, entry});
        // update poses the skeleton with this entry's last frame; if several short entries end in
        // one step, just the latest is kept.
        t.finished = entry;
        if (t.queue.empty()) {
            t.current.reset();
        } else {
            t.current = t.queue.front();
            t.queue.pop_front();
        }
    }
}

// Writes the keyed bones, attachments and colours for one moment. Bone values are relative to the
// setup pose, not the current one, so applying the same time twice gives the same result. Timeline
// indexes must fit the bone and slot lists.
void SkeletonAnimation::applyAnimation(const SkeletonAnimationData& animation, float time) {
    SkeletonState& s = *_state;
    for (const auto& tl : animation.bones) {
        int k = keyAt(tl.times, time);
        // Before its first key a timeline leaves the value alone, so an earlier pose shows
        // through.
        if (k < 0) continue;
        Vec2 v = tl.values[std::size_t(k)];
        // Past the last key its value is held. Otherwise the curve stored with key k shapes the
        // way to key k + 1.
        if (std::size_t(k) + 1 < tl.times.size()) {
            float p = tl.curves[std::size_t(k)].apply(progressBetween(tl.times, k, time));
            Vec2 next = tl.values[std::size_t(k) + 1];
            if (tl.kind == SkeletonBoneTimeline::Kind::ROTATE) {
                v.x += wrapDegrees(next.x - v.x) * p;
            } else {
                v = v + (next - v) * p;
            }
        }
        SkeletonBone& bone = s.bones[std::size_t(tl.bone)];
        const SkeletonBoneData& setup = _data->bones[std::size_t(tl.bone)];
        switch (tl.kind) {
        // Rotation, kept in x, and translation add to the setup values, while scale multiplies
        // them: a setup scale of 2 with a key of 1.5 gives 3.
        case SkeletonBoneTimeline::Kind::ROTATE: bone.rotation = setup.rotation + v.x; break;
        case SkeletonBoneTimeline::Kind::TRANSLATE:
            bone.x = setup.x + v.x;
            bone.y = setup.y + v.y;
            break;
        case SkeletonBoneTimeline::Kind::SCALE:
            bone.scaleX = setup.scaleX * v.x;
            bone.scaleY = setup.scaleY * v.y;
            break;
        }
    }
    for (const auto& tl : animation.attachments) {
        int k = keyAt(tl.times, time);
        if (k < 0) continue;
        // Attachments switch at their keys, with nothing in between to blend.
        s.slots[std::size_t(tl.slot)].attachment = _data->findAttachment(tl.slot, tl.names[std::size_t(k)]);
    }
    for (const auto& tl : animation.colors) {
        int k = keyAt(tl.times, time);
        if (k < 0) continue;
        Color4F c = tl.colors[std::size_t(k)];
        if (std::size_t(k) + 1 < tl.times.size()) {
            float p = tl.curves[std::size_t(k)].apply(progressBetween(tl.times, k, time));
            const Color4F& n = tl.colors[std::size_t(k) + 1];
            c = Color4F(c.r + (n.r - c.r) * p, c.g + (n.g - c.g) * p, c.b + (n.b - c.b) * p, c.a + (n.a - c.a) * p);
        }
        s.slots[std::size_t(tl.slot)].color = c;
    }
}

// The order matters: events waiting from earlier calls go out first, then tracks advance, poses
// are applied and world transforms are rebuilt. New events go out after that, so their listeners
// find bone positions that match the new time.
void SkeletonAnimation::update(float dt) {
    if (!_data) return;
    retain();  // a listener may remove this node from its parent
    deliverEvents();
    SkeletonState& s = *_state;
    float scaled = std::max(0.0f, dt) * s.timeScale;
    for (std::size_t i = 0; i < s.tracks.size(); ++i) advanceTrack(i, scaled);
    // Tracks are applied in rising order, so where two key the same value the higher track wins.
    for (auto& t : s.tracks) {
        if (t.finished) {
            // The ended entry is posed at its full duration first, so its final keys take effect
            // even when the step jumped past them; a started successor then writes on top.
            applyAnimation(*t.finished->animation, t.finished->info.duration);
            t.finished.reset();
        }
        if (t.current && t.current->started) {
            const TrackEntry& info = t.current->info;
            float time = info.trackTime;
            // trackTime runs on over the loops: 2.5 in a 1 second animation is posed at 0.5.
            // Exactly at a loop end this gives 0, the first frame.
            if (info.loop && info.duration > 0) time = std::fmod(time, info.duration);
            // The minimum matters for a looped animation of no length, whose trackTime keeps
            // growing while its pose stays at 0.
            applyAnimation(*t.current->animation, std::min(time, info.duration));
        }
    }
    updateWorldTransform();
    deliverEvents();
    // Comes last because it may destroy the node, after which no member can be touched.
    release();
}

// Scheduled on every entry: a skeleton taken off the stage with cleanup and added again plays on.
void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// ---- bones, slots, attachments, bounds ----

SkeletonBone* SkeletonAnimation::findBone(const std::string& name) const {
    // The pointer leads to the live pose and stays valid until the node is initialised again.
    // Changes to the local values last until an animation keys them, and reach worldX and worldY
    // at the next update.
    for (auto& b : _state->bones) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

SkeletonSlot* SkeletonAnimation::findSlot(const std::string& name) const {
    for (auto& slot : _state->slots) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

const RegionAttachment* SkeletonAnimation::getAttachment(const std::string& slotName,
                                                         const std::string& attachmentName) const {
    if (!_data) return nullptr;
    return _data->findAttachment(_data->findSlot(slotName), attachmentName);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    if (!_data) return false;
    int slot = _data->findSlot(slotName);
    if (slot < 0) return false;
    // An empty name hides the slot's picture and counts as success, while an unknown name returns
    // false and leaves the slot as it is. An attachment timeline may replace the choice at a later
    // update.
    if (attachmentName.empty()) {
        _state->slots[std::size_t(slot)].attachment = nullptr;
        return true;
    }
    const RegionAttachmentData* attachment = _data->findAttachment(slot, attachmentName);
    if (!attachment) return false;
    _state->slots[std::size_t(slot)].attachment = attachment;
    return true;
}

// Slots without an attachment add nothing, but fully transparent ones still count, as colour is
// not looked at. If no slot shows an attachment the result is Rect::ZERO.
Rect SkeletonAnimation::getSkeletonBounds() const {
    if (!_data) return Rect::ZERO;
    const SkeletonState& s = *_state;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        const RegionAttachment* a = s.slots[i].attachment;
        if (!a) continue;
        AffineTransform m = s.world[std::size_t(_data->slots[i].bone)].concat(
            localTransform(a->x, a->y, a->rotation, a->scaleX, a->scaleY));
        float hw = a->width * 0.5f, hh = a->height * 0.5f;
        // The rectangle is centred on the attachment's origin. The four corners are transformed
        // one by one because rotation can make any of them the extreme one.
        const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        for (const Vec2& c : corners) {
            Vec2 p = m.apply(c);
            // The first corner sets the limits, so the starting zeros do not pull the origin into
            // the bounds.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            } else {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

Rect SkeletonAnimation::getBoundingBoxOfPose() const { return getNodeToParentTransform().apply(getSkeletonBounds()); }

// ---- drawing and description ----

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
                             const Color3B& displayedColor) {
    if (!_data) return;
    const SkeletonState& s = *_state;
    // Colours are multiplied as fractions of 1 and turned back into bytes at the end. A slot alpha
    // of 0.5 with an attachment alpha of 1 and an opacity of 128 gives 64.
    float nodeR = displayedColor.r / 255.0f, nodeG = displayedColor.g / 255.0f, nodeB = displayedColor.b / 255.0f;
    float nodeA = displayedOpacity / 255.0f;
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };

    // Quads are submitted in slot order, so the order of the slots decides which picture comes
    // later.
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        const SkeletonSlot& slot = s.slots[i];
        if (!slot.attachment) continue;
        // The methods of this class fill slots from findAttachment, whose results are
        // RegionAttachmentData; the downcast depends on that.
        const auto* a = static_cast<const RegionAttachmentData*>(slot.attachment);
        // A negative region means there is no atlas picture to draw, though the attachment still
        // counts towards the bounds.
        if (a->region < 0) continue;
        const AtlasRegion& region = _data->atlas.regions[std::size_t(a->region)];
        if (std::size_t(region.page) >= s.pages.size()) continue;
        const Texture2D* texture = s.pages[std::size_t(region.page)].get();
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) continue;

        Color4B colour(byte(slot.color.r * a->color.r * nodeR), byte(slot.color.g * a->color.g * nodeG),
                       byte(slot.color.b * a->color.b * nodeB), byte(slot.color.a * a->color.a * nodeA));
        if (colour.a == 0) continue;

        // The packed (possibly trimmed) picture inside the attachment's rectangle.
        float origW = region.origWidth > 0 ? float(region.origWidth) : float(region.width);
        float origH = region.origHeight > 0 ? float(region.origHeight) : float(region.height);
        float sx = origW > 0 ? a->width / origW : 1, sy = origH > 0 ? a->height / origH : 1;
        // sx and sy turn picture pixels into attachment units. With a width of 50, an original
        // width of 100, a packed width of 60 and an offset of 10, sx is 0.5, left is -25 + 5 = -20
        // and right is 10.
        float left = -a->width * 0.5f + region.offsetX * sx, bottom = -a->height * 0.5f + region.offsetY * sy;
        float right = left + region.width * sx, top = bottom + region.height * sy;

        // Read from the right: attachment to bone, bone to node, node to world.
        AffineTransform m = nodeToWorld.concat(s.world[std::size_t(_data->slots[i].bone)])
                                .concat(localTransform(a->x, a->y, a->rotation, a->scaleX, a->scaleY));
        float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        float x = float(region.x), y = float(region.y), w = float(region.width), h = float(region.height);
        TexturedVertex corners[4];
        corners[0].position = m.apply(Vec2(left, bottom));
        corners[1].position = m.apply(Vec2(right, bottom));
        corners[2].position = m.apply(Vec2(left, top));
        corners[3].position = m.apply(Vec2(right, top));
        // width and height are those of the upright picture, so a rotated one is stored h wide and
        // w high: x 10, y 20, w 30, h 40 covers 10 to 50 across and 20 to 50 down.
        if (region.rotate) {
            // Stored turned 90° clockwise: the picture's bottom-left is the stored top-left.
            corners[0].uv = Vec2(x / tw, y / th);
            corners[1].uv = Vec2(x / tw, (y + w) / th);
            corners[2].uv = Vec2((x + h) / tw, y / th);
            corners[3].uv = Vec2((x + h) / tw, (y + w) / th);
        } else {
            // Texture rows count downwards from the top, so the bottom corners take y + h.
            corners[0].uv = Vec2(x / tw, (y + h) / th);
            corners[1].uv = Vec2((x + w) / tw, (y + h) / th);
            corners[2].uv = Vec2(x / tw, y / th);
            corners[3].uv = Vec2((x + w) / tw, y / th);
        }
        for (auto& c : corners) c.color = colour;
        renderer.drawQuad(texture, corners, _data->slots[i].blend);
    }
}

std::string SkeletonAnimation::getPictureName() const { return _data ? _data->name : std::string(); }

// Returns a fragment with no enclosing braces, for example
// "tracks":[{"track":0,"animation":"walk","loop":true}]. Idle tracks are left out, which is why
// each element names its track and the comma depends on first rather than on i.
std::string SkeletonAnimation::getDumpExtraJson() const {
    std::string out = "\"tracks\":[";
    bool first = true;
    for (std::size_t i = 0; i < _state->tracks.size(); ++i) {
        const auto& current = _state->tracks[i].current;
        if (!current) continue;
        if (!first) out += ',';
        first = false;
        out += "{\"track\":" + std::to_string(i) + ",\"animation\":\"" + jsonEscape(current->info.animationName) +
               "\",\"loop\":" + (current->info.loop ? "true" : "false") + "}";
    }
    out += "]";
    return out;
}

} // namespace ve
