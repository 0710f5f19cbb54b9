// The scene of --preview: one scene file alone, centred on the window and scaled to fit inside it, for
// looking at an asset without playing the game up to it.
#pragma once
#include <string>

#include "engine/scene/Scene.h"

// A scene whose one child is the loaded file, or none when the file cannot be loaded (the loader logs why).
ve::Scene* createPreviewScene(const std::string& name);
