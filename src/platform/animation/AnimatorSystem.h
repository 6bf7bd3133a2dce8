#pragma once
// Updates every enabled animator, then every clip player, on active objects once a frame,
// each list in the order its components were created.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/System.h"

namespace nk {

class Animator;
class ClipPlayer;

class AnimatorSystem : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Animators;

    void Step(float dt) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);
    size_t animatorCount() const { return animators_.size(); }
    size_t clipPlayerCount() const { return clipPlayers_.size(); }

    // Creation stamps: components take one in their constructor.
    static uint64_t NextSequence();

private:
    // Members kept sorted by creation stamp. Changes made while the list is being walked
    // (a behaviour that spawns or destroys an animated object) land after the walk.
    template <class T>
    class Roster {
    public:
        void Add(T& item) {
            if (walking_) {
                pending_.push_back(&item);
                return;
            }
            Entry e{item.sequence(), &item};
            items_.insert(std::upper_bound(items_.begin(), items_.end(), e, Before), e);
        }
        void Remove(T& item) {
            auto p = std::find(pending_.begin(), pending_.end(), &item);
            if (p != pending_.end()) {
                pending_.erase(p);
                return;
            }
            Entry key{item.sequence(), &item};
            auto it = std::lower_bound(items_.begin(), items_.end(), key, Before);
            if (it == items_.end() || it->item != &item) return;
            if (walking_) {
                it->item = nullptr;
                ++holes_;
            } else {
                items_.erase(it);
            }
        }
        template <class F>
        void Walk(F&& f) {
            walking_ = true;
            for (size_t i = 0; i < items_.size(); ++i)
                if (T* item = items_[i].item) f(*item);
            walking_ = false;
            if (holes_) {
                std::erase_if(items_, [](const Entry& e) { return e.item == nullptr; });
                holes_ = 0;
            }
            for (T* item : pending_) Add(*item);
            pending_.clear();
        }
        size_t size() const { return items_.size() - holes_ + pending_.size(); }

    private:
        struct Entry {
            uint64_t sequence;
            T* item;
        };
        static bool Before(const Entry& a, const Entry& b) { return a.sequence < b.sequence; }
        std::vector<Entry> items_;
        std::vector<T*> pending_;
        size_t holes_ = 0;
        bool walking_ = false;
    };

    Roster<Animator> animators_;
    Roster<ClipPlayer> clipPlayers_;
};

}  // namespace nk
