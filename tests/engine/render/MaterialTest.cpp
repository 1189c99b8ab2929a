// MaterialTest: named property values by kind, materials and shaders from the manifests, and
// the per-renderer copies that renderer.material() makes.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace ovalune {
namespace {

using test::near;

// Checks Material values at three levels: on objects built in place, on materials that Assets
// builds from a JSON manifest, and on the copies a MeshRenderer makes of them. MaterialAssetTest
// writes one manifest before each test, and RendererMaterialTest derives from it, so asset tests
// and renderer tests draw on the same entries. Assets returns one shared object per name, so a
// value set through a renderer's shared material is also seen by a later lookup in the same test.
TEST(MaterialPropertyTest, EachKindReadsBackWhatWasSetAndZeroWhenUnset) {
    Material m;
    auto tex = std::make_shared<Texture2D>(1, 1);
    m.setFloat("_Damping", 0.25f);
    m.setVector("_MousePos", {0.5f, 0.75f, 0, 0});
    m.setColor(Color{1, 0, 0, 1});
    m.setMainTexture(tex);
    m.setInt("_Steps", 3);

    EXPECT_FLOAT_EQ(m.getFloat("_Damping"), 0.25f);
    EXPECT_EQ(m.getVector("_MousePos"), glm::vec4(0.5f, 0.75f, 0, 0));
    EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(m.getTexture("_MainTex"), tex);
    EXPECT_EQ(m.getInt("_Steps"), 3);
    // Colours and vectors are one table; floats and textures are others.
    EXPECT_EQ(m.getVector("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.getColor("_MousePos"), (Color{0.5f, 0.75f, 0, 0}));
    // _Color was stored as a vector, so reading it as a float finds nothing in the float table and
    // gives zero, not a converted value.
    EXPECT_FLOAT_EQ(m.getFloat("_Color"), 0);

    // _damping differs from a name set above only in the case of one letter, so names must match
    // by exact spelling.
    struct Unset {
        const char* name;
    } unset[] = {{"_Nothing"}, {"_damping"}};
    for (const Unset& u : unset) {
        EXPECT_FALSE(m.hasProperty(u.name));
        EXPECT_EQ(m.getFloat(u.name), 0);
        EXPECT_EQ(m.getVector(u.name), glm::vec4(0));
        EXPECT_EQ(m.getColor(u.name), Color::clear());
        EXPECT_EQ(m.getTexture(u.name), nullptr);
    }
    for (const char* set : {"_Damping", "_MousePos", "_Color", "_MainTex", "_Steps"})
        EXPECT_TRUE(m.hasProperty(set)) << set;

    std::uint64_t v = m.version();
    m.setFloat("_Damping", 0.5f);
    EXPECT_GT(m.version(), v);
}

TEST(MaterialPropertyTest, ACopyIsIndependentAndNewMaterialsStartFromTheShaderDefaults) {
    MaterialProperties defaults;
    defaults.floats["_Damping"] = 0.99f;
    defaults.vectors["_Color"] = {1, 1, 1, 1};
    auto shader = std::make_shared<Shader>(std::vector<std::string>{"a", "b"}, defaults);
    Material m(shader);
    EXPECT_EQ(m.passCount(), 2);
    EXPECT_FLOAT_EQ(m.getFloat("_Damping"), 0.99f);
    m.setFloat("_Damping", 0.5f);
    // The copy starts with 0.5 and the white default. Its own 0.1 and black must not reach m, but
    // the shader pointer is shared by both.
    Material copy(m);
    copy.setFloat("_Damping", 0.1f);
    copy.setColor(Color::black());
    EXPECT_FLOAT_EQ(m.getFloat("_Damping"), 0.5f);
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(copy.shader(), shader);

    // A new shader keeps what was set and adds its own defaults for the rest.
    MaterialProperties other;
    // _Damping already holds 0.5 in m, so this 0.7 must not replace it. _DropSize is not there
    // yet, so it is taken as 2.
    other.floats["_Damping"] = 0.7f;
    other.floats["_DropSize"] = 2;
    m.setShader(std::make_shared<Shader>(std::vector<std::string>{"only"}, other));
    EXPECT_FLOAT_EQ(m.getFloat("_Damping"), 0.5f);
    EXPECT_FLOAT_EQ(m.getFloat("_DropSize"), 2);
    EXPECT_EQ(m.passCount(), 1);
}

class MaterialAssetTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Broken entries can sit beside good ones because an entry is judged when it is asked for:
        // the next test loads Water and Wood and still expects an empty log.
        writeContent("assets/render.json", R"({
          "textures": {"sand": {"size": [2, 2], "color": [0.8, 0.7, 0.5, 1]}},
          "shaders": {
            "Test/Water": {"passes": ["Drop", "Step"], "properties": {"_Damping": 0.99, "_DropSize": 1, "_Tint": "#FF000080"}},
            "Test/Counted": {"passes": 3}
          },
          "materials": {
            "Water": {"shader": "Test/Water", "color": [0, 0, 1], "mainTexture": "sand",
                      "properties": {"_Damping": 0.5, "_MousePos": [0.1, 0.2, 0, 0], "_PrevTex": null}},
            "Wood": {"color": "#996633"},
            "NoShader": {"shader": "Test/Nowhere"},
            "Typo": {"colour": [1, 1, 1]},
            "BadVector": {"properties": {"_V": [1, 2]}},
            "BadKind": {"properties": {"_B": true}}
          }})");
    }
};

// Asking for Water also resolves the shader and the texture it names. The material's own
// properties win over the shader's defaults, so _Damping ends at 0.5 and not 0.99.
TEST_F(MaterialAssetTest, ManifestMaterialsTakeShaderDefaultsThenTheirOwnValues) {
    auto water = Assets::get<Material>("Water");
    ASSERT_TRUE(water);
    ASSERT_TRUE(water->shader());
    EXPECT_EQ(water->shader()->name(), "Test/Water");
    EXPECT_EQ(water->shader()->findPass("Step"), 1);
    EXPECT_FLOAT_EQ(water->getFloat("_Damping"), 0.5f);   // own value wins
    EXPECT_FLOAT_EQ(water->getFloat("_DropSize"), 1);     // shader default
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_TRUE(near(water->getColor("_Tint"), {1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(water->color(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(water->getVector("_MousePos"), glm::vec4(0.1f, 0.2f, 0, 0));
    // A null in the manifest still makes the property exist, with no texture in it, unlike a name
    // that was never set.
    EXPECT_TRUE(water->hasProperty("_PrevTex"));
    EXPECT_EQ(water->getTexture("_PrevTex"), nullptr);
    ASSERT_TRUE(water->mainTexture());
    EXPECT_EQ(water->mainTexture()->name(), "sand");
    EXPECT_EQ(Shader::find("Test/Counted")->passCount(), 3);
    // 0x99, 0x66 and 0x33 are 153, 102 and 51, which over 255 give 0.6, 0.4 and 0.2.
    EXPECT_TRUE(near(Assets::get<Material>("Wood")->color(), {0.6f, 0.4f, 0.2f, 1}));
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(MaterialAssetTest, BadEntriesLogOneLineEach) {
    struct Case {
        const char* name;
        // A missing shader is logged but the material still loads; an unknown key or a bad
        // property value leaves no material at all.
        bool loads;
        const char* line;
    } cases[] = {{"NoShader", true, "Missing shaders 'Test/Nowhere'"},
                 {"Typo", false, "unknown key 'colour'"},
                 {"BadVector", false, "property '_V' must be"},
                 {"BadKind", false, "property '_B' has a value of an unknown kind"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        auto m = Assets::get<Material>(c.name);
        // The second lookup must add no log line, whether or not the first one gave a material.
        Assets::get<Material>(c.name);
        EXPECT_EQ(static_cast<bool>(m), c.loads);
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(lastLog().find(c.line), std::string::npos) << lastLog();
    }
}

TEST_F(MaterialAssetTest, ShadersWithPassesOnlyInCodeAreFoundByName) {
    // Only pass 1 is registered, yet the shader reports two passes, because the count has to cover
    // the highest index. The registrar is static, so it is constructed once even if the test is
    // repeated in one process.
    static ShaderPasses::Registrar reg("Test/CodeOnly", 1, [](PassContext&) {});
    auto s = Shader::find("Test/CodeOnly");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->passCount(), 2);
    EXPECT_EQ(Shader::find("Test/CodeOnly"), s);
    EXPECT_FALSE(Shader::find("Test/Unknown"));
    EXPECT_FALSE(Shader::find("Test/Unknown"));
    EXPECT_EQ(logCount("Missing shaders 'Test/Unknown'"), 1);

    // Shader fields in content find it the same way.
    std::shared_ptr<Shader> field;
    ReadContext ctx;
    // The codec turns a JSON string into the shader of that name and writes it over what the field
    // held. A number throws ContentError.
    FieldCodec<std::shared_ptr<Shader>>::read(Json("Test/CodeOnly"), field, ctx);
    EXPECT_EQ(field, s);
    FieldCodec<std::shared_ptr<Shader>>::read(Json("Test/Water"), field, ctx);
    EXPECT_EQ(field->passName(0), "Drop");
    EXPECT_THROW(FieldCodec<std::shared_ptr<Shader>>::read(Json(3), field, ctx), ContentError);
}

class RendererMaterialTest : public MaterialAssetTest {
protected:
    MeshRenderer& renderer(const char* name, std::vector<std::shared_ptr<Material>> mats) {
        auto& r = GameObject::create(name).addComponent<MeshRenderer>();
        r.setSharedMaterials(std::move(mats));
        return r;
    }
};

TEST_F(RendererMaterialTest, MaterialCopiesOnFirstUseAndSharedMaterialDoesNot) {
    loadBuilt("R", [] {});
    auto water = Assets::get<Material>("Water");
    MeshRenderer& a = renderer("A", {water});
    MeshRenderer& b = renderer("B", {water});

    EXPECT_EQ(a.sharedMaterial(), water);
    EXPECT_FALSE(a.isInstance(0));
    std::shared_ptr<Material> own = a.material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, water);
    EXPECT_EQ(own->name(), "Water (Instance)");
    EXPECT_EQ(a.material(), own);          // made once, then kept
    EXPECT_EQ(a.sharedMaterial(), own);    // the copy is what the renderer now draws with
    EXPECT_TRUE(a.isInstance(0));
    own->setColor(Color::white());
    own->setFloat("_Damping", 0.1f);
    EXPECT_EQ(water->color(), (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(water->getFloat("_Damping"), 0.5f);
    EXPECT_EQ(b.sharedMaterial(), water);

    // Changing the shared material reaches every renderer that shares it.
    b.sharedMaterial()->setFloat("_DropSize", 4);
    EXPECT_FLOAT_EQ(Assets::get<Material>("Water")->getFloat("_DropSize"), 4);

    // Assigning a shared material again means a fresh copy on the next material().
    a.setSharedMaterial(water);
    EXPECT_FALSE(a.isInstance(0));
    std::shared_ptr<Material> second = a.material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, water);
    // Water was set to 4 after the first copy was made, so finding 4 here shows that this copy was
    // taken from Water as it is now, not from the earlier copy.
    EXPECT_FLOAT_EQ(second->getFloat("_DropSize"), 4);
}

TEST_F(RendererMaterialTest, MaterialsCopiesEverySlotAndEmptySlotsStayEmpty) {
    loadBuilt("R", [] {});
    auto water = Assets::get<Material>("Water"), wood = Assets::get<Material>("Wood");
    MeshRenderer& r = renderer("A", {water, nullptr, wood});
    std::vector<std::shared_ptr<Material>> own = r.materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0]->name(), "Water (Instance)");
    EXPECT_EQ(own[1], nullptr);
    EXPECT_EQ(own[2]->name(), "Wood (Instance)");
    // Comparing the vectors compares pointers, so this holds only if the second call makes no new
    // copies.
    EXPECT_EQ(r.materials(), own);
    EXPECT_EQ(r.sharedMaterials(), own);
    MeshRenderer& none = renderer("B", {});
    EXPECT_EQ(none.material(), nullptr);
    EXPECT_EQ(none.sharedMaterial(), nullptr);
}

TEST_F(RendererMaterialTest, ContentNamesSharedMaterialsAndCopiesOfTheObjectShareThem) {
    loadContent("R", R"({"objects": [
        {"name": "Pool", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": ["Water", "Wood"]}}]}]})");
    auto* r = GameObject::find("Pool")->getComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[1], Assets::get<Material>("Wood"));

    // material() copies slot 0 only; slot 1 stays the shared Wood, as the check on the
    // instantiated object shows.
    std::shared_ptr<Material> own = r->material();
    own->setFloat("_Damping", 0.3f);
    GameObject& copy = instantiate(*GameObject::find("Pool"));
    auto* rc = copy.getComponent<MeshRenderer>();
    // The copy draws with what the original draws with: its run-time material too, not a lookup by name.
    EXPECT_EQ(rc->sharedMaterial(), own);
    EXPECT_EQ(rc->sharedMaterials()[1], Assets::get<Material>("Wood"));
    // The instance flag is not carried over with the pointer. If it were, rc->material() would
    // hand back own, and edits on one object would show on the other.
    EXPECT_FALSE(rc->isInstance(0));
    EXPECT_NE(rc->material(), own);
    EXPECT_FLOAT_EQ(rc->material()->getFloat("_Damping"), 0.3f);
    // "Water (Instance)" is in no manifest, so a lookup by name while copying the object would
    // have left a Missing line.
    EXPECT_EQ(logCount("Missing"), 0) << lastLog();
}

}  // namespace
}  // namespace ovalune
