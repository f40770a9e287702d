/*
 * MDI window for the opening stock of each warehouse: a warehouse tree beside an editable grid of
 * goods with quantity, price, amount and remark. Rows come from openingStockQuery and carry a
 * row-state field and kept copies of the three figures. Edits mark a row Changed, additions arrive
 * as Added, and saveRows sends every row that is not Loaded to SaveOpeningStock. Figures are
 * checked and derived when the current cell moves (deriveRow), and finishTyping commits the open
 * cell and runs that check before a save, a switch, printing or closing. Once the set is started
 * or carried over, lockStarted makes the window read-only.
 */
#include "period/windows/qc_goodsfrm.h"

#include "shell/windows/figureedit.h"

#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/sharedwidgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

// The single open instance: set by the constructor, cleared by the destructor and reused by
// ShowOpeningStockList.
QPointer<TQc_goodsfrm> Qc_goodsfrm;

namespace {
// Root node text; with it selected CkNum is empty, and adding is refused.
const QString RootText = QStringLiteral("全部仓库");
// Row state kept beside the fields: loaded, changed since, added since.
const QString StateField = QStringLiteral("rowstate");
// pendingRows skips Loaded rows and saves Changed and Added ones. markChanged only raises Loaded
// to Changed, so an Added row stays Added until the save.
enum RowState { Loaded = 0, Changed = 1, Added = 2 };
// The figures a row had after its last accepted edit: a refused edit puts
// them back.
const QStringList KeptFields = {QStringLiteral("keptQuantity"), QStringLiteral("keptPrice"), QStringLiteral("keptSum")};
// FigureFields[i] pairs with KeptFields[i]; loadRows, deriveRow and BaddClick all rely on this
// order.
const QStringList FigureFields = {QStringLiteral("FirQuantity"), QStringLiteral("FirPrice"), QStringLiteral("firsum")};

// The field order of every grid row. The state and kept fields are not among the columns and ride
// along as data beside them.
const QStringList &gridFields()
{
    static const QStringList fields = {QStringLiteral("Autoid"),  QStringLiteral("goodsnum"), QStringLiteral("goodsname"),
                                       QStringLiteral("spec"),    QStringLiteral("units"),    QStringLiteral("cknum"),
                                       QStringLiteral("ckname"),  QStringLiteral("FirQuantity"), QStringLiteral("FirPrice"),
                                       QStringLiteral("firsum"),  QStringLiteral("rem"),      StateField,
                                       KeptFields.at(0),          KeptFields.at(1),           KeptFields.at(2)};
    return fields;
}

bool isFigureColumn(const QString &column)
{
    // The names are lower case because CurrentColumn is stored lower case.
    return column == u"firquantity" || column == u"firprice" || column == u"firsum";
}

// A cell that is no number (pasted text) counts 0.
double numberIn(const QVariant &v)
{
    bool ok = false;
    // An empty cell or "abc" gives 0, and " 12.5 " gives 12.5.
    const double n = v.toString().trimmed().toDouble(&ok);
    return ok ? n : 0;
}

// A typed cell past what a typed figure holds: a number, or text that reads
// as one too large ("inf", digits past a double).
bool cellPastRange(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return isTextPastRange(v.toString());
    return !isTypedFigure(v.toDouble());
}

// The figure field of a lower-case column name; empty for any other.
QString figureFieldOf(const QString &column)
{
    // Case-insensitive: "firprice" gives "FirPrice", while "rem" gives an empty string.
    for (const QString &f : FigureFields)
        if (f.compare(column, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

GridColumn column(const char *field, const QString &title, int width, bool readOnly)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}
} // namespace

TQc_goodsfrm::TQc_goodsfrm(QWidget *parent) : TbaseMdizlfrm(parent)
{
    // Registered as the instance straight away, before any window code runs.
    Qc_goodsfrm = this;
    setObjectName(QStringLiteral("Qc_goodsfrm"));
    setWindowTitle(OpeningStockModule);
    Label1->setText(QStringLiteral("期初库存数据"));
    Badd->setText(QStringLiteral("添加"));
    Bedit->setText(QStringLiteral("保存"));
    for (QToolButton *b : {Badd, Bedit})
        b->setToolTip(b->text());
    for (QToolButton *b : {Baddlb, Btal, Bflash})
        b->hide();
    // Save stays disabled until something is typed, added or derived.
    Bedit->setEnabled(false);
    bar1->setText(QStringLiteral("F1:添加,F2:保存"));
    resize(1040, 540); // eleven columns beside the warehouse tree
    splitter->setSizes({140, 900});

    // The grid's popup offers 删除 only; the tree has none.
    gridMenu->clear();
    QAction *del = gridMenu->addAction(QStringLiteral("删除"));
    connect(del, &QAction::triggered, this, [this] { BdelClick(); });
    connect(gridMenu, &QMenu::aboutToShow, this, [this, del] { del->setEnabled(Bdel->isEnabled()); });
    delete treeMenu;
    treeMenu = nullptr;
    TreeView1->setContextMenuPolicy(Qt::NoContextMenu);

    const LoginContext &ctx = loginContext();
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.width = 40;
    number.rowNumber = true;
    number.readOnly = true;
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计");
    GridColumn qty = column("FirQuantity", openingFigureCaption(QStringLiteral("FirQuantity")), 80, false);
    qty.displayFormat = MakeDisplayFormat(ctx.QtyDecimals);
    qty.footer = FooterKind::Sum;
    qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn price = column("FirPrice", openingFigureCaption(QStringLiteral("FirPrice")), 80, false);
    price.displayFormat = MakeDisplayFormat(ctx.PriceDecimals);
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn amount = column("firsum", openingFigureCaption(QStringLiteral("firsum")), 90, false);
    amount.displayFormat = MakeDisplayFormat(ctx.AmountDecimals);
    amount.footer = FooterKind::Sum;
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGridEh1->setColumns({number, column("goodsnum", QStringLiteral("商品编码"), 90, true),
                           column("goodsname", QStringLiteral("商品名称"), 120, true),
                           column("spec", QStringLiteral("规格型号"), 80, true),
                           column("units", QStringLiteral("单位"), 50, true),
                           column("cknum", QStringLiteral("仓库编码"), 64, true),
                           column("ckname", QStringLiteral("仓库"), 80, true), qty, price, amount,
                           column("rem", QStringLiteral("备注"), 110, false)});
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridEh1->setGridReadOnly(false);
    // Editing starts on a double click, any key or the edit key; lockStarted removes all three.
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                               | QAbstractItemView::EditKeyPressed);
    // The grid starts empty, and FormShow loads the rows.
    DBGridEh1->setRows(gridFields(), {});
    // Guards the figure cells; its refuses and editorHoldsFigure answers decide below whether an
    // edit stands.
    m_figureCells = new FigureCellGuard(DBGridEh1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { nodeChanged(node); });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Moving off a cell after a figure edit checks and derives the row that was left.
                // CurrentColumn is updated only afterwards, so deriveRow still sees the column
                // that was typed.
                if (previous.isValid() && Edited)
                    deriveRow(previous.row());
                CurrentColumn = current.isValid() ? DBGridEh1->column(current.column()).field.toLower() : QString();
            });
    connect(DBGridEh1->gridModel(), &GridModel::valueEdited, this, [this](int row, const QString &field) {
        // Text that is no figure is refused at the cell and set back; the
        // caret goes back to it, as for a figure out of range.
        if (m_figureCells->refuses(row, field)) {
            // Queued, so the caret returns only after the grid has finished the move that
            // committed the cell.
            const int column = DBGridEh1->columnOf(field);
            QMetaObject::invokeMethod(
                this, [this, row, column] { DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(row, column)); },
                Qt::QueuedConnection);
            return;
        }
        // A pasted figure is checked and derived on leaving, as a typed one.
        if (!figureFieldOf(field).isEmpty())
            Edited = true;
        markChanged(row);
    });
}

TQc_goodsfrm::~TQc_goodsfrm()
{
    // The global is cleared only while it still points here.
    if (Qc_goodsfrm == this)
        Qc_goodsfrm = nullptr;
}

QString TQc_goodsfrm::nodeText() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // With no current node the text reads as the root's.
    return node ? node->text(0) : RootText;
}

void TQc_goodsfrm::FormShow()
{
    TbaseMdizlfrm::FormShow();
    ShowWait(QStringLiteral("正在读取，请稍后...."), 1);
    {
        // Signals are blocked so that building the tree and selecting the root do not run
        // nodeChanged and its save prompt.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->clear();
        m_root = new QTreeWidgetItem(TreeView1, {RootText});
        m_root->setIcon(0, categoryImages().value(2));
        // Each node keeps its warehouse's code: two warehouses may share a name.
        for (const OpeningWarehouse &w : openingWarehouses()) {
            auto *node = new QTreeWidgetItem(m_root, {w.name});
            node->setData(0, Qt::UserRole, w.code);
            node->setIcon(0, categoryImages().value(0));
        }
        TreeView1->expandAll();
        TreeView1->setCurrentItem(m_root);
    }
    // Loads with the current CkNum and no search text.
    loadRows();
    setCount(QStringLiteral("：共有期初数据"));
    // Started or carried over: the window is view-only from here on.
    if (SettingFlag(QStringLiteral("SysStat")) || SettingFlag(QStringLiteral("Sysover")))
        lockStarted();
}

// After the start of use the window only shows the rows.
void TQc_goodsfrm::lockStarted()
{
    m_started = true;
    for (QToolButton *b : {Badd, Bedit, Bdel})
        b->setEnabled(false);
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TQc_goodsfrm::FormResize()
{
    TbaseMdizlfrm::FormResize();
    // bar3 sits 200 pixels in from the band's right edge, and the band's minimum width keeps a
    // 30-pixel gap between bar1's end and that slot.
    bar3->move(statusBand->width() - 200, bar3->y());
    statusBand->setMinimumWidth(std::max(statusBand->minimumWidth(), bar1->x() + bar1->width() + 30 + 200));
}

void TQc_goodsfrm::setCount(const QString &middle)
{
    // At the root with 12 rows this reads "全部仓库：共有期初数据12条".
    bar3->setText(nodeText() + middle + QString::number(DBGridEh1->rowCount()) + QStringLiteral("条"));
    FormResize();
}

void TQc_goodsfrm::loadRows(const QString &searchText)
{
    // Reads the rows for CkNum (empty means every warehouse) and the search text. Each row starts
    // Loaded, with kept figures equal to the stored ones.
    const OpeningStockQuery q = openingStockQuery(CkNum, searchText);
    SqlQuery rows;
    OpenSQL(rows, q.sql, q.params);
    QVector<QVector<QVariant>> data;
    data.reserve(rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        QVector<QVariant> r;
        r.reserve(gridFields().size());
        for (const QString &f : gridFields()) {
            const qsizetype kept = KeptFields.indexOf(f);
            // Kept fields are filled from their figure field, so keptPrice takes FirPrice.
            r << (f == StateField ? QVariant(int(Loaded)) : rows.value(kept >= 0 ? FigureFields.at(kept) : f));
        }
        data << r;
    }
    // Replacing the rows drops any pending figure edit.
    Edited = false;
    DBGridEh1->setRows(gridFields(), data);
}

void TQc_goodsfrm::offerSave(const QString &question)
{
    // The open cell is committed first, so an edit still being typed enables Save.
    finishTyping();
    if (!Bedit->isEnabled())
        return;
    // An answer of 1 saves. Either way Save is then disabled, because the callers reload the rows
    // next and unsaved edits are gone.
    if (ShowMsg(1, 2, question) == 1)
        saveRows();
    Bedit->setEnabled(false);
}

void TQc_goodsfrm::nodeChanged(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Asked before CkNum changes, so the old warehouse's unsaved rows are saved or dropped first.
    offerSave(QStringLiteral("  数据已修改，是否保存数据！"));
    if (node == m_root) {
        CkNum.clear();
        CkName.clear();
    } else {
        CkNum = node->data(0, Qt::UserRole).toString();
        CkName = node->text(0);
    }
    {
        const QSignalBlocker quiet(Qfind);
        Qfind->clear();
    }
    loadRows();
    setCount(QStringLiteral("：共有期初数据"));
}

void TQc_goodsfrm::QfindChange(const QString &text)
{
    offerSave(QStringLiteral("  数据已修改，是否保存数据！"));
    loadRows(text);
    setCount(QStringLiteral("：共查询到期初数据"));
}

bool TQc_goodsfrm::finishTyping()
{
    // A cell refused on the way here (the press that reached the button
    // left the cell first) stops what asked for the rows.
    if (QWidget *refused = takeRefusal(DBGridEh1)) {
        caretToRefused(refused);
        return false;
    }
    // An open editor whose text is not a figure stops here without committing.
    if (DBGridEh1->inPlaceEditor() && !m_figureCells->editorHoldsFigure())
        return false;
    if (QLineEdit *editor = DBGridEh1->inPlaceEditor()) {
        // commitData and closeEditor are protected slots of the item view, so they are reached by
        // name through the meta-object.
        QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(DBGridEh1, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // With no pending figure edit nothing is checked; otherwise the current row is derived, and a
    // refusal returns false.
    return !Edited || deriveRow(DBGridEh1->currentRowIndex());
}

bool TQc_goodsfrm::deriveRow(int row)
{
    // Cleared first, so the same edit is not checked again on the next move, refused or not.
    Edited = false;
    if (row < 0 || row >= DBGridEh1->rowCount())
        return true;
    // The typed cell first, then the figures it gives: a refusal names the
    // figure out of range and the row goes back to its figures before the edit.
    const QString typed = figureFieldOf(CurrentColumn);
    std::optional<OpeningFigureFault> refusal;
    // Only a figure column that was typed into is range-checked here; after a remark edit typed is
    // empty and the row goes straight to derivation.
    if (!typed.isEmpty() && cellPastRange(DBGridEh1->value(row, typed)))
        refusal = OpeningFigureFault{row, typed, figureRangeWords(openingFigureCaption(typed))};
    const double quantity = numberIn(DBGridEh1->value(row, QStringLiteral("FirQuantity")));
    OpeningFigures f;
    if (!refusal) {
        // The last argument tells whether the amount column was the one typed; a range fault in
        // the results is looked for next.
        f = deriveOpeningFigures(quantity, numberIn(DBGridEh1->value(row, QStringLiteral("FirPrice"))),
                                 numberIn(DBGridEh1->value(row, QStringLiteral("firsum"))), CurrentColumn == u"firsum");
        refusal = openingFigureFault(quantity, f.price, f.amount);
    }
    if (refusal) {
        noteRefusal(DBGridEh1);
        ShowMsg(2, 1, refusal->message);
        // All three figures go back to their kept values, the quantity too, since it may be the
        // cell that was typed.
        for (int i = 0; i < FigureFields.size(); ++i)
            DBGridEh1->setValue(row, FigureFields.at(i), DBGridEh1->value(row, KeptFields.at(i)));
        // The caret goes back to the cell that was typed (or the figure out
        // of range), once the grid has finished moving.
        const QString back = typed.isEmpty() ? refusal->field : typed;
        QMetaObject::invokeMethod(
            this,
            [this, row, back] {
                // The row may be gone by the time the queued call runs.
                if (row < DBGridEh1->rowCount())
                    DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(row, DBGridEh1->columnOf(back)));
            },
            Qt::QueuedConnection);
        return false;
    }
    // Only the price and amount are written back; the quantity stands as typed.
    DBGridEh1->setValue(row, QStringLiteral("FirPrice"), f.price);
    DBGridEh1->setValue(row, QStringLiteral("firsum"), f.amount);
    // The accepted figures become the kept ones that a later refusal restores.
    const QList<double> kept = {quantity, f.price, f.amount};
    for (int i = 0; i < KeptFields.size(); ++i)
        DBGridEh1->setValue(row, KeptFields.at(i), kept.at(i));
    markChanged(row);
    return true;
}

void TQc_goodsfrm::markChanged(int row)
{
    // Nothing is marked after the start of use, so Save cannot be enabled then.
    if (m_started || row < 0 || row >= DBGridEh1->rowCount())
        return;
    if (DBGridEh1->value(row, StateField).toInt() == Loaded)
        DBGridEh1->setValue(row, StateField, int(Changed));
    Bedit->setEnabled(true);
}

int TQc_goodsfrm::gridRowOf(const QString &goodsnum) const
{
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        // A goods code matches only within the selected warehouse, ignoring case.
        if (DBGridEh1->value(r, QStringLiteral("goodsnum")).toString().compare(goodsnum, Qt::CaseInsensitive) == 0
            && DBGridEh1->value(r, QStringLiteral("cknum")).toString().compare(CkNum, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

bool TQc_goodsfrm::BaddClick()
{
    if (m_started || !Badd->isEnabled() || !TbaseMdizlfrm::BaddClick())
        return false;
    finishTyping();
    // The root is selected, so there is no warehouse to add into.
    if (CkNum.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("请在左侧选择一个仓库后再添加！"));
        TreeView1->setFocus();
        return true;
    }
    QString picked;
    // A single choice comes back in picked; an empty picked means the choices are in
    // SelectedGoods, up to SelectedGoodsCount.
    SelectGoods(objectName(), CkNum, true, picked);
    const bool single = !picked.isEmpty();
    QStringList codes;
    if (single) {
        codes << picked;
    } else {
        codes = SelectedGoods.mid(0, SelectedGoodsCount);
        // The shared selection is emptied once copied, so it is not taken again by a later add.
        SelectedGoods.clear();
        SelectedGoodsCount = 0;
    }
    int lastAdded = -1;
    for (const QString &code : codes) {
        const std::optional<OpeningGoods> goods = openingGoods(code);
        if (!goods)
            continue;
        // A row hidden by the quick search is a duplicate too.
        const int shown = gridRowOf(goods->goodsnum);
        // An empty optional from openingStockStored counts as stored, so a lookup that fails adds
        // nothing.
        if (shown >= 0 || openingStockStored(goods->goodsnum, CkNum).value_or(true)) {
            ShowInfo(QStringLiteral("商品 “") + goods->goodsname + QStringLiteral("” 在 “") + CkName
                     + QStringLiteral("” 的期初库存数据已存在！"));
            // Only a single pick moves the caret to its duplicate; with several picks each
            // duplicate is announced and skipped.
            if (single) {
                DBGridEh1->setFocus();
                if (shown >= 0)
                    DBGridEh1->setCurrentRowIndex(shown);
            }
            continue;
        }
        const int row = DBGridEh1->gridModel()->appendRow();
        DBGridEh1->setValue(row, QStringLiteral("goodsnum"), goods->goodsnum);
        DBGridEh1->setValue(row, QStringLiteral("goodsname"), goods->goodsname);
        DBGridEh1->setValue(row, QStringLiteral("spec"), goods->spec);
        DBGridEh1->setValue(row, QStringLiteral("units"), goods->units);
        DBGridEh1->setValue(row, QStringLiteral("cknum"), CkNum);
        DBGridEh1->setValue(row, QStringLiteral("ckname"), CkName);
        // New rows start at 0 in both the figures and the kept figures, so a refused edit on them
        // restores 0.
        for (const QString &f : FigureFields + KeptFields)
            DBGridEh1->setValue(row, f, 0.0);
        DBGridEh1->setValue(row, StateField, int(Added));
        Bedit->setEnabled(true);
        lastAdded = row;
    }
    if (lastAdded >= 0) {
        DBGridEh1->setFocus();
        // The caret lands on the quantity of the last row added.
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(lastAdded, DBGridEh1->columnOf(QStringLiteral("FirQuantity"))));
    }
    setCount(QStringLiteral("：共有期初数据"));
    return true;
}

bool TQc_goodsfrm::BeditClick()
{
    if (m_started || !Bedit->isEnabled() || !TbaseMdizlfrm::BeditClick())
        return false;
    // A refused cell stops the save: the row is back at its figures.
    if (!finishTyping())
        return true;
    // After a save the rows are read again under the same search, all back to Loaded.
    if (saveRows()) {
        Bedit->setEnabled(false);
        loadRows(Qfind->text());
        setCount(Qfind->text().isEmpty() ? QStringLiteral("：共有期初数据") : QStringLiteral("：共查询到期初数据"));
    }
    return true;
}

QList<OpeningStockRow> TQc_goodsfrm::pendingRows(QList<int> *gridRows) const
{
    QList<OpeningStockRow> rows;
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        if (DBGridEh1->value(r, StateField).toInt() == Loaded)
            continue;
        // gridRows maps each returned row to its grid row, so saveRows can place a refusal.
        if (gridRows)
            gridRows->append(r);
        OpeningStockRow row;
        row.goodsnum = DBGridEh1->value(r, QStringLiteral("goodsnum")).toString();
        row.goodsname = DBGridEh1->value(r, QStringLiteral("goodsname")).toString();
        row.cknum = DBGridEh1->value(r, QStringLiteral("cknum")).toString();
        // Figures go through numberIn, so text pasted into a figure cell is saved as 0.
        row.quantity = numberIn(DBGridEh1->value(r, QStringLiteral("FirQuantity")));
        row.price = numberIn(DBGridEh1->value(r, QStringLiteral("FirPrice")));
        row.amount = numberIn(DBGridEh1->value(r, QStringLiteral("firsum")));
        row.rem = DBGridEh1->value(r, QStringLiteral("rem")).toString();
        rows << row;
    }
    return rows;
}

bool TQc_goodsfrm::saveRows()
{
    ShowWait(QStringLiteral("正在保存，请稍后..."), 1);
    QList<int> gridRows;
    const QList<OpeningStockRow> rows = pendingRows(&gridRows);
    // With nothing Changed or Added there is nothing to save, and that counts as a failure.
    if (rows.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("无数据，请添加后再保存！"));
        return false;
    }
    OpeningFigureFault refused;
    if (!SaveOpeningStock(rows, &refused)) {
        // The figure out of range becomes the current cell.
        if (refused.row >= 0) {
            DBGridEh1->setFocus();
            DBGridEh1->setCurrentIndex(
                DBGridEh1->model()->index(gridRows.at(refused.row), DBGridEh1->columnOf(refused.field)));
        }
        return false;
    }
    // Every row returns to Loaded after a save, the unchanged ones included.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        DBGridEh1->setValue(r, StateField, int(Loaded));
    return true;
}

bool TQc_goodsfrm::BdelClick()
{
    if (m_started || !Bdel->isEnabled() || !TbaseMdizlfrm::BdelClick())
        return false;
    finishTyping();
    const int row = DBGridEh1->currentRowIndex();
    if (!DBGridEh1->hasRows() || row < 0)
        return true;
    const QString code = DBGridEh1->value(row, QStringLiteral("goodsnum")).toString();
    const QString warehouse = DBGridEh1->value(row, QStringLiteral("cknum")).toString();
    // An answer other than 1 keeps the row.
    if (ShowMsg(1, 2, QStringLiteral("确认删除商品 \" ") + code + QStringLiteral(" \" 的期初数据吗？")) != 1)
        return true;
    // The stored record is deleted at once rather than at the next save.
    if (!DeleteOpeningStock(code, warehouse)) {
        ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"));
        return true;
    }
    // The row leaves the grid only after the database delete has succeeded.
    DBGridEh1->gridModel()->removeRowAt(row);
    if (!DBGridEh1->hasRows())
        Bedit->setEnabled(false);
    setCount(QStringLiteral("：共有期初数据"));
    return true;
}

bool TQc_goodsfrm::BprintClick()
{
    if (!TbaseMdizlfrm::BprintClick())
        return false;
    // The cell being typed is committed before printing.
    finishTyping();
    PrintList(QStringLiteral("期初库存数据"));
    return true;
}

void TQc_goodsfrm::closeEvent(QCloseEvent *event)
{
    // A refused cell keeps the window, with the row back at its figures.
    if (!finishTyping()) {
        event->ignore();
        return;
    }
    // Asked only while Save is enabled; any answer but 1 closes the window and drops the edits.
    if (Bedit->isEnabled() && ShowMsg(1, 2, QStringLiteral("   期初数据已修改是否保存？")) == 1) {
        // A save that failed keeps the window and its rows.
        if (!pendingRows().isEmpty() && !saveRows()) {
            event->ignore();
            return;
        }
    }
    Bedit->setEnabled(false);
    TbaseMdizlfrm::closeEvent(event);
}

bool TQc_goodsfrm::filterGridKey(QObject *watched, QKeyEvent *event)
{
    // Only keys with text matter, and only while the grid takes edits.
    if (m_started || DBGridEh1->isGridReadOnly() || event->text().isEmpty())
        return false;
    const int row = DBGridEh1->currentRowIndex();
    if (row < 0)
        return false;
    const QChar ch = event->text().at(0);
    if (!ch.isPrint())
        return false;
    if (isFigureColumn(CurrentColumn)) {
        // Figures are typed without a sign or an exponent, so 'E', 'e' and '-' are swallowed.
        if (ch == u'E' || ch == u'e' || ch == u'-')
            return true;
        // With "12.5" in the editor and ".5" selected, the text becomes "12", so a new point is
        // let through.
        if (ch == u'.') {
            // Typing replaces the selected text, so its point does not count.
            QString text;
            if (auto *editor = qobject_cast<QLineEdit *>(watched)) {
                text = editor->text();
                if (editor->hasSelectedText())
                    text.remove(editor->selectionStart(), editor->selectedText().size());
            }
            if (text.contains(u'.'))
                return true;
        }
        // A digit or an accepted point marks the row for derivation and enables Save before the
        // cell is committed.
        if (ch.isDigit() || ch == u'.') {
            Edited = true;
            Bedit->setEnabled(true);
        }
    } else if (CurrentColumn == u"rem") {
        Edited = true;
        Bedit->setEnabled(true);
    }
    return false;
}

bool TQc_goodsfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The frame watches the whole application: the grid's keys and those of
    // its cell editors pass here first.
    if (event->type() == QEvent::KeyPress) {
        // Cell editors are line edits placed on the grid's viewport.
        const bool inGrid = watched == DBGridEh1
            || (qobject_cast<QLineEdit *>(watched) && static_cast<QWidget *>(watched)->parentWidget() == DBGridEh1->viewport());
        // A key that filterGridKey consumes is dropped; all others go on to the base filter.
        if (inGrid && filterGridKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return TbaseMdizlfrm::eventFilter(watched, event);
}

void ShowOpeningStockList(const QString &)
{
    // An open window is raised rather than a second one created.
    if (Qc_goodsfrm) {
        bringMdiChildToFront(Qc_goodsfrm);
        return;
    }
    // OpenMdiChild is given the global pointer, which the constructor also sets.
    OpenMdiChild(Qc_goodsfrm);
    TbaseMdizlfrm::placeNewListWindow(Qc_goodsfrm);
}
