#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "history/HistoryStore.h"
#include "history/HistoryTesting.h"
#include "history/Location.h"
#include "history/Recorder.h"
#include "support/PostgresServer.h"

// The cases every store shares, run against an SQLite file and against a
// PostgreSQL server started for them.
namespace {

using history::Event;
using history::EventFilter;
using history::HistoryStore;
using history::Operation;
using historytesting::FullEvent;
using historytesting::RawDatabase;

testsupport::PostgresServer& SharedServer() {
    static testsupport::PostgresServer server;
    return server;
}

EventFilter Filter(std::optional<std::string> factoryNumber, std::optional<std::string> since) {
    EventFilter filter;
    filter.factoryNumber = std::move(factoryNumber);
    filter.since = std::move(since);
    return filter;
}

std::string NextDatabaseName() {
    static int databases = 0;
    return "history_" + std::to_string(++databases);
}

struct Driver {
    const char* name;
    // What another program runs to hold the write lock of the history.
    std::vector<QString> lock;
};

const Driver kSqlite{"sqlite", {"BEGIN IMMEDIATE"}};
const Driver kPostgres{"postgresql", {"BEGIN", "LOCK TABLE events IN EXCLUSIVE MODE"}};

void PrintTo(const Driver& driver, std::ostream* out) {
    *out << driver.name;
}

bool OnPostgres(const Driver& driver) {
    return std::string(driver.name) == kPostgres.name;
}

class StoreTest : public testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        if (OnPostgres(GetParam())) {
            if (testsupport::PostgresServer::BinDir().empty())
                GTEST_SKIP() << "PostgreSQL's server programs are not installed";
            ASSERT_TRUE(SharedServer().running()) << SharedServer().problem();
            location = SharedServer().createDatabase(NextDatabaseName());
            ASSERT_FALSE(location.empty()) << SharedServer().problem();
        } else {
            location = "sqlite:" + dir.filePath("history.sqlite").toStdString();
        }
        store = history::OpenStore(location);
    }

    // A location whose database is not there yet, and what makes it appear.
    std::pair<std::string, std::function<void()>> notThereYet() {
        if (OnPostgres(GetParam())) {
            const std::string name = NextDatabaseName();
            const std::string url =
                "postgresql://varnel@127.0.0.1:" + std::to_string(SharedServer().port()) + "/" +
                name;
            return {url, [name] { ASSERT_FALSE(SharedServer().createDatabase(name).empty()); }};
        }
        const QString folder = dir.filePath("later");
        return {(folder + "/history.sqlite").toStdString(),
                [folder] { ASSERT_TRUE(QDir().mkpath(folder)); }};
    }

    Event recorded(Event event) {
        EXPECT_TRUE(store->record(event)) << store->lastError();
        return event;
    }
    Event at(const std::string& time, const std::string& factoryNumber, int seed = 1) {
        Event event = FullEvent(seed, factoryNumber);
        event.time = time;
        return recorded(event);
    }
    std::vector<int64_t> idsOf(const EventFilter& filter) {
        const auto found = store->events(filter);
        EXPECT_TRUE(found.has_value()) << store->lastError();
        std::vector<int64_t> ids;
        for (const Event& event : found.value_or(std::vector<Event>{})) {
            EXPECT_FALSE(event.registers.has_value());
            EXPECT_FALSE(event.linTable.has_value());
            ids.push_back(event.id);
        }
        return ids;
    }

    std::vector<std::string> subjects() {
        std::vector<std::string> found;
        for (const Event& event : store->events({}).value_or(std::vector<Event>{}))
            found.push_back(event.subject);
        return found;
    }

    QTemporaryDir dir;
    std::string location;
    std::unique_ptr<HistoryStore> store;
};

TEST_P(StoreTest, AnEventComesBackAsItWasWrittenWithItsSetAndTable) {
    Event full = FullEvent(3);
    Event failed = FullEvent(4);
    failed.operation = Operation::LinWrite;
    failed.ok = false;
    failed.message = "Sensor does not answer: \"LT\" 'quoted' \xc3\xa4";
    failed.registers.reset();
    failed.linTable.reset();
    ASSERT_TRUE(store->record(full)) << store->lastError();
    ASSERT_TRUE(store->record(failed)) << store->lastError();

    EXPECT_GT(full.id, 0);
    EXPECT_GT(failed.id, full.id);
    const QRegularExpression utcWithMs(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)");
    EXPECT_TRUE(utcWithMs.match(QString::fromStdString(full.time)).hasMatch()) << full.time;

    // Read through a second store, as another program on the same history would.
    auto other = history::OpenStore(location);
    const auto back = other->event(full.id);
    ASSERT_TRUE(back.has_value()) << other->lastError();
    EXPECT_EQ(back->time, full.time);
    EXPECT_EQ(back->origin.program, "varnelctl");
    EXPECT_EQ(back->origin.version, "5.3.6.2");
    EXPECT_EQ(back->origin.account, "tech3");
    EXPECT_EQ(back->port, full.port);
    EXPECT_EQ(back->factoryNumber, "20815001");
    EXPECT_EQ(back->firmwareVersion, 3960603);
    EXPECT_EQ(back->operation, Operation::Load);
    EXPECT_EQ(back->subject, "line 3.kyr");
    EXPECT_TRUE(back->ok);
    EXPECT_EQ(back->registers, full.registers);
    EXPECT_EQ(back->linTable, full.linTable);

    const auto backFailed = other->event(failed.id);
    ASSERT_TRUE(backFailed.has_value()) << other->lastError();
    EXPECT_EQ(backFailed->operation, Operation::LinWrite);
    EXPECT_FALSE(backFailed->ok);
    EXPECT_EQ(backFailed->message, failed.message);
    EXPECT_FALSE(backFailed->registers.has_value());
    EXPECT_FALSE(backFailed->linTable.has_value());

    EXPECT_FALSE(other->event(failed.id + 1).has_value());
    EXPECT_EQ(other->lastError(), "");
}

TEST_P(StoreTest, EveryOperationKeepsItsName) {
    for (Operation operation :
         {Operation::Read, Operation::Write, Operation::Load, Operation::Commit,
          Operation::LinWrite, Operation::FactoryRestore, Operation::FirmwareDownload}) {
        Event event = FullEvent(1);
        event.operation = operation;
        ASSERT_TRUE(store->record(event)) << store->lastError();
        EXPECT_EQ(store->event(event.id)->operation, operation);
    }
}

TEST_P(StoreTest, EventsComeNewestFirstFilteredBySensorAndTime) {
    const Event a = at("2026-02-28T23:59:59.999Z", "20815001");
    const Event b = at("2026-03-01T00:00:00.000Z", "20815002");
    const Event c = at("2026-03-01T10:30:00.500Z", "20815001");
    const Event d = at("2026-03-02T08:00:00.000Z", "20815001");

    EXPECT_EQ(idsOf({}), (std::vector<int64_t>{d.id, c.id, b.id, a.id}));
    EXPECT_EQ(idsOf(Filter("20815001", {})), (std::vector<int64_t>{d.id, c.id, a.id}));
    EXPECT_EQ(idsOf(Filter({}, "2026-03-01")), (std::vector<int64_t>{d.id, c.id, b.id}));
    EXPECT_EQ(idsOf(Filter("20815001", "2026-03-01")), (std::vector<int64_t>{d.id, c.id}));
    EXPECT_EQ(idsOf(Filter({}, "2026-03-01T10:30:00.500Z")), (std::vector<int64_t>{d.id, c.id}));
    EXPECT_EQ(idsOf(Filter({}, "2026-03-01T10:30:00.501Z")), (std::vector<int64_t>{d.id}));
    // A time with a zone counts in UTC; one without a zone is UTC.
    EXPECT_EQ(idsOf(Filter({}, "2026-03-01T11:30:00+01:00")), (std::vector<int64_t>{d.id, c.id}));
    EXPECT_EQ(idsOf(Filter({}, "2026-03-01T10:31:00")), (std::vector<int64_t>{d.id}));
    EXPECT_EQ(idsOf(Filter("99999999", {})), std::vector<int64_t>{});

    const auto found = store->events({});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->front().time, d.time);
    EXPECT_EQ(found->front().subject, d.subject);
    EXPECT_EQ(found->front().factoryNumber, "20815001");

    EXPECT_FALSE(store->events(Filter({}, "March")).has_value());
    EXPECT_EQ(store->lastError(),
              "Not a date or time: March (give a date as 2026-03-01 or a time as "
              "2026-03-01T08:00:00Z)");
}

TEST_P(StoreTest, TheLastSetIsTheNewestSuccessfulEventOfTheSensorWithASet) {
    const Event wanted = at("2026-03-01T10:00:00.000Z", "20815001", 5);
    Event failed = FullEvent(6);
    failed.ok = false;
    recorded(failed);
    Event withoutSet = FullEvent(7);
    withoutSet.operation = Operation::Commit;
    withoutSet.registers.reset();
    recorded(withoutSet);
    at("2026-03-01T11:00:00.000Z", "20815002", 8);

    const auto last = store->lastSet("20815001");
    ASSERT_TRUE(last.has_value()) << store->lastError();
    EXPECT_EQ(last->id, wanted.id);
    EXPECT_EQ(last->registers, wanted.registers);
    EXPECT_EQ(last->linTable, wanted.linTable);
    EXPECT_EQ(history::SetOf(*last)[ParameterSet::FactoryNumber].Reply, "20815001");

    EXPECT_FALSE(store->lastSet("20815003").has_value());
    EXPECT_EQ(store->lastError(), "");
}

TEST_P(StoreTest, ADatabaseOfANewerSchemaIsRefusedAndLeftAsItIs) {
    const Event kept = recorded(FullEvent(1));
    {
        RawDatabase raw(location);
        ASSERT_TRUE(raw.exec("UPDATE schema_version SET version = 99")) << raw.error();
    }
    auto newer = history::OpenStore(location);
    Event refused = FullEvent(2);
    EXPECT_FALSE(newer->record(refused));
    const std::string expected = "The history database " + history::DescribeLocation(location) +
                                 " was written by a newer Varnel (schema version 99, this one "
                                 "knows up to 1); it is left as it is";
    EXPECT_EQ(newer->lastError(), expected);
    EXPECT_FALSE(newer->events({}).has_value());
    EXPECT_EQ(newer->lastError(), expected);

    RawDatabase raw(location);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM events").toInt(), 1);
    EXPECT_EQ(raw.value("SELECT MAX(id) FROM events").toLongLong(), kept.id);
    EXPECT_EQ(raw.value("SELECT version FROM schema_version").toInt(), 99);
}

TEST_P(StoreTest, AFreshDatabaseGetsTheSchemaVersionOnce) {
    recorded(FullEvent(1));
    auto again = history::OpenStore(location);
    Event second = FullEvent(2);
    ASSERT_TRUE(again->record(second)) << again->lastError();
    RawDatabase raw(location);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), 1);
    EXPECT_EQ(raw.value("SELECT version FROM schema_version").toInt(), 1);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM event_registers").toInt(),
              2 * ParameterSet::RegisterCount);
}

TEST_P(StoreTest, ALockedDatabaseFailsSoonAndTheRecorderWritesWhatItMissedInOrder) {
    history::Recorder recorder(store.get(), {"varnel", "5.3.6.2", "tech"});
    // Events as the programs hand them over: the recorder names their origin.
    const auto operation = [](int seed, const char* subject) {
        Event event = FullEvent(seed);
        event.origin = {};
        event.subject = subject;
        return event;
    };
    recorder.record(operation(1, "before"));
    ASSERT_EQ(recorder.missed(), 0u) << recorder.problem();

    auto other = std::make_unique<RawDatabase>(location);
    for (const QString& statement : GetParam().lock)
        ASSERT_TRUE(other->exec(statement)) << other->error();
    for (const char* subject : {"missed 1", "missed 2"}) {
        const auto start = std::chrono::steady_clock::now();
        recorder.record(operation(2, subject));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(1500)) << "a sensor operation waited too long";
    }
    EXPECT_EQ(recorder.missed(), 2u);
    EXPECT_EQ(recorder.problem(), "The history database " + history::DescribeLocation(location) +
                                      " is locked by another program");
    // Readers go on while the other program writes.
    EXPECT_EQ(subjects(), std::vector<std::string>{"before"});

    ASSERT_TRUE(other->exec("ROLLBACK")) << other->error();
    other.reset();
    recorder.record(operation(3, "after"));
    EXPECT_EQ(recorder.missed(), 0u);
    EXPECT_EQ(recorder.problem(), "");

    const auto events = store->events({});
    ASSERT_TRUE(events.has_value()) << store->lastError();
    ASSERT_EQ(subjects(), (std::vector<std::string>{"after", "missed 2", "missed 1", "before"}));
    // A late event keeps the time of its operation, not of its write.
    EXPECT_LE((*events)[2].time, (*events)[1].time);
    EXPECT_LE((*events)[1].time, (*events)[0].time);
    EXPECT_EQ(store->event((*events)[2].id)->registers, FullEvent(2).registers);
    EXPECT_EQ((*events)[2].origin.program, "varnel");
}

TEST_P(StoreTest, ADatabaseThatCannotBeOpenedIsUsedOnceItCanBe) {
    const auto [later, makeIt] = notThereYet();
    auto waiting = history::OpenStore(later);
    Event event = FullEvent(1);
    EXPECT_FALSE(waiting->record(event));
    EXPECT_EQ(
        waiting->lastError().rfind(
            "The history database " + history::DescribeLocation(later) + " cannot be opened: ", 0),
        0u)
        << waiting->lastError();

    // The event keeps the time of its first attempt.
    const std::string firstAttempt = event.time;
    EXPECT_FALSE(firstAttempt.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

    makeIt();
    EXPECT_TRUE(waiting->record(event)) << waiting->lastError();
    const auto written = waiting->event(event.id);
    ASSERT_TRUE(written.has_value()) << waiting->lastError();
    EXPECT_EQ(written->registers, event.registers);
    EXPECT_EQ(written->time, firstAttempt);
}

INSTANTIATE_TEST_SUITE_P(Drivers, StoreTest, testing::Values(kSqlite, kPostgres),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PostgresStoreTest, AServerThatDoesNotListenIsNamed) {
    const std::string url =
        "postgresql://varnel:secret@127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) +
        "/history";
    auto store = history::OpenStore(url);
    Event event = FullEvent(1);
    EXPECT_FALSE(store->record(event));
    const std::string& error = store->lastError();
    EXPECT_EQ(error.rfind("The history database postgresql://varnel@127.0.0.1:", 0), 0u) << error;
    EXPECT_NE(error.find("/history cannot be opened: connection to server at"), std::string::npos)
        << error;
    EXPECT_NE(error.find("Connection refused"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST(PostgresStoreTest, AReadOnlyDatabaseIsNamed) {
    if (testsupport::PostgresServer::BinDir().empty())
        GTEST_SKIP() << "PostgreSQL's server programs are not installed";
    ASSERT_TRUE(SharedServer().running()) << SharedServer().problem();
    const std::string name = NextDatabaseName();
    const std::string location = SharedServer().createDatabase(name);
    Event kept = FullEvent(1);
    ASSERT_TRUE(history::OpenStore(location)->record(kept));
    {
        RawDatabase raw(location);
        ASSERT_TRUE(raw.exec(QString::fromStdString("ALTER DATABASE " + name +
                                                    " SET default_transaction_read_only = on")))
            << raw.error();
    }
    auto store = history::OpenStore(location);
    Event refused = FullEvent(2);
    EXPECT_FALSE(store->record(refused));
    EXPECT_EQ(store->lastError(),
              "The history database " + history::DescribeLocation(location) + " is read-only");
    EXPECT_EQ(refused.id, 0);
    const auto events = store->events({});
    ASSERT_TRUE(events.has_value()) << store->lastError();
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->front().id, kept.id);
}

}  // namespace
