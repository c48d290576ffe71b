#pragma once

#include <functional>
#include <thread>

// A step the test process takes when a child it forked asks for it, while
// the child waits: what another user does in the middle of the child's work,
// which only the test process may do (as root). The step runs on a thread of
// the test process; it is taken at most once.
class ParentStep {
public:
    explicit ParentStep(std::function<void()> step);
    ~ParentStep();
    ParentStep(const ParentStep &) = delete;
    ParentStep &operator=(const ParentStep &) = delete;

    // In the child: has the test process take the step, and returns once it
    // is taken.
    void takeFromChild() const;

private:
    void awaitAsking();

    int m_ask[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    std::function<void()> m_step;
    std::thread m_thread;
};
