#pragma once
#include "shell/dataaccess.h"

#include <QString>
#include <QVariantList>

// The reads a bill's checks rest on. Each tells found, not found and failed
// apart and shows a failed read's statement, as the bills' other reads do,
// so a check refuses on Failed without a word of its own. A check that
// cannot read refuses: a failed read never counts as "no row".

// The first row of a select; the query stands on it when found.
ReadResult readCheckRow(SqlQuery &query, const QString &sql, const QVariantList &params = {});

// Whether a select has a row; billnum (when given) receives the trimmed
// Billnum (or billnum) of the first.
ReadResult readBillRow(const QString &sql, const QVariantList &params, QString *billnum = nullptr);

// The refusal of a change that a saved row forbids: false (refuse) when the
// row is there, its refusal shown, or when it cannot be read.
bool noRowForbids(ReadResult read, const QString &text, const QString &text2 = QString());

// Whether a write or delete rule wrote, refused (a check it repeats inside
// its own transaction refused and has said why) or failed. Converts to
// true only when it wrote.
class BillWriteResult
{
public:
    enum Outcome { Done, Refused, Failed };
    BillWriteResult() = default; // failed
    BillWriteResult(bool written) : m_outcome(written ? Done : Failed) {}
    static BillWriteResult refused() { return BillWriteResult(Refused); }
    operator bool() const { return m_outcome == Done; }
    bool wasRefused() const { return m_outcome == Refused; }
    Outcome outcome() const { return m_outcome; }

private:
    explicit BillWriteResult(Outcome o) : m_outcome(o) {}
    Outcome m_outcome = Failed;
};

// A guard repeated inside a write's transaction said no: refused when
// nothing failed (it has spoken), failed when one of its reads failed.
BillWriteResult guardRefusal(const Transaction &tx);

// SetAcc of a stored bill read inside a write or delete: a closed month's
// bill is refused with the frame's text (verb 修改 or 删除).
bool showClosedMonthRefusal(bool forDelete);
