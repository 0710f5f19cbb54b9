// Defaults of the shell seam: a framework with no shell around it.
#include "game/mediator/FrameworkHooks.h"

namespace {
// Gives the framework an object to ask at any time: get() returns the installed hooks or, with
// none installed, this default one, so callers need no null check. Only a bare pointer is stored,
// and installing null brings the defaults back.
FrameworkHooks defaultHooks;
FrameworkHooks* installedHooks = nullptr;
}

FrameworkHooks::~FrameworkHooks() = default;

FrameworkHooks* FrameworkHooks::get() { return installedHooks ? installedHooks : &defaultHooks; }

void FrameworkHooks::install(FrameworkHooks* hooks) { installedHooks = hooks; }

ve::Layer* FrameworkHooks::menuLayer() const { return nullptr; }

bool FrameworkHooks::menuDressUpFlag() const { return false; }

bool FrameworkHooks::menuBackButtonFlag() const { return false; }

// False means the menu did not take the touch.
bool FrameworkHooks::menuButton(ve::Layer*, ve::Touch*, bool, bool, bool) { return false; }

bool FrameworkHooks::rewardLockTapShowsAdvert() const { return false; }

ve::Node* FrameworkHooks::backdropLayer() const { return nullptr; }

void FrameworkHooks::setPhotoNode(ve::Node*) {}

ve::Sprite* FrameworkHooks::menuBackButton() const { return nullptr; }

float FrameworkHooks::menuOffsetY() const { return 0; }

void FrameworkHooks::setMenuShown(bool) {}
