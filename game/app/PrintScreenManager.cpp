#include "game/app/PrintScreenManager.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/mediator/ButtonMediator.h"
#include "game/services/ADManager.h"

PrintScreenManager* PrintScreenManager::getInstance() {
    static PrintScreenManager* instance = new PrintScreenManager();
    return instance;
}

ve::RenderTexture* PrintScreenManager::printScreen() {
    _saved = false;
    ++_capture;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    const int width = int(win.width), height = int(win.height);
    // One texture for the run; only a window of another size (never on a device) needs a new one.
    if (!_texture || _texture->getPixelsWide() != width || _texture->getPixelsHigh() != height)
        _texture = ve::RenderTexture::create(width, height);
    if (!_texture) return nullptr;

    GameScene* scene = GameScene::gameScene;
    if (!scene) return _texture.get();
    _texture->begin();
    ve::Node* menu = scene->getMenuLayer();
    if (menu) menu->setVisible(false);
    GameMain* main = GameMain::gameMainInstance;
    if (GameScene::_houseIndex == int(Room::Fox)) {
        if (main && main->getPhotoNode()) main->getPhotoNode()->setVisible(true);
    } else if (GameScene::_houseIndex != int(Room::Selection)) {
        // The tray and the room's controls stay out of the picture until the panel closes.
        if (main && main->getMediator()) main->getMediator()->setVisible(false);
    }
    _texture->visit(scene);
    _texture->end();
    if (menu) menu->setVisible(true);
    return _texture.get();
}

void PrintScreenManager::savePrintScreen() {
    _exportMode = EXPORT_SAVE;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    _exportMode = EXPORT_EMAIL;
    beginSavePrintScreen();
}

void PrintScreenManager::beginSavePrintScreen() {
    // A write already queued answers this press too; a failed one leaves the flag clear, so the next
    // press writes again instead of the picture being lost.
    if (!_saved && !_writing && _texture) {
        if (std::optional<std::string> path = ADManager::getSDPictures()) {
            _writing = true;
            const int capture = _capture;
            _texture->saveToFile(*path, [this, capture](bool written, const std::string&) {
                _writing = false;
                if (capture == _capture) _saved = written;
            });
        }
    }
    // Each request keeps its own mode: a mail press right after a save press must not turn the save into
    // a second mail.
    const int mode = _exportMode;
    if (ve::Scene* running = ve::Director::getInstance()->getRunningScene()) {
        running->runAction(ve::Sequence::create({ve::DelayTime::create(HOST_DELAY), ve::CallFunc::create([this, mode] {
                                                    _exportMode = mode;
                                                    savePrintScreening();
                                                })}));
    }
}

void PrintScreenManager::savePrintScreening() {
    if (_exportMode == EXPORT_SAVE)
        ADManager::savePrintScreen();
    else if (_exportMode == EXPORT_EMAIL)
        ADManager::sendEmailPrintScreen();
}

void PrintScreenManager::reset() {
    _texture = nullptr;
    _saved = false;
    _writing = false;
    _capture = 0;
    _exportMode = 0;
}
