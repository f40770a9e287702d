#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "摘要选择": picks a summary phrase; can add phrases on the spot.
class TSel_zyfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_zyfrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;
};

// Shows the summary-phrase selector; phrase becomes the chosen phrase, or empty.
QString SelectSummaryPhrase(const QString &caller, QString &phrase);
