// The doctor room: a sick child in front of a curtained window, treated with tools from a tray of three
// pages in any order the player likes. The room drives the child's face (eyes, brows, mouth) and her timed
// symptoms, the open-mouth close-up with its six tasks (four insects, the sore throat sprayed, the tongue
// scraped) and its celebration, and every tool from pick-up to its end: thermometer, bandage, tongue
// depressor, tongue scraper (a paint stroke), spray with its progress bar, medicine bottle and spoon,
// tissue box, and the pillow with the drip stand.
//
// The sources are split by concern: MedicalMediator.cpp (opening, leaving, the framework hooks),
// MedicalMediatorFace.cpp (face and timed behaviours), MedicalMediatorMouth.cpp (the open-mouth phase,
// insects, celebration, progress bar, guide arrows, reward lock), MedicalMediatorTools.cpp (the drag
// hooks and the examining tools), MedicalMediatorCare.cpp (medicine, spoon, tissues, pillow and drip).
//
// Deliberately absent: the dragging itself, the tray pages and the hit tests (the framework's), and any
// count of how often a treatment was given (nothing in the room keeps score).
#pragma once
#include <array>
#include <string>

#include "engine/core/Geometry.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GuideArrow.h"
#include "game/mediator/StrokeProgressBar.h"
#include "game/rooms/doctor/DoctorRouting.h"

namespace ve {
class SkeletonAnimation;
}

class MedicalMediator : public ButtonMediator, public DoctorRouting {
public:
    VE_CREATE_FUNC(MedicalMediator)
    ~MedicalMediator() override;

    // The tray's "page" node of the running room, and the running room itself (none when no doctor room
    // is on stage).
    static ve::Node* _node;
    static MedicalMediator* medicalMediatorInstance;
    // Back to a fresh process's values (the game's one reset calls it).
    static void resetClassState();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ---- framework hooks ----
    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropMove(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    void onRun() override;
    bool onTouchBeganChlid(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;
    virtual int getStateType() const;
    virtual void setStateType(int type);

    // ---- room seam ----
    int doctorStateType() const override { return getStateType(); }
    bool doctorTouchBegan(ve::Touch* touch) override { return onTouchBegan(touch); }
    ButtonMediator* doctorRoom() override { return this; }

    // ---- touches of the room ----
    void touchEndFunc(ve::Touch* touch, const std::string& name, int index);
    void decodeGameEffect(ve::Touch* touch);
    // The insect tap of the open-mouth phase; always answers false.
    bool onTouchBegan(ve::Touch* touch);
    void onTouchMoved(ve::Touch* touch);
    void onTouchEnded(ve::Touch* touch);
    using ButtonMediator::onTouchBegan;
    using ButtonMediator::onTouchEnded;
    using ButtonMediator::onTouchMoved;

    // ---- face ----
    void changeFace(int face);
    void changeBrows(int index);
    void changeMouth(int index);
    void biyan(int step);
    void updateFace(float dt);
    void updateSnot(float dt);
    void updateZhijin(float dt);

    // ---- open-mouth phase ----
    void openMouthPhase();
    void refresh();
    void zhuangzuiOver();
    // Starts the celebration unless it already runs (action tag 45 on the room).
    void startCelebration();
    void playEffect();
    void playEffect(const std::string& file, const ve::Vec2& position);
    void createProgress();
    void createJiantou(ve::Node* node, float dy, float dx);
    void initAnimation();
    void initAnimation2();
    void initAnimation(ve::Node* node, int kind);
    void initAnimationBug(ve::Node* node, int tag);
    void initRewardNode();
    void addRewardIcon();

    // ---- tools ----
    void toolsFuncTiwen(ve::Touch* touch);
    void toolsFuncBingDai(ve::Touch* touch);
    void toolsFuncYasheBan(ve::Touch* touch);
    void toolsFuncGuasheBan(ve::Touch* touch);
    void toolsFuncPenji(ve::Touch* touch);
    void toolsFuncZhentou(ve::Touch* touch);
    void toolsFuncSnot(ve::Touch* touch);
    void toolsFuncWeiYao(ve::Touch* touch);
    void funcYaoshui();
    void updateYaoshui(float dt);
    void updateShaozi(float dt);
    void updateJiaobu(float dt);
    void updatePenji(float dt);
    void initMianmo(const std::string& name, const std::string& initPicture, const std::string& drawPicture,
                    int drawType, int radius, bool isAuto, const std::string& loopSound, ve::Touch* touch);

    // ---- small helpers shared with the other rooms' habits ----
    void toolsFadeIn(ve::Node* node, float time);
    void toolsFadeOut(ve::Node* node, float time);
    void visbleAllChildren(ve::Node* node);

    // ---- read by tests and the benchmark ----
    int getMouthTaskCount() const { return _mouthTaskCount; }
    int getFootStep() const { return _footStep; }
    int getFrameCount() const { return _frameCount; }
    bool isTongueScraped() const { return _isTongueScraped; }
    bool isSpraying() const { return _isSpraying; }
    ve::Sprite* getGuideSprite() const { return _guideSprite; }
    ve::Node* getDripNode() const { return _dripNode; }
    ve::Node* getUiNode() const { return _uiNode; }
    float getTissueBoxScale() const { return _tissueBoxScale; }

    // Tags of the room's run-time children and actions.
    static constexpr int TAG_ARROW = guide_arrow::TAG, TAG_PROGRESS = stroke_progress_bar::TAG,
                         TAG_PROGRESS_BAR = stroke_progress_bar::FILL_TAG, TAG_CELEBRATION = 45,
                         TAG_WOBBLE = 15;

private:
    // Nodes of the scene files, looked up by name each time.
    ve::Node* player(const char* name) const;
    ve::Node* player(const char* group, const char* name) const;
    ve::Node* player(const char* group, const char* sub, const char* name) const;
    ve::Node* page(const char* page, const char* name) const;
    ve::Node* drip(const char* name) const;
    ve::Node* tissueBox() const;
    ve::Node* progressBar() const;

    void scheduleFace();
    void removeGuideArrows();
    // Ends a drag that has done its work: the icon goes, the tool stays hidden, no gesture is left.
    void endDragDone();
    void countMouthTask();
    void tapInsect(ve::Node* insect, const char* splatTemplate, bool countsTask);
    void slideProgressBar(float dx);
    void sprayDone();
    void stopSpraying();
    void footEnd();
    void dripAway();
    void pickUpPillow();
    void spoonBack();
    void pageSetsSlide(bool open);
    void showGuide();
    void hideGuide();
    // Lets the painter know the scraper has left the coating.
    void endPaintStroke();

    int _stateType = 0;
    std::array<ve::Node*, 3> _eyeFrames{};
    int _frameCount = 0;
    ve::Vec2 _spoonHome;
    ve::Vec2 _filledSpoonHome;
    int _mouthTaskCount = 0;
    int _footStep = 0;
    bool _isTongueScraped = false;
    ve::Vec2 _hookHome, _tubeHome, _dripBottleHome;
    bool _isSpraying = false;
    ve::Sprite* _guideSprite = nullptr;
    float _tissueBoxScale = 1;
    ve::Node* _dripNode = nullptr;
    ve::Node* _uiNode = nullptr;
    // Where the tray bottle rests while its medicine is poured.
    ve::Vec2 _bottleHome;
};
