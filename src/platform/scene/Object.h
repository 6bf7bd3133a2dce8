#pragma once
// Base of everything that lives in the scene (objects and components), and `Ref<T>`,
// the weak handle that code outside the scene keeps: it reads as null once the
// object it points to has been destroyed.

#include <cstdint>
#include <type_traits>

namespace nk {

class Object;

// Shared between an object and every Ref to it; outlives the object while refs remain.
struct LifeToken {
    Object* object;
    uint32_t refs;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    LifeToken* lifeToken();

private:
    LifeToken* token_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) Acquire(static_cast<Object*>(object)->lifeToken());
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) { Acquire(other.token_); }
    Ref(Ref&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            Release();
            Acquire(other.token_);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            token_ = other.token_;
            other.token_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Release(); }

    T* get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Two refs are equal when they point at the same live object, or both read as null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Acquire(LifeToken* token) {
        token_ = token;
        if (token_) ++token_->refs;
    }
    void Release() {
        if (token_ && --token_->refs == 0 && !token_->object) delete token_;
        token_ = nullptr;
    }
    LifeToken* token_ = nullptr;
};

}  // namespace nk
