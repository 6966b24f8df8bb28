// SQLite connection, statements and transactions of the score service's one-machine store.
#include "server/SqliteConnection.h"

#include <stdexcept>

namespace scoreboard {

// Wraps the SQLite C interface so that errors become exceptions and clean-up follows scope.
// SqliteConnection prepares a statement once for each SQL text and lends it out as a SqliteQuery,
// which resets it when destroyed. Two live queries with the same text would therefore share one
// statement and disturb each other. SqliteTransaction brackets several such queries.
SqliteQuery::~SqliteQuery() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

SqliteQuery& SqliteQuery::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) connection_.Fail("bind");
  return *this;
}

SqliteQuery& SqliteQuery::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone before Step runs.
  if (sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    connection_.Fail("bind");
  return *this;
}

bool SqliteQuery::Step() {
  int status = sqlite3_step(statement_);
  if (status == SQLITE_ROW) return true;
  if (status == SQLITE_DONE) return false;
  connection_.Fail("step");
}

std::string SqliteQuery::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  // The length is asked for after the text, as fetching the text may convert the value. NULL
  // becomes an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
              : std::string();
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep it to one
  // thread at a time.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle, which has to be closed; its message is copied first.
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  Execute("PRAGMA journal_mode=WAL");
  Execute("PRAGMA synchronous=FULL");
  Execute("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
  // Statements are finalized first, because sqlite3_close refuses a connection that still has
  // some.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

SqliteQuery SqliteConnection::Query(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      Fail("prepare");
    found = statements_.emplace(sql, statement).first;
  }
  return SqliteQuery(*this, found->second);
}

void SqliteConnection::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message);
  }
}

void SqliteConnection::Fail(const std::string& what) const {
  throw std::runtime_error("SQLite " + what + ": " + sqlite3_errmsg(db_));
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  // Takes the write lock at the start, so a later write in the transaction need not upgrade a read
  // lock and fail there.
  connection_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    try {
      connection_.Execute("ROLLBACK");
    } catch (...) {
    }
  }
}

void SqliteTransaction::Commit() {
  connection_.Execute("COMMIT");
  // Set after COMMIT succeeds: if COMMIT throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace scoreboard
