#pragma once
#include "shell/windows/basewindows.h"
#include "tradebills/billframe.h"
#include "tradebills/billkind.h"
#include "tradebills/billparties.h"
#include "tradebills/goodsbillrules.h"

#include <QVariantList>

#include <functional>

class FigureCellGuard;
class SqlQuery;

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QCloseEvent;
class QToolButton;

// The window under every bill: tool bar, header, footer and line grid, the
// new / edit / browse machine, the checks behind each button and stepping
// through the saved bills. It writes no table: the concrete bill loads,
// saves and deletes.
//
// The frame also carries what every bill with goods lines shares, switched
// on by the bill's description (BillKind): the warehouse edit with its
// picker, the document number, the line grid with its columns, key filter
// and typed flags, the default warehouse and account, the close question.
// How a line is recomputed when a cell is left is the one step each
// line-bill frame gives (lineColumnLeft).
//
// A descendant extends a handler by overriding it and calling the frame's
// first; a handler returns false when it stopped the action, and the
// descendant then stops too.
class TBasemdibillfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TBasemdibillfrm(const BillKind &kind, QWidget *parent = nullptr);

    const BillKind &billKind() const { return m_kind; }
    QString caption() const { return m_kind.caption; }

    // Tool bar
    QFrame *Panel1 = nullptr;
    QToolButton *Badd = nullptr, *Bsave = nullptr, *Bedit = nullptr, *Bqx = nullptr, *Bdel = nullptr;
    QToolButton *Btup = nullptr, *Btdown = nullptr, *Bfind = nullptr, *btre = nullptr, *Btal = nullptr;
    QToolButton *Bsee = nullptr, *Bprint = nullptr, *bthelp = nullptr, *Bclose = nullptr;
    QToolButton *btsh = nullptr, *btsk = nullptr;
    // Title band
    QLabel *Label1 = nullptr, *zt = nullptr, *jzimg = nullptr, *Label2 = nullptr;
    QLineEdit *Billnum = nullptr;
    QDateEdit *Billdate = nullptr;
    // Header: party sub-panel and the other header edits
    QFrame *Panel2 = nullptr, *Panel5 = nullptr;
    QGridLayout *headerGrid = nullptr; // descendants add their own header edits here
    QLineEdit *gys = nullptr, *kh = nullptr, *sfkzh = nullptr, *sfkje = nullptr, *yhje = nullptr, *zy = nullptr;
    QToolButton *btgys = nullptr, *btkh = nullptr, *btzh = nullptr, *btzy = nullptr;
    QComboBox *cb1 = nullptr;
    QLabel *cb1Label = nullptr;
    // Warehouse (hidden when the kind names no warehouse caption) and document number.
    QLineEdit *ck = nullptr, *pjnum = nullptr;
    QToolButton *btck = nullptr;
    // Footer
    QFrame *Panel3 = nullptr;
    QLineEdit *yg = nullptr, *bm = nullptr, *czy = nullptr, *sh = nullptr;
    QToolButton *btywy = nullptr, *btbm = nullptr;
    // Lines
    DataGrid *DBGridEh1 = nullptr;
    QMenu *Pop1 = nullptr;
    QAction *AddList = nullptr, *Dellist = nullptr;

    int EditState = BillNew;
    bool Modified = false;
    int SaveAnswer = 0;
    QString PendingLogAction;
    int RowNo = 0;
    QString KhNum, GysNum, BankNum, YgNum, BmNum, CkNum;
    bool KhTyped = false, GysTyped = false, BankTyped = false, YgTyped = false, BmTyped = false, CkTyped = false;
    QString CurrentColumn;
    // The navigation list (Adofindbill): numbers only, and its current row.
    QStringList Adofindbill;
    int AdofindbillRow = -1;
    // The lines are open (a bill is loaded or being entered).
    bool linesOpen = false;
    // The line being typed: the column entered, the code and name it had,
    // the typed flags; and the current line's code and name.
    LineTyping typing;
    QString LineGoodsNum, LineGoodsName;

    // The lines of a bill (or none, for a new one) from a line view.
    bool openLines(const QString &sql, const QVariantList &params);
    // Lines with goods code and name, in grid order.
    int goodsLineCount() const;
    // The grid's columns: the line number with "合计", then these.
    void setLineColumns(const QList<BillLineColumn> &columns);
    // The goods picker's precondition: refused (focus to the warehouse)
    // while the kind asks for a warehouse and none is chosen.
    bool goodsPickerAllowed();

    // State routines.
    void ResetBill();
    void SetReadOnlyState();
    void SetBrowseState();
    void SetSavedState();
    void SetEditState();
    void ClearAfterDelete();
    void RestoreBrowseState();
    // False when the calling action must stop.
    bool AskSaveChanges();
    void CancelEdit();
    // Modified, or a value typed into an edit or a grid cell and not yet taken over.
    bool hasUnsavedChanges() const;

    // The closed-month stamp of the shown bill; a carried-over set disables
    // 新增, 修改 and 删除.
    void markShownBill();
    // Reloads the navigation list and moves to its last row, or to number.
    void reloadNavigation(const QString &number = QString());
    // The opener's show step: mode and number as the opener stored them.
    void openBill(const QString &number, int mode);
    // The opener on a window that is open already: a changed bill is saved
    // (only a successful save goes on), reset or kept (the request stops);
    // then the requested bill is shown, or a new one started from a source.
    void reopenBill(const QString &number, int mode);
    // Tab and Enter walk the window as it reads: the title band, the header
    // left to right and top to bottom, the lines, then the footer. Read-only
    // edits take no stop. Runs again after a bill adds its own edits.
    void arrangeFocusOrder();
    // Brought forward, the window keeps the place the user left; a new bill
    // starts in its customer or supplier, a bill without either in its account.
    QWidget *openingFocus() override;
    QWidget *newBillFocus() const;
    // A header figure field the save checks: `leave` is what leaving the
    // field runs (false when it refused); caption names it in the words
    // (empty: its label's text).
    void addHeaderFigure(QLineEdit *edit, std::function<bool()> leave, const QString &caption = QString());

public slots:
    virtual bool BaddClick();
    virtual bool BeditClick();
    virtual bool BdelClick();
    virtual bool BsaveClick();
    virtual bool BqxClick();
    virtual bool BfindClick();
    virtual bool BtupClick();
    virtual bool BtdownClick();
    virtual bool BtalClick();
    virtual bool BprintClick();
    virtual bool btreClick();
    virtual void bthelpClick();
    // No new line while the current one has no goods.
    virtual void AddListClick();
    virtual void DellistClick();
    // The warehouse picker; a new warehouse acts on the lines by the kind's rule.
    void btckClick();
    // The goods picker of the bill (the grid's ellipsis and Enter on an empty goods cell).
    virtual void pickGoods() {}
    // Pickers of the header and footer edits.
    void btgysClick();
    void btkhClick();
    void btzhClick();
    void btywyClick();
    void btbmClick();
    void btzyClick();

protected:
    // A new bill: operator, today, "自动编号", state new.
    virtual void FormShow();
    // Shows the saved bill of that number (header and lines); false when it
    // cannot be read. The concrete bill fills the window.
    virtual bool showBill(const QString &number);
    // A new bill filled from a bill of another kind (an order, an earlier bill).
    virtual void startFromSource(const QString &) {}
    // The lines of a new bill: open, without a row.
    virtual void openEmptyLines();
    // Empties every edit of the window and closes the lines.
    virtual void clearBill();
    // The header fields every bill stores alike, from its header-view row:
    // number, date, handler, department, operator, document number, summary.
    void showStoredHeader(const SqlQuery &h);
    // Resolves typed text of an edit on leaving it; descendants add theirs.
    virtual void partyEditLeft(QLineEdit *edit);
    // After a picked or resolved customer or supplier (the contact text).
    virtual void partyChanged(QLineEdit *) {}
    // The grid is editable (edit and new states) or locked; the goods code
    // shows its picker button while editable.
    virtual void setGridEditable(bool editable);
    // The cell left: checks of the column last entered, then the typed
    // goods and figures (lenient on leaving a cell, strict when the line is
    // posted). The line rule of each line-bill frame; the frame has none.
    // False when the rule refused the line (its words shown, the line set back).
    virtual bool lineColumnLeft(int, bool) { return true; }
    // Runs the line rule for a cell left, once: a box the rule shows runs the
    // event loop, and what that loop delivers for the same leave (the step
    // queued by the stored value, the cursor set back, the grid left) finds
    // the rule at work and adds no second box. False when the rule refused
    // the line, which is noted for a save on the way (noteRefusal).
    bool leaveLineCell(int row, bool strict);
    // The refusal of an amount edit (sfkje, yhje) left with a figure the
    // books cannot hold: by default the field's caption + "超出范围！".
    virtual QString amountEditRefusal(QLineEdit *edit) const;
    // The caption of an amount edit, from its label.
    QString amountEditCaption(QLineEdit *edit) const;
    // Before a save: nothing was refused on the way to it (the press that
    // reached 保存 may have left a field or cell first, and its check said
    // no), the shown header figure fields and the cell being typed hold
    // figures; a text that is no figure is refused at its field (set back).
    // The header figure field the caret is in is left as a click elsewhere
    // leaves it, its range included: a save must not go on past its refusal.
    bool typedFiguresStand();
    // Leaving an amount edit (sfkje, yhje): text that is no figure goes back
    // to what the field held, a figure past the range to 0. True when refused.
    bool amountEditRefused(QLineEdit *edit);
    // A key typed into the grid or its cell editor (Enter as '\r') while the
    // lines are open and editable: true when the frame took it (dropped it,
    // or acted on it). The goods lines' rule; a frame of other lines has its own.
    virtual bool gridKeyFiltered(QChar ch, QLineEdit *editor);
    // After openLines has filled the grid.
    virtual void linesOpened() {}
    // Display formats of the line columns (again after 表格列).
    virtual void applyFormats();
    // A value stored into a cell: marks what the line rule must redo.
    void lineValueEdited(int row, const QString &field);
    // The warehouse changed from old: the lines follow the kind's rule.
    virtual void warehouseChanged(const QString &old);
    // Before a save's checks: the cell being typed is completed and its line
    // checked strictly, a typed warehouse resolved, and every line without a
    // goods code or name dropped. False when the line was refused: the save
    // stops, with the caret back in the cell that was being typed.
    bool finishLineEntry();
    // The cell being typed taken over and its line checked strictly, on a
    // grid of this window; false when refused (the caret is then back in
    // that cell, its editor open).
    bool finishGridEntry(DataGrid *grid, const std::function<bool(int row)> &checkLine);
    // A changed bill asks the kind's close question; the layout is saved.
    void closeEvent(QCloseEvent *event) override;
    // The first show stores the grid as designed as the caption's column
    // layout when the set has none yet (createGridLayouts), so that a moved
    // column has a row to keep it and 表格列 lists the columns.
    void showEvent(QShowEvent *event) override;
    virtual void createGridLayouts();
    // After the caption's layout has been applied to the grid: a bill whose
    // columns follow its own state (titles, shown columns) sets them again.
    virtual void gridLayoutLoaded() {}
    // The date, the carried-over flag and the shown bill for the checks.
    BillCheckInput checkInput() const;
    // Whether the shown bill is in a closed month (its own SetAcc, read by number).
    BillMonthRead shownBillClosed() const;
    // Runs the exit handlers of the party edits (before a save).
    void resolveTypedParties();
    // Shows the bill of the navigation list's current row.
    void showNavigationRow();
    // Enter moves on; a party edit whose code is empty opens its picker.
    bool eventFilter(QObject *watched, QEvent *event) override;

    void setControls(unsigned enable, unsigned disable);
    void applyRoutine(BillRoutine routine);
    // The end of every show step: nothing the window shows counts as changed.
    void markUnchanged();
    // An edit (or the grid's cell editor) holds text the user typed and the
    // window has not taken over yet.
    bool typedEditPending() const;

private:
    struct PartyEdit
    {
        QLineEdit *edit;
        QToolButton *button;
        BillParty party;
        QString *code;
        bool *typed;
    };
    PartyEdit *partyOf(QObject *watched);
    void columnEntered(int row, int column);
    // Customer and supplier exclude each other where the kind says so.
    void excludeOtherParty(QLineEdit *edit);
    void pickParty(PartyEdit &p);
    bool step(bool previous);
    // A line asked for from the keyboard in the grid; Enter past a line that
    // gets no successor moves on to the footer.
    bool appendLineFromKeyboard(bool enter);

    struct HeaderFigure
    {
        QLineEdit *edit;
        std::function<bool()> leave;
        QString caption;
    };

    BillKind m_kind;
    QList<HeaderFigure> m_headerFigures;
    bool m_lineRuleRunning = false;
    QList<PartyEdit> m_parties;
    QList<BillLineColumn> m_lineColumns;
    int m_lineRow = -1;
    FigureCellGuard *m_figureCells = nullptr;
    bool m_layoutsCreated = false;
};

// The one opener of every bill window: the window of the kind comes up (a
// new one, or the open one to the front) and shows the requested bill, or a
// new one. A request from another window (open by number, a bill started
// from an order) checks the run right of the target first.
template<typename T>
T *ShowBillWindow(QPointer<T> &var, const QString &number, int mode, bool fromOtherWindow)
{
    if (fromOtherWindow && !CheckBillRunRight(T::kind().caption))
        return nullptr;
    bool open = false;
    if (QMdiArea *area = mainMdiArea()) {
        for (QMdiSubWindow *sub : area->subWindowList())
            open = open || (sub->widget() && typeid(*sub->widget()) == typeid(T));
    } else {
        open = !var.isNull();
    }
    T *w = var && !mainMdiArea() ? var.data() : OpenMdiChild(var);
    if (open)
        w->reopenBill(number, mode);
    else
        w->openBill(number, mode);
    return w;
}

// The run right of a bill window, checked with its refusal.
bool CheckBillRunRight(const QString &caption);

// A bill grid's first column: the line's number, "合计" in the footer.
GridColumn billLineNumberColumn();
