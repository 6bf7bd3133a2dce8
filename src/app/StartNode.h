#pragma once
// Moves the profile to the node the command line asks for (--level, --node) once it is loaded
// and before the loading panel resumes the level, so that one node can be played directly.

#include <any>

namespace app {

class StartNode {
public:
    StartNode(int level, int node) : level_(level), node_(node) {}
    ~StartNode();
    void Listen();
    // The tables have no such node: the run quits, with exit code 2.
    bool refused() const { return refused_; }

private:
    void GameInitedHandler(const std::any&);

    int level_, node_;
    bool listening_ = false;
    bool refused_ = false;
};

}  // namespace app
