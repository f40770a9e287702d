// The count (and the footers' sums) of a large result, taken beside the
// window, and what it brings when it lands.

#include "platform/windows/gridmodel.h"
#include "platform/windows/gridblocks.h"

#include "platform/rowsource.h"
#include "platform/threadpriority.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

bool GridModel::readOnToEnd()
{
    const bool held = m_holdRead;
    m_holdRead = false;
    if (!held || !m_countPending || !m_source || m_sortApart)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int limit = qMin(wholeReadLimit(), cacheRows());
    int offset = m_sourceCount;
    bool ended = false;
    // A first block that took long tells of a slow statement: counted apart.
    while (!ended && m_firstReadMs < readOnMs && offset < limit && clock.elapsed() < readOnMs
           && m_source->readsOnFrom(offset)) {
        QVector<QVector<QVariant>> rows;
        if (!m_source->fetch(offset, gridBlockRows, rows))
            break;
        const int got = int(rows.size());
        ended = got < gridBlockRows;
        keepRows(offset, std::move(rows), ended);
        offset += got;
    }
    if (!ended) {
        m_source->release();
        return false;
    }
    // The source counted and summed the rows as they came.
    return m_source->knownCount() >= 0;
}

void GridModel::settleCount()
{
    settleSort();
    // Whoever asks now gets the count at once: a count apart is waited for.
    // One not yet begun begins, as it brings the far-jump keys with the count,
    // unless the rows read so far end soon.
    if (m_countPending && m_source && !m_apartThread && m_apartRuns == 0 && !readOnToEnd())
        countApart();
    if (m_apartThread) {
        m_apartThread->wait();
        const std::shared_ptr<RowCount> count = m_apart; // takeApart lets go of m_apart
        takeApart(count, true);
    }
    if (!m_countPending || !m_source)
        return;
    m_apartQueued = false; // a count put off to the next turn finds this one
    sumFooters(); // the source counts in the same pass
    applyCount();
}

bool GridModel::countApart()
{
    if (m_apartThread || m_sortApart) // a pass of a new order counts too
        return true;
    if (m_growing && !m_sumsApart) // counted: its rows are coming in
        return true;
    if (!m_source || !(m_countPending || m_sumsApart))
        return false;
    if (m_countPending && m_apartRuns == 0 && m_holdRead) {
        if (readOnToEnd())
            return false; // counted and summed from its rows: settled at once
        // Not its end: the count follows in the next turn of the event loop,
        // so reading on and the count's moment here make no one long pause.
        m_apartQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_apartQueued = false;
                if (m_countPending && m_source && !m_apartThread && !m_sortApart && !countApart())
                    settleCount();
            },
            Qt::QueuedConnection);
        return true;
    }
    const QStringList fields = footerFields();
    std::shared_ptr<RowCount> count(m_source->countApart(fields));
    if (!count)
        return false;
    ++m_apartRuns;
    m_apartFields = fields;
    m_sumsApart = !fields.isEmpty();
    startApart(count);
    return true;
}

void GridModel::startApart(const std::shared_ptr<RowCount> &count)
{
    m_apart = count;
    m_apartQueued = false; // whatever was put off finds this run under way
    // The thread is waited for before the model goes (stopCountApart), so
    // what it posts finds the model; a post of a count since dropped is ignored.
    m_apartThread = QThread::create([this, count] {
        yieldCoreToWindow();
        count->run([this, count] {
            QMetaObject::invokeMethod(this, [this, count] { takeApart(count, false); }, Qt::QueuedConnection);
        });
    });
    connect(m_apartThread, &QThread::finished, this, [this, count] { takeApart(count, true); });
    m_apartThread->start();
}

void GridModel::resumeCount(bool sumsWanted)
{
    if (!m_source || m_apartThread || !(m_countPending || sumsWanted))
        return;
    m_sumsApart = sumsWanted;
    if (countApart())
        return;
    // Counted or summed here within a moment (or only here can it be).
    if (m_sumsApart) {
        m_sumsApart = false; // summed here when shown
        emit footersKnown();
    }
    settleCount();
}

void GridModel::stopCountApart()
{
    if (!m_apartThread)
        return;
    m_apart->cancel();
    m_apartThread->wait();
    delete m_apartThread;
    m_apartThread = nullptr;
    m_apart.reset();
    m_sumsApart = false;
}

// What a count apart has found so far becomes the rows and footers; at its
// end, what it could not find is found again apart (after a write it gave
// way to) or here.
void GridModel::takeApart(const std::shared_ptr<RowCount> &count, bool finished)
{
    if (!count || count != m_apart)
        return;
    if (finished) {
        m_apartThread->wait();
        delete m_apartThread;
        m_apartThread = nullptr;
        m_apart.reset();
    }
    if (!m_source)
        return;
    m_source->adoptCount(*count);
    if (m_countPending && !m_growing && m_source->knownCount() >= 0)
        applyCount(true);
    if (m_sortApart)
        takeOrder(*count);
    const bool sumsIn = m_sumsApart && m_source->sumsKnown(m_apartFields);
    if (sumsIn) {
        m_sumsApart = false;
        sumFooters(); // from what the source now knows, without a read
        emit footersKnown();
    }
    if (finished && m_sortApart) {
        // The pass ended before it placed the rows: it gave way to a write
        // (it runs again once that is through) or failed (the rest is found here).
        if (count->yielded() && m_apartRuns < 20) {
            m_apartQueued = true;
            QTimer::singleShot(50, this, [this] {
                m_apartQueued = false;
                if (m_sortApart && !m_apartThread)
                    reorder();
            });
            return;
        }
        finishSortHere();
        return;
    }
    const bool countMissing = m_countPending && !m_growing; // rows coming in steps are counted
    if (!finished || !(countMissing || m_sumsApart))
        return;
    if (count->yielded() && m_apartRuns < 20) {
        m_apartQueued = true;
        QTimer::singleShot(50, this, [this] {
            m_apartQueued = false;
            if ((m_countPending || m_sumsApart) && !countApart())
                settleCount();
        });
        return;
    }
    if (m_sumsApart) {
        m_sumsApart = false; // summed here when shown
        emit footersKnown();
    }
    if (countMissing)
        settleCount();
}

void GridModel::applyCount(bool inSteps)
{
    const int count = m_source->count();
    // The view keeps an item for each row (its vertical header): millions of
    // rows made at once would hold the GUI thread, so they come in steps, one
    // a turn of the event loop, the count pending until the last.
    const int to = inSteps && count > m_sourceCount + gridGrowRows ? m_sourceCount + gridGrowRows : count;
    m_growing = to < count;
    m_countPending = m_growing;
    if (to > m_sourceCount) {
        beginInsertRows({}, m_sourceCount, to - 1);
        m_sourceCount = to;
        endInsertRows();
    } else if (to >= 0 && to < m_sourceCount) { // rows went away since the first block
        beginRemoveRows({}, to, m_sourceCount - 1);
        m_sourceCount = to;
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (it.key() * gridBlockRows + it->size() > to)
                it->resize(qMax(0, to - it.key() * gridBlockRows));
        endRemoveRows();
    }
    if (m_growing) {
        QTimer::singleShot(0, this, [this] {
            if (!m_growing)
                return;
            m_growing = false;
            // A new order or a new source brings its own count.
            if (m_countPending && m_source && m_source->knownCount() >= 0)
                applyCount(true);
        });
        return;
    }
    emit rowCountKnown(m_sourceCount);
}
