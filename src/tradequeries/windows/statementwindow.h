#pragma once
#include "tradebills/billparties.h"
#include "tradequeries/statementreport.h"
#include "tradequeries/windows/basemdifindfrm.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// An edit of the condition box with its picker button: the party, the goods
// item, the account, or the warehouse beside the goods.
struct StatementEdit
{
    QString name;        // object name of the edit ("kh", "gys", "bank", "goods", "ck")
    QString label;       // its label ("客    户：")
    QString buttonName;  // object name of the picker ("btkh")
    QString hint;        // the picker's tool tip
    QString missingText; // shown when the edit is empty at a query; empty: the edit may stay empty
    BillParty record = BillParty::Customer; // the master the typed text is matched against
    QString unknownText = {}; // no record matches the text; empty: missingText
    QString severalText = {}; // more than one record matches; empty: missingText
};

// Base of the statement reports: the frame of a report window with its own
// condition box in the header (date range, one or two edits with pickers,
// "查询") over a grid that shows the report's scratch table. A query reads
// the opening figures and the movements (steps the report fills), builds the
// rows and replaces the table's rows at once; a failure shows the report's
// message and leaves the rows of the previous query.
class TStatementfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    TStatementfrm(const StatementDescription &statement, const StatementEdit &first,
                  const StatementEdit &second = {}, QWidget *parent = nullptr);

    QGroupBox *FlatGroupBox1 = nullptr;
    QDateEdit *sDate = nullptr, *eDate = nullptr;
    QLineEdit *firstEdit = nullptr, *secondEdit = nullptr;
    QToolButton *firstButton = nullptr, *secondButton = nullptr;
    QPushButton *btfind = nullptr;

    // The codes a picker or an opener chose; at a query each stands only
    // while its edit still names that record, else the text is matched.
    QString firstCode, secondCode;
    // Auto flag: the opener's values fill the box and the query runs on show.
    bool autoQuery = false;
    QDate autoStart, autoEnd;
    QString autoFirstName, autoSecondName;

    const StatementDescription &statement() const { return m_statement; }
    QString startText() const;
    QString endText() const;

    void FormShow() override;
    // "查询": the checks, then the statement; false when it stopped or failed.
    virtual bool btfindClick();

public slots:
    void SelzlClick() override;
    // After the rights check: the rows with the conditions above the grid.
    bool BprintClick() override;

protected:
    // Steps a report fills. The pickers set the code and the edit's text.
    virtual void pickFirst() {}
    virtual void pickSecond() {}
    // Checks beyond the date order and the empty edits; the frame's part
    // matches each edit's text to one record and sets its code. False stops
    // the query, having said why.
    virtual bool checkConditions();
    // The balance statement's figures; false when it cannot be read.
    virtual bool readOpening(StatementOpening &opening) = 0;
    // The movement statement, in the order the rows are listed.
    virtual ReportStatement movementStatement() = 0;
    // The text of the header row ("客户：" + the name).
    virtual QString headerText() const;
    // The line above the printed grid and the print title.
    virtual QString printConditionText() const;
    virtual QString printTitle() const { return caption() + QLatin1Char(' '); }

    // Shows the scratch table's rows, in the order they were written.
    bool showRows();
    void FormClose() override;
    bool resultOpen() const override { return m_rowsOpen; }

private:
    bool matchEdit(QLineEdit *edit, const StatementEdit &e, QString &code);
    StatementDescription m_statement;
    StatementEdit m_first, m_second;
    bool m_rowsOpen = false;
};

// A statement opened from another report's row: the range, the first
// edit's code and name, the query run on show. Each statement window
// registers its opener under its caption (it keeps its own single window).
using StatementOpener = std::function<void(const QString &owner, const QDate &start, const QDate &end,
                                           const QString &firstCode, const QString &firstName)>;
void registerStatementOpener(const QString &caption, StatementOpener opener);
// False when no opener is registered under the caption.
bool ShowStatement(const QString &caption, const QString &owner, const QDate &start, const QDate &end,
                   const QString &firstCode, const QString &firstName);
