#include "platform/windows/printdocname.h"

namespace {

bool isBlank(QChar c) { return c.isSpace(); } // the ideographic space included

} // namespace

QString printDocName(const QString &title)
{
    const QString t = title.trimmed();
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isBlank(t[i])) {
            out += t[i];
            continue;
        }
        qsizetype end = i;
        while (end < t.size() && isBlank(t[end]))
            ++end;
        // A blank run stays only between two characters of a Latin text.
        const bool latinBefore = !out.isEmpty() && out.back().unicode() < 0x80;
        const bool latinAfter = end < t.size() && t[end].unicode() < 0x80;
        if (latinBefore && latinAfter)
            out += QLatin1Char(' ');
        i = end - 1;
    }
    return out;
}
