#include "ParentStep.h"

#include "platform/base/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// One byte, or 0 once the other end is closed.
ssize_t readByte(int descriptor)
{
    char byte = 0;
    ssize_t count = 0;
    do {
        count = ::read(descriptor, &byte, 1);
    } while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

ParentStep::ParentStep(std::function<void()> step) : m_step(std::move(step))
{
    if (pipe2(m_ask, O_CLOEXEC) != 0 || pipe2(m_done, O_CLOEXEC) != 0)
        ADD_FAILURE() << "no pipes for a step of the test process";
    m_thread = std::thread([this] { awaitAsking(); });
}

ParentStep::~ParentStep()
{
    // The children are gone by now: the last writing end closes here, and
    // a step never asked for ends its wait.
    ::close(m_ask[1]);
    m_thread.join();
    for (const int descriptor : {m_ask[0], m_done[0], m_done[1]})
        ::close(descriptor);
}

void ParentStep::awaitAsking()
{
    if (readByte(m_ask[0]) != 1)
        return;
    m_step();
    platform::writeAll(m_done[1], "x", 1);
}

void ParentStep::takeFromChild() const
{
    if (platform::writeAll(m_ask[1], "x", 1) == 0)
        readByte(m_done[0]);
}
