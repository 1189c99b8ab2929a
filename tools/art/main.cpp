// ovalune_art: makes the game's shipped art and sound: pictures from the colour emoji font and
// drawn shapes (content/art/*.png), synthesised effects and music (content/sound/*.wav), low-poly
// vertex-coloured meshes, and the manifest naming them all (content/assets/art.json).
//
//     ovalune_art CONTENT_DIR
//
// Everything is made from code, the catalogues in Pictures.cpp, Sounds.cpp and Meshes.cpp, and
// the font, so the output is the same on every run; it is checked in, and the game only reads
// the files. Licences are in the README.
#include <fstream>
#include <iostream>
#include <system_error>

#include "Art.h"
#include "Meshes.h"
#include "Pictures.h"
#include "Sounds.h"

namespace {

// Meshes on one line each; everything else readable.
bool writeManifest(const art::Output& out) {
    art::Json doc = art::Json::object();
    doc["sprites"] = out.sprites;
    doc["audio"] = out.audio;
    doc["meshes"] = out.meshes;
    doc["materials"] = out.materials;
    std::ofstream file(out.content / "assets" / "art.json");
    file << "{\n";
    bool firstKind = true;
    for (auto& [kind, entries] : doc.items()) {
        file << (firstKind ? "" : ",\n") << "  \"" << kind << "\": {\n";
        firstKind = false;
        bool first = true;
        for (auto& [name, def] : entries.items()) {
            file << (first ? "" : ",\n") << "    \"" << name << "\": " << def.dump();
            first = false;
        }
        file << "\n  }";
    }
    file << "\n}\n";
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ovalune_art CONTENT_DIR   (writes art/, sound/ and assets/art.json there)\n";
        return 2;
    }
    art::EmojiFont font;
    if (!font.ok()) return 1;
    art::Output out;
    out.content = argv[1];
    std::error_code ec;
    for (const char* d : {"art", "sound", "assets"}) art::fs::create_directories(out.content / d, ec);
    art::makePictures(out, font);
    art::makeSounds(out);
    art::makeMeshes(out);
    if (!writeManifest(out)) ++out.failures;
    std::cout << "ovalune_art: " << out.sprites.size() << " pictures, " << out.audio.size() << " sounds, "
              << out.meshes.size() << " meshes, " << out.materials.size() << " materials in " << out.content.string()
              << (out.failures ? " (with failures)" : "") << "\n";
    return out.failures ? 1 : 0;
}
