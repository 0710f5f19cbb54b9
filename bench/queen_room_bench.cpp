// One frame of the queen's salon at its busiest: the finished hairdo being sprayed, with the spray's mist
// following the nozzle, the sparkle's stars twinkling on the hair, the candle's skeleton burning on the
// backdrop, the blink and the face timer running. A frame is the director's update (with one move of
// the finger) plus the software draw of the whole game scene into a 768 × 1024 offscreen picture. The
// moment is reached by real touches through the event dispatcher from the generated asset pack (set up
// untimed): the card closed, hair care played through its thirteen steps and two clips, the spray taken
// from the tray and held over the hair until it sparkles. Reports frames per second, particles alive and
// stars.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024;
constexpr float FRAME = 1.0f / 60;

using Phase = ve::EventDispatcher::TouchPhase;

void frames(int n) {
    for (int i = 0; i < n; ++i) ve::Director::getInstance()->stepFrame(FRAME);
}
void touch(Phase phase, const ve::Vec2& p) { ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p); }
void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
        touch(Phase::MOVED, from + (to - from) * (float(i) / float(steps)));
        frames(1);
    }
}
ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}
ve::Vec2 anchorOf(const ve::Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }
QueenMediator* salon() { return QueenMediator::makeupMediatorInstance; }
ve::Node* tray(const char* page, const char* name) {
    ve::Node* holder = QueenMediator::_node ? QueenMediator::_node->getChildByName(page) : nullptr;
    return holder ? holder->getChildByName(name) : nullptr;
}
ve::Node* back(const std::string& name) {
    ve::Node* view = salon()->getPlayerNode()->getChildByName("shutoubeimian");
    return view ? view->getChildByName(name) : nullptr;
}
template <class F> bool until(F done, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) frames(1);
    return done();
}
// Pulls a tool up out of its place; the finger stays down, 60 points higher.
ve::Vec2 pull(const ve::Node* tool) {
    const ve::Vec2 at = centreOf(tool);
    touch(Phase::BEGAN, at);
    frames(1);
    slide(at, at + ve::Vec2(0, 60), 6);
    return at + ve::Vec2(0, 60);
}

bool playHairCare() {
    ve::Vec2 at = pull(tray("page1", "shuzi2_wanghou_dressup"));
    slide(at, {395, 510}, 10);
    touch(Phase::ENDED, {395, 510});
    if (salon()->getHeadType() != 1) return false;
    frames(100);
    for (int guard = 0; guard < 40 && salon()->getFuncState(); ++guard) {
        auto* hair = dynamic_cast<HairState*>(salon()->getFuncState());
        if (!hair) return false;
        const int step = hair->getStep(), index = hair->getIndex();
        ve::Node* target = back(HairState::frameName(step + 1, index + 2));
        if (!target) return false;
        if (hair->isFaka()) {
            ve::Node* clip = back("faka_wanghou_dressup");
            if (!until([&] { return clip->isVisible() && !clip->getNumberOfRunningActions() && !salon()->getDropTargetNode(); }, 3))
                return false;
            at = pull(clip);
            const ve::Vec2 to = anchorOf(target) + salon()->getGrabOffset();
            slide(at, to, 10);
            frames(18);
            touch(Phase::ENDED, to);
            frames(step == 12 ? 200 : 90);
            continue;
        }
        ve::Node* comb = tray("page1", "shuzi_wanghou_dressup");
        if (!until([&] { return comb->isVisible() && !comb->getNumberOfRunningActions() && !salon()->getDropTargetNode(); }, 3))
            return false;
        pull(comb);
        const ve::Vec2 start = anchorOf(target) + ve::Vec2(100, -100);
        touch(Phase::MOVED, start);
        frames(1);
        ve::Vec2 along;
        switch (HairState::strokeDirection(step, index)) {
        case DIRECTION_DOWN: along = {0, -160}; break;
        case DIRECTION_UP: along = {0, 160}; break;
        case DIRECTION_RIGHT: along = {160, 0}; break;
        default: along = {-160, 0}; break;
        }
        slide(start, start + along);
        frames(2);
        touch(Phase::ENDED, start + along);
        frames(40);
    }
    return salon()->isHairCareDone();
}

// From the selection's choice to the spray sparkling over the finished hairdo, the finger still down
// at `finger`; false when a stage did not come.
bool playToTheSparkle(ve::Vec2& finger) {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    GameReset::resetAll();
    director->setView(ve::View::createWithSize("queen_room_bench", ve::Size(WIDTH, HEIGHT)));
    director->setAnimationInterval(FRAME);
    director->runWithScene(GameScene::createScene(0, false));
    frames(40);
    ve::Node* close = director->getRunningScene()->findDescendantByName("chahao_chahua_velmora");
    if (!salon() || !close) return false;
    const ve::Vec2 button = centreOf(close);
    touch(Phase::BEGAN, button);
    touch(Phase::ENDED, button);
    if (!until([] { return QueenMediator::_node && !QueenMediator::_node->getNumberOfRunningActions(); }, 5)) return false;
    if (!playHairCare()) return false;
    // Hair care leaves the tray on the curler and the spray.
    if (!until([] { return !QueenMediator::_node->getNumberOfRunningActions(); }, 2)) return false;
    const ve::Vec2 at = pull(tray("page2", "dingxing_wanghou_dressup"));
    slide(at, {420, 640}, 10);
    for (int i = 0; i < 150; ++i) {
        touch(Phase::MOVED, {380.f + float(i % 40) * 4, 640});
        frames(1);
    }
    finger = {420, 640};
    return salon()->isSprayDone() && !GameOther::starVector.empty();
}

int particlesAlive(ve::Node* node) {
    int n = 0;
    if (auto* system = dynamic_cast<ve::ParticleSystemQuad*>(node)) n += system->getParticleCount();
    for (ve::Node* child : node->getChildren()) n += particlesAlive(child);
    return n;
}

void BM_QueenRoomBusiestFrame(benchmark::State& state) {
    ve::log::setStderrEnabled(false);
    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Director* director = ve::Director::getInstance();
    // Set up before the timed loop, so untimed.
    ve::Vec2 finger;
    const bool reached = playToTheSparkle(finger);
    double particles = 0, stars = 0;
    long i = 0;
    for (auto _ : state) {
        if (!reached) {
            state.SkipWithError("the salon did not reach the spray's sparkle");
            break;
        }
        // The spray goes to and fro over the hair, held for as long as the measurement lasts.
        touch(Phase::MOVED, {380.f + float(i++ % 40) * 4, 640});
        director->stepFrame(FRAME);
        target.begin(ve::Color4B(0, 0, 0, 255));
        director->drawScene(*target.getRenderer());
        target.end(false);
        particles += particlesAlive(director->getRunningScene());
        stars += double(GameOther::starVector.size());
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = particles / n;
    state.counters["stars"] = stars / n;
    director->reset();
    GameReset::resetAll();
}
BENCHMARK(BM_QueenRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
