// The queen's salon: a queen at her dressing table, looked after with the tools of a three-page tray.
// The brush opens hair care (the back of her head, combed in 13 swipe steps with two hair clips, run by
// a HairState); the curler curls the two sides of her fringe; the setting spray makes the hair sparkle;
// the third page's boxes open a rack with a list of crowns (each set with five gems in a small game run
// by a WangguanState before it is worn) or of earrings (shared with the dress-up room through the game
// data). Around that she blinks, changes her mood over time and a candle burns on the backdrop.
// The work is split by concern: building and the framework seam (QueenMediator.cpp), the face
// (QueenMediatorFace.cpp), hair care (QueenMediatorHair.cpp), the curler and the spray
// (QueenMediatorTools.cpp), the rack and its lists (QueenMediatorRack.cpp), crowns and gems
// (QueenMediatorCrown.cpp).
// Deliberately absent: any layout (the scene files place everything) and anything kept between visits
// except the earring choice.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GuideArrow.h"
#include "game/mediator/FuncState.h"
#include "game/rooms/queen/QueenRouting.h"

class SildeFunc;

class QueenMediator : public ButtonMediator, public QueenRouting {
public:
    VE_CREATE_FUNC(QueenMediator)
    ~QueenMediator() override;
    // Registers the room's answers to the routing's questions.
    bool init() override;

    // ---- added after ButtonMediator's, in slot order ----
    // One of QueenRouting::HeadType: no step state, hair care running, the crown's gem game running.
    virtual int getHeadType() const;
    virtual void setHeadType(int type);
    virtual SildeFunc* getSildeFunc() const;
    virtual void setSildeFunc(SildeFunc* slide);

    // ---- engine ----
    void onEnter() override;
    void onExit() override;
    // The routing's one-argument touch began, for the clip steps and the gem game.
    using ButtonMediator::onTouchBegan;
    bool onTouchBegan(ve::Touch* touch);

    // ---- framework hooks ----
    void onRun() override;
    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropMove(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;
    void onBeginTouch(ve::Sprite* sprite, ve::Touch* touch, int index) override;
    void onMoveTouch(ve::Touch* touch, ve::Sprite* sprite, int index) override;
    void onEndTouch(ve::Touch* touch, ve::Sprite* sprite, int index) override;
    void onTouchListBegan(ve::Sprite* sprite, ve::Touch* touch, int index) override;
    void onListClick(ve::Sprite* sprite, int index) override;

    // ---- the routing's questions ----
    void queenDecodeJingziMove(ve::Touch* touch) override;
    bool queenHasHairState() const override;
    int queenHairStep() const override;
    int queenHairIndex() const override;
    int queenHeadType() const override;
    bool queenCombingFinished() const override;
    bool queenTouchBegan(ve::Touch* touch) override;
    int queenTrayPage() const override { return getCurrentPage(); }

    // ---- tools during a drag ----
    void decodeGameEffect(ve::Touch* touch);
    void toolsFuncHair(ve::Touch* touch);
    void toolsFuncFak(ve::Touch* touch);
    void toolsFuncJuan(ve::Touch* touch);
    void toolsFuncDingxing(ve::Touch* touch);
    void toolsFuncBaoshi(ve::Touch* touch);

    // ---- hair care ----
    // Gives the swipe detector the direction of the current stroke.
    void setStep();
    void updateState(float dt);
    // Takes the comb out of the hand into the tray (true) or brings it back in (false).
    void hideShuzi(bool toTray);
    void shutouOver();

    // ---- face, candle, guides, menu ----
    // The pictures of brows and mouth, in the order of their names' words (zhengchang, kaixin, shengqi).
    enum FaceKind : int { FACE_NORMAL = 0, FACE_HAPPY = 1, FACE_CROSS = 2 };
    // The queen's moods, from worst to best.
    enum Mood : int { MOOD_CROSS = 0, MOOD_NORMAL = 1, MOOD_HAPPY = 2 };
    // One of FaceKind.
    void changeBrows(int kind);
    void changeMouth(int kind);
    // One of Mood: brows and mouth of the matching kind.
    void changeFace(int mood);
    void updateFace(float dt);
    void updateStar(float dt);
    void biyan(int phase);
    void initAnimation();
    void createJiantou(ve::Node* node);
    void setMenu(bool shown);
    void allVisble(bool shown);

    // ---- rack, lists, crowns ----
    void touchEndFunc(ve::Touch* touch, const std::string& name);
    void initListContent(int listType);
    void jiaziMoveIn();
    bool jiaziMoveOut(ve::Touch* touch);
    bool decodeJingziMove(ve::Touch* touch);
    void addDropIconSprite(ve::Sprite* sprite, const ve::Vec2& point);
    void decodePrintScreenWangguan(int crown);

    // ---- read by tests and the shell ----
    FuncState* getFuncState() const { return _funcState.get(); }
    ve::Node* getUINode() const { return _uiNode; }
    ve::Node* getRackNode() const { return _rackNode; }
    ve::Node* getWornCrown() const { return _wornCrown; }
    bool isContent() const { return _isContent; }
    bool isHairCareDone() const { return _isHairCareDone; }
    bool isSprayDone() const { return _isSprayDone; }
    bool isRackShown() const { return _isRackShown; }
    bool isCrownPlacing() const { return _isCrownPlacing; }
    const ve::Vec2& getCombHome() const { return _combHome; }
    const std::vector<int>& getCrownLockItems() const { return _crownLockItems; }

    // The tray's page container, set when the room is built.
    static ve::Node* _node;
    // The running room, set when it is built and cleared when it leaves the stage.
    static QueenMediator* makeupMediatorInstance;
    // Puts both back as a fresh process has them.
    static void resetClassState();

    // Schedule keys, the tags the room's later steps look for.
    static constexpr const char* FACE_KEY = "updateFace";
    static constexpr const char* STATE_KEY = "updateState";
    static constexpr const char* STAR_KEY = "updateStar";
    static constexpr int TAG_ARROW = guide_arrow::TAG, TAG_STATE = 50, TAG_CROWN_COPY = 90, TAG_RACK_MOTION = 99,
                         TAG_LIST = 100, TAG_SPOT_LEFT = 101, TAG_SPOT_RIGHT = 102;

private:
    ve::Node* zhengmian() const;
    ve::Node* backOfHead() const;
    ve::Node* hairdo() const;
    ve::Node* trayComb() const;
    ve::Node* trayTool(const char* page, const char* name) const;
    // "shutou<step+1>_<index+2>wanghou_dressup" of the running hair state: the clip's target frame.
    ve::Node* clipTarget() const;
    // Where the spray's nozzle is, for a finger at `location`.
    ve::Vec2 sprayPoint(const ve::Vec2& location) const;
    void curl(ve::Node* spot, float copyShiftX, const char* curledName, const char* fringeName);
    void resumeFaceAfterCare();
    void startHairCare();
    void fastenClip();
    // Crown placement: by tap from the list picture, by drop at the finger.
    void placeCrown(ve::Sprite* picture, int crown, bool byTap, const ve::Vec2& at);
    void revealCrown(int crown);
    void startGemGame(int crown);
    void setGem(ve::Node* setting, int crown);
    void endGemGame(int crown);
    void putOnEarrings(int index);
    void removeFuncState();

    ve::Node* _uiNode = nullptr;
    ve::Node* _rackNode = nullptr;
    ve::Node* _listArea = nullptr;
    bool _isRackShown = false;
    bool _isListHintPending = false;
    std::vector<int> _crownLockItems;
    ve::Node* _wornCrown = nullptr;
    bool _isCrownPlacing = false;
    ve::Node* _eyeFrames[3] = {nullptr, nullptr, nullptr};
    int _headType = HEAD_NONE;
    SildeFunc* _sildeFunc = nullptr;
    // Also a child of the room (tag 50) while it runs; held here so it can never dangle.
    ve::RefPtr<FuncState> _funcState;
    ve::Vec2 _combHome;
    bool _isContent = false;
    bool _isHairCareDone = false;
    bool _isCombingFinished = false;
    bool _isSprayDone = false;
};
