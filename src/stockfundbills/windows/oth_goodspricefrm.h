#pragma once
#include "shell/windows/basewindows.h"

class DataGrid;
class QLabel;
class QPushButton;

// "参考价格查询": the reference prices of one goods item and the last price
// agreed with the bill's partner; the chosen row's price becomes the price
// of a bill line. The rows are built in memory, nothing is written.
class TOth_goodspricefrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TOth_goodspricefrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *Btsel = nullptr;   // 选择(&A)
    QPushButton *btclose = nullptr; // 取消(&X)

    QString Goodsnum;
    QString PartnerNum;
    int Mode = 0;      // 0: the partner is a supplier; any other: a customer
    QString PriceText; // the chosen price; empty until a row is chosen

    // Fills the goods line and the nine rows; false (the failure shown) when a read failed.
    bool FormShow();

public slots:
    void BtselClick();
    void btcloseClick();
};

// Shows the dialog modally for a line of the calling window `owner`; price
// becomes the chosen row's price text, or empty when nothing was chosen.
void ShowPriceReference(const QString &owner, const QString &goods, const QString &partner, int mode,
                        QString &price);
