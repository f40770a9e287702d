#pragma once
// What a fault sweep of a period operation checks in its prompts: no
// statement shown in place of a message, and the failure said once.

#include "support/scriptedprompter.h"

#include <QRegularExpression>

inline const QString dbFailure = QStringLiteral("数据库连接错误！请重新登录！");
inline const QString recostFailure = QStringLiteral("核算过程遇到错误，请联系开发商");

inline bool showsStatement(const ScriptedPrompter &p)
{
    static const QRegularExpression sql(QStringLiteral("select|update|insert|delete|pragma"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const ScriptedPrompter::Call &c : p.calls())
        if (c.text.contains(sql) || c.text2.contains(sql))
            return true;
    return false;
}

inline int failureMessages(const ScriptedPrompter &p)
{
    return int(p.texts().count(dbFailure) + p.texts().count(recostFailure));
}
