// The pictures a room switch is about to draw, read ahead while the loading picture shows, a little each
// frame instead of all in the tap's frame (reading ninety pictures and checking their headers took that
// frame two milliseconds). What the new room shows first comes first (the backdrop's and the main scene's
// shown pictures, then the interlude card's), then what the room's own code loads as it is built, then
// what its scene files hide, so that the decoder's worker begins on the first at the tap and the pictures
// the build's frame draws are the ones decoded first. With no decoder workers (a page without threads)
// each step also decodes what has been read, in that order, in the time its reading left of the step's
// budget, so the build's frame does not decode them all itself. Whatever the build finds unread it reads
// itself, and whatever it finds undecoded it decodes.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class RoomReadAhead {
public:
    // The most a step does: each picture read counts 1, each scene or atlas file looked through 4.
    static constexpr int WORK_PER_STEP = 16;

    // The most time a step spends reading and, with no decoder workers, decoding (one picture at least).
    static constexpr std::chrono::microseconds STEP_BUDGET{4000};

    // Starts over for the switch to `house`, dropping what an earlier switch left unread.
    void begin(int house);
    // Reads the next few (and decodes some, as above); false once nothing is left to read or decode.
    bool step();
    // Reads everything left.
    void finish();
    void clear() { _items.clear(); }
    bool empty() const { return _items.empty(); }

private:
    // A picture to read, or a file to look through for the pictures it names (which then come next).
    struct Item {
        std::string picture;
        std::function<std::vector<std::string>()> pictures;
    };
    void addFile(std::function<std::vector<std::string>()> pictures);
    // Does the next item; its cost in the step's work.
    int next();

    std::deque<Item> _items;
};
