// velmora_asset_generator MANIFEST_DIR OUT_DIR
// Reads every *.json manifest file of MANIFEST_DIR (in name order) and writes the placeholder asset
// pack into OUT_DIR. Any mistake in the manifest (a picture drawn twice, a scene naming a picture that
// nothing draws, an unknown shape) is reported with the file it is in, and nothing is written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pack.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " MANIFEST_DIR OUT_DIR\n";
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    gen::Pack pack;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false, true);
        if (manifest.is_discarded()) {
            std::cerr << file.filename().string() << ": not valid JSON\n";
            return 1;
        }
        pack.add(manifest, file.filename().string());
    }
    pack.validate();
    if (!pack.errors().empty()) {
        for (const gen::ManifestError& e : pack.errors()) std::cerr << e.where << ": " << e.what << "\n";
        return 1;
    }
    try {
        pack.write(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "writing the pack: " << e.what() << "\n";
        return 1;
    }
    std::cout << "asset pack: " << pack.fileCount() << " files from " << files.size() << " manifest files\n";
    return 0;
}
