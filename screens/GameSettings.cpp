// GameSettings: the shared settings asset.
#include "screens/GameSettings.h"

namespace ovalune {

// Builds the settings asset from its JSON definition by running the object's own field list over
// it, with a read context that names the asset.
OVALUNE_REGISTER_ASSET(GameSettings)

std::shared_ptr<Asset> GameSettings::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    auto s = std::make_shared<GameSettings>();
    ReadContext ctx;
    ctx.where = "settings asset '" + name + "'";
    JsonFieldReader reader(def, ctx);
    s->fields(reader);
    reader.finish();
    return s;
}

}  // namespace ovalune
