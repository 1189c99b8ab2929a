// ContentCopyHarness: an engine harness that plays a private copy of the content folder, so a
// test can damage or rearrange content files one by one without touching the real ones.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/core/Reflection.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

class ContentCopyHarness : public EngineHarness {
protected:
    ContentCopyHarness() {
        std::random_device rd;
        content_ = std::filesystem::temp_directory_path() /
                   ("ovalune-content-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::copy(OVALUNE_CONTENT_DIR, content_, std::filesystem::copy_options::recursive);
    }
    ~ContentCopyHarness() override {
        std::error_code ec;
        std::filesystem::remove_all(content_, ec);
    }

    std::filesystem::path contentDir() const override { return content_; }

    /// Rewrites one content file of the copy (`file` relative to the content folder).
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        const std::filesystem::path p = content_ / file;
        Json doc;
        {
            std::ifstream in(p);
            doc = Json::parse(in);
        }
        change(doc);
        std::ofstream(p) << doc.dump(2);
    }

    /// The object named `name` anywhere under `objs` (a list of content objects), or null.
    static Json* findObject(Json& objs, const std::string& name) {
        for (Json& o : objs) {
            if (o.value("name", "") == name) return &o;
            if (o.contains("children"))
                if (Json* c = findObject(o["children"], name)) return c;
        }
        return nullptr;
    }

    std::filesystem::path content_;
};

}  // namespace ovalune::test
