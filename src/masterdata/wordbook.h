#pragma once
#include <QString>

// The word book (Z_wordbook): short word lists offered by dialogs instead of
// free typing. Lists are rows of Z_wordsort that come with the data file.
// Each function shows its own refusal or failure message.

inline const QString WordbookModule = QStringLiteral("数据字典");
inline const QString SummaryListId = QStringLiteral("07");

// The id of the list shown under that name; empty when there is none.
QString WordListId(const QString &listName);

enum class WordResult { Saved, Refused, Cancelled, Failed };

// 新增 / 保存 of the word-book window: a new word of the list (id 0) or the
// text of word `id`, with its log row, all or nothing. Checks the add right.
WordResult SaveDictionaryWord(const QString &listName, const QString &listId, qint64 id, const QString &text);
// Whether editing of the word may begin: checks the edit right and refuses
// a built-in word.
bool MayEditDictionaryWord(bool builtIn);
// 删除 of the word-book window: the right, the built-in refusal, the
// question, then the log row and the delete in one transaction.
WordResult DeleteDictionaryWord(qint64 id, const QString &listName, const QString &word, bool builtIn);

// The quick-add dialog's save: no right, no log row.
WordResult AddListWord(const QString &title, const QString &listId, const QString &text);
// The summary-phrase dialog's save. Only an entry empty as typed is refused:
// blanks are saved as an empty phrase.
WordResult AddSummaryPhraseText(const QString &text);
