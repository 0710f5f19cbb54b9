/*
 * Passes the path to the engine's scene file reader and returns its node.
 */
#include "game/services/GameReader.h"

#include "engine/io/SceneFileReader.h"

ve::Node* GameReader::getNodeFile(const std::string& path) {
    return ve::SceneFileReader::createNode(path);
}
