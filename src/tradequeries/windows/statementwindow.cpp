/*
 * Implements the shared statement window, with date range and name edits placed above a read-only
 * grid. The constructor hides unused frame widgets and builds the condition row. It then derives
 * grid columns from the description: decimal places, colours and highlighted frame rows. A query
 * checks the dates and the edits, matches typed names to single records, and asks the subclass for
 * the opening figures and the movement SQL. It builds the rows, writes them to the scratch table,
 * then shows that table again. FormShow and FormClose reset the table, and a registry keyed by
 * caption lets other reports open a statement with its range and first record preset.
 */
#include "tradequeries/windows/statementwindow.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "platform/windows/gridprinter.h"
#include "shell/windows/columnfit.h"
#include "shell/windows/printers.h"
#include "tradebills/openbill.h"

#include <QDateEdit>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// An ISO date such as 2026-03-01; startText and endText pass it to buildStatement, so the built
// rows carry dates in this form.
const QString StatementDateFormat = QStringLiteral("yyyy-MM-dd");

// Read from the login context at each call, in the order quantity, price, amount; the grid formats
// and the built rows use the same places.
ReportDecimals statementDecimals()
{
    const LoginContext &c = loginContext();
    return {c.QtyDecimals, c.PriceDecimals, c.AmountDecimals};
}

// Adds label, a 150-pixel edit and a "..." button to the row in that order; the edit is returned
// and the button handed back through the out pointer.
QLineEdit *addStatementEdit(QGroupBox *box, QHBoxLayout *row, const StatementEdit &e, QToolButton **button)
{
    row->addWidget(new QLabel(e.label, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(e.name);
    edit->setFixedWidth(150);
    row->addWidget(edit);
    *button = new QToolButton(box);
    (*button)->setObjectName(e.buttonName);
    (*button)->setText(QStringLiteral("..."));
    (*button)->setToolTip(e.hint);
    row->addWidget(*button);
    return edit;
}

} // namespace

TStatementfrm::TStatementfrm(const StatementDescription &statement, const StatementEdit &first,
                             const StatementEdit &second, QWidget *parent)
    : TBaseMdifindfrm(parent), m_statement(statement), m_first(first), m_second(second)
{
    // An empty windowClass leaves the object name the base gave.
    if (!statement.windowClass.isEmpty())
        setObjectName(statement.windowClass);
    setWindowTitle(statement.caption);
    // The caption serves as both the window title and the header label.
    Label2->setText(statement.caption);
    Selzl->setText(QStringLiteral("查看单据"));
    // These frame widgets serve the dialog-driven reports; here the header row below replaces
    // them.
    for (QWidget *hidden : {static_cast<QWidget *>(Bref), static_cast<QWidget *>(Bfind),
                            static_cast<QWidget *>(Label1), static_cast<QWidget *>(Panel3)})
        hidden->hide();

    // The conditions sit in the header instead of a dialog.
    QHBoxLayout *row = addConditionBox(FlatGroupBox1, sDate, eDate);
    // The first edit is always built; the second only when its name is non-empty, so secondEdit
    // and secondButton stay null otherwise and every later use checks them.
    firstEdit = addStatementEdit(FlatGroupBox1, row, first, &firstButton);
    if (!second.name.isEmpty())
        secondEdit = addStatementEdit(FlatGroupBox1, row, second, &secondButton);
    btfind = new QPushButton(QStringLiteral("查询"), FlatGroupBox1);
    btfind->setObjectName(QStringLiteral("btfind"));
    row->addWidget(btfind);

    // The lambdas drop btfindClick's result; a failed query has already shown its message.
    connect(btfind, &QPushButton::clicked, this, [this] { btfindClick(); });
    connect(firstButton, &QToolButton::clicked, this, [this] { pickFirst(); });
    if (secondButton)
        connect(secondButton, &QToolButton::clicked, this, [this] { pickSecond(); });

    QList<GridColumn> columns;
    const ReportDecimals decimals = statementDecimals();
    for (const ReportColumn &rc : statement.gridColumns) {
        GridColumn c;
        c.field = rc.field;
        // A '|' in a title becomes a line break, so "期初|金额" shows on two lines.
        c.title = QString(rc.title).replace(QLatin1Char('|'), QLatin1Char('\n'));
        c.width = rc.width;
        c.readOnly = true;
        // A negative place count keeps the default format and alignment; for example 2 places
        // gives MakeDisplayFormat(2), right-aligned.
        if (const int places = decimals.of(rc); places >= 0) {
            c.displayFormat = MakeDisplayFormat(places);
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        // Colours are keyed by the lower-cased field, so a column "Qcsums" takes the entry
        // "qcsums".
        if (statement.columnColours.contains(rc.field.toLower()))
            c.background = delphiColor(statement.columnColours.value(rc.field.toLower()));
        columns << c;
    }
    // Widths are fitted before the columns are handed to the grid.
    fitColumns(columns, DBGridEh1);
    DBGridEh1->setColumns(columns);
    DBGridEh1->setFooterVisible(false);
    // The frame rows are known by their text.
    if (statement.frameColour >= 0) {
        RowBackground frame;
        frame.field = statement.frame.textColumn;
        frame.values = {statement.frame.openingText, statement.frame.closingText};
        frame.color = delphiColor(statement.frameColour);
        DBGridEh1->gridModel()->setRowBackgrounds({frame});
    }
}

QString TStatementfrm::startText() const { return sDate->date().toString(StatementDateFormat); }
QString TStatementfrm::endText() const { return eDate->date().toString(StatementDateFormat); }

// The edit's label without its padding: "客    户：" gives "客户：".
QString TStatementfrm::headerText() const
{
    // The edit's text is trimmed and joined to the label: "客    户：" with " 甲 " gives "客户：甲".
    return m_first.label.simplified().remove(QLatin1Char(' ')) + firstEdit->text().trimmed();
}

void TStatementfrm::FormShow()
{
    // The table is emptied and shown before any query, so a reopened window never shows the last
    // statement.
    frameShow();
    clearStatement(m_statement);
    showRows();
    // An opener sets these values beforehand; they fill the box and the query runs at once, with
    // firstCode already set by the opener.
    if (autoQuery) {
        sDate->setDate(autoStart);
        eDate->setDate(autoEnd);
        firstEdit->setText(autoFirstName);
        if (secondEdit)
            secondEdit->setText(autoSecondName);
        btfindClick();
    } else {
        // Without an opener the range runs from the first of the current month to today, e.g.
        // 2026-03-20 gives 2026-03-01 to 2026-03-20; only the first edit is cleared.
        const QDate today = CurrentDate();
        sDate->setDate(QDate(today.year(), today.month(), 1));
        eDate->setDate(today);
        firstEdit->clear();
    }
    DBGridEh1->setFocus();
}

bool TStatementfrm::btfindClick()
{
    // Equal dates pass; only an end before the start is refused.
    if (eDate->date() < sDate->date()) {
        ShowMsg(2, 1, QStringLiteral("查询起始日期不能大于结束日期！"));
        sDate->setFocus();
        return false;
    }
    // An emptied edit drops its code, so a record picked earlier is not queried again.
    if (secondEdit && secondEdit->text().trimmed().isEmpty())
        secondCode.clear();
    // An empty first edit stops the query only when the description gives a missing text for it.
    if (firstEdit->text().trimmed().isEmpty()) {
        firstCode.clear();
        if (!m_first.missingText.isEmpty()) {
            ShowMsg(2, 1, m_first.missingText);
            firstEdit->setFocus();
            return false;
        }
    }
    // The second edit is required only when it exists and has a missing text.
    if (secondEdit && !m_second.missingText.isEmpty() && secondEdit->text().trimmed().isEmpty()) {
        ShowMsg(2, 1, m_second.missingText);
        secondEdit->setFocus();
        return false;
    }
    if (!checkConditions())
        return false;

    StatementOpening opening;
    QList<StatementMovement> movements;
    const ReportStatement st = movementStatement();
    // The && chain stops at the first false step: buildStatement runs only after both reads
    // succeed, and writeStatement is the step that writes the table.
    const bool written = readOpening(opening) && readMovements(m_statement, st.sql, st.params, movements)
                         && writeStatement(m_statement, buildStatement(m_statement, opening, movements, headerText(),
                                                                       startText(), endText(), statementDecimals()));
    // Every failed step shows the same failure text.
    if (!written)
        ShowMsg(3, 1, m_statement.failureText);
    // The table is shown again whether or not the query wrote it.
    showRows();
    DBGridEh1->setFocus();
    return written;
}

bool TStatementfrm::checkConditions()
{
    // The second edit is matched only after the first succeeds; a null second edit passes in
    // matchEdit.
    return matchEdit(firstEdit, m_first, firstCode) && matchEdit(secondEdit, m_second, secondCode);
}

// The statement is of the record its edit names, whatever was picked before.
bool TStatementfrm::matchEdit(QLineEdit *edit, const StatementEdit &e, QString &code)
{
    // Empty edits pass here; btfindClick has already decided whether emptiness is allowed.
    if (!edit || edit->text().trimmed().isEmpty())
        return true;
    // The typed text and the code currently held both go to matchTypedRecord.
    const TypedRecord r = matchTypedRecord(e.record, edit->text(), code);
    QString refusal;
    switch (r.match) {
    // One match sets the code and replaces the typed text with the record's name.
    case TypedMatch::One:
        code = r.record.code;
        edit->setText(r.record.name);
        return true;
    // A failed read stops the query with the statement's failure text, not the edit's.
    case TypedMatch::Failed:
        ShowMsg(3, 1, m_statement.failureText);
        edit->setFocus();
        return false;
    case TypedMatch::None:
        refusal = e.unknownText;
        break;
    case TypedMatch::Several:
        refusal = e.severalText;
        break;
    }
    // No match or several matches: the specific text, or the missing text when that one is empty.
    ShowMsg(2, 1, refusal.isEmpty() ? e.missingText : refusal);
    edit->setFocus();
    return false;
}

bool TStatementfrm::showRows()
{
    // The row key ends the columns, as a line list reads it: no grid shows it.
    const QString sql = QStringLiteral("select %1,%3 from %2 order by %3")
                            .arg(m_statement.columns.join(QLatin1Char(',')), m_statement.table, m_statement.rowKey);
    // The flag is reused by bill opening, printing and resultOpen.
    m_rowsOpen = openReportRows(DBGridEh1, sql, {}, m_statement.failureText);
    return m_rowsOpen;
}

void TStatementfrm::SelzlClick()
{
    // The frame rows carry texts, not numbers, and open nothing.
    const int row = DBGridEh1->currentRowIndex();
    // A bill opens only when rows are open and a row is current; its billnum is trimmed before
    // lookup.
    if (m_rowsOpen && row >= 0 && DBGridEh1->hasRows())
        OpenBillByNumber(caption(), DBGridEh1->value(row, QStringLiteral("billnum")).toString().trimmed());
}

QString TStatementfrm::printConditionText() const
{
    // sDate->text() uses the edit's own display format, e.g. "日期范围：" + start + "至" + end + six
    // spaces + "客户：甲".
    return QStringLiteral("日期范围：") + sDate->text() + QStringLiteral("至") + eDate->text() + QStringLiteral("      ")
           + headerText();
}

bool TStatementfrm::BprintClick()
{
    // A refusal from the base stops the print; nothing is printed.
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    // The second argument says whether there is anything to print.
    printResult(DBGridEh1, m_rowsOpen && DBGridEh1->hasRows(), {printConditionText()}, printTitle());
    return true;
}

void TStatementfrm::FormClose()
{
    // The base closes first, and only then is the statement cleared.
    TBaseMdifindfrm::FormClose();
    // The grid's rows go before the table is emptied under them.
    DBGridEh1->setRows({}, {});
    // With the flag off, later prints and bill openings see no rows.
    m_rowsOpen = false;
    clearStatement(m_statement);
}

// ------------------------------------------------------------------ openers

namespace {
// A function-local static, created at first use, so registration from any static initialiser finds
// it ready.
QHash<QString, StatementOpener> &statementOpeners()
{
    static QHash<QString, StatementOpener> openers;
    return openers;
}
} // namespace

void registerStatementOpener(const QString &caption, StatementOpener opener)
{
    // A second registration under the same caption replaces the first; storing an empty function
    // makes ShowStatement return false for that caption.
    statementOpeners()[caption] = std::move(opener);
}

bool ShowStatement(const QString &caption, const QString &owner, const QDate &start, const QDate &end,
                   const QString &firstCode, const QString &firstName)
{
    // An unknown caption yields an empty function, which the check below refuses.
    const StatementOpener opener = statementOpeners().value(caption);
    if (!opener)
        return false;
    // True once the opener has been called, whatever the opener does.
    opener(owner, start, end, firstCode, firstName);
    return true;
}
