/*
 * Turns meshes, materials and render passes into OpenGL ES calls, making the GL objects the first
 * time they are needed. BeginFrame clears the window, BeginPass picks the target, viewport and
 * clears, and Draw then fetches the program, uploads the mesh if it changed, sets uniforms and
 * textures, applies the fixed state and issues the triangles; EndFrame checks for errors. Two
 * things carry over between draws: a cache of the GL state last set, which has to be reset
 * whenever GL is changed behind its back, and a pass serial that tells each program when its
 * per-pass uniforms are out of date. GL objects hang on the mesh or texture they serve and carry a
 * weak link to the backend, so they can outlive it.
 */
#include "platform/render/GlBackend.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace nk {

// Interleaved layout of one vertex in the buffer: 12 + 12 + 8 + 4 = 36 bytes, with the parts at
// offsets 0, 12, 24 and 32. UploadMesh derives stride and offsets from this struct, so a new field
// also needs its own attribute there and a matching input location in the shaders.
struct GlBackend::Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

namespace {

// The GL objects behind one mesh. The mesh holds it, so it may be destroyed after the backend; it
// deletes its names only while the backend still lives, which needs that backend's context to be
// current.
class GlMesh final : public GpuResource {
public:
    GLuint vao = 0, vbo = 0, ibo = 0;
    ~GlMesh() override {
        if (ownerAlive.expired()) return;  // the context went with its backend
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// The GL objects behind one texture. The framebuffer stays 0 for a plain texture, and the depth
// buffer is 0 as well for a render texture made without depth bits.
class GlTexture final : public GpuResource {
public:
    GLuint texture = 0, framebuffer = 0, depth = 0;
    ~GlTexture() override {
        if (ownerAlive.expired()) return;
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &texture);
    }
};

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128 and 1 gives 255.5, cut to
// 255. The clamp comes first because a float outside the byte's range has no defined conversion.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f);
}

GLenum Compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
            return GL_ALWAYS;
    }
    // Reached only by a value outside the enum; the stencil test then lets every pixel through.
    return GL_ALWAYS;
}

// The increment and decrement map to the GL operations that stop at the ends of the range; the
// wrapping ones have other names in GL.
GLenum Op(StencilOp op) {
    switch (op) {
        case StencilOp::Keep:
            return GL_KEEP;
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrementSaturate:
            return GL_INCR;
        case StencilOp::DecrementSaturate:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
    }
    return GL_KEEP;
}

// Returns a shader that the caller must delete, or 0 after logging the compiler's message. A
// message longer than the buffer is cut short by GL and still ends in a zero.
GLuint Compile(GLenum kind, const std::string& source, const std::string& shaderName) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("GL: " + shaderName + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Gives the resource as T only if it exists, has that type and belongs to this living backend.
// Null therefore means "make a new one" to the upload code, whatever the reason was.
template <class T>
T* Owned(GpuResource* gpu, const void* backend) {
    T* typed = dynamic_cast<T*>(gpu);
    return typed && typed->OwnedBy(backend) ? typed : nullptr;
}

}  // namespace

// A linked program with its uniform locations. A location of -1 means the program has no such
// active uniform, and the code that sets the built-in ones skips it.
struct GlBackend::Program {
    struct Uniform {
        std::string name;
        GLint location;
        GLenum type;
        int unit;  // samplers only
    };
    GLuint id = 0;
    GLint model = -1, view = -1, viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1,
          fogColor = -1, fog = -1, canvas = -1, alphaTexture = -1;
    std::vector<Uniform> uniforms;  // the material's, named "_..."
    // Serial of the pass whose uniforms the program holds. It starts at a value the backend's
    // counter does not have at first, so the first draw sends them.
    unsigned passSerial = ~0u;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

GlBackend::GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::Create(std::string* error) {
    const GLubyte* version = glGetString(GL_VERSION);
    GLint major = 0;
    // A context older than ES 3.0 does not know this query and leaves `major` at 0, so it is
    // turned down by the same test as a low version.
    if (version) glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (!version || major < 3) {
        if (error) *error = version ? "GL context below ES 3.0" : "no GL context is current";
        return nullptr;
    }
    std::unique_ptr<GlBackend> backend(new GlBackend());
    // Both tables are indexed by shader index and sized once here, so the shader list has to be
    // complete before the backend is created.
    backend->programs_.resize(Shader::All().size());
    backend->programFailed_.assign(Shader::All().size(), false);
    // Stands in wherever a texture is null: each channel samples as 1, so shaders need no separate
    // path for untextured draws.
    glGenTextures(1, &backend->white_);
    glBindTexture(GL_TEXTURE_2D, backend->white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. This texture has a single level, so without
    // this line it would count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Log::Info(std::string("GL: ") + reinterpret_cast<const char*>(version) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return backend;
}

GlBackend::~GlBackend() {
    // Programs and the white texture go while the context is still current. The `alive_` token is
    // released after this body, and from then on resources still held by meshes and textures skip
    // their GL deletes.
    programs_.clear();
    if (white_) glDeleteTextures(1, &white_);
}

// Being static, it has no backend to compare with, so it reports the buffer of whichever backend
// last filled the mesh.
unsigned GlBackend::VertexBufferOf(const Mesh& mesh) {
    auto* gl = dynamic_cast<GlMesh*>(mesh.gpu());
    return gl ? gl->vbo : 0;
}

unsigned GlBackend::IndexBufferOf(const Mesh& mesh) {
    auto* gl = dynamic_cast<GlMesh*>(mesh.gpu());
    return gl ? gl->ibo : 0;
}

// Returns the linked program, building it on the first request, or null if it failed now or
// earlier. A failure is remembered, so a broken shader isn't compiled again on each draw.
GlBackend::Program* GlBackend::ProgramFor(const Shader& shader) {
    const size_t i = static_cast<size_t>(shader.index);
    if (programs_[i]) return programs_[i].get();
    if (programFailed_[i]) return nullptr;
    GLuint vs = Compile(GL_VERTEX_SHADER, shader.vertexSource, shader.name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shader.fragmentSource, shader.name);
    // Linking is tried only if both stages compiled. Otherwise `id` stays 0 and takes the same
    // failure path as a link error, after the stage that did compile is deleted.
    GLuint id = vs && fs ? glCreateProgram() : 0;
    if (id) {
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Log::Error("GL: " + shader.name + " link: " + log);
            glDeleteProgram(id);
            id = 0;
        }
    }
    // The program keeps what it linked, so the shader objects can go in both cases; GL holds back
    // the deletion of one that is still attached until the program goes.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!id) {
        programFailed_[i] = true;  // logged once; its draws are skipped
        return nullptr;
    }

    auto p = std::make_unique<Program>();
    p->id = id;
    // The program must be current here because glUniform1i below writes to the current one.
    // Recording it keeps Draw's comparison true, so Draw doesn't skip a glUseProgram it needs.
    glUseProgram(id);
    currentProgram_ = id;
    p->model = glGetUniformLocation(id, "nk_Model");
    p->view = glGetUniformLocation(id, "nk_View");
    p->viewProj = glGetUniformLocation(id, "nk_ViewProj");
    p->lightDir = glGetUniformLocation(id, "nk_LightDir");
    p->lightColor = glGetUniformLocation(id, "nk_LightColor");
    p->ambient = glGetUniformLocation(id, "nk_Ambient");
    p->fogColor = glGetUniformLocation(id, "nk_FogColor");
    p->fog = glGetUniformLocation(id, "nk_Fog");
    p->canvas = glGetUniformLocation(id, "nk_Canvas");
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint u = 0; u < count; ++u) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(u), sizeof name, nullptr, &size, &type, name);
        // The leading underscore separates material uniforms from the built-in "nk_" ones looked
        // up above, which must not end up in the material's list.
        if (name[0] != '_') continue;
        GLint location = glGetUniformLocation(id, name);
        if (std::strcmp(name, "_AlphaTexture") == 0) {
            p->alphaTexture = location;  // follows the bound texture, not the material
            continue;
        }
        int samplerUnit = -1;
        // Samplers get units 0, 1, 2 and so on in the order GL lists them. The unit is written
        // into the program once, so Draw only has to bind the right texture to it.
        if (type == GL_SAMPLER_2D) {
            samplerUnit = unit++;
            glUniform1i(location, samplerUnit);
        }
        p->uniforms.push_back({name, location, type, samplerUnit});
    }
    programs_[i] = std::move(p);
    return programs_[i].get();
}

// Makes sure the mesh has GL buffers of this backend holding its current data. Call it before
// reading the mesh's vertex array, as Draw does; afterwards the resource is present and owned.
void GlBackend::UploadMesh(const Mesh& mesh) {
    GlMesh* gl = Owned<GlMesh>(mesh.gpu(), this);
    if (!gl) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->owner = this;
        fresh->ownerAlive = alive_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        // The index buffer binding is stored in the vertex array, so it has to be made while that
        // array is bound. Drawing later needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        // GL_TRUE makes the shader see bytes 0..255 as 0..1.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        // A new vertex array was bound behind the cache, so the next draw must bind its own again
        // even if the plan below finds nothing to upload.
        cache_.vao = ~0u;
        gl = fresh.get();
        mesh.SetGpu(std::move(fresh));
    }
    // The plan compares the mesh with what the resource records and says whether to send data and
    // whether the buffers must be reallocated. Commit comes last, after the data has gone to the
    // buffers.
    MeshUploadPlan plan = MeshUploadPlan::For(mesh, *gl);
    if (!plan.upload) return;
    cache_.vao = ~0u;  // binds the mesh's own vertex array below

    const auto& v = mesh.vertices();
    const auto& uv = mesh.uvs();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    // One buffer shared by all uploads; resizing it down keeps its memory, so repeated uploads
    // don't allocate each time.
    scratch_.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        Vertex& out = scratch_[i];
        out.position[0] = v[i].x, out.position[1] = v[i].y, out.position[2] = v[i].z;
        // The other arrays may be shorter than the vertex array. Missing normals and texture
        // coordinates become zero and missing colours white, which leaves each vertex fully
        // defined.
        Vec3 normal = i < n.size() ? n[i] : Vec3{};
        out.normal[0] = normal.x, out.normal[1] = normal.y, out.normal[2] = normal.z;
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        out.uv[0] = t.x, out.uv[1] = t.y;
        Color col = i < c.size() ? c[i] : Color::White();
        out.color[0] = Byte(col.r), out.color[1] = Byte(col.g), out.color[2] = Byte(col.b);
        out.color[3] = Byte(col.a);
    }
    const auto& indices = mesh.triangles();
    // Binding the vertex array also selects the mesh's index buffer. The array buffer is not part
    // of that state, so it needs its own bind before the vertex data is sent.
    glBindVertexArray(gl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
    // Allocates the full capacity without data, and the calls below fill just the used front part.
    // With room for 100 vertices and 60 in use, 3600 bytes are reserved and 2160 written, so the
    // mesh can grow to 100 without a new allocation.
    if (plan.grow) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.vertexCapacity * sizeof(Vertex)),
                     nullptr, GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(plan.indexCapacity * sizeof(uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (!scratch_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)), scratch_.data());
    if (!indices.empty())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data());
    plan.Commit(mesh, *gl);
}

// Returns the GL texture to bind, creating it or sending new pixels first when needed. Null gives
// the white texture. A render texture's contents come from passes, so it is created once and its
// version is not compared.
unsigned GlBackend::TextureFor(const Texture* texture) {
    if (!texture) return white_;
    GlTexture* gl = Owned<GlTexture>(texture->gpu(), this);
    bool binds = !gl || (!texture->isRenderTarget() && gl->uploadedVersion != texture->version());
    if (binds) ForgetState();  // creating or filling a texture rebinds the active unit
    if (!gl) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = this;
        fresh->ownerAlive = alive_;
        glGenTextures(1, &fresh->texture);
        glBindTexture(GL_TEXTURE_2D, fresh->texture);
        if (texture->isRenderTarget()) {
            const auto* target = static_cast<const RenderTexture*>(texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->width(), target->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // A render texture gets its framebuffer at creation. This leaves that framebuffer
            // bound, so a caller has to bind the one it wants afterwards, as BeginPass and
            // ReadPixels do.
            glGenFramebuffers(1, &fresh->framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, fresh->framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   fresh->texture, 0);
            // Zero bits means no depth buffer, 1 to 16 gives a 16-bit one and more gives 24 bits.
            // No stencil buffer is attached.
            if (target->depthBits() > 0) {
                glGenRenderbuffers(1, &fresh->depth);
                glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
                glRenderbufferStorage(
                    GL_RENDERBUFFER,
                    target->depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                    target->width(), target->height());
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                          fresh->depth);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("GL: render texture framebuffer is incomplete");
            fresh->uploadedVersion = texture->version();
            fresh->allocations = 1;
        }
        gl = fresh.get();
        texture->SetGpu(std::move(fresh));
    }
    if (!texture->isRenderTarget() && gl->uploadedVersion != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, gl->texture);
        // Rows are packed without padding. A one-channel texture 5 pixels wide has 5-byte rows,
        // while GL's default alignment of 4 would step 8 bytes per row and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        bool alpha = texture->format() == TextureFormat::Alpha8;
        // A one-channel texture is stored in red, so sampling it gives its value in r rather than
        // in a. Draw tells the shader through "_AlphaTexture".
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture->width(),
                     texture->height(), 0, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels().data());
        // Filter and wrap are read together with the pixels, so a change to them reaches GL when
        // the texture's version changes.
        GLint filter = texture->filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
        GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl->uploadedVersion = texture->version();
        ++gl->uploads;
        ++gl->allocations;
    }
    return gl->texture;
}

// Null is the window's framebuffer, 0. For a render texture, the TextureFor call creates the
// framebuffer on first use, which is why the lookup after it can't give null.
unsigned GlBackend::FramebufferFor(const RenderTexture* target) {
    if (!target) return 0;
    TextureFor(target);
    return Owned<GlTexture>(target->gpu(), this)->framebuffer;
}

void GlBackend::BeginFrame(int drawableWidth, int drawableHeight) {
    ForgetState();  // someone else (a tool, the window) may have touched GL between frames
    // Whatever the cameras leave uncovered (the bars beside the canvas) is black.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the write masks. Whatever the last frame's draws left set
    // would otherwise keep part of the window or some buffers from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlBackend::BeginPass(const PassState& pass) {
    pass_ = pass;
    // Makes the uniforms held by every program stale in one step; each is refreshed at its first
    // draw in this pass.
    ++passSerial_;
    // The argument is worked out before the bind. That matters when the target is new, since
    // creating it binds framebuffers of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(pass.target));
    const PixelRect& v = pass.viewport;
    glViewport(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);  // clears stay inside the camera's part of the target
    glScissor(v.x, v.y, v.width, v.height);
    GLbitfield clear = 0;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    // The masks were just set directly, so the cache is told their values; otherwise the next draw
    // might skip a change it needs.
    cache_.colorMask = cache_.depthMask = 1;
    cache_.stencilOn = -1;  // the write mask was changed for the clear
    if (pass.clearColor) {
        const Color& c = pass.clearColorValue;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    // Canvas passes start with stencil 0 everywhere in the viewport, so UI masks from an earlier
    // pass don't cut into this one. The clear values for depth (1) and stencil (0) are those set
    // in BeginFrame.
    if (pass.canvas) clear |= GL_STENCIL_BUFFER_BIT;
    if (clear) glClear(clear);
}

// Sends camera, light, fog and canvas values. GL writes uniforms to the current program, so `p`
// must be in use already; Draw sees to that.
void GlBackend::ApplyPassUniforms(Program& p) {
    p.passSerial = passSerial_;
    const SceneLighting& l = pass_.lighting;
    if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, pass_.view.m);
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, pass_.viewProjection.m);
    Vec3 d = l.lightDirection.Normalized();
    if (p.lightDir >= 0) glUniform3f(p.lightDir, d.x, d.y, d.z);
    if (p.lightColor >= 0)
        glUniform3f(p.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
    if (p.ambient >= 0) glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    if (p.fogColor >= 0)
        glUniform4f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b, l.fogColor.a);
    // The third component is the fog switch, 1 for on and 0 for off, next to the start and end
    // distances.
    if (p.fog >= 0) glUniform3f(p.fog, l.fogStart, l.fogEnd, l.fog ? 1.f : 0.f);
    if (p.canvas >= 0) glUniform2f(p.canvas, pass_.canvasWidth, pass_.canvasHeight);
}

// Draws one item, whose mesh and material must not be null. The program is made current before any
// uniform is set, and the mesh is uploaded before its vertex array is looked up. An item whose
// shader failed to build is skipped without a new message.
void GlBackend::Draw(const DrawItem& item) {
    const Material& material = *item.material;
    const Shader& shader = material.shader();
    if (shader.canvasSpace != pass_.canvas) return;  // a UI material on a world object, or back
    Program* p = ProgramFor(shader);
    if (!p) return;
    UploadMesh(*item.mesh);

    if (currentProgram_ != p->id) {
        glUseProgram(p->id);
        currentProgram_ = p->id;
    }
    if (p->passSerial != passSerial_) ApplyPassUniforms(*p);
    if (p->model >= 0) glUniformMatrix4fv(p->model, 1, GL_FALSE, item.model.m);

    const Texture* mainTexture = nullptr;
    // Each value comes from the material's property of that name, else from the shader's default,
    // else it is zero. Samplers have no shader default: without a material texture they end up
    // white.
    for (const Program::Uniform& u : p->uniforms) {
        const MaterialProperty* value = nullptr;
        for (const MaterialProperty& prop : material.properties())
            if (prop.name == u.name) {
                value = &prop;
                break;
            }
        const ShaderProperty* fallback = value ? nullptr : shader.FindProperty(u.name);
        if (u.type == GL_SAMPLER_2D) {
            const Texture* t = value ? value->texture.get() : nullptr;
            if (u.name == "_MainTex") {
                // The item's own texture wins over the material's, so one material can serve draws
                // with different textures.
                if (item.texture) t = item.texture;
                mainTexture = t;
            }
            GLuint name = TextureFor(t);
            // The cache follows the first eight units only; a sampler on a higher unit is bound
            // again on each draw.
            if (u.unit >= 8 || cache_.textures[u.unit] != name) {
                glActiveTexture(GL_TEXTURE0 + u.unit);
                glBindTexture(GL_TEXTURE_2D, name);
                if (u.unit < 8) cache_.textures[u.unit] = name;
            }
        } else if (u.type == GL_FLOAT_VEC4) {
            Color c = value ? value->color : fallback ? fallback->color : Color::Clear();
            glUniform4f(u.location, c.r, c.g, c.b, c.a);
        } else if (u.type == GL_FLOAT) {
            float f = value ? value->value : fallback ? fallback->value : 0.f;
            glUniform1f(u.location, f);
        }
    }
    if (p->alphaTexture >= 0)
        glUniform1f(p->alphaTexture,
                    mainTexture && mainTexture->format() == TextureFormat::Alpha8 ? 1.f : 0.f);

    ApplyState(shader, material.stencil);

    GLuint vao = Owned<GlMesh>(item.mesh->gpu(), this)->vao;
    if (cache_.vao != vao) {
        glBindVertexArray(vao);
        cache_.vao = vao;
    }
    // A count of zero or less means the whole mesh; a positive one draws a part, such as one run
    // of a canvas batch.
    GLsizei count = item.indexCount > 0 ? item.indexCount : item.mesh->indexCount();
    // GL takes the start as a byte offset into the index buffer. Indices are 4 bytes, so a first
    // index of 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(item.firstIndex) * 4));
}

// Puts back values that stand for "unknown", so the next draw sends its state in full. Call it
// after anything else has changed GL state.
void GlBackend::ForgetState() {
    cache_ = StateCache{};
}

// Brings blending, depth, culling, offset, stencil and colour mask to what the shader and stencil
// ask for. Each group is compared with the cache first, and the cache must be updated with each GL
// call or later draws will skip needed changes.
void GlBackend::ApplyState(const Shader& shader, const StencilState& s) {
    int blend = static_cast<int>(shader.blend);
    if (cache_.blend != blend) {
        cache_.blend = blend;
        switch (shader.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5
                // gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would be 0.25 + 0.25 =
                // 0.5, and a render texture would come out too transparent.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds the colour scaled by its alpha and leaves the target's alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
    }
    if (cache_.depthTest != shader.zTest) {
        cache_.depthTest = shader.zTest;
        if (shader.zTest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a second layer over the same geometry is still drawn.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (cache_.depthMask != shader.zWrite) {
        cache_.depthMask = shader.zWrite;
        glDepthMask(shader.zWrite ? GL_TRUE : GL_FALSE);
    }
    int cull = shader.cull == CullMode::Back;
    if (cache_.cull != cull) {
        cache_.cull = cull;
        if (cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);  // left-handed world: clockwise seen from the camera is front
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    if (cache_.depthOffset != shader.depthOffset) {
        cache_.depthOffset = shader.depthOffset;
        if (shader.depthOffset != 0) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The sign is flipped, so a positive depthOffset pulls the surface towards the camera:
            // 1 becomes (-1, -1), which lets it win over a surface in the same plane.
            glPolygonOffset(-shader.depthOffset, -shader.depthOffset);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
    // While the stencil is off its other settings don't matter, so two disabled states count as
    // equal and cause no GL calls.
    if (cache_.stencilOn != s.enabled || (s.enabled && !(cache_.stencil == s))) {
        cache_.stencilOn = s.enabled;
        cache_.stencil = s;
        if (s.enabled) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(Compare(s.compare), s.reference, static_cast<GLuint>(s.readMask));
            // The stencil changes only where both the stencil and the depth test pass; either
            // failure keeps the old value.
            glStencilOp(GL_KEEP, GL_KEEP, Op(s.pass));
            glStencilMask(static_cast<GLuint>(s.writeMask));
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    }
    // Colour is held back only by an enabled stencil with colorWrite off, which draws a mask's
    // shape into the stencil without showing it. With the stencil off, colorWrite is ignored.
    int colour = !(s.enabled && !s.colorWrite);
    if (cache_.colorMask != colour) {
        cache_.colorMask = colour;
        glColorMask(colour, colour, colour, colour);
    }
}

void GlBackend::EndFrame() {
    // Unbinding keeps index buffer binds made between frames from changing the last mesh's vertex
    // array.
    glBindVertexArray(0);
    cache_.vao = 0;
    glDisable(GL_SCISSOR_TEST);
    // A broken frame says so in the log. A driver answers at once, but WebGL's glGetError
    // waits for the browser's GPU process to finish every command sent so far, which stalls
    // the page each frame: there the check runs once in a while.
    if (++framesSinceErrorCheck_ < kFramesPerErrorCheck) return;
    framesSinceErrorCheck_ = 0;
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        char text[48];
        std::snprintf(text, sizeof text, "GL: error 0x%04x in the frame", e);
        Log::Error(text);
        // GL can hold several error flags. Emptying them gives one log line for this check and
        // keeps old errors out of the next one.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

// Copies an area of the window (null target) or of a render texture into `rgba`, 4 bytes per pixel
// with the bottom row first: 10 by 20 pixels gives 800 bytes. An empty area returns false and
// leaves `rgba` alone. The window's framebuffer is bound afterwards, so a pass has to begin again
// before more is drawn into its target.
bool GlBackend::ReadPixels(const RenderTexture* target, PixelRect area,
                           std::vector<uint8_t>& rgba) {
    if (area.width <= 0 || area.height <= 0) return false;
    if (target && !Owned<GlTexture>(target->gpu(), this)) return false;  // never drawn into
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(target));
    rgba.resize(static_cast<size_t>(area.width) * area.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace nk
