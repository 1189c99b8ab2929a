// TextureCache: uploads and keeps the window's textures.
#include "app/window/TextureCache.h"

#include <png.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace ovalune {

namespace {

// Textures not drawn for this many frames give their GPU memory back.
constexpr std::int64_t kUnusedFrames = 300;

// Uploads four-channel pixels, tightly packed and bottom row first, into 8-bit storage; type says
// whether they are bytes or floats. The new texture stays bound to GL_TEXTURE_2D.
GlTexture makeTexture(int w, int h, GLenum type, const void* pixels, bool mipmaps) {
    GlTexture t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, type, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // Builds the smaller levels from level 0, so it has to come after the upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

void freeTexture(GlTexture& t) {
    if (t.id) glDeleteTextures(1, &t.id);
    // Resetting the id and size makes a second call harmless and makes of() see that there is no
    // storage to reuse.
    t = {};
}

}  // namespace

bool decodePngFile(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height,
                   std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size can be checked before memory is set aside for the pixels.
    // Each way out after this frees img, and the message is copied first because it lives inside
    // it. width and height are written only on success.
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    if (img.width > static_cast<png_uint_32>(Texture2D::kMaxSide) ||
        img.height > static_cast<png_uint_32>(Texture2D::kMaxSide)) {
        error = "larger than " + std::to_string(Texture2D::kMaxSide) + " pixels a side";
        png_image_free(&img);
        return false;
    }
    // Must be set before the size and stride macros, which work from the format. An image 3 pixels
    // wide then has rows of 12 bytes and a stride of -12, while the buffer pointer still names the
    // start of the memory.
    img.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(img), 0);
    // A negative row stride stores the rows bottom-up.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), stride, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    width = static_cast<int>(img.width);
    height = static_cast<int>(img.height);
    png_image_free(&img);
    return true;
}

TextureCache::TextureCache() {
    const std::uint8_t whitePx[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, GL_UNSIGNED_BYTE, whitePx, false);
    // 8 x 8 cells of light and mid grey: clearly a stand-in, still tinted by the sprite's colour.
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The sum of the cell indices alternates: pixel (0, 0) gives 0 and 140, pixel (8, 0)
            // gives 1 and 255.
            std::uint8_t v = ((x / 8 + y / 8) % 2) ? 255 : 140;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 64 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    checker_ = makeTexture(64, 64, GL_UNSIGNED_BYTE, px.data(), false);
    glBindTexture(GL_TEXTURE_2D, checker_.id);
    // Replaces the linear filters set by makeTexture, so the cells keep hard edges when scaled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    for (auto& [_, e] : engine_) freeTexture(e.gl);
    for (auto& [_, t] : files_) freeTexture(t);
    freeTexture(white_);
    freeTexture(checker_);
}

const GlTexture* TextureCache::of(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    if (drawnElsewhere_)
        if (const GlTexture* t = drawnElsewhere_(texture)) return t;
    // Stays 0 for any other kind of texture, which is then uploaded again only when its size
    // changes or its entry was dropped.
    std::uint64_t version = 0;
    if (auto* t2 = dynamic_cast<const Texture2D*>(texture.get()))
        version = t2->version();
    else if (auto* rt = dynamic_cast<const RenderTexture*>(texture.get()))
        version = rt->version();
    PixelView view = PixelView::of(texture.get());
    if (!view) return nullptr;

    // The raw pointer is only the key; the entry's weak_ptr does not keep the texture alive and
    // tells whether the address still means the same object.
    EngineEntry& e = engine_[texture.get()];
    if (e.texture.lock() != texture) {  // a new texture, or a dead one's address reused
        freeTexture(e.gl);
        e.texture = texture;
        // Differs from the versions textures normally report, so the upload below runs for a new
        // entry.
        e.version = ~0ull;
    }
    e.lastUsed = frame_;
    if (e.version != version || e.gl.width != view.width || e.gl.height != view.height) {
        // With an unchanged size the pixels go into the existing storage and the id stays the
        // same; otherwise the texture is made anew.
        if (e.gl.id && e.gl.width == view.width && e.gl.height == view.height) {
            glBindTexture(GL_TEXTURE_2D, e.gl.id);
            // Set explicitly because makeTexture leaves it at 1. A pixel of four floats takes 16
            // bytes, so the rows meet an alignment of 4 at any width.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view.width, view.height, GL_RGBA, GL_FLOAT, view.data);
        } else {
            freeTexture(e.gl);
            e.gl = makeTexture(view.width, view.height, GL_FLOAT, view.data, false);
        }
        e.version = version;
    }
    // Points into engine_ and holds until endFrame drops the entry.
    return &e.gl;
}

const GlTexture* TextureCache::file(const std::string& relativePath, const std::string& user) {
    if (auto it = files_.find(relativePath); it != files_.end()) return &it->second;
    // Failures are remembered for the life of the cache: a file that appears later is not tried
    // again.
    if (missing_.count(relativePath)) return nullptr;
    std::filesystem::path dir = Engine::running() ? Engine::current().contentDir() : std::filesystem::path();
    std::string path = (dir / relativePath).string();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (!decodePngFile(path, rgba, w, h, error)) {
        Log::write("Window: cannot read the picture " + path + " of " + user + " (" + error +
                   "); drawing a placeholder");
        missing_.insert(relativePath);
        return nullptr;
    }
    // Picture files are not aged by endFrame. They stay until the destructor, and since map
    // elements do not move, the returned pointer is good for as long.
    auto [it, _] = files_.emplace(relativePath, makeTexture(w, h, GL_UNSIGNED_BYTE, rgba.data(), true));
    return &it->second;
}

TextureCache::SpriteImage TextureCache::sprite(const Sprite& s) {
    SpriteImage out;
    if (s.texture.empty()) {
        out.texture = &white_;
        out.tint = s.placeholder;
        return out;
    }
    const GlTexture* t = file(s.texture, "sprite '" + s.name() + "'");
    if (!t) {
        out.texture = &checker_;
        out.tint = s.placeholder;
        return out;
    }
    out.texture = t;
    // Turns the pixel rectangle into fractions of the picture: from (64, 32) to (128, 64) in a 256
    // x 128 file gives 0.25, 0.25, 0.5, 0.5. The tint keeps its default white, so the picture's
    // own colours show.
    out.uv = {s.rect.x / t->width, s.rect.y / t->height, s.rect.xMax() / t->width, s.rect.yMax() / t->height};
    return out;
}

void TextureCache::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = engine_.begin(); it != engine_.end();) {
        // Textures that are gone are also noticed only on every 60th frame. One last drawn in
        // frame 10 has an age of 290 at frame 300 and stays, then goes at frame 360 with 350. If
        // it is drawn again later, of() uploads it afresh.
        if (it->second.texture.expired() || frame_ - it->second.lastUsed > kUnusedFrames) {
            freeTexture(it->second.gl);
            it = engine_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ovalune
