#pragma once
// A count apart that waits for the test to let it through: the test opens
// the gate when the count may come in; a count stopped opens nothing.
#include "platform/rowsource.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>

struct Gate
{
    QMutex mutex;
    QWaitCondition changed;
    bool open = false;
    bool cancelled = false;
};

// Lets whatever waits at the gate through.
inline void openGate(Gate &gate)
{
    QMutexLocker lock(&gate.mutex);
    gate.open = true;
    gate.changed.wakeAll();
}

class GatedCount : public RowCount
{
public:
    explicit GatedCount(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    void run(const std::function<void()> &found) override
    {
        QMutexLocker lock(&m_gate->mutex);
        while (!m_gate->open && !m_gate->cancelled)
            m_gate->changed.wait(&m_gate->mutex);
        if (m_gate->cancelled)
            return;
        lock.unlock();
        found();
    }
    void cancel() override
    {
        QMutexLocker lock(&m_gate->mutex);
        m_gate->cancelled = true;
        m_gate->changed.wakeAll();
    }

private:
    std::shared_ptr<Gate> m_gate;
};
