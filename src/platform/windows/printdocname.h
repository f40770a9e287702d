#pragma once
#include <QString>

// A title as a document's and a file's name: without the blanks that space
// its Chinese characters out ("商 品 资 料" names "商品资料"); blanks
// between words of Latin letters or digits stay.
QString printDocName(const QString &title);
