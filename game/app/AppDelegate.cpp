#include "game/app/AppDelegate.h"

#include <ctime>

#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "game/app/LogoMediator.h"
#include "game/services/GameSoundManager.h"

void AppDelegate::initGLContextAttrs() {
    ve::SurfaceAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    ve::View::setSurfaceAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    ve::Director* director = ve::Director::getInstance();
    // The host normally made the view already; only a bare start needs one from here.
    if (director->getView() == nullptr) director->setView(ve::View::create(WINDOW_TITLE));
    // Seeds the C library's 48-bit generator (srand48) together with the shared engine.
    ve::Random::seed(_fixedSeed ? *_fixedSeed : static_cast<std::uint32_t>(std::time(nullptr)));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(LogoMediator::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    ve::Director::getInstance()->stopAnimation();
    GameSoundManager::getInstance()->DidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    ve::Director::getInstance()->startAnimation();
    GameSoundManager::getInstance()->WillEnterForeground();
}
