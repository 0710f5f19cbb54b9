/*
 * Shows a start picture and then hands over to the title: init calls onRun at once, and the timed
 * sequence left on the layer calls endCallBack.
 */
#include "game/app/LogoMediator.h"

#include <algorithm>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/StartScene.h"

ve::Scene* LogoMediator::createScene() {
    ve::Scene* scene = ve::Scene::create();
    if (LogoMediator* layer = LogoMediator::create()) scene->addChild(layer);
    return scene;
}

bool LogoMediator::init() {
    if (!ve::Layer::init()) return false;
    onRun();
    return true;
}

void LogoMediator::onRun() {
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    // A missing picture only loses the splash; the timer still hands over to the title.
    if (ve::Sprite* splash = ve::Sprite::create("Default.png")) {
        splash->setPosition(win.width / 2, win.height / 2);
        addChild(splash);
        // The larger ratio covers both sides: a 768 x 1024 window gives max(1.2, 1.067) = 1.2, so
        // a 640 x 960 picture becomes 768 x 1152 and 128 units of height fall outside.
        splash->setScale(std::max(win.width / SPLASH_WIDTH, win.height / SPLASH_HEIGHT));
    }
    runAction(ve::Sequence::create({ve::DelayTime::create(SPLASH_SECONDS),
                                    ve::CallFunc::create([this] { endCallBack(); })}));
}

void LogoMediator::endCallBack() {
    ve::Director::getInstance()->replaceScene(StartScene::createScene(false));
}
