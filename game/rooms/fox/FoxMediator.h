// The fox rescue room: a young fox lies tied up in the snow and is freed and revived in five stages,
// each with its own group of tools in "dongwu_ui.csb" that slides in when the stage before has ended:
// the snow swept with a broom, the ropes cut with scissors, a fire laid from nine logs and lit with fire
// stones, the fur dried with a hair dryer, and milk made from powder and hot water and fed from a bottle.
// The fox is a skeleton whose tracks carry its moods; the ends of some tracks move the room on.
// The work is split by concern: building, the stage hand-over, the fox and the framework hooks
// (FoxMediator.cpp), broom and scissors (FoxMediatorSnow.cpp), logs and fire stones (FoxMediatorFire.cpp),
// the hair dryer (FoxMediatorDryer.cpp), the pours and the bottle (FoxMediatorMilk.cpp).
// Deliberately absent: any layout (the scene files place everything), a tray of pages (the tools stand
// in their groups), and anything kept between visits: every visit starts again from the fox getting up.
#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GuideArrow.h"
#include "game/mediator/StrokeProgressBar.h"

namespace ve {
class ParticleSystemQuad;
class SkeletonAnimation;
struct RegionAttachment;
struct TrackEntry;
}

class FoxMediator : public ButtonMediator {
public:
    VE_CREATE_FUNC(FoxMediator)
    ~FoxMediator() override;

    // ---- engine ----
    void onEnter() override;
    void onExit() override;

    // ---- framework hooks ----
    void onRun() override;
    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropMove(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;

    // ---- the room ----
    // Creates the fox and starts it getting up; the interlude card calls it once it has gone.
    void initAnimation();
    // The tool action of the dragged tool, on every move.
    void decodeGameEffect(ve::Touch* touch);
    // Taps on the powder, the kettle and the dryer (touch and index are not used).
    void touchEndFunc(ve::Touch* touch, const std::string& name, int index);
    // Brings in the tool group of _stage, then counts the stage; a one-time timer.
    void updateItme(float dt);
    void toolsFadeIn(ve::Node* node, float seconds);
    void toolsFadeOut(ve::Node* node, float seconds);
    // A particle system from `file` on this layer at depth 100, scaled by the small scale.
    void playEffect(const std::string& file, const ve::Vec2& position);

    // ---- tools ----
    void toolsFuncSaochu(ve::Touch* touch);
    void toolsFuncJiandao(ve::Touch* touch);
    void updatejiandaoNext(float dt);
    void toolsFuncMutou(ve::Touch* touch);
    void toolsFuncShitou(ve::Touch* touch);
    void createProgress();
    void updateProgress(float dt);
    void toolsFuncChuifengji(ve::Touch* touch);
    void playNaifen();
    void playReshui();
    void updateNaifen(float dt);
    void toolsFuncWeinai(ve::Touch* touch);
    void updateWeinai(float dt);

    // The rescue's stages, in order: the stage whose tool group is called in next (getStage), and once
    // all five are in, STAGE_ALL_IN.
    enum Stage : int { STAGE_SNOW = 0, STAGE_ROPES, STAGE_FIRE, STAGE_DRYING, STAGE_MILK, STAGE_ALL_IN };
    // The fox's skeleton tracks, each with the one animation the rescue plays on it (docs/GLOSSARY.md).
    enum Track : int {
        TRACK_GET_UP = 0,       // "qishen"
        TRACK_SNOWY_IDLE = 1,   // "shenshangyouxuechixu"
        TRACK_THAW = 2,         // "xuebianshui"
        TRACK_WET_IDLE = 3,     // "shenshangshuichixu"
        TRACK_DRY_IDLE = 5,     // "daiji"
        TRACK_EAT = 6,          // "chidongxi"
        TRACK_LOOK = 7,         // "xiaokanshi"
        TRACK_SMILE = 8,        // "xiaochixu"
        TRACK_SMILE_END = 9,    // "xiaojieshu"
        TRACK_WAVE = 10,        // "baibai"
        TRACK_SMILE_AGAIN = 11, // "xiaochixu"
        // The drying pose ("biangan"); the track list holds 21 entries once it has been used.
        TRACK_DRYING = 20,
    };

    // ---- what tests and the photo look at ----
    ve::Node* getUINode() const { return _uiNode; }
    ve::SkeletonAnimation* getFox() const { return _fox; }
    int getStage() const { return _stage; }
    int getRopeCuts() const { return _ropeCuts; }
    int getLogCount() const { return _logCount; }
    int getStrikeCount() const { return _strikeCount; }
    bool isPouring() const { return _isPouring; }
    bool isMilkReady() const { return _headAttachment != nullptr; }

    // Tags of the nodes the room adds to its own layer, and of the campfire in "huoyan".
    static constexpr int TAG_HINT_ARROW = guide_arrow::TAG, TAG_PROGRESS = stroke_progress_bar::TAG,
                         TAG_PROGRESS_BAR = stroke_progress_bar::FILL_TAG, TAG_CAMPFIRE = 2;

private:
    // The child `name` of the top-level group `group` of "dongwu_ui.csb", or none.
    ve::Node* groupChild(const char* group, const char* name) const;
    ve::Node* group(const char* name) const;
    // The end listener of the fox: what follows the track that ended.
    void onFoxTrackEnd(ve::TrackEntry* entry);
    // Runs updateItme once, `delay` seconds from now (0: the next frame).
    void scheduleNextStage(float delay);
    void addHintArrow(const ve::Vec2& position);
    void removeHintArrow();
    // The broom has swept the last patch.
    void onSnowCleared();
    // The drying pose has played to its end.
    void onDryingDone();
    // The logs: a chosen slot becomes a placed log when the pile is let go.
    void placeLog();
    // The dryer in the hand and let go: the wind, the fox running or frozen, the dryer's sound.
    void startDrying(ve::Touch* touch);
    void stopDrying();
    // Stops the wind keyed to the current drop icon, if any.
    void removeWind();
    // The star burst at the centre of the player node.
    void starBurstAtPlayer();
    // The common part of both pours; `tool` is the tapped tool, `marker` the bottle's pour marker.
    void startPour(const char* tool, const char* marker, float capSeconds, float cloneAngle);
    // The contents of the bottle after a pour, and the milk when both are in.
    void finishPour();
    // The first shown frame of the series `pattern` numbered 1 to `count` under `parent` (0: none), and
    // showing or hiding one of them.
    static int firstShownFrame(ve::Node* parent, const char* pattern, int count);
    static void showFrame(ve::Node* parent, const char* pattern, int n, bool visible);
    // A manual end: the drag ends with the tool left hidden, and the click target is cleared.
    void manualEnd();

    ve::Node* _uiNode = nullptr;
    ve::SkeletonAnimation* _fox = nullptr;
    const ve::RegionAttachment* _headAttachment = nullptr;
    int _stage = STAGE_SNOW;
    float _strikeTicks = 0;
    int _ropeCuts = 0;
    int _logCount = 0;
    int _strikeCount = 0;
    bool _isStoneTouching = false;
    bool _isDryingStarted = false;
    int _pourKind = 0;
    bool _isPouring = false;
    ve::ParticleSystemQuad* _campfire = nullptr;
};
