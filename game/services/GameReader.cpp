/*
 * Passes the path straight to the engine's loader and returns its result unchanged.
 */
#include "game/services/GameReader.h"

#include "engine/scene/SceneFileReader.h"

ve::Node* GameReader::getNodeFile(const std::string& path) {
    return ve::SceneFileReader::createNode(path);
}
