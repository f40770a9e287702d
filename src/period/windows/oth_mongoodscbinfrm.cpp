/*
 * Shows the month-end cost-price entry dialog: it loads lines for a mode through
 * LoadMonthCostLines, lets the user type prices into the cbprice column and passes all rows to
 * ConfirmMonthCostPrices. The mode picks which of two grids is shown and its columns: a
 * missing-cost mode shows only the goods and an editable cost, while the other adds the warehouse
 * and the old cost. Price input is guarded three times: eventFilter blocks non-figure keys, the
 * valueEdited handler undoes a stored out-of-range price, and BtaddClick checks the text still in
 * the editor before collecting rows.
 */
#include "period/windows/oth_mongoodscbinfrm.h"

#include "period/monthcost.h"
#include "shell/figurerange.h"
#include "shell/prompter.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/mainfrm.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The order of the values loadRows puts in each row; a change here must match the append in
// loadRows.
const QStringList rowFields = {QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("spec"),
                               QStringLiteral("cknum"),    QStringLiteral("ckname"),    QStringLiteral("outquan"),
                               QStringLiteral("oldoutprice"), QStringLiteral("cbprice"), QStringLiteral("oldoutsum")};

GridColumn shown(const char *field, const QString &title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

GridColumn priceColumn(const QString &title)
{
    GridColumn c = shown("cbprice", title, 90);
    c.readOnly = false;
    c.displayFormat = QStringLiteral("#0.00");
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// Every column is read-only except cbprice; with missing false the columns are number, code, name,
// spec, warehouse, old cost and new cost.
QList<GridColumn> columnsOf(bool missing)
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.width = 40;
    number.rowNumber = true;
    number.readOnly = true;
    QList<GridColumn> columns = {number, shown("goodsnum", QStringLiteral("商品编码"), 90),
                                 shown("goodsname", QStringLiteral("商品名称"), 140),
                                 shown("spec", QStringLiteral("规格型号"), 90)};
    if (missing)
        return columns << priceColumn(QStringLiteral("成本价格"));
    GridColumn old = shown("oldoutprice", QStringLiteral("原成本"), 90);
    old.displayFormat = QStringLiteral("#0.00");
    old.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns << shown("ckname", QStringLiteral("仓库"), 90) << old << priceColumn(QStringLiteral("新成本"));
}

QWidget *ownerWindow()
{
    // Prefers the active modal dialog, so this dialog stacks over the one that asked for it.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return mainWindow();
}

} // namespace

TOth_MonGoodsCBInfrm::TOth_MonGoodsCBInfrm(const QString &mode, const QString &year, const QString &month,
                                           QWidget *parent)
    : Tbasemodfrm(parent), m_mode(mode), m_year(year), m_month(month)
{
    setObjectName(QStringLiteral("Oth_MonGoodsCBInfrm"));
    setWindowTitle(QStringLiteral("成本价格录入"));
    const bool missing = isMissingCostMode(mode);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(missing ? QStringLiteral("下列商品缺少成本价格，必须录入否则无法结账 ")
                            : QStringLiteral("下列商品成本价格存在异常，请进行调价 "));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    Gkey = new QLineEdit(this);
    Gkey->setObjectName(QStringLiteral("Gkey"));
    Gkey->hide();
    Btadd = makeButton(this, QStringLiteral("确定"), "Btadd", QSize(88, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(88, 28));
    // A click leaves the price being typed in its editor: 确定 checks it as
    // typed, and its refusal stops that 确定 (one box, the caret in the cell);
    // 取消 needs no check.
    Btadd->setFocusPolicy(Qt::TabFocus);
    Btclose->setFocusPolicy(Qt::TabFocus);

    // The grid of the mode fills the window; the other stays hidden and empty.
    DataGrid *grid = shownGrid();
    (missing ? DBGridEh2 : DBGridEh1)->hide();
    grid->setColumns(columnsOf(missing));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setGridReadOnly(false);
    // AnyKeyPressed lets a typed digit open the editor directly; that first key reaches
    // eventFilter on the grid itself.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                          | QAbstractItemView::EditKeyPressed);
    grid->installEventFilter(this);
    // The viewport filter sees the in-place editor being added as a child, so eventFilter can
    // filter that editor's keys too.
    grid->viewport()->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->addWidget(Label1);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(DBGridEh2, 1);
    root->addLayout(buttons);
    resize(missing ? 520 : 680, 360);

    loadRows();
    // m_column follows the field under the caret so that eventFilter applies the price filter only
    // in cbprice; Gkey's mirrored text is dropped on every move.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid](const QModelIndex &c) {
        m_column = c.isValid() ? grid->column(c.column()).field.toLower() : QString();
        Gkey->clear();
    });
    auto *figures = new FigureCellGuard(grid);
    connect(grid, &DataGrid::editorCreated, this, [this, grid](QLineEdit *, int) {
        // The row and the price before editing are kept so that a refused value can be put back.
        m_editRow = grid->currentRowIndex();
        m_priceBefore = m_editRow >= 0 ? grid->value(m_editRow, QStringLiteral("cbprice")) : QVariant();
    });
    connect(grid->gridModel(), &GridModel::valueEdited, this, [this, figures](int row, const QString &field) {
        // The FigureCellGuard is asked first, and refusesPastRange runs only when it accepts; Gkey
        // is cleared only when both accept.
        if (!figures->refuses(row, field) && !refusesPastRange(row, field))
            Gkey->clear();
    });
    connect(Btadd, &QPushButton::clicked, this, &TOth_MonGoodsCBInfrm::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

DataGrid *TOth_MonGoodsCBInfrm::shownGrid() const { return isMissingCostMode(m_mode) ? DBGridEh1 : DBGridEh2; }

void TOth_MonGoodsCBInfrm::loadRows()
{
    QVector<QVector<QVariant>> rows;
    const auto lines = LoadMonthCostLines(m_mode);
    // A failed load leaves the grid empty and loaded() false; ShowMonthCostDialog then refuses to
    // show the dialog.
    m_loaded = lines.has_value();
    if (lines)
        for (const MonthCostLine &l : *lines)
            rows.append({l.goodsnum, l.goodsname, l.spec, l.cknum, l.ckname, l.outquan, l.oldoutprice, l.cbprice,
                         l.oldoutsum});
    shownGrid()->setRows(rowFields, rows);
    // The caret starts on the first row's price cell, so typing goes straight into a price.
    if (!rows.isEmpty())
        shownGrid()->setCurrentIndex(shownGrid()->model()->index(0, shownGrid()->columnOf(QStringLiteral("cbprice"))));
}

namespace {

// The price a cell holds, when it holds a number.
std::optional<double> cellPrice(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString editorTextOf(const QVariant &v)
{
    // Doubles get up to 15 significant digits, so 12.5 shows as "12.5"; a null value gives an
    // empty editor.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

QString TOth_MonGoodsCBInfrm::pastRangeWords() const
{
    const DataGrid *grid = shownGrid();
    return figureRangeWords(grid->column(grid->columnOf(QStringLiteral("cbprice"))).title);
}

bool TOth_MonGoodsCBInfrm::refusesPastRange(int row, const QString &field)
{
    DataGrid *grid = shownGrid();
    // Only cbprice is checked; a non-numeric value, or one that isTypedFigure accepts, passes
    // untouched.
    if (field.compare(QLatin1String("cbprice"), Qt::CaseInsensitive) != 0)
        return false;
    const auto price = cellPrice(grid->value(row, field));
    if (!price || isTypedFigure(*price))
        return false;
    // A row other than the one being edited has no remembered price and is reset to a null value.
    const QVariant before = row == m_editRow ? m_priceBefore : QVariant();
    grid->setValue(row, field, before);
    // A later take-over of the editor finds the value it had.
    if (QLineEdit *editor = grid->inPlaceEditor(); editor && row == m_editRow)
        editor->setText(editorTextOf(before));
    ShowMsg(2, 1, pastRangeWords());
    return true;
}

bool TOth_MonGoodsCBInfrm::editorInRange()
{
    DataGrid *grid = shownGrid();
    QLineEdit *editor = grid->inPlaceEditor();
    // Passes when no editor is open, no row was edited, or the text reads as anything but
    // OutOfRange.
    if (!editor || m_editRow < 0 || ReadFigureText(editor->text()).kind != FigureText::OutOfRange)
        return true;
    const QModelIndex cell = grid->model()->index(m_editRow, grid->columnOf(QStringLiteral("cbprice")));
    editor->setText(editorTextOf(m_priceBefore));
    ShowMsg(2, 1, pastRangeWords());
    // caretBackInto reopens the editor if the message closed it, so the user corrects the same
    // cell.
    caretBackInto(cell);
    return false;
}

void TOth_MonGoodsCBInfrm::caretBackInto(const QModelIndex &cell)
{
    DataGrid *grid = shownGrid();
    if (!cell.isValid())
        return;
    // The editor is reopened only when none exists; either way focus ends in it.
    if (!grid->inPlaceEditor()) {
        grid->setCurrentIndex(cell);
        grid->setFocus();
        grid->edit(cell);
    }
    if (QLineEdit *editor = grid->inPlaceEditor())
        editor->setFocus();
}

bool TOth_MonGoodsCBInfrm::eventFilter(QObject *watched, QEvent *event)
{
    DataGrid *grid = shownGrid();
    if (!grid || !Gkey) // still being built
        return Tbasemodfrm::eventFilter(watched, event);
    if (watched == grid->viewport() && event->type() == QEvent::ChildAdded) {
        // The cell editor: its keys pass the price filter below.
        if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child()))
            editor->installEventFilter(this);
    }
    auto *editor = qobject_cast<QLineEdit *>(watched);
    const bool inGrid = watched == grid || (editor && editor->parentWidget() == grid->viewport());
    if (inGrid) {
        const QModelIndex current = grid->currentIndex();
        // Recomputed on every event from the grid or its editor, so m_column matches the current
        // cell when a key is judged.
        m_column = current.isValid() ? grid->column(current.column()).field.toLower() : QString();
    }
    if (inGrid && event->type() == QEvent::KeyPress && m_column == QLatin1String("cbprice")) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        const QString typed = editor ? editor->text() : GetGridEditorText(grid);
        // A price is a plain positive number: digits and one point, no exponent,
        // no sign, nothing else; editing keys (Backspace, Ctrl shortcuts) pass.
        const QChar c = text.size() == 1 ? text.at(0) : QChar();
        // A typed character is at or above space and is not DEL; Backspace (0x08) and Ctrl
        // combinations, whose text is a control character or empty, count as editing keys and
        // pass.
        const bool typedCharacter = c.unicode() >= 0x20 && c.unicode() != 0x7f;
        const bool figureKey = (c >= u'0' && c <= u'9') || c == u'.';
        // Example: with "12.5" typed, '.', 'e' and '-' are dropped by returning true, while '7'
        // passes.
        if ((typedCharacter && !figureKey) || (c == u'.' && typed.contains(QLatin1Char('.'))))
            return true;
    }
    // Gkey mirrors the editor's text after each key; the handlers above clear it when the caret
    // moves or an edit is stored.
    if (inGrid && editor && event->type() == QEvent::KeyRelease)
        Gkey->setText(editor->text());
    return Tbasemodfrm::eventFilter(watched, event);
}

void TOth_MonGoodsCBInfrm::BtaddClick()
{
    DataGrid *grid = shownGrid();
    // A price still being typed counts as entered, once it is a figure in range.
    if (FigureCellGuard *figures = FigureCellGuard::of(grid); figures && !figures->editorHoldsFigure())
        return;
    if (!editorInRange())
        return;
    // The open editor's text is written into the current row's cbprice, so a price typed but not
    // yet committed is sent; focus then returns to the grid.
    if (QLineEdit *editor = FindGridEditor(grid)) {
        const int row = grid->currentRowIndex();
        if (row >= 0)
            grid->setValue(row, QStringLiteral("cbprice"), editor->text());
        grid->setFocus();
    }
    QVector<MonthCostLine> lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        MonthCostLine l;
        l.goodsnum = grid->value(r, QStringLiteral("goodsnum")).toString();
        l.goodsname = grid->value(r, QStringLiteral("goodsname")).toString();
        l.spec = grid->value(r, QStringLiteral("spec")).toString();
        l.cknum = grid->value(r, QStringLiteral("cknum")).toString();
        l.ckname = grid->value(r, QStringLiteral("ckname")).toString();
        l.outquan = grid->value(r, QStringLiteral("outquan")).toDouble();
        l.oldoutprice = grid->value(r, QStringLiteral("oldoutprice")).toDouble();
        l.oldoutsum = grid->value(r, QStringLiteral("oldoutsum")).toDouble();
        // Kept as a QVariant, so an empty cell reaches ConfirmMonthCostPrices as it stands rather
        // than as 0.
        l.cbprice = grid->value(r, QStringLiteral("cbprice"));
        lines.append(l);
    }
    // Refused keeps the dialog open for corrections, Failed closes it as rejected, and only Done
    // sets m_result and accepts.
    switch (ConfirmMonthCostPrices(m_mode, m_year, m_month, lines)) {
    case MonthCostResult::Refused:
        return;
    case MonthCostResult::Failed:
        reject();
        return;
    case MonthCostResult::Done:
        m_result = true;
        accept();
        return;
    }
}

bool ShowMonthCostDialog(const QString &mode, const QString &year, const QString &month)
{
    // Built on the stack; loadRows runs in the constructor, so loaded() is known before exec.
    TOth_MonGoodsCBInfrm dialog(mode, year, month, ownerWindow());
    // An empty grid would offer a confirmation of nothing; the close that
    // asked fails on the read and says so once.
    if (!dialog.loaded()) {
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
        return false;
    }
    dialog.exec();
    // Returns what confirmed() reports after exec; a cancel or a Failed result closes the dialog
    // without reaching the Done branch.
    return dialog.confirmed();
}
