#pragma once
#include "analysis/windows/assetsanalysisfrm.h"

class QLabel;

// 经营状况分析表: the eighteen items of Tempworklist for the range and the
// whole life; an item with a detail list opens it in 明细账簿. The items go
// back to 0 when the window closes.
class TFindTj_jyzkfrm : public TScratchItemsfrm
{
    Q_OBJECT
public:
    explicit TFindTj_jyzkfrm(QWidget *parent = nullptr);

    QLabel *shuom = nullptr;

public slots:
    void SelzlClick() override;

protected:
    bool runQuery(const QDate &start, const QDate &end) override;
    ReportStatement rowsStatement() const override;
    QString readFailure() const override;
    QString printTitle() const override;
    void FormClose() override;
};

TFindTj_jyzkfrm *ShowOperatingStatusReport(const QString &owner);
// The menu command (N148) and the detail window.
void registerOperatingAnalysis();
