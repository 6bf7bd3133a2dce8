#pragma once
// An event handler together with what identifies it: the owning object and the handler.
// Two listeners built separately from the same pair are equal, so a component can remove
// the listener it added without keeping it:
//   EventManager::Instance().AddListener(EventType::SetPlayerHp,
//                                        Listener::Of(this, &Hud::SetPlayerHpHandler));

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace Core {

class Listener {
public:
    using Handler = std::function<void(const std::any&)>;

    // A member function of `owner` taking the payload.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, const std::any&>
    static Listener Of(T* owner, M handler) {
        Listener l(
            static_cast<const void*>(owner), typeid(M), {},
            [owner, handler](const std::any& payload) { std::invoke(handler, owner, payload); });
        l.StoreBits(handler);
        return l;
    }

    // A free function: the function itself is the identity.
    static Listener Of(void (*handler)(const std::any&)) {
        Listener l(nullptr, typeid(handler), {}, handler);
        l.StoreBits(handler);
        return l;
    }

    // Any callable, identified by an owner and a name the caller chooses.
    static Listener Of(const void* owner, std::string name, Handler handler) {
        return Listener(owner, typeid(Handler), std::move(name), std::move(handler));
    }

    void operator()(const std::any& payload) const { call_(payload); }
    const void* owner() const { return owner_; }

    friend bool operator==(const Listener& a, const Listener& b) {
        return a.owner_ == b.owner_ && a.kind_ == b.kind_ && a.bits_ == b.bits_ &&
               a.name_ == b.name_;
    }

private:
    // Member-function pointers are two words in the ABIs we build for.
    using Bits = std::array<unsigned char, 2 * sizeof(void*)>;

    Listener(const void* owner, std::type_index kind, std::string name, Handler call)
        : owner_(owner), kind_(kind), name_(std::move(name)), call_(std::move(call)) {}

    template <class P>
    void StoreBits(P pointer) {
        static_assert(sizeof(P) <= sizeof(Bits));
        std::memcpy(bits_.data(), &pointer, sizeof(P));
    }

    const void* owner_;
    std::type_index kind_;  // type of the handler pointer, so equal bits of unlike kinds differ
    Bits bits_{};
    std::string name_;
    Handler call_;
};

}  // namespace Core
