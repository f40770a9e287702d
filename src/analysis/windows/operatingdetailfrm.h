#pragma once
#include "tradequeries/windows/reportwindows.h"

#include <QDate>

class QLabel;

// 明细账簿: the ledger rows behind one item of 经营状况分析表 over its date
// range, with the amount each adds to the item. The item's type text shows
// in Label4; "查看单据" opens the bill of the current row (the grid itself
// has no double-click action).
class TFind_MXBillfrm : public TReportfrm
{
    Q_OBJECT
public:
    explicit TFind_MXBillfrm(QWidget *parent = nullptr);

    QLabel *Label4 = nullptr;

    // The rows of the item and range last given to the opener.
    void FormShow() override;

public slots:
    void SelzlClick() override;
    bool BprintClick() override;

protected:
    bool resultOpen() const override { return m_linesOpen; }

private:
    bool hasLines() const;
    bool m_linesOpen = false;
};

// Shows the detail of an item ("02", "04", ...) for the range: the single
// window, opened or re-queried and brought to the front.
TFind_MXBillfrm *ShowOperatingItemDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                               const QString &item);
// Registers the window with the report windows (it has no menu command).
void registerOperatingDetail();
