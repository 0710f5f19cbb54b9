// The interlude card of a room: a picture card for the room drops in from above over a dark cover and
// blocks the room until the player taps its close button; the card then rises away, the room's opening
// cue runs (the rooms that have one say so in the table of rooms) and the layer removes itself. A card
// file that cannot be read, or whose close button could never be tapped, shows no card: the room opens
// at once with its cue, and one log line says why.
// Deliberately absent: the card pictures themselves (the scene file "chahua.csb" holds one per room).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/app/OwnListeners.h"
#include "game/mediator/ButtonMediator.h"

class AnimeLayer : public ve::Layer {
public:
    VE_CREATE_FUNC(AnimeLayer)
    // Stores the room and its mediator in the statics, then creates the layer.
    static AnimeLayer* create(int house, ButtonMediator* mediator);
    ~AnimeLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The close button; claims every touch, so nothing under the card sees one.
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;

    // Drops the card into its resting place.
    void setAnimationShow();

    // The cover and the pictures of the card that will show `shownCard` (none: the bare card), to be
    // read ahead so that building the card later waits for nothing.
    static std::vector<std::string> pictureNames(const char* shownCard);

    static constexpr int CARD_TAG = 1;
    static constexpr const char* CLOSE_BUTTON = "chahao_chahua_velmora";

    static int _houseIndex;
    static ButtonMediator* buttonMediator;  // not owned
    static AnimeLayer* animeLayer;

private:
    // The close button exists, is drawn and rests inside the window with a size to tap.
    static bool canBeClosed(ve::Node* card);
    void closeCard();
    // The room's opening cue, then the layer removes itself.
    void leave();

    ve::Node* _card = nullptr;
    int _house = 0;
    // Held so that the opening cue never reaches a room that has already gone.
    ve::RefPtr<ButtonMediator> _mediator;
    OwnListeners _listeners;
};
