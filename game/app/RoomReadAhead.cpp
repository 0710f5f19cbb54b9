#include "game/app/RoomReadAhead.h"

#include "engine/scene/PictureDecoder.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AnimeLayer.h"
#include "game/app/RoomTable.h"
#include "game/app/SelectScene.h"

namespace {

constexpr int kPictureWork = 1, kFileWork = 4;

bool isAtlas(const std::string& name) {
    return name.size() > 6 && name.compare(name.size() - 6, 6, ".atlas") == 0;
}

} // namespace

void RoomReadAhead::begin(int house) {
    _items.clear();
    // What an earlier switch read and its build did not draw is decoded if it is ever drawn.
    ve::PictureDecoder::getInstance().dropWaiting();
    const RoomRecord room = RoomTable::record(house);
    // The selection brings its own pictures instead of naming them in its record.
    if (room.room == Room::Selection) addFile([] { return SelectScene::pictureNames(); });
    for (const char* file : {room.backdropFile, room.mainSceneFile})
        if (file) addFile([file] { return ve::SceneFileReader::pictureNames(file, true); });
    // The card layer draws the card file's shown nodes and the room's picture.
    if (room.withInterlude) addFile([card = room.interludeCard] { return AnimeLayer::pictureNames(card); });
    for (const char* file : room.aheadFiles)
        addFile([name = std::string(file)] {
            return isAtlas(name) ? ve::TextureCache::getInstance().atlasPageNames(name)
                                 : ve::SceneFileReader::pictureNames(name);
        });
    // What the files hide is shown later, if ever; those already read are skipped.
    for (const char* file : {room.backdropFile, room.mainSceneFile})
        if (file) addFile([file] { return ve::SceneFileReader::pictureNames(file); });
}

bool RoomReadAhead::step() {
    const auto begun = std::chrono::steady_clock::now();
    for (int work = 0; work < WORK_PER_STEP && !_items.empty();) work += next();
    ve::PictureDecoder& decoder = ve::PictureDecoder::getInstance();
    if (decoder.workerCount() > 0) return !_items.empty();
    decoder.decodeWaiting(STEP_BUDGET - (std::chrono::steady_clock::now() - begun));
    return !_items.empty() || decoder.waitingCount() > 0;
}

void RoomReadAhead::finish() {
    while (!_items.empty()) next();
}

void RoomReadAhead::addFile(std::function<std::vector<std::string>()> pictures) {
    _items.push_back(Item{{}, std::move(pictures)});
}

int RoomReadAhead::next() {
    Item item = std::move(_items.front());
    _items.pop_front();
    if (!item.pictures) {
        ve::TextureCache::getInstance().prefetch(item.picture);
        return kPictureWork;
    }
    // The file's pictures go before whatever was to come after it, in its order.
    std::vector<std::string> names = item.pictures();
    for (auto it = names.rbegin(); it != names.rend(); ++it) _items.push_front(Item{std::move(*it), nullptr});
    return kFileWork;
}
