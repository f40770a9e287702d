#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Search key of a name: each Chinese character gives the initial of its
// Mandarin reading, Latin letters and digits pass through upper-cased,
// everything else is dropped. Master records store it in their py column.
//
// flags: 1 whole syllables instead of initials; 2 "?" for a character
// without a reading; 4 keep characters that are not letters or digits.
// A negative flags value gives an empty key. The key is cut to maxLength
// characters. Every caller passes flags 2 and maxLength 255.
//
// The rules work on the GBK bytes of the text; a character GBK cannot
// encode counts as one without a reading.
QString GetPinyin(const QString &text, int flags, int maxLength);

// The same rules over text already in GBK bytes, key in GBK bytes.
QByteArray pinyinOfGbk(QByteArrayView gbk, int flags, int maxLength);
