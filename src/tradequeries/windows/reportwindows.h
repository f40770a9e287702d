#pragma once
#include "tradequeries/reportdescription.h"
#include "tradequeries/windows/basemdifindfrm.h"
#include "tradequeries/windows/basemodfindcondfrm.h"

#include <QPointer>
#include <QVector>
#include <functional>

class QComboBox;
class QFrame;

// The condition dialog of a report: the frame with the panels its
// description names and, for a summary, the basis list "汇总依据：". Its 查询
// hands the conditions to the report's opener.
class TReportCondfrm : public TBaseModfindcondfrm
{
    Q_OBJECT
public:
    explicit TReportCondfrm(const ReportDescription &report, QWidget *parent = nullptr);

    QFrame *Phzyj = nullptr;
    QComboBox *hzyj = nullptr;

    // The conditions the controls and fields stand for. A report's own
    // dialog extends it with its combos (kind, subKind, kindIndex), calling
    // this first.
    virtual ReportConditions conditions() const;
    const ReportDescription &report() const { return m_report; }

public slots:
    bool BtentClick() override;

private:
    const ReportDescription &m_report;
};

// A report window over its description; the conditions are kept by the
// report's opener, so they outlive the window.
class TReportfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    TReportfrm(const ReportDescription &report, QWidget *parent);
    const ReportDescription &report() const { return m_report; }
    ReportConditions conditions() const;
    // Widens the window to show every column of its widest grid, as far as
    // the document area (or the screen) allows.
    void fitWidthToColumns();

public slots:
    void BfindClick() override;

protected:
    // Grid columns of a description's columns, "合计：" under the first.
    QList<GridColumn> gridColumns(const QList<ReportColumn> &columns) const;
    QString dateRangeText() const;
    // The line printed above the grid: the Label1 text; a report window
    // with more header text overrides it.
    virtual QString printTextLine() const;
    // The print title: the description's printTitle, else the Label2 text.
    QString printTitleText() const;
    // Grid printer preview: printTextLine() above the grid, the print title.
    void printGrid(DataGrid *grid, bool hasRows, const QString &title);
    // What runs before a query: the re-costing (recostFirst), then the
    // totals read into `totals`. False when either failed (its failure
    // shown); the report then shows no rows.
    bool prepareQuery(const ReportConditions &conditions, ReportTotals &totals);
    // Shows or hides the columns that carry visibleWhen, for the conditions.
    static void applyColumnVisibility(DataGrid *grid, const QList<ReportColumn> &columns,
                                      const ReportConditions &conditions);
    const ReportDescription &m_report;

    // The description's runtime columns for this query, put into the grid in
    // place of the last query's, before its runtimeColumnsBefore column; the
    // other columns keep their order, widths and titles. None when unset.
    RuntimeColumns rebuildRuntimeColumns(DataGrid *grid, const ReportConditions &conditions);

private:
    QStringList m_runtimeFields; // the grid fields the last rebuild added
};

// The grids of a report window that shows one of several forms (a
// summary's bases, a line list's variants), one at a time, each under its
// own layout key: a grid's layout is loaded at its first showing and again
// after the column editor saved it, and saved on close when the user
// changed the shown grid's columns.
class ReportGridSwitch
{
public:
    // Adds a grid under its layout key; its index is the count before.
    void add(DataGrid *grid, const QString &layoutKey);
    int size() const { return int(m_grids.size()); }
    DataGrid *grid(int i) const { return m_grids.value(i); }
    QString layoutKey(int i) const { return m_keys.value(i); }
    int shown() const { return m_shown; }
    DataGrid *shownGrid() const { return grid(m_shown); }
    // Hides and empties every grid, then shows the i-th (bounded).
    DataGrid *show(int i);
    // The shown grid's layout, unless loaded already.
    void loadLayout();
    // The column editor over the shown grid's key; true when it saved (the
    // layout is loaded again at the next showing).
    bool editColumns();
    // On close: the shown grid's layout when the user changed it.
    void saveChanged() const;

private:
    QVector<DataGrid *> m_grids;
    QStringList m_keys;
    QVector<bool> m_changed, m_loaded;
    int m_shown = 0;
};

// Shape S1: the filtered line list. A row opens its bill. A description
// with variants shows the variant its conditions choose, in that variant's
// grid under its layout key.
class TLineListfrm : public TReportfrm
{
    Q_OBJECT
public:
    TLineListfrm(const ReportDescription &report, QWidget *parent = nullptr);
    void FormShow() override;

    // The grid showing the lines: DBGridEh1, or the shown variant's.
    DataGrid *linesGrid() const;
    // The variant shown (0 without variants) and the layout key of its grid.
    int shownVariant() const { return m_variant; }
    QString variantLayoutKey() const;

public slots:
    void SelzlClick() override;
    bool BprintClick() override;
    bool BoutClick() override;
    bool BtalClick() override;

protected:
    bool resultOpen() const override { return m_linesOpen; }
    void FormClose() override;

private:
    bool hasLines() const;
    // Shared grids show the shown variant's titles where the variants differ.
    void applyVariantTitles(DataGrid *grid) const;
    bool m_linesOpen = false;
    ReportGridSwitch m_variantGrids;
    QVector<int> m_gridOfVariant;
    int m_variant = 0;
};

// Shape S2: the grouped summary, one grid per basis, read whole; a row
// opens the detail report filtered to it, or with RowAction::OpenBill the
// bill its billField names. A balance at a date shows here
// with its one basis, read on demand as a line list is (it lists every
// master row): the first block painted, the count and footers after.
class TSummaryfrm : public TReportfrm
{
    Q_OBJECT
public:
    TSummaryfrm(const ReportDescription &report, QWidget *parent = nullptr);
    void FormShow() override;

    QVector<DataGrid *> grids; // one per basis; the first is DBGridEh1
    int shownBasis() const { return m_basis; }
    DataGrid *shownGrid() const { return grids.value(m_basis); }
    QString layoutKey(int basis) const;

public slots:
    void SelzlClick() override;
    bool BprintClick() override;
    bool BoutClick() override;
    bool BtalClick() override;

protected:
    void FormClose() override;
    bool resultOpen() const override { return ADOList.isActive() || m_rowsOpen; }

private:
    bool readOnDemand() const { return m_report.shape == ReportShape::Balance; }
    bool hasRows() const;
    bool m_rowsOpen = false; // read on demand and not failed
    ReportGridSwitch m_basisGrids; // one per basis, in basis order
    int m_basis = 0;
};

// One window per report, its conditions kept by caption.
using ReportWindowFactory = std::function<TReportfrm *()>;
using ReportDialogFactory = std::function<TReportCondfrm *()>;
void registerReportWindow(const QString &caption, ReportDialogFactory dialog, ReportWindowFactory window);
// The conditions last given to the report (they outlive its window).
ReportConditions storedConditions(const QString &caption);
// The open window of a report; nullptr when none.
TReportfrm *openReportWindow(const QString &caption);
// The report opener: stores the conditions; an open window re-runs its
// query and comes to the front, else a new window opens and queries.
TReportfrm *ShowReport(const QString &caption, const QString &owner, const ReportConditions &conditions);
// The query opener: the report's condition dialog, modally; its 查询 opens
// or refreshes the report. Returns whether 查询 was confirmed.
bool ShowReportQuery(const QString &caption, const QString &owner);

// Opening a bill from a report row: set by the bill windows, nothing until then.
using ReportBillOpener = std::function<void(const QString &windowName, const QString &billNumber)>;
void setBillOpener(ReportBillOpener opener);
const ReportBillOpener &billOpener();
