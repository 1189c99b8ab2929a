// GlProgram: one linked OpenGL shader program and its uniform locations.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace ovalune {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links the two stages; false with the compiler's log in `error`. Attribute
    /// locations come from the sources' layout qualifiers.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    /// -1 (ignored by glUniform*) when the program has no such uniform.
    GLint uniform(const char* name);
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, glm::vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, glm::vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(uniform(name), 1, GL_FALSE, &m[0][0]); }
    void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace ovalune
