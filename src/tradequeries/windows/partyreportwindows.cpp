/*
 * Builds the receivable and payable statement windows and the summaries that lead to them. One
 * statement class serves both sides through m_supplier, which chooses the party edit, the picker,
 * the name lookup, the opening balance and the movements. Each side keeps at most one statement
 * window, held in a static QPointer and refilled with the opener's values on each call. The
 * summaries highlight the closing balance. Choosing a row opens that party's statement with the
 * summary's dates and querying at once, provided the user has the right to run it. The summary
 * openers register the family and windows before opening.
 */
#include "tradequeries/windows/partyreportwindows.h"

#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/rights.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>

namespace {

// Per side: the edit's and picker's object names, the caption, the picker's text, the refusal
// shown when no party is chosen, and the party kind.
StatementEdit partyEdit(bool supplier)
{
    if (supplier)
        return {QStringLiteral("gys"), QStringLiteral("供 应 商："), QStringLiteral("btgys"), QStringLiteral("选择供应商"),
                QStringLiteral("必须选择一个供应商！"), BillParty::Supplier};
    return {QStringLiteral("kh"), QStringLiteral("客    户："), QStringLiteral("btkh"), QStringLiteral("选择客户"),
            QStringLiteral("必须选择一个客户！"), BillParty::Customer};
}

const ReportDescription &partyDescribed(const QString &caption)
{
    // Registers first, so the lookup finds the caption even when a window is built before any
    // opener has run.
    registerPartyReportWindows();
    return *findReport(caption);
}

template<typename T>
TPartyStatementfrm *showPartyStatement(QPointer<T> &open, const QDate &start, const QDate &end, const QString &code,
                                  const QString &name, bool autoQuery)
{
    bool created = false;
    // The QPointer becomes null once the window is destroyed, so a closed statement is created
    // again on the next call.
    if (!open) {
        open = new T;
        created = true;
    }
    T *w = open.data();
    // The opener's values, kept by the window until the next opening.
    w->firstCode = code;
    w->autoQuery = autoQuery;
    w->autoStart = start;
    w->autoEnd = end;
    w->autoFirstName = name;
    // A new window is added to the MDI area once; FormShow runs on every call, and an existing
    // window is then brought to the front.
    if (created)
        addMdiChild(w);
    w->FormShow();
    if (!created)
        bringMdiChildToFront(w);
    return w;
}

} // namespace

// ------------------------------------------------------------ statements

TPartyStatementfrm::TPartyStatementfrm(bool supplier, QWidget *parent)
    : TStatementfrm(partyStatement(supplier), partyEdit(supplier), {}, parent), m_supplier(supplier)
{
}

void TPartyStatementfrm::pickFirst()
{
    QString code;
    if (m_supplier)
        SelectSupplier(1, objectName(), code);
    else
        SelectCustomer(1, objectName(), code);
    // An empty code leaves firstCode and the edit unchanged.
    if (code.isEmpty())
        return;
    firstCode = code;
    SqlQuery q;
    const QString sql = m_supplier ? QStringLiteral("select gysname as name from T_gys where gysnum = ?")
                                   : QStringLiteral("select khname as name from T_kh where khnum = ?");
    const ReadResult read = readFirstRow(q, sql, {code});
    // The edit takes the name read back for the picked code; a code with no row leaves the edit's
    // text as it was.
    if (read == ReadResult::Found)
        firstEdit->setText(q.text(QStringLiteral("name")));
    else if (read == ReadResult::Failed)
        ShowReadFailure(q);
    // Focus returns to the edit whether or not the name was found.
    firstEdit->setFocus();
}

bool TPartyStatementfrm::readOpening(StatementOpening &opening)
{
    // The party, the window's dates and the login's amount decimals decide the opening balance.
    return readPartyOpening(m_supplier, firstCode, sDate->date(), eDate->date(), loginContext().AmountDecimals, opening);
}

ReportStatement TPartyStatementfrm::movementStatement()
{
    return partyMovementStatement(m_supplier, firstCode, sDate->date(), eDate->date(), loginContext().AmountDecimals);
}

TPartyStatementfrm *ShowReceivableDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                               const QString &code, const QString &name, bool autoQuery)
{
    // The owner is not used: each side has one window whoever opens it.
    Q_UNUSED(owner);
    static QPointer<TFind_ysklistfrm> open;
    return showPartyStatement(open, start, end, code, name, autoQuery);
}

TPartyStatementfrm *ShowPayableDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                            const QString &code, const QString &name, bool autoQuery)
{
    Q_UNUSED(owner);
    static QPointer<TFind_yfklistfrm> open;
    return showPartyStatement(open, start, end, code, name, autoQuery);
}

// ------------------------------------------------------------- summaries

TPartySummaryfrm::TPartySummaryfrm(const ReportDescription &report, QWidget *parent) : TSummaryfrm(report, parent)
{
    // The closing balance stands out.
    QList<GridColumn> columns = DBGridEh1->gridModel()->columns();
    // The column is matched by field name, ignoring case.
    for (GridColumn &c : columns) {
        if (c.field.compare(QStringLiteral("balsum"), Qt::CaseInsensitive) == 0)
            c.background = delphiColor(13498618);
    }
    DBGridEh1->setColumns(columns);
    Panel3->hide();
}

void TPartySummaryfrm::SelzlClick()
{
    // A missing grid gives row -1 and the return below.
    DataGrid *grid = shownGrid();
    const int row = grid ? grid->currentRowIndex() : -1;
    if (!resultOpen() || !grid || !grid->hasRows() || row < 0)
        return;
    // Only the payable summary's caption selects the supplier side; any other caption reads
    // customer columns.
    const bool supplier = report().caption == PartyReport::PayableSummary;
    const QString code = grid->value(row, supplier ? QStringLiteral("gysnum") : QStringLiteral("khnum")).toString();
    const QString name = grid->value(row, supplier ? QStringLiteral("gysname") : QStringLiteral("khname")).toString();
    // A statement refused in the menu stays refused here.
    if (!CheckRight(report().detailCaption, QStringLiteral("isRun")))
        return;
    // The statement takes this summary's dates and the row's code and name, and queries at once.
    const ReportConditions c = conditions();
    if (supplier)
        ShowPayableDetailReport(objectName(), c.start, c.end, code, name, true);
    else
        ShowReceivableDetailReport(objectName(), c.start, c.end, code, name, true);
}

// The summary dialogs are the plain report dialog for their caption.
TFind_YskHzcontfrm::TFind_YskHzcontfrm(QWidget *parent)
    : TReportCondfrm(partyDescribed(PartyReport::ReceivableSummary), parent)
{
}
TFind_yskhzfrm::TFind_yskhzfrm(QWidget *parent) : TPartySummaryfrm(partyDescribed(PartyReport::ReceivableSummary), parent) {}
TFind_YfkHzContfrm::TFind_YfkHzContfrm(QWidget *parent) : TReportCondfrm(partyDescribed(PartyReport::PayableSummary), parent)
{
}
TFind_yfkhzfrm::TFind_yfkhzfrm(QWidget *parent) : TPartySummaryfrm(partyDescribed(PartyReport::PayableSummary), parent) {}

// Every opener registers first, so it works as the first call into this family.
bool ShowReceivableSummaryQuery(const QString &owner)
{
    registerPartyReportWindows();
    return ShowReportQuery(PartyReport::ReceivableSummary, owner);
}
TReportfrm *ShowReceivableSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPartyReportWindows();
    return ShowReport(PartyReport::ReceivableSummary, owner, conditions);
}
bool ShowPayableSummaryQuery(const QString &owner)
{
    registerPartyReportWindows();
    return ShowReportQuery(PartyReport::PayableSummary, owner);
}
TReportfrm *ShowPayableSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPartyReportWindows();
    return ShowReport(PartyReport::PayableSummary, owner, conditions);
}

void registerPartyReportWindows()
{
    // The flag is set before registering, so the calls run once, in this order: the family, then
    // the two summaries' windows.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerReportFamily(QStringLiteral("partyreports"), &partyReports);
    registerReportWindow(PartyReport::ReceivableSummary, [] { return new TFind_YskHzcontfrm; },
                         [] { return new TFind_yskhzfrm; });
    registerReportWindow(PartyReport::PayableSummary, [] { return new TFind_YfkHzContfrm; },
                         [] { return new TFind_yfkhzfrm; });
}
