/*
 * Lets weak handles outlive their object: whichever goes last frees the shared token.
 */
#include "platform/scene/Object.h"

namespace nk {

Object::~Object() {
    if (!token_) return;
    token_->object = nullptr;
    if (token_->refs == 0) delete token_;
}

LifeToken* Object::lifeToken() {
    if (!token_) token_ = new LifeToken{this, 0};
    return token_;
}

}  // namespace nk
