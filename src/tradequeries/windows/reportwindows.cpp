/*
 * Implements the report windows and the openers that run them. A registry keyed by report caption
 * holds each report's dialog and window factories, its last conditions and its open window.
 * ShowReportQuery runs the condition dialog, and confirming it calls ShowReport, which stores the
 * conditions. ShowReport then re-runs FormShow on the open window, or creates a new window, widens
 * it and adds it as an MDI child. Windows read their conditions back from the registry by caption.
 * Line lists and summaries keep several grids through ReportGridSwitch, showing one at a time, and
 * call prepareQuery (re-costing, totals) before their row query.
 */
#include "tradequeries/windows/reportwindows.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/basewindows.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/excelexport.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/printers.h"
#include "tradebills/recostdb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Read from the login context at each call, so column formats and statements use the decimals
// current at that query.
ReportDecimals currentDecimals()
{
    const LoginContext &ctx = loginContext();
    return {ctx.QtyDecimals, ctx.PriceDecimals, ctx.AmountDecimals};
}

// An inactive query counts as 0 rows instead of being asked for a count.
int rowsOf(const SqlQuery &q) { return q.isActive() ? q.recordCount() : 0; }

bool queryHasRows(const SqlQuery &q) { return q.isActive() && !q.isEmpty(); }

// One registry record per caption: the factories come from registration and the conditions from
// ShowReport. The QPointer becomes null when the window is destroyed, and ShowReport then builds a
// new window.
struct ReportEntry
{
    ReportDialogFactory dialog;
    ReportWindowFactory window;
    QPointer<TReportfrm> open;
    ReportConditions conditions;
};

QHash<QString, ReportEntry> &reportEntries()
{
    // A function-local static is constructed on its first call, so a registration made at any time
    // finds the table ready.
    static QHash<QString, ReportEntry> entries;
    return entries;
}

ReportBillOpener &billOpenerSlot()
{
    // Empty until setBillOpener is called; every caller here tests it before calling it.
    static ReportBillOpener opener;
    return opener;
}

} // namespace

// ------------------------------------------------------------ TReportCondfrm

TReportCondfrm::TReportCondfrm(const ReportDescription &report, QWidget *parent)
    : TBaseModfindcondfrm(parent), m_report(report)
{
    // Panel visibility follows the description's flags. The basis row is built only for
    // ReportShape::Summary; for other shapes Phzyj and hzyj stay null.
    setObjectName(report.dialogClass);
    setWindowTitle(reportTitle(report));
    const DialogPanels &p = report.panels;
    PBillnum->setVisible(p.billNumber);
    PGoods->setVisible(p.goods);
    Pspec->setVisible(p.spec);
    Pkh->setVisible(p.customer);
    Pgys->setVisible(p.supplier);
    Pstock->setVisible(p.warehouse);
    Pyg->setVisible(p.handler);
    czy1->setVisible(p.operatorList);
    if (report.shape == ReportShape::Summary) {
        Phzyj = new QFrame(GroupBox1);
        Phzyj->setObjectName(QStringLiteral("Phzyj"));
        auto *l = new QHBoxLayout(Phzyj);
        l->setContentsMargins(8, 2, 8, 2);
        auto *label = new QLabel(QStringLiteral("汇总依据："), Phzyj);
        label->setMinimumWidth(78);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        hzyj = new QComboBox(Phzyj);
        hzyj->setObjectName(QStringLiteral("hzyj"));
        for (const ReportBasis &b : report.bases)
            hzyj->addItem(b.item);
        // Items follow the description's basis order, so the combo index is the basis index that
        // TSummaryfrm reads from c.basis. With no bases the combo has no items, and its index
        // stays -1.
        hzyj->setCurrentIndex(0);
        label->setBuddy(hzyj);
        l->addWidget(label);
        l->addWidget(hzyj, 1);
        addPanel(Phzyj);
    }
}

ReportConditions TReportCondfrm::conditions() const
{
    ReportConditions c;
    // Typed fields are trimmed. Goods, customer, supplier, handler and department values come from
    // members the frame fills when something is picked.
    c.start = sDate->date();
    c.end = eDate->date();
    c.billNumber = Billnum->text().trimmed();
    c.goodsCode = GoodsNum;
    c.goodsName = GoodsName;
    c.goodsClass = GoodsSortNum;
    c.spec = spec->text().trimmed();
    c.customerName = KhName;
    c.customerClass = KhSortNum;
    c.warehouse = ck->text().trimmed();
    c.handler = YgName;
    c.department = BmName;
    c.operatorName = czy->currentText().trimmed();
    c.supplierName = GysName;
    c.supplierClass = GysSortNum;
    // Without the summary combo, the basis is 0.
    c.basis = hzyj ? hzyj->currentIndex() : 0;
    return c;
}

bool TReportCondfrm::BtentClick()
{
    // The base validation runs first; a refusal keeps the dialog open and nothing is queried.
    if (!TBaseModfindcondfrm::BtentClick())
        return false;
    const ReportConditions c = conditions();
    // ShowReport stores the conditions before the window queries. Confirmed is set afterwards, so
    // ShowReportQuery returns true only once the report was handed its conditions.
    ShowReport(m_report.caption, Caller, c);
    Confirmed = true;
    accept();
    return true;
}

// ---------------------------------------------------------------- TReportfrm

TReportfrm::TReportfrm(const ReportDescription &report, QWidget *parent) : TBaseMdifindfrm(parent), m_report(report)
{
    setObjectName(report.windowClass);
    setWindowTitle(report.caption);
    Selzl->setText(report.actionButton);
    Label2->setText(reportTitle(report));
}

// Read from the registry instead of held in the window, so a later ShowReport with new conditions
// is seen at the next FormShow.
ReportConditions TReportfrm::conditions() const { return storedConditions(m_report.caption); }

void TReportfrm::fitWidthToColumns()
{
    // Each grid's visible column widths are summed, and the largest sum wins. Because the test is
    // a strict >, the first grid is kept on a tie. For example, grids summing 700 and 900 pass the
    // second grid and 900 on.
    int columns = 0;
    DataGrid *widest = nullptr;
    for (DataGrid *g : findChildren<DataGrid *>()) {
        int sum = 0;
        for (const GridColumn &c : g->gridModel()->columns())
            sum += c.visible ? c.width : 0;
        if (!widest || sum > columns) {
            columns = sum;
            widest = g;
        }
    }
    widenWindowForColumns(this, widest, columns);
}

// This window is the dialog's owner; confirming re-runs this report through ShowReport with the
// new conditions.
void TReportfrm::BfindClick() { ShowReportQuery(m_report.caption, objectName()); }

QString TReportfrm::dateRangeText() const
{
    const ReportConditions c = conditions();
    return QStringLiteral("日期范围：") + c.start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ")
           + c.end.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<GridColumn> TReportfrm::gridColumns(const QList<ReportColumn> &columns) const
{
    const ReportDecimals decimals = currentDecimals();
    QList<GridColumn> out;
    for (const ReportColumn &rc : columns) {
        GridColumn c;
        c.field = rc.field;
        // A '|' in a description title becomes a line break, so "数量|合计" shows on two lines.
        c.title = QString(rc.title).replace(QLatin1Char('|'), QLatin1Char('\n'));
        c.width = rc.width;
        c.readOnly = true;
        c.visible = !rc.hidden;
        // A negative place count marks a column that is not a figure. Such a column keeps the
        // default format and alignment.
        if (const int places = decimals.of(rc); places >= 0) {
            c.displayFormat = MakeDisplayFormat(places);
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        if (rc.sum)
            c.footer = FooterKind::Sum;
        if (!rc.textColor.isEmpty())
            c.textColor = QColor(rc.textColor);
        out << c;
    }
    // Bill numbers, barcodes and figures show whole.
    fitColumns(out, DBGridEh1);
    // The first column's footer becomes the "合计：" label, even when that column was marked for a
    // sum.
    if (!out.isEmpty()) {
        out[0].footer = FooterKind::Text;
        out[0].footerText = QStringLiteral("合计：");
    }
    return out;
}

QString TReportfrm::printTextLine() const { return Label1->text(); }

QString TReportfrm::printTitleText() const
{
    return m_report.printTitle.isEmpty() ? Label2->text() : m_report.printTitle;
}

bool TReportfrm::prepareQuery(const ReportConditions &conditions, ReportTotals &totals)
{
    // Cleared first, so a failure leaves no figures from a previous query.
    totals.clear();
    // Costs first, so the figures read are current; a re-cost that failed
    // has shown its message and its costs are not to be shown.
    if (m_report.recostFirst && RecostAllGoods(QStringLiteral("edit")) == RecostOutcome::Failed)
        return false;
    const ReportStatement st = totalsStatement(m_report, conditions, currentDecimals());
    // A description with no totals statement needs no read; the empty totals map then counts as
    // success.
    if (st.sql.isEmpty())
        return true;
    SqlQuery q(MainConnectionName);
    const ReadResult read = readFirstRow(q, st.sql, st.params);
    if (read == ReadResult::Failed) {
        ShowReadFailure(q);
        ShowMsg(3, 1, m_report.queryFailure);
        return false;
    }
    // Every figure the description names gets an entry. When the read found no row, each figure is
    // 0.0 instead of being left out.
    for (const ReportFigure &t : m_report.totals)
        totals.insert(t.name, read == ReadResult::Found ? q.number(t.name) : 0.0);
    return true;
}

void TReportfrm::applyColumnVisibility(DataGrid *grid, const QList<ReportColumn> &columns,
                                       const ReportConditions &conditions)
{
    for (const ReportColumn &rc : columns) {
        // A column without a visibleWhen predicate keeps the visibility its layout gave it. A
        // field the grid does not have is skipped.
        if (!rc.visibleWhen)
            continue;
        const int logical = grid->columnOf(rc.field);
        if (logical >= 0)
            grid->setColumnVisible(logical, rc.visibleWhen(conditions));
    }
}

RuntimeColumns TReportfrm::rebuildRuntimeColumns(DataGrid *grid, const ReportConditions &conditions)
{
    // With no runtimeColumns callback, the grid is left untouched and a default RuntimeColumns is
    // returned.
    if (!m_report.runtimeColumns)
        return {};
    RuntimeColumns runtime = m_report.runtimeColumns(conditions);
    // The columns on screen, in their on-screen order, without the last
    // query's: a warehouse deleted since leaves no column behind.
    QList<QPair<int, GridColumn>> kept;
    // Widths and visibility are read from the grid, not the description, so the user's resizing
    // and hiding survive the rebuild.
    for (int i = 0; i < grid->columnCount(); ++i) {
        GridColumn c = grid->column(i);
        if (m_runtimeFields.contains(c.field, Qt::CaseInsensitive))
            continue;
        c.width = grid->columnWidthPx(i);
        c.visible = grid->isColumnVisible(i);
        kept.append({grid->visualPosition(i), c});
    }
    // Sorting by visual position keeps the order the user dragged the columns into. For example,
    // logical columns 0, 1, 2 at visual positions 2, 0, 1 come out as 1, 2, 0.
    std::sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<GridColumn> columns;
    for (const auto &k : std::as_const(kept))
        columns << k.second;
    // A failed runtime read adds nothing, but the previous query's runtime columns are still
    // removed above.
    QList<GridColumn> added = runtime.failed ? QList<GridColumn>{} : gridColumns(runtime.columns);
    // gridColumns labels its first column "合计："; these sit among others.
    for (int i = 0; i < qMin(added.size(), runtime.columns.size()); ++i) {
        added[i].footer = runtime.columns[i].sum ? FooterKind::Sum : FooterKind::None;
        added[i].footerText.clear();
    }
    // The insertion point defaults to the end. When runtimeColumnsBefore names a kept column
    // (compared case-insensitively), the last match is used. For example, A, B, Total with "Total"
    // gives at = 2, so two added columns X, Y make A, B, X, Y, Total.
    int at = int(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        if (!m_report.runtimeColumnsBefore.isEmpty()
            && columns[i].field.compare(m_report.runtimeColumnsBefore, Qt::CaseInsensitive) == 0)
            at = i;
    // Records what this rebuild added, so the next rebuild strips exactly these fields.
    m_runtimeFields.clear();
    for (int i = 0; i < added.size(); ++i) {
        columns.insert(at + i, added[i]);
        m_runtimeFields << added[i].field;
    }
    grid->setColumns(columns);
    return runtime;
}

void TReportfrm::printGrid(DataGrid *grid, bool hasRows, const QString &title)
{
    printResult(grid, hasRows, {printTextLine()}, title);
}

// -------------------------------------------------------------- TLineListfrm

TLineListfrm::TLineListfrm(const ReportDescription &report, QWidget *parent) : TReportfrm(report, parent)
{
    // Variants: a grid per grid name, the first variant naming it gives its columns.
    QStringList gridNames;
    // Variants with the same grid name share one grid. The first grid reuses DBGridEh1, and later
    // ones are created hidden in Panel4. m_gridOfVariant maps each variant to its grid index; for
    // example, variants naming A, B, A give grids [A, B] and the map [0, 1, 0].
    for (const ReportVariant &v : report.variants) {
        int index = int(gridNames.indexOf(v.gridName));
        if (index < 0) {
            DataGrid *grid = DBGridEh1;
            if (!gridNames.isEmpty()) {
                grid = new DataGrid(Panel4);
                setUpGrid(grid);
                Panel4->layout()->addWidget(grid);
                grid->hide();
            }
            grid->setObjectName(v.gridName);
            grid->setColumns(gridColumns(v.columns));
            index = int(gridNames.size());
            gridNames << v.gridName;
            m_variantGrids.add(grid, report.caption + v.layoutSuffix);
        }
        m_gridOfVariant << index;
    }
    // Without variants, only DBGridEh1 is used, with the description's own columns and no
    // ReportGridSwitch.
    if (report.variants.isEmpty())
        DBGridEh1->setColumns(gridColumns(report.columns));
    // A whole year of lines shows its first rows at once; the count follows.
    for (int i = 0; i < qMax(1, m_variantGrids.size()); ++i) {
        DataGrid *grid = m_variantGrids.size() > 0 ? m_variantGrids.grid(i) : DBGridEh1;
        grid->setCountAfterFirstPaint(true);
        connect(grid, &DataGrid::rowCountKnown, this,
                [this](int rows) { Label3->setText(reportCountText(m_report, rows)); });
    }
}

DataGrid *TLineListfrm::linesGrid() const
{
    return m_variantGrids.size() > 0 ? m_variantGrids.shownGrid() : DBGridEh1;
}

QString TLineListfrm::variantLayoutKey() const
{
    return m_variantGrids.size() > 0 ? m_variantGrids.layoutKey(m_variantGrids.shown()) : caption();
}

void TLineListfrm::applyVariantTitles(DataGrid *grid) const
{
    if (m_report.variants.isEmpty())
        return;
    // A shown column's title is reset only when another variant on the same grid uses that field
    // under another title. The shared grid's titles came from the first variant that named it.
    const int shownGrid = m_gridOfVariant[m_variant];
    for (const ReportColumn &rc : m_report.variants[m_variant].columns) {
        bool differs = false;
        for (int v = 0; v < m_report.variants.size() && !differs; ++v) {
            if (m_gridOfVariant[v] != shownGrid)
                continue;
            for (const ReportColumn &other : m_report.variants[v].columns)
                differs = differs || (other.field == rc.field && other.title != rc.title);
        }
        const int logical = grid->columnOf(rc.field);
        if (differs && logical >= 0)
            grid->setColumnTitle(logical, QString(rc.title).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
}

void TLineListfrm::FormShow()
{
    frameShow();
    Label1->setText(dateRangeText());
    const ReportConditions c = conditions();
    DataGrid *grid = DBGridEh1;
    if (!m_report.variants.isEmpty()) {
        // The variant from the conditions is clamped into the description's range.
        m_variant = qBound(0, c.variant, int(m_report.variants.size()) - 1);
        grid = m_variantGrids.show(m_gridOfVariant[m_variant]);
        // The layout is loaded after show(), so it applies to the grid now shown, and only at that
        // grid's first showing.
        m_variantGrids.loadLayout();
        applyVariantTitles(grid);
    }
    // m_variant is 0 without variants, so this also covers the plain description.
    const ReportDescription shown = reportVariant(m_report, m_variant);
    applyColumnVisibility(grid, shown.columns, c);
    Label3->clear();
    m_linesOpen = false;
    ReportTotals totals;
    // Runtime columns are rebuilt before the statement is made, because the statement receives
    // them. A failed read clears the rows and skips both the totals and the query.
    const RuntimeColumns runtime = rebuildRuntimeColumns(grid, c);
    if (runtime.failed) {
        ShowMsg(3, 1, m_report.queryFailure);
        grid->setRows({}, {});
    } else if (prepareQuery(c, totals)) {
        const ReportStatement st = reportStatement(m_report, c, currentDecimals(), totals, runtime);
        m_linesOpen = openReportRows(grid, st.sql, st.params, m_report.queryFailure);
    } else {
        // The query never ran: no count to show.
        grid->setRows({}, {});
        // Returning here leaves Label3 cleared instead of showing a count of 0.
        return;
    }
    // On success, the count arrives later through rowCountKnown. After a failed open, or a failed
    // runtime read, a count of 0 is shown now.
    if (!m_linesOpen)
        Label3->setText(reportCountText(m_report, 0));
}

bool TLineListfrm::hasLines() const { return m_linesOpen && linesGrid()->gridModel()->rowCount() > 0; }

bool TLineListfrm::BoutClick()
{
    // Without variants, the base class exports DBGridEh1; with variants, the shown grid is
    // exported under the caption.
    if (m_report.variants.isEmpty())
        return TReportfrm::BoutClick();
    if (!CheckRight(caption(), QStringLiteral("isOut")))
        return false;
    if (resultOpen())
        ExportGridToExcel(linesGrid(), caption(),
                          QStringLiteral("日期:") + CurrentDate().toString(QStringLiteral("yyyy-MM-dd")),
                          QStringLiteral("内容"));
    return true;
}

bool TLineListfrm::BtalClick()
{
    if (m_report.variants.isEmpty())
        return TReportfrm::BtalClick();
    if (!CheckRight(caption(), QStringLiteral("isTabrow")))
        return false;
    // After a saved edit, FormShow runs again, so the layout is reloaded and the query re-runs.
    if (m_variantGrids.editColumns())
        FormShow();
    return true;
}

void TLineListfrm::FormClose()
{
    // With variants, only the shown variant's grid layout is saved, and only if the user changed
    // it.
    if (m_report.variants.isEmpty())
        TReportfrm::FormClose();
    else
        m_variantGrids.saveChanged();
}

void TLineListfrm::SelzlClick()
{
    DataGrid *grid = linesGrid();
    const int row = grid->currentRowIndex();
    // No open lines or no current row: nothing opens.
    if (!hasLines() || row < 0)
        return;
    const QString number = grid->value(row, QStringLiteral("Billnum")).toString();
    // The bill window checks its own run right and shows the bill browsing.
    if (billOpener())
        billOpener()(objectName(), number);
}

bool TLineListfrm::BprintClick()
{
    if (!TReportfrm::BprintClick())
        return false;
    printGrid(linesGrid(), hasLines(), printTitleText());
    return true;
}

// ---------------------------------------------------------- ReportGridSwitch

void ReportGridSwitch::add(DataGrid *grid, const QString &layoutKey)
{
    // The grid's index is captured by the lambda, which marks that grid's layout as changed by the
    // user. Because the grid is the connection's context, the connection ends with the grid.
    const int i = int(m_grids.size());
    m_grids << grid;
    m_keys << layoutKey;
    m_changed << false;
    m_loaded << false;
    QObject::connect(grid, &DataGrid::columnLayoutChangedByUser, grid, [this, i] { m_changed[i] = true; });
}

DataGrid *ReportGridSwitch::show(int i)
{
    // The index is clamped into the grid range. Every other grid is hidden and emptied; the shown
    // one keeps its rows.
    m_shown = qBound(0, i, size() - 1);
    DataGrid *shown = shownGrid();
    // The grid shown again stays up (hiding and showing it lays the window
    // out twice) and keeps its rows until the query replaces them: the
    // others hold none once hidden.
    for (DataGrid *g : std::as_const(m_grids)) {
        if (g == shown)
            continue;
        g->hide();
        g->setRows({}, {});
    }
    if (shown)
        shown->show();
    return shown;
}

void ReportGridSwitch::loadLayout()
{
    DataGrid *g = shownGrid();
    // m_loaded keeps a grid's saved layout from being loaded again over the user's changes at each
    // query.
    if (!g || m_loaded[m_shown])
        return;
    // The default layout is created first so LoadGridLayout has one to start from. m_changed is
    // reset because a freshly loaded layout is not a user change.
    CreateDefaultGridLayout(m_keys[m_shown], g);
    LoadGridLayout(m_keys[m_shown], g);
    m_changed[m_shown] = false;
    m_loaded[m_shown] = true;
}

bool ReportGridSwitch::editColumns()
{
    DataGrid *g = shownGrid();
    if (!g)
        return false;
    CreateDefaultGridLayout(m_keys[m_shown], g);
    // Only an editor result of 1 counts as a save. Resetting m_loaded makes the next loadLayout,
    // in FormShow, read the saved layout.
    if (EditGridColumns(m_keys[m_shown], g, 1) != 1)
        return false;
    m_loaded[m_shown] = false;
    return true;
}

void ReportGridSwitch::saveChanged() const
{
    // Only the shown grid is considered, under its own key.
    if (DataGrid *g = shownGrid(); g && m_changed[m_shown])
        SaveGridLayout(m_keys[m_shown], g);
}

// --------------------------------------------------------------- TSummaryfrm

TSummaryfrm::TSummaryfrm(const ReportDescription &report, QWidget *parent) : TReportfrm(report, parent)
{
    // One grid per basis, with no sharing: basis i owns grid i and the key caption + layoutSuffix.
    for (int i = 0; i < report.bases.size(); ++i) {
        DataGrid *grid = DBGridEh1;
        if (i > 0) {
            grid = new DataGrid(Panel4);
            setUpGrid(grid);
            Panel4->layout()->addWidget(grid);
            grid->hide();
        }
        grid->setObjectName(report.bases[i].gridName);
        grid->setColumns(gridColumns(report.bases[i].columns));
        grids << grid;
        m_basisGrids.add(grid, layoutKey(i));
    }
    // Only ReportShape::Balance reads on demand, and then only grids[0] reports its count by
    // signal after the first paint.
    if (readOnDemand() && !grids.isEmpty()) {
        grids[0]->setCountAfterFirstPaint(true);
        connect(grids[0], &DataGrid::rowCountKnown, this,
                [this](int rows) { Label3->setText(reportCountText(m_report, rows)); });
    }
}

bool TSummaryfrm::hasRows() const
{
    // On demand, the rows must be open and the shown grid must hold some. Otherwise ADOList must
    // be active and non-empty.
    if (readOnDemand())
        return m_rowsOpen && shownGrid() && shownGrid()->hasRows();
    return queryHasRows(ADOList);
}

// value() gives a default basis for an index out of range, so the key is then the caption alone.
QString TSummaryfrm::layoutKey(int basis) const { return m_report.caption + m_report.bases.value(basis).layoutSuffix; }

void TSummaryfrm::FormShow()
{
    frameShow();
    Label1->setText(dateRangeText());
    const ReportConditions c = conditions();
    // The basis from the conditions is clamped to the grids present.
    m_basis = qBound(0, c.basis, int(grids.size()) - 1);
    DataGrid *grid = m_basisGrids.show(m_basis);
    // ADOList is closed before each query, so a failed whole read leaves resultOpen false.
    ADOList.close();
    m_rowsOpen = false;
    const QString &basisTitle = m_report.bases[m_basis].title;
    // The basis title replaces the header when set; otherwise the report title is shown.
    Label2->setText(basisTitle.isEmpty() ? reportTitle(m_report) : basisTitle);
    ReportTotals totals;
    if (!prepareQuery(c, totals)) {
        // The query never ran: no count to show.
        grid->setRows({}, {});
        Label3->clear();
    } else if (readOnDemand()) {
        const ReportStatement st = reportStatement(m_report, c, currentDecimals(), totals);
        Label3->clear();
        m_rowsOpen = openReportRows(grid, st.sql, st.params, m_report.queryFailure);
        if (!m_rowsOpen)
            Label3->setText(reportCountText(m_report, 0));
    } else {
        // A summary has a row per key at most: one grouping pass read whole
        // beats grouping again for the count, the footers and each block.
        const ReportStatement st = reportStatement(m_report, c, currentDecimals(), totals);
        openReportQuery(ADOList, grid, st.sql, st.params, m_report.queryFailure, SqlQuery::Rows::Whole);
        Label3->setText(reportCountText(m_report, rowsOf(ADOList)));
    }
    grid->setFocus();
    // The layout is applied after the rows are read.
    m_basisGrids.loadLayout();
    // After the layout: the conditions decide these columns at each query.
    applyColumnVisibility(grid, m_report.bases[m_basis].columns, c);
}

void TSummaryfrm::SelzlClick()
{
    DataGrid *grid = shownGrid();
    const int row = grid ? grid->currentRowIndex() : -1;
    if (!hasRows() || row < 0)
        return;
    const ReportBasis &b = m_report.bases[m_basis];
    // With OpenBill and a bill field, a row opens its bill. An empty number opens nothing.
    if (m_report.rowAction == RowAction::OpenBill && !b.billField.isEmpty()) {
        // As a line list: the bill window checks its own run right.
        const QString number = grid->value(row, b.billField).toString().trimmed();
        if (billOpener() && !number.isEmpty())
            billOpener()(objectName(), number);
        return;
    }
    // The detail report gets the row's key. The name goes with it only when reading on demand, for
    // a balance row.
    const QString key = grid->value(row, dimensionKeyField(b.dimension)).toString();
    // A balance row hands its party or goods item on by code, with the name.
    const QString nameField = readOnDemand() ? dimensionNameField(b.dimension) : QString();
    const QString name = nameField.isEmpty() ? QString() : grid->value(row, nameField).toString();
    // A detail refused in the menu stays refused here.
    if (!CheckRight(m_report.detailCaption, QStringLiteral("isRun")))
        return;
    // The detail starts from this window's conditions, narrowed by the row's dimension, key and
    // name.
    ShowReport(m_report.detailCaption, objectName(), detailConditions(conditions(), b.dimension, key, name));
}

bool TSummaryfrm::BprintClick()
{
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    printGrid(shownGrid(), hasRows(), printTitleText());
    return true;
}

bool TSummaryfrm::BoutClick()
{
    if (!CheckRight(caption(), QStringLiteral("isOut")))
        return false;
    // The export title is Label2, the basis title, when the description asks for it for every
    // basis. It is also Label2 when the description asks for it only for bases after the first and
    // the shown basis is one of those. Otherwise the title is the caption.
    const bool underBasisTitle =
        m_report.exportUnderBasisTitle || (m_report.exportExtraGridsUnderBasisTitle && m_basis > 0);
    if (resultOpen())
        ExportGridToExcel(shownGrid(), underBasisTitle ? Label2->text() : caption(),
                          QStringLiteral("日期:") + CurrentDate().toString(QStringLiteral("yyyy-MM-dd")),
                          QStringLiteral("内容"));
    return true;
}

bool TSummaryfrm::BtalClick()
{
    if (!CheckRight(caption(), QStringLiteral("isTabrow")))
        return false;
    if (m_basisGrids.editColumns())
        FormShow();
    return true;
}

void TSummaryfrm::FormClose() { m_basisGrids.saveChanged(); }

// ------------------------------------------------------------------ registry

void registerReportWindow(const QString &caption, ReportDialogFactory dialog, ReportWindowFactory window)
{
    // operator[] creates the entry when it is new. Registering again replaces the factories but
    // keeps the stored conditions and the open window.
    ReportEntry &e = reportEntries()[caption];
    e.dialog = std::move(dialog);
    e.window = std::move(window);
}

// An unknown caption gives default conditions.
ReportConditions storedConditions(const QString &caption) { return reportEntries().value(caption).conditions; }

TReportfrm *openReportWindow(const QString &caption)
{
    const auto it = reportEntries().constFind(caption);
    return it == reportEntries().constEnd() ? nullptr : it->open.data();
}

TReportfrm *ShowReport(const QString &caption, const QString &owner, const ReportConditions &conditions)
{
    Q_UNUSED(owner);
    auto it = reportEntries().find(caption);
    // For an unknown caption or one without a window factory, nothing is stored and nullptr is
    // returned.
    if (it == reportEntries().end() || !it->window)
        return nullptr;
    it->conditions = conditions;
    // An open window re-runs its query with the new conditions. A destroyed window has left the
    // QPointer null.
    if (TReportfrm *w = it->open.data()) {
        w->FormShow();
        bringMdiChildToFront(w);
        return w;
    }
    TReportfrm *w = it->window();
    // The window is recorded before FormShow and widened before it joins the MDI area, so it opens
    // at the fitted width.
    it->open = w;
    w->fitWidthToColumns();
    addMdiChild(w);
    w->FormShow();
    return w;
}

bool ShowReportQuery(const QString &caption, const QString &owner)
{
    const auto it = reportEntries().constFind(caption);
    if (it == reportEntries().constEnd() || !it->dialog)
        return false;
    // The dialog is owned here and deleted on return. Confirmed is reset, because only BtentClick
    // sets it.
    std::unique_ptr<TReportCondfrm> dlg(it->dialog());
    dlg->Caller = owner;
    dlg->Confirmed = false;
    dlg->exec();
    return dlg->Confirmed;
}

void setBillOpener(ReportBillOpener opener) { billOpenerSlot() = std::move(opener); }

const ReportBillOpener &billOpener() { return billOpenerSlot(); }
