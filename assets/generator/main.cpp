// velmora_asset_generator [--icons] MANIFEST_DIR OUT_DIR
// Reads every *.json manifest file of MANIFEST_DIR (in name order) and writes the placeholder asset
// pack into OUT_DIR. Any mistake in the manifest (a picture drawn twice, a scene naming a picture that
// nothing draws, an unknown shape) is reported with the file it is in, and nothing is written.
// With --icons it writes the web app's icons (icon-192.png, icon-512.png) from the title art instead.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Icon.h"
#include "Pack.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const bool icons = argc == 4 && std::string(argv[1]) == "--icons";
    if (argc != 3 && !icons) {
        std::cerr << "usage: " << argv[0] << " [--icons] MANIFEST_DIR OUT_DIR\n";
        return 2;
    }
    const char* manifestDir = argv[argc - 2];
    const char* outDir = argv[argc - 1];
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(manifestDir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::vector<nlohmann::json> manifests;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        manifests.push_back(nlohmann::json::parse(in, nullptr, false, true));
        if (manifests.back().is_discarded()) {
            std::cerr << file.filename().string() << ": not valid JSON\n";
            return 1;
        }
    }
    if (icons) {
        try {
            gen::writeIcons(gen::titleSkeleton(manifests), {192, 512}, outDir);
        } catch (const std::exception& e) {
            std::cerr << "writing the icons: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    gen::Pack pack;
    for (std::size_t i = 0; i < files.size(); ++i) pack.add(manifests[i], files[i].filename().string());
    pack.validate();
    if (!pack.errors().empty()) {
        for (const gen::ManifestError& e : pack.errors()) std::cerr << e.where << ": " << e.what << "\n";
        return 1;
    }
    try {
        pack.write(outDir);
    } catch (const std::exception& e) {
        std::cerr << "writing the pack: " << e.what() << "\n";
        return 1;
    }
    std::cout << "asset pack: " << pack.fileCount() << " files from " << files.size() << " manifest files\n";
    return 0;
}
