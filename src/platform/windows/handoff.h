#pragma once
// Items handed from one thread to another, a few of them waiting at most, so
// the giving thread stays only that far ahead of the taking one and memory
// stays bounded however many items pass.
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <optional>
#include <utility>

template <typename Item>
class BoundedHandOff
{
public:
    explicit BoundedHandOff(int waitingAtMost) : m_limit(waitingAtMost) {}

    // The giver: waits while the limit is reached. False once stopped (the
    // item is dropped). Items given back meanwhile are freed here, on the
    // giver's thread, which made them: a free on another thread would
    // contend with the giver's own allocations.
    bool put(Item item)
    {
        QList<Item> givenBack;
        {
            QMutexLocker lock(&m_mutex);
            while (m_waiting.size() >= m_limit && !m_stopped)
                m_changed.wait(&m_mutex);
            if (m_stopped)
                return false;
            m_waiting.append(std::move(item));
            givenBack.swap(m_givenBack);
            m_changed.wakeAll();
        }
        return true;
    }

    // The giver: no more items; the taker takes those waiting.
    void end()
    {
        QMutexLocker lock(&m_mutex);
        m_ended = true;
        m_changed.wakeAll();
    }

    // The taker: the next item, waiting for one; none once the items ended
    // and every one was taken, or once stopped.
    std::optional<Item> take()
    {
        QMutexLocker lock(&m_mutex);
        while (m_waiting.isEmpty() && !m_ended && !m_stopped)
            m_changed.wait(&m_mutex);
        if (m_stopped || m_waiting.isEmpty())
            return std::nullopt;
        std::optional<Item> item(m_waiting.takeFirst());
        m_changed.wakeAll();
        return item;
    }

    // The taker: done with an item; the giver frees it.
    void giveBack(Item item)
    {
        QMutexLocker lock(&m_mutex);
        m_givenBack.append(std::move(item));
    }

    // Either side: nothing more passes; a waiting put or take returns.
    void stop()
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_changed.wakeAll();
    }

    bool stopped() const
    {
        QMutexLocker lock(&m_mutex);
        return m_stopped;
    }

private:
    const int m_limit;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QList<Item> m_waiting;
    QList<Item> m_givenBack;
    bool m_ended = false;
    bool m_stopped = false;
};
