#pragma once
#include "shell/windows/basewindows.h"

#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;

// 成本价格录入: the month cost prices the close asks for. Mode "cb" lists
// the goods items without a cost, any other mode the pairs carried into the
// next month at a negative price; only the price column is typed in.
class TOth_MonGoodsCBInfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TOth_MonGoodsCBInfrm(const QString &mode, const QString &year, const QString &month, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    DataGrid *DBGridEh1 = nullptr; // missing costs
    DataGrid *DBGridEh2 = nullptr; // abnormal costs
    QLineEdit *Gkey = nullptr;     // hidden: the text of the cell being typed
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    bool confirmed() const { return m_result; }
    // False when the rows could not be read (the grid is then empty).
    bool loaded() const { return m_loaded; }
    DataGrid *shownGrid() const;

public slots:
    void BtaddClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadRows();
    // A price past the range just stored in the cell: refused with words and
    // set back to the value its editor opened with. True when refused.
    bool refusesPastRange(int row, const QString &field);
    // The cell editor's text past the range at 确定: refused as above, the
    // caret back in the cell. False when refused.
    bool editorInRange();
    void caretBackInto(const QModelIndex &cell);
    // The column's caption + "超出范围！".
    QString pastRangeWords() const;

    QString m_mode, m_year, m_month;
    QString m_column; // the current grid column's field, lower case
    bool m_result = false;
    bool m_loaded = false;
    QVariant m_priceBefore; // the price the cell held as its editor opened
    int m_editRow = -1;
};

// Shows the dialog modally and returns its result; what the close asks through.
bool ShowMonthCostDialog(const QString &mode, const QString &year, const QString &month);
