// The tool tray's pages: the opening glide, the snap to a page when the finger lifts or a tool is
// picked up or a room turns the tray itself, and the row of page dots. Page k is in front when the container's x is -768 k; the
// current page is kept negated (0, -1, -2, ...). Rooms with one page have none of this.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameOther.h"

namespace {
constexpr float kOpeningGlideSeconds = 3;
constexpr float kSnapSeconds = 0.2f;
// How far a slide must travel past a page to take the next one (left) or the previous one (right).
constexpr int kTakeNextPoints = 110;
constexpr int kKeepPagePoints = 653;  // a right slide takes the previous page after 768 - 653 = 115
const ve::Color3B kDotGrey(166, 166, 166);
// The glide and the snaps. Moves follow whatever else moves the node, so two of them running together
// add up and leave the tray between pages: each new one replaces the one before.
constexpr int kTrayMotionTag = 0x7061;

void moveTray(ve::Node* tray, float seconds, const ve::Vec2& to) {
    tray->stopActionByTag(kTrayMotionTag);
    ve::Action* motion = ve::MoveTo::create(seconds, to);
    motion->setTag(kTrayMotionTag);
    tray->runAction(motion);
}
}

void ButtonMediator::moveTrayToPage(int page) {
    const int count = getPageMaxNum();
    ve::Node* tray = getPageContainer();
    if (count <= 1 || !tray) return;
    page = std::clamp(page, 0, count - 1);
    moveTray(tray, kSnapSeconds, ve::Vec2(-PAGE_WIDTH * float(page), tray->getPositionY()));
    _currentPage = -page;
    decodePageFlag();
}

void ButtonMediator::onEnter() {
    _isTrayTouch = true;
    onInitPage();
    DropMediator::onEnter();
}

void ButtonMediator::onExit() { DropMediator::onExit(); }

int ButtonMediator::getCurrentPage() const { return std::abs(_currentPage); }

void ButtonMediator::onInitPage() {
    const int count = getPageMaxNum();
    if (count <= 1) return;
    if (ve::Node* tray = getPageContainer()) {
        const float y = tray->getPositionY();
        tray->setPosition(PAGE_WIDTH * float(1 - count), y);
        moveTray(tray, kOpeningGlideSeconds, ve::Vec2(0, y));
    }
    _currentPage = 0;
    // The previous dot layer stays a child; a fresh one is built below.
    _pageDotLayer = nullptr;
    _childTouchMode = 0;
    decodePageFlag();
}

void ButtonMediator::decodePage(bool toRight) {
    const int count = getPageMaxNum();
    if (count <= 1) return;
    int page = _currentPage;
    if (ve::Node* tray = getPageContainer()) {
        const float x = tray->getPositionX(), y = tray->getPositionY();
        const float lastX = -PAGE_WIDTH * float(count - 1);
        if (!std::isfinite(x)) {
            // Lost (a position no touch should give, which no page arithmetic can use): the first page.
            moveTray(tray, kSnapSeconds, ve::Vec2(0, y));
            page = 0;
        } else if (x > 0) {
            moveTray(tray, kSnapSeconds, ve::Vec2(0, y));
        } else if (x < lastX) {
            moveTray(tray, kSnapSeconds, ve::Vec2(lastX, y));
        } else {
            const int xi = int(x);
            const int q = xi / int(PAGE_WIDTH);
            const int r = (-xi) % int(PAGE_WIDTH);
            const bool takeNext = toRight ? r > kKeepPagePoints : r >= kTakeNextPoints;
            const int target = takeNext ? q - 1 : q;
            moveTray(tray, kSnapSeconds, ve::Vec2(PAGE_WIDTH * float(target), y));
            page = target;
        }
    }
    if (page != _currentPage) {
        _currentPage = page;
        onVirtualPage();
    }
    decodePageFlag();
}

void ButtonMediator::decodePageFlag() {
    const int count = getPageMaxNum();
    if (count <= 1) return;
    if (!_pageDotLayer) {
        _pageDotLayer = ve::Layer::create();
        addChild(_pageDotLayer);
        const float s = GameOther::getWindowSmallScale();
        const float m = 0.5f + s / 2.5f + s / 15;
        float sum = 0;
        for (int i = 0; i < count; ++i) {
            ve::Sprite* dot = ve::Sprite::create("dotBlue.png");
            if (!dot) continue;
            _pageDotLayer->addChild(dot);
            dot->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
            dot->setScale(m);
            dot->setPosition(sum, dot->getContentSize().height * m * 0.5f);
            sum += dot->getContentSize().width * m;
        }
        _pageDotLayer->setContentSize(ve::Size(sum, 0));
        _pageDotLayer->setPosition((ve::Director::getInstance()->getWinSize().width - sum) * 0.5f, 0);
    }
    int index = 0;
    for (ve::Node* dot : _pageDotLayer->getChildren())
        dot->setColor(index++ == -_currentPage ? ve::Color3B::WHITE : kDotGrey);
}
