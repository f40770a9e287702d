#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class DataGrid;
class QFrame;
class QLabel;
class QToolButton;

// Base of every report window: tool bar, title and date-range header, the
// result grid with its footers, the saved column layout, title sorting, cut
// cells and the rights-checked print, export and column editor. A report
// extends a handler by overriding it and calling the frame's first; the
// handlers that check a right return false when it was refused.
class TBaseMdifindfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TBaseMdifindfrm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QToolButton *Bfind = nullptr, *Bref = nullptr, *Selzl = nullptr, *Btal = nullptr, *Bprint = nullptr;
    QToolButton *Bout = nullptr, *Bclose = nullptr, *Badd = nullptr, *Bsee = nullptr, *bthelp = nullptr;
    QFrame *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    SqlQuery ADOList{MainConnectionName, SqlQuery::Rows::OnDemand};

    QString caption() const { return windowTitle(); }

    // Runs the report's query again with its stored conditions.
    virtual void FormShow();

public slots:
    virtual void BfindClick() {}
    virtual void BrefClick() { FormShow(); }
    virtual void SelzlClick() {}
    virtual bool BtalClick();
    virtual bool BprintClick();
    virtual bool BoutClick();

protected:
    // The frame's part of a query: the layout (unless a multi-grid caption),
    // loaded when the window opens and after the column editor saved one,
    // and the wait flash. A query run again keeps the columns as they are.
    void frameShow();
    // The wait the show step flashes; empty where the report's query shows
    // its own.
    QString queryWaitText = QStringLiteral("正在查询，请稍后....");
    // A query ran and did not fail (its rows may still be read on demand).
    virtual bool resultOpen() const { return ADOList.isActive(); }
    // Puts a report grid together: read-only rows, movable columns, cut cells.
    void setUpGrid(DataGrid *grid);
    // A window that takes its conditions in the header instead of a dialog:
    // the box "查询条件" in Panel2 with "日期范围：" start "至" end; the
    // caller adds its own edits and its "查询" to the returned row.
    QHBoxLayout *addConditionBox(QGroupBox *&box, QDateEdit *&start, QDateEdit *&end);
    // The print of a result grid once its right was checked: with no rows
    // "没有数据可以打印，请查询后再试！", else the preview of every row with
    // `lines` over the grid and `title` on each page.
    void printResult(DataGrid *grid, bool hasRows, const QStringList &lines, const QString &title);
    virtual void FormClose();
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void FormResize();

private:
    bool m_layoutLoaded = false;
};

// Opens a statement for a report grid: rows on demand, count and footers
// in SQL; `rows` Whole reads a result bounded by its keys (a summary) in
// one pass. A failure shows the statement, then the report's message, and
// leaves the grid empty.
bool openReportQuery(SqlQuery &query, DataGrid *grid, const QString &sql, const QVariantList &params,
                     const QString &failureText, SqlQuery::Rows rows = SqlQuery::Rows::OnDemand);
// Opens a statement straight into a report grid, read on demand: the first
// rows are shown at once; the count and the footers of a large result follow
// the first paint (the grid's rowCountKnown). A failure as above.
bool openReportRows(DataGrid *grid, const QString &sql, const QVariantList &params, const QString &failureText);
