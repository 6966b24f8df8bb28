// One SQLite connection with its prepared statements kept: every value reaches SQL through a
// bound parameter, never through the text of a statement.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace scoreboard {

class SqliteConnection;

// A prepared statement in use: bind, step, read columns; reset when it goes out of scope.
class SqliteQuery {
 public:
  SqliteQuery(SqliteConnection& connection, sqlite3_stmt* statement) : connection_(connection), statement_(statement) {}
  ~SqliteQuery();
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;

  // Parameters are numbered from 1.
  SqliteQuery& Bind(int index, int64_t value);
  SqliteQuery& Bind(int index, const std::string& value);
  // True while a row is there; throws on an error.
  bool Step();
  void Run() { while (Step()) {} }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const;

 private:
  SqliteConnection& connection_;
  sqlite3_stmt* statement_;
};

class SqliteConnection {
 public:
  // Opens (creating) the file in WAL mode, with full syncs: a result acknowledged is on disk.
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqliteQuery Query(const std::string& sql);
  void Execute(const std::string& sql);  // statements without parameters (schema, BEGIN, COMMIT)
  int Changes() const { return sqlite3_changes(db_); }
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back if left by an exception.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  void Commit();

 private:
  SqliteConnection& connection_;
  bool done_ = false;
};

}  // namespace scoreboard
