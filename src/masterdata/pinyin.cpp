/*
 * Builds the search key of a text from its GBK bytes. appendPieces splits the bytes into single
 * bytes and two-byte characters. appendDoubleByte reads each pair through the rows for numbers,
 * full-width ASCII and Greek, or through the generated grid to a syllable. The flag bits choose
 * whole syllables or initials, a '?' for unread characters, and whether other characters are kept.
 * GetPinyin encodes one character at a time, so a character GBK cannot hold is marked instead of
 * read; both entry points cut the finished key by bytes.
 */
#include "pinyin.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>

// Defined in pinyintable_generated.cpp (tools/make_pinyin_table.py).
namespace pinyintable {
// A cell of grid holds an index into syllables, and index 0 means the character has no reading.
extern const char *const syllables[406];
// The grid is indexed by lead byte minus 0x81 and trail byte minus 0x40, so 126 rows and 191
// columns cover leads 0x81 to 0xFE and trails 0x40 to 0xFE.
extern const std::uint16_t grid[126][191];
}

namespace {

// Bits of the flags argument, which combine: 3 gives whole syllables with '?' marks.
enum : int { WholeSyllables = 1, MarkUnread = 2, KeepOthers = 4 };

// Row 0xA2, trail bytes 0xA1 to 0xFE: Roman, stopped, parenthesised and
// circled numbers give their value.
const char *const numberPieces[94] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",                              // small Roman
    "", "", "", "", "", "",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",                              // with a full stop
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",                              // parenthesised
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",                              // circled
    "", "",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",                              // parenthesised Chinese
    "", "",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",                  // capital Roman
    "", "",
};

// Row 0xA6: Alpha to Omega, capitals from trail 0xA1, small letters from 0xC1.
const char *const greekPieces[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

bool isLetterOrDigit(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uchar upper(uchar c)
{
    return (c >= 'a' && c <= 'z') ? uchar(c - 'a' + 'A') : c;
}

void appendUpper(QByteArray &out, const char *piece)
{
    for (; *piece; ++piece)
        out.append(char(upper(uchar(*piece))));
}

void appendUnread(QByteArray &out, int flags)
{
    if (flags & MarkUnread)
        out.append('?');
}

// The piece of the double-byte character c t.
void appendDoubleByte(QByteArray &out, uchar c, uchar t, int flags)
{
    // 0xFF is not a GBK byte: no cell, no reading.
    if (c == 0xFF || t == 0xFF) {
        appendUnread(out, flags);
        return;
    }
    if (c == 0xA2) {
        if (t > 0xA0)
            out.append(numberPieces[t - 0xA1]);
        else
            appendUnread(out, flags);
        return;
    }
    if (c == 0xA3) {
        // Full-width ASCII keeps its case.
        const uchar ascii = uchar(t - 0x80);
        if ((flags & KeepOthers) || isLetterOrDigit(ascii))
            out.append(char(ascii));
        return;
    }
    if (c == 0xA6) {
        if (t >= 0xA1 && t <= 0xB8)
            appendUpper(out, greekPieces[t - 0xA1]);
        else if (t >= 0xC1 && t <= 0xD8)
            appendUpper(out, greekPieces[t - 0xC1]);
        else
            appendUnread(out, flags);
        return;
    }
    // Only leads from 0x81 to 0xFE and trails from 0x40 to 0xFE reach this line, as guaranteed by
    // appendPieces and the 0xFF test above, so both grid indexes are in range.
    const std::uint16_t n = pinyintable::grid[c - 0x81][t - 0x40];
    const char *syllable = pinyintable::syllables[n];
    if (n == 0) {
        appendUnread(out, flags);
    } else if (flags & WholeSyllables) {
        // Whole-syllable mode appends the full reading upper-cased; otherwise only its first
        // letter is kept, so "zhang" gives "ZHANG" or "Z".
        appendUpper(out, syllable);
    } else if (*syllable) {
        out.append(char(upper(uchar(*syllable))));
    }
}

void appendPieces(QByteArray &out, QByteArrayView gbk, int flags)
{
    for (qsizetype i = 0; i < gbk.size();) {
        const uchar c = uchar(gbk[i]);
        const uchar t = i + 1 < gbk.size() ? uchar(gbk[i + 1]) : 0;
        // Three cases are read as one byte: a byte below 0x81, a lead whose next byte is below
        // 0x40, or a last byte (t is then 0). Letters and digits pass upper-cased, and other bytes
        // pass only with KeepOthers.
        if (c < 0x81 || t < 0x40) {
            if ((flags & KeepOthers) || isLetterOrDigit(c))
                out.append(char(upper(c)));
            ++i;
        } else {
            appendDoubleByte(out, c, t, flags);
            i += 2;
        }
    }
}

} // namespace

QByteArray pinyinOfGbk(QByteArrayView gbk, int flags, int maxLength)
{
    if (flags < 0)
        return {};
    QByteArray out;
    appendPieces(out, gbk, flags);
    // qMax makes a negative maxLength give an empty key.
    return out.left(qMax(0, maxLength));
}

QString GetPinyin(const QString &text, int flags, int maxLength)
{
    if (flags < 0)
        return {};
    QStringEncoder toGbk("GBK");
    QStringDecoder fromGbk("GBK");
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A valid surrogate pair is encoded as one character, so the round trip below sees the
        // whole code point; a lone surrogate is taken alone.
        const qsizetype width =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, width);
        i += width;
        // What GBK lacks comes out as a substitute byte: only the round trip tells.
        const QByteArray gbk = toGbk.encode(ch);
        if (QString(fromGbk.decode(gbk)) == ch)
            appendPieces(out, gbk, flags);
        else
            appendUnread(out, flags);
    }
    // The cut is made on the bytes before decoding, so maxLength counts bytes of the key.
    return QString(fromGbk.decode(out.left(qMax(0, maxLength))));
}
