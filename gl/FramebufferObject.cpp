/*
 * Wraps one framebuffer name and touches the binding only inside each call: every method but bind
 * and unbind binds the name through bound_for_scope, which reads the old binding first and
 * restores it in its destructor. attach_texture asks what the attachment point holds and returns
 * early when it is the same texture, level and layer.
 */
#include "gl/FramebufferObject.h"

namespace {

// Binds a framebuffer for its scope and binds the one before again at its end.
class bound_for_scope {
public:
    explicit bound_for_scope(GLuint framebuffer) {
        // The old binding is read before the new one is made, so the destructor puts back exactly
        // what was bound, 0 for the window included.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    }
    ~bound_for_scope() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous)); }
    bound_for_scope(const bound_for_scope&) = delete;
    bound_for_scope& operator=(const bound_for_scope&) = delete;

private:
    GLint previous = 0;
};

} // namespace

// A generated name becomes a framebuffer only once bound.
FramebufferObject::FramebufferObject() : name(zvt_glframebuffer::create()) {
    bound_for_scope once(name.get());
}

void FramebufferObject::bind() const {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name.get());
}

void FramebufferObject::unbind() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void FramebufferObject::attach_texture(GLenum attachment, GLenum target, GLuint texture, GLint level,
                                       GLint layer) const {
    bound_for_scope here(name.get());
    GLint type = GL_NONE, attached = 0, attached_level = 0, attached_layer = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
    // Name, level and layer are queried only for a texture attachment; for any other type they
    // stay 0 and the early return cannot match, since it also needs type GL_TEXTURE.
    if (type == GL_TEXTURE) {
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
        glGetFramebufferAttachmentParameterivEXT(
            GL_FRAMEBUFFER_EXT, attachment, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL_EXT, &attached_level);
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &attached_layer);
    }
    // Layers of one 3D texture are told apart by their layer.
    if (type == GL_TEXTURE && static_cast<GLuint>(attached) == texture && attached_level == level &&
        attached_layer == layer)
        return;
    switch (target) {
    case GL_TEXTURE_1D:
        glFramebufferTexture1DEXT(GL_FRAMEBUFFER_EXT, attachment, target, texture, level);
        break;
    case GL_TEXTURE_3D:
        glFramebufferTexture3DEXT(GL_FRAMEBUFFER_EXT, attachment, target, texture, level, layer);
        break;
    default:
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, target, texture, level);
        break;
    }
}

void FramebufferObject::attach_layers(GLenum attachment, GLuint texture, GLint level) const {
    bound_for_scope here(name.get());
    // glFramebufferTexture takes no target and attaches the level with all its layers, unlike the
    // one-layer 3D call in attach_texture.
    glFramebufferTexture(GL_FRAMEBUFFER_EXT, attachment, texture, level);
}

bool FramebufferObject::is_complete() const {
    return status() == GL_FRAMEBUFFER_COMPLETE_EXT;
}

GLenum FramebufferObject::status() const {
    bound_for_scope here(name.get());
    // The status query applies to whichever framebuffer is bound, hence the scoped bind.
    return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
}
