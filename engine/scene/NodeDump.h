// Writes a node tree as JSON for tools and tests (the headless --dump):
// {"t":T,"window":{"w":W,"h":H},"root":NODE} with NODE {"class","name","tag","z","visible","x","y",
// "anchorX","anchorY","w","h","sx","sy","rotation","opacity","color":[r,g,b],"world":[x0,y0,x1,y1],
// "picture","userData","actions","children":[...]} plus each node's extra members.
#pragma once
#include <string>

namespace ve {

class Node;

class NodeDump {
public:
    static std::string nodeToJson(const Node* node);
    static std::string dumpToJson(const Node* root, double time, float windowWidth, float windowHeight);
};

} // namespace ve
