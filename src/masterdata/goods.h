#pragma once
#include "masterdata/masterrecords.h"

#include <QString>
#include <QStringList>

// Goods (T_Goods): the checks, save and delete behind the goods list and
// its dialog. Each shows its own refusal, question or failure message and
// tells the window what to do next.

inline const QString GoodsModule = QStringLiteral("商品资料");
inline const QString GoodsCodePrefix = QStringLiteral("GS");

// Stock, opening stock, the goods ledger or a bill line names the code, so
// a rename or delete would leave them naming a goods item that is gone. A
// check that cannot be read counts as in use.
bool GoodsCodeInUse(const QString &code);
// The code edit stays disabled: an automatic code ("gs" in any case at the
// start) or a code in use.
bool GoodsCodeLocked(const QString &code);

// The bill-line tables of this account set that name goods in a goodsnum
// column (tables a later version adds are left out until they exist).
QStringList GoodsLineTables();

struct GoodsInput
{
    QString code; // as typed
    QString name; // as typed
    QString spec;
    QString units;
    QString categoryText; // the category edit as it stands
    QString categoryCode; // the code behind it
    double minStock = 0;
    double maxStock = 0;
    QString bar;
    QString defSupnum, defSupname; // written back as loaded
    QString defCknum, defCkname;
    QString candi;
    QString hw;
    QString rem;
    double jhprice = 0, lsprice = 0, xsprice = 0, pfprice = 0, vipprice = 0, oneprice = 0, twoprice = 0,
           treprice = 0;
    bool stop = false;
};

// The category stored for the edit's text: none (or blanks) or the root's name give
// "00" / "未分类".
struct GoodsCategory
{
    QString code;
    QString name;
};
GoodsCategory goodsCategoryOf(const QString &text, const QString &code);

enum class GoodsField { None, Code, Name, Bar };

struct SaveGoodsResult
{
    bool saved = false;
    GoodsField focus = GoodsField::None; // the edit to focus after a refusal
    bool autoCodeTaken = false;          // the dialog unticks 自动编码 and asks for a typed code
    qint64 autoid = 0;                   // the row written
    QString code;                        // the code written (trimmed)
};

// Adds a goods item with its log row, all or nothing. With autoCode the
// code was proposed by NewMasterCode; when another item has it already the
// user must type one.
SaveGoodsResult AddGoods(const GoodsInput &input, bool autoCode);
// Writes the row `autoid`. The code is checked for duplicates only when it
// differs from originalCode (the code shown when the row was loaded); name
// and barcode only when they differ from the stored ones.
SaveGoodsResult UpdateGoods(qint64 autoid, const GoodsInput &input, const QString &originalCode);

using DeleteGoodsResult = MasterDeleteResult;

// The delete of the list: the checks of opening stock (before the start of
// use), stock and ledger rows, then those that keep opening stock and bill
// lines from naming a missing item, the question, then the row and its log
// row in one transaction that repeats the checks.
DeleteGoodsResult DeleteGoods(qint64 autoid, const QString &code, const QString &name);
