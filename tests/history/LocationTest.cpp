#include <gtest/gtest.h>

#include <QFileInfo>

#include "history/HistoryTesting.h"
#include "history/Location.h"
#include "support/TempHome.h"

namespace {

using history::DatabaseTarget;
using history::ParseLocation;

TEST(HistoryLocationTest, TheDefaultFileFollowsXdgDataHomeOrElseHome) {
    TempHome home;
    const std::string file = (home.dataPath() + "/history.sqlite").toStdString();
    EXPECT_EQ(history::DefaultLocation(), file);
    EXPECT_EQ(history::DescribeLocation(""), file);
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(history::DefaultLocation(),
              (home.path() + "/.local/share/KYR/varnel/history.sqlite").toStdString());
}

TEST(HistoryLocationTest, TheDefaultStoreCreatesItsFolders) {
    TempHome home;
    history::Event event = historytesting::FullEvent(1);
    ASSERT_FALSE(QFileInfo::exists(home.dataPath()));
    auto store = history::OpenStore("");
    EXPECT_TRUE(store->record(event)) << store->lastError();
    EXPECT_TRUE(QFileInfo::exists(home.dataPath() + "/history.sqlite"));
}

struct Parsed {
    const char* location;
    const char* driver;
    const char* name;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* options;
    const char* description;
};

class ParsedLocation : public testing::TestWithParam<Parsed> {};

TEST_P(ParsedLocation, NamesTheDatabaseAndHidesThePassword) {
    const Parsed& expected = GetParam();
    const DatabaseTarget target = ParseLocation(expected.location);
    EXPECT_EQ(target.problem, "");
    EXPECT_EQ(target.driver, expected.driver);
    EXPECT_EQ(target.name, expected.name);
    EXPECT_EQ(target.host, expected.host);
    EXPECT_EQ(target.port, expected.port);
    EXPECT_EQ(target.user, expected.user);
    EXPECT_EQ(target.password, expected.password);
    EXPECT_EQ(target.options, expected.options);
    EXPECT_EQ(target.description, expected.description);
    EXPECT_FALSE(target.createFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, ParsedLocation,
    testing::Values(Parsed{"/var/lib/varnel/h.sqlite", "QSQLITE", "/var/lib/varnel/h.sqlite", "",
                           -1, "", "", "", "/var/lib/varnel/h.sqlite"},
                    Parsed{"sqlite:/srv/history.db", "QSQLITE", "/srv/history.db", "", -1, "", "",
                           "", "/srv/history.db"},
                    Parsed{"postgresql://station@db.plant.example/varnel", "QPSQL", "varnel",
                           "db.plant.example", -1, "station", "", "",
                           "postgresql://station@db.plant.example/varnel"},
                    Parsed{"postgresql://station:s%40cret@10.0.0.5:5433/history?sslmode=require",
                           "QPSQL", "history", "10.0.0.5", 5433, "station", "s@cret",
                           "sslmode=require", "postgresql://station@10.0.0.5:5433/history"},
                    Parsed{"postgres://u@h/d", "QPSQL", "d", "h", -1, "u", "", "",
                           "postgres://u@h/d"}));

TEST(HistoryLocationTest, ARelativeFileIsNamedInFull) {
    const DatabaseTarget target = ParseLocation("history.sqlite");
    EXPECT_EQ(target.driver, "QSQLITE");
    EXPECT_EQ(target.name, QFileInfo("history.sqlite").absoluteFilePath().toStdString());
}

TEST(HistoryLocationTest, ALocationThatNamesNoDatabaseFailsEveryCall) {
    for (const char* location :
         {"mysql://u@h/d", "postgresql://u@h/", "postgresql:///d", "sqlite:"}) {
        const std::string expected =
            std::string("Not a history database location: ") + location +
            " (give a file, sqlite:FILE or postgresql://user@host/database)";
        EXPECT_EQ(ParseLocation(location).problem, expected);
        auto store = history::OpenStore(location);
        history::Event event = historytesting::FullEvent(1);
        EXPECT_FALSE(store->record(event));
        EXPECT_EQ(store->lastError(), expected);
        EXPECT_FALSE(store->events({}).has_value());
    }
}

}  // namespace
