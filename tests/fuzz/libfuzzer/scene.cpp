// libFuzzer entry: scene-file text, the tree it gives drawn and dumped.
#include "engine/scene/NodeDump.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Node.h"
#include "fuzz/libfuzzer/Entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    entry::writePicture("pic.png", 8, 6);
    // Gives the fuzzed text one class name beyond the reader's own to refer to; the node made for
    // it is a plain Node, whatever name string is passed in.
    ve::SceneFileReader::registerClass("gadget", [](const std::string&) { return ve::Node::create(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Null means the text gave no tree, so drawing and dumping are skipped.
    if (ve::Node* root = ve::SceneFileReader::createNodeFromText(entry::text(data, size), "input")) {
        ve::RecordingRenderer renderer;
        root->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
        (void)ve::NodeDump::nodeToJson(root);
    }
    // Stands outside the if, so it also runs after refused text.
    entry::reset();
    return 0;
}
