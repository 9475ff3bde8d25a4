#pragma once

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace history {

// The database a location names: an SQLite file or a PostgreSQL server.
struct DatabaseTarget {
    std::string driver;  // "QSQLITE" or "QPSQL"; empty when the location names no database
    std::string name;    // the file, or the database on the server
    std::string host;
    int port = -1;
    std::string user;
    std::string password;
    std::string options;  // the URL's query, as connection options
    bool createFolder = false;
    // For messages: the file, or the URL without its password.
    std::string description;
    // Why the location names no database.
    std::string problem;
};

// $XDG_DATA_HOME/KYR/varnel/history.sqlite (~/.local/share/KYR/varnel/history.sqlite).
std::string DefaultLocation();

// Empty: the default file, its folders created when missing. A file, or
// sqlite:FILE: that SQLite file. postgresql://user[:password]@host[:port]/db
// (with libpq options as the query): that PostgreSQL database.
DatabaseTarget ParseLocation(const std::string& location);
std::string DescribeLocation(const std::string& location);

// A store also when its database cannot be opened: its calls then fail with
// the reason, and each call tries to open the database again.
std::unique_ptr<HistoryStore> OpenStore(const std::string& location);

}  // namespace history
