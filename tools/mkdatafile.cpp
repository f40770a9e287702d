// mkdatafile OUT.qdb script1.sql [script2.sql ...]
//
// Builds one SQLite data file from SQL scripts: all scripts run in one
// transaction, clear-text passwords left by the seed scripts are replaced by
// libsodium hashes, and the file only appears under its final name when
// everything succeeded, so a failed build never leaves a half-made template.

#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one exception type that build throws; main prints its message and exits with 1.
struct Failure {
    std::string message;
};

class Database {
public:
    explicit Database(const fs::path &file)
    {
        const int rc = sqlite3_open_v2(file.string().c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // sqlite3_open_v2 may set db_ even when it fails, which is why errorText prefers
        // sqlite3_errmsg; the destructor never runs here, because the constructor threw.
        if (rc != SQLITE_OK)
            throw Failure{"cannot create " + file.string() + ": " + errorText(rc)};
    }
    // After close() has set db_ to null, this call is a no-op.
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const std::string &sql, const std::string &what)
    {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // sqlite3_exec may leave error null, so the connection's last message is used instead.
            std::string text = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw Failure{what + ": " + text};
        }
    }

    sqlite3 *handle() const { return db_; }

    // Closing explicitly so a failing close is reported before the rename.
    void close()
    {
        // If the close fails, db_ stays set and the destructor tries again with sqlite3_close_v2.
        const int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK)
            throw Failure{"cannot close the data file: " + errorText(rc)};
        db_ = nullptr;
    }

private:
    std::string errorText(int rc) const
    {
        return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }

    sqlite3 *db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw Failure{std::string("cannot prepare \"") + sql + "\": " + sqlite3_errmsg(db)};
    }
    // Finalizing a null statement is a no-op.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

std::string readScript(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Failure{"cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    // Reading to the end sets eof together with fail, so only a failure without eof counts as an
    // error.
    if (!in && !in.eof())
        throw Failure{"cannot read " + file.string()};
    return text.str();
}

bool tableExists(sqlite3 *db, const char *name)
{
    Statement query(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
    // SQLITE_STATIC is allowed because name outlives query.
    sqlite3_bind_text(query.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(query.get()) == SQLITE_ROW;
}

// Replaces every clear-text Users.Psd by its salted slow hash.
int hashPasswords(sqlite3 *db)
{
    if (!tableExists(db, "Users"))
        return 0;

    // The rows are collected first and updated afterwards, so no update runs while the select is
    // still stepping over Users.
    std::vector<std::pair<sqlite3_int64, std::string>> clearText;
    {
        // Values that already start with "$argon2" are skipped, and a NULL Psd is hashed as the
        // empty password.
        Statement query(db, "SELECT Autoid, coalesce(Psd,'') FROM Users "
                            "WHERE Psd IS NULL OR substr(Psd,1,7) <> '$argon2'");
        int rc;
        while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query.get(), 1));
            clearText.emplace_back(sqlite3_column_int64(query.get(), 0), text ? text : "");
        }
        if (rc != SQLITE_DONE)
            throw Failure{std::string("cannot read Users: ") + sqlite3_errmsg(db)};
    }

    Statement update(db, "UPDATE Users SET Psd=?1 WHERE Autoid=?2");
    for (const auto &[id, password] : clearText) {
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, password.data(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            throw Failure{"crypto_pwhash_str failed (out of memory?)"};
        // Each iteration resets the statement before rebinding it.
        sqlite3_reset(update.get());
        // The hash buffer is reused on each pass, so sqlite copies it.
        sqlite3_bind_text(update.get(), 1, hash, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update.get(), 2, id);
        if (sqlite3_step(update.get()) != SQLITE_DONE)
            throw Failure{std::string("cannot store a password hash: ") + sqlite3_errmsg(db)};
    }
    return static_cast<int>(clearText.size());
}

void checkIntegrity(sqlite3 *db)
{
    Statement query(db, "PRAGMA integrity_check");
    std::string problems;
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query.get(), 0));
        const std::string line = text ? text : "";
        // integrity_check yields a single "ok" row when the file is sound; every other line is a
        // problem.
        if (line != "ok")
            problems += "\n  " + line;
    }
    if (rc != SQLITE_DONE)
        throw Failure{std::string("integrity check failed: ") + sqlite3_errmsg(db)};
    if (!problems.empty())
        throw Failure{"integrity check failed:" + problems};
}

void removeIfPresent(const fs::path &file)
{
    std::error_code ec;
    // A missing file is not an error; ec is set only when removal fails.
    fs::remove(file, ec);
    if (ec)
        throw Failure{"cannot remove " + file.string() + ": " + ec.message()};
}

void build(const fs::path &out, const std::vector<fs::path> &scripts)
{
    fs::path tmp = out;
    tmp += ".tmp";

    // The old output is removed first, so a failed build leaves no file under its final name.
    removeIfPresent(out);
    removeIfPresent(tmp);
    // A journal left by an interrupted earlier run would be replayed into the new file.
    removeIfPresent(fs::path(tmp) += "-journal");

    try {
        Database db(tmp);
        db.exec("BEGIN", "cannot begin the transaction");
        for (const auto &script : scripts)
            db.exec(readScript(script), script.string());
        // Hashing runs before COMMIT, so the scripts and the hashes are committed together or not
        // at all.
        const int hashed = hashPasswords(db.handle());
        db.exec("COMMIT", "cannot commit");
        checkIntegrity(db.handle());
        // VACUUM cannot run inside a transaction, so it comes after COMMIT.
        db.exec("VACUUM", "cannot compact the file");
        db.close();
        std::error_code ec;
        fs::rename(tmp, out, ec);
        if (ec)
            throw Failure{"cannot rename " + tmp.string() + " to " + out.string() + ": " + ec.message()};
        std::cout << "mkdatafile: wrote " << out.string() << " (" << scripts.size()
                  << " scripts, " << hashed << " passwords hashed)\n";
    } catch (...) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: mkdatafile OUT.qdb script1.sql [script2.sql ...]\n";
        // Exit code 2 is for bad usage, and 1 for any failure after that.
        return 2;
    }
    if (sodium_init() < 0) {
        std::cerr << "mkdatafile: libsodium cannot be initialised\n";
        return 1;
    }
    // Every argument after the output path is a script, and the scripts run in the order given.
    std::vector<fs::path> scripts(argv + 2, argv + argc);
    try {
        build(argv[1], scripts);
    } catch (const Failure &failure) {
        std::cerr << "mkdatafile: " << failure.message << '\n';
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "mkdatafile: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
