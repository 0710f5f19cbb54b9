// Loads an editor scene file as it was authored: no scaling, no placement (GameReaderManager does those).
#pragma once
#include <string>

#include "engine/scene/Node.h"

class GameReader {
public:
    GameReader() = delete;

    // The loaded root (in the release pool), or none when the file cannot be loaded (the loader logs it).
    static ve::Node* getNodeFile(const std::string& path);
};
