#pragma once
#include "masterdata/parties.h"
#include "shell/windows/basewindows.h"

class AutoCodeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The add/edit dialog of customers and suppliers: adds records to, or
// edits the current row of, the caller's query (TargetDataSet), which is
// read again after each save and stands on the row written.
class TPartyAddfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TPartyAddfrm(PartyKind kind, QWidget *parent = nullptr);

    QLineEdit *codeEdit = nullptr; // khnum / gysnum
    QLineEdit *nameEdit = nullptr; // khname / gysname
    QLineEdit *sort = nullptr;     // the category's name (or typed code)
    QToolButton *sortButton = nullptr;
    QComboBox *dj = nullptr;       // customers: the grade
    QLineEdit *qy = nullptr;       // customers: the area
    QToolButton *qyButton = nullptr;
    QLineEdit *fr = nullptr;
    QLineEdit *lxman = nullptr;
    QLineEdit *tel = nullptr;
    QLineEdit *fax = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *add = nullptr;
    QLineEdit *post = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *http = nullptr;
    QLineEdit *khyh = nullptr;
    QLineEdit *yhzh = nullptr;
    QLineEdit *dwsh = nullptr;
    QLineEdit *xyed = nullptr;
    QLineEdit *rem = nullptr;
    QLineEdit *openingDebitEdit = nullptr;  // Qcys / Qcyf
    QLineEdit *openingCreditEdit = nullptr; // Qcyus / Qcyuf
    QLineEdit *Balances = nullptr;
    QCheckBox *stop = nullptr;
    QCheckBox *Autonum = nullptr;
    QLabel *zt = nullptr;
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;
    QCheckBox *cb1 = nullptr; // 连续新增

    QString Mode;         // "add" or "edit"
    QString CategoryCode; // the code behind the category edit
    qint64 LastSavedAutoid = 0;

    PartyKind kind() const { return m_kind; }
    // "add" (with the preset category and 自动编码) or "edit" (loads the
    // current row of TargetDataSet).
    void setMode(const QString &mode, const QString &categoryCode = {}, const QString &categoryName = {},
                 bool autoCode = false);

public slots:
    void BtaddClick();
    void sortButtonClick();
    void qyButtonClick();

private:
    void sortExit();
    // Leaving an opening amount (text and range are the guard's): a negative
    // one is refused with its words and the edit goes back to 0. False when
    // it was refused.
    bool openingExit(QLineEdit *edit, const QString &negativeMessage);
    void showBalance();
    PartyInput input() const;
    void clearForNext();
    QList<QLineEdit *> flatEdits() const;

    PartyKind m_kind;
    const PartyKindInfo &m_info;
    AutoCodeEdit *m_autoCode = nullptr;
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog of the kind over the caller's open query on its table.
void EditParty(PartyKind kind, SqlQuery *dataset, const QString &mode, const QString &caller,
               const QString &categoryCode, const QString &categoryName, bool autoCode);
