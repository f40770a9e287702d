#pragma once
#include <QDate>
#include <QString>

#include <functional>

// The condition fields a query-condition dialog hands to its report: names
// as typed or picked, codes as picked; empty means "not set".
struct QueryConditionFields
{
    QString KhName, KhNum, KhSortNum;
    QString GysName, GysNum, GysSortNum;
    QString GoodsName, GoodsNum, GoodsSortNum;
    QString YgName, YgNum;
    QString BmName, BmNum;
    QString CkNum;
};

// What the dialog's controls hold when 查询 is clicked.
struct ConditionDialogState
{
    bool customerPanelShown = false;
    bool supplierPanelShown = false;
    bool byCustomerName = true; // rbkh, else rbkhsort
    bool bySupplierName = true; // rbgys, else rbgyssort
    bool byGoodsName = true;    // rbgoods, else rbgoodssort
    bool byEmployee = true;     // rbyg, else rbbm
    QString customerText, supplierText, goodsText, handlerText;
};

// The start may not be after the end; equal days pass.
bool conditionDatesValid(const QDate &start, const QDate &end);

// Turns the controls into the fields as 查询 does: a name mode takes the
// trimmed text and drops the class; a class mode drops name and code. The
// customer and supplier take their text only while their panel is shown;
// the goods step has no such test.
void normaliseConditions(const ConditionDialogState &state, QueryConditionFields &fields);

// An edit whose mode switch changes its text, lock and caption.
struct ModeEdit
{
    QString text;
    bool readOnly = false;
    QString label;
};

enum class ConditionMode { Customer, CustomerClass, Supplier, SupplierClass, Goods, GoodsClass, Employee, Department };

// Entering a mode's radio button acts only when the other button of the
// pair was the checked one (a real change). Returns whether it acted.
bool switchConditionMode(ConditionMode mode, bool otherWasChecked, ModeEdit &edit, QueryConditionFields &fields);

// Customer and supplier exclude each other: a pick on one side, while both
// edits are enabled, clears the other side's text and codes.
void clearOtherParty(bool customerPicked, bool bothEnabled, QString &otherText, QueryConditionFields &fields);

// A cell's text as a too-narrow cell draws it: unchanged when it is at
// most cellWidth - 4 wide, else the longest prefix (whole characters; a
// surrogate pair is one) that fits before "..." and the dots.
QString cutCellText(const QString &text, int cellWidth, const std::function<int(const QString &)> &widthOf);
