#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
struct SettingsValues;

// The account-set settings window. A plain modal window: Enter and Esc do
// nothing in it, so a stray key neither saves nor drops the user's input.
class TSyssetupfrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSyssetupfrm(QWidget *parent = nullptr);
    ~TSyssetupfrm() override;

    QTabBar *tab1 = nullptr;
    QFrame *Panel3 = nullptr; // 公司信息
    QFrame *Panel4 = nullptr; // 综合设置
    QFrame *Panel5 = nullptr; // 其他设置

    // 公司信息
    QLineEdit *Groupname = nullptr;
    QLineEdit *fman = nullptr;
    QLineEdit *tel = nullptr;
    QLineEdit *add = nullptr;
    QLineEdit *lxman = nullptr;
    QLineEdit *khyh = nullptr;
    QLineEdit *yhzh = nullptr;
    QLineEdit *dwsh = nullptr;
    QLabel *Setdate = nullptr;
    QLabel *Startdate = nullptr;
    QLabel *nowdate = nullptr;

    // 综合设置
    QComboBox *OutPriceSet = nullptr;
    QComboBox *inPriceset = nullptr;
    QCheckBox *Fkc = nullptr;
    QCheckBox *IsFstockover = nullptr;
    QCheckBox *MustSelyg = nullptr;
    QCheckBox *Mustzh = nullptr;
    QCheckBox *savefalsh = nullptr;
    QCheckBox *Updowncall = nullptr;
    QLineEdit *MrCk = nullptr;
    QToolButton *Selck = nullptr;
    QLineEdit *Mrzh = nullptr;
    QToolButton *btzh = nullptr;
    QLineEdit *Qutdian = nullptr;
    QLineEdit *Pricedian = nullptr;
    QLineEdit *Sumdian = nullptr;
    QLineEdit *TaxRate = nullptr;
    QCheckBox *TaxPrice = nullptr;
    QCheckBox *OutpriceTS = nullptr;
    QCheckBox *ZeroHint = nullptr;
    QCheckBox *khCe = nullptr;
    QCheckBox *bankSumOver = nullptr;

    // 其他设置
    QCheckBox *Autonum = nullptr;
    QCheckBox *czyonly = nullptr;
    QCheckBox *UserNoCkz = nullptr;
    QCheckBox *AutoLxman = nullptr;
    QCheckBox *Outsysts = nullptr;
    QCheckBox *outBackts = nullptr;
    // Hidden: loaded and written back so a save keeps them.
    QCheckBox *zsman = nullptr;
    QLineEdit *RepCap = nullptr;
    QLineEdit *BillList = nullptr;

    QPushButton *btmr = nullptr;
    QPushButton *bthelp = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;

    // The codes the window writes back; the edits show the names.
    QString ChosenWarehouseCode;
    QString ChosenAccountCode;

public slots:
    void tab1Change(int index);
    void SelckClick();
    void btzhClick();
    bool MrCkExit(); // false when the lookup failed
    bool MrzhExit();
    void BtentClick();
    void btmrClick();
    void bthelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void showOptions(const SettingsValues &v);
    SettingsValues collectValues() const;
};

// Shows the settings window modally over the owner and frees it afterwards.
void ShowSettingsWindow(QWidget *owner);
