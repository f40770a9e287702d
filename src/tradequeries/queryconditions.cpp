/*
 * Pure helpers behind a query-condition dialog and its grid, sharing nothing but the
 * QueryConditionFields passed in by reference. normaliseConditions maps the controls into the
 * fields when the query runs. switchConditionMode resets an edit and clears some fields when a
 * mode's radio button takes over from its pair. clearOtherParty keeps customer and supplier apart,
 * and cutCellText shortens grid text with dots.
 */
#include "tradequeries/queryconditions.h"

bool conditionDatesValid(const QDate &start, const QDate &end) { return !(end < start); }

void normaliseConditions(const ConditionDialogState &s, QueryConditionFields &f)
{
    // In name mode a picked KhNum stays alongside the trimmed name; otherwise name and code go and
    // KhSortNum is left as it was.
    if (s.byCustomerName && s.customerPanelShown) {
        f.KhName = s.customerText.trimmed();
        f.KhSortNum.clear();
    } else {
        f.KhName.clear();
        f.KhNum.clear();
    }
    if (s.bySupplierName && s.supplierPanelShown) {
        f.GysName = s.supplierText.trimmed();
        f.GysSortNum.clear();
    } else {
        f.GysNum.clear();
        f.GysName.clear();
    }
    if (s.byGoodsName) {
        f.GoodsName = s.goodsText.trimmed();
        f.GoodsSortNum.clear();
    } else {
        f.GoodsNum.clear();
        f.GoodsName.clear();
    }
    // The one handler edit feeds either YgName or BmName; the other side's name and code are
    // emptied, while the chosen side's code is kept.
    if (s.byEmployee) {
        f.YgName = s.handlerText.trimmed();
        f.BmName.clear();
        f.BmNum.clear();
    } else {
        f.BmName = s.handlerText.trimmed();
        f.YgName.clear();
        f.YgNum.clear();
    }
}

bool switchConditionMode(ConditionMode mode, bool otherWasChecked, ModeEdit &e, QueryConditionFields &f)
{
    // A click on the already checked button changes neither the edit nor the fields.
    if (!otherWasChecked)
        return false;
    switch (mode) {
    case ConditionMode::Customer:
        // Name modes unlock the edit and class modes lock it; every mode empties its text.
        e = {QString(), false, QStringLiteral("客    户：")};
        f.KhSortNum.clear();
        break;
    case ConditionMode::CustomerClass:
        e = {QString(), true, QStringLiteral("客户类别：")};
        f.KhName.clear();
        f.KhNum.clear();
        break;
    case ConditionMode::Supplier:
        e = {QString(), false, QStringLiteral("供 应 商：")};
        f.GysSortNum.clear();
        break;
    case ConditionMode::SupplierClass:
        e = {QString(), true, QStringLiteral("供应商类别：")};
        f.GysNum.clear();
        break;
    case ConditionMode::Goods:
        e = {QString(), false, QStringLiteral("商品名称：")};
        f.GoodsSortNum.clear();
        break;
    case ConditionMode::GoodsClass:
        e = {QString(), true, QStringLiteral("商品类别：")};
        f.GoodsNum.clear();
        break;
    case ConditionMode::Employee:
        // The handler edit stays editable in both modes.
        e.text.clear();
        e.label = QStringLiteral("经 办 人：");
        break;
    case ConditionMode::Department:
        // Department mode, like Employee, leaves readOnly as it was.
        e.text.clear();
        e.label = QStringLiteral("部    门：");
        break;
    }
    return true;
}

void clearOtherParty(bool customerPicked, bool bothEnabled, QString &otherText, QueryConditionFields &f)
{
    // With either edit disabled, a pick clears nothing.
    if (!bothEnabled)
        return;
    otherText.clear();
    if (customerPicked) {
        f.GysNum.clear();
        f.GysSortNum.clear();
    } else {
        f.KhNum.clear();
        f.KhSortNum.clear();
    }
}

QString cutCellText(const QString &text, int cellWidth, const std::function<int(const QString &)> &widthOf)
{
    if (widthOf(text) <= cellWidth - 4)
        return text;
    const QString dots = QStringLiteral("...");
    // The 4 is the same margin as in the first test. With 6 per character and 18 for the dots, a
    // 50-wide cell leaves 28, so "abcdefghij" becomes "abcd...".
    const int available = cellWidth - widthOf(dots) - 4;
    QString prefix;
    int i = 0;
    while (i < text.size()) {
        if (widthOf(prefix) >= available)
            break;
        // A surrogate pair is added whole so a character is never split in two.
        const int len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString next = prefix + text.mid(i, len);
        if (widthOf(next) > available)
            break;
        prefix = next;
        i += len;
    }
    return prefix + dots;
}
