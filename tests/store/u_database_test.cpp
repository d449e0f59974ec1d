#include "foundation/settings_record.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <QDirIterator>

namespace vxt {
namespace {

// Every line the error log holds under the program folder.
QStringList errorLogLines(const test::ProgramFolder &folder)
{
    QStringList lines;
    QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            lines << QString::fromLatin1(file.readAll())
                         .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
}

class StoreConnection : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        resetSettingsRecords();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        currentSettings().Debug.show_error_popmsg = QStringLiteral("0");
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        resetSettingsRecords();
    }

    test::ProgramFolder folder;
};

TEST_F(StoreConnection, OnlyACapitalPQuotesNamesWithDoubleQuotes)
{
    EXPECT_EQ(store.IdentifierQuote(), "\"");
    ipdGroupRecord(0).GroupID = QStringLiteral("01");
    mfRecord(0, 0).MFID = QStringLiteral("0101");
    mfRecord(0, 0).LastDateModified = QStringLiteral("2024/03/07 14:05:09");

    for (const char *letter : {"p", "M", ""}) {
        U_Database other;
        other.toOpenConn(db.connectionString(), QString::fromLatin1(letter));
        EXPECT_EQ(other.IdentifierQuote(), "`") << letter;
        // The server knows no backquoted names: every statement is refused.
        EXPECT_FALSE(other.ToSET_MF(0, 0, {QStringLiteral("Enable")}, 1)) << letter;
        other.toCloseConn();
    }
    EXPECT_EQ(countOf("tb_MF"), 0);
    EXPECT_TRUE(errorLogLines(folder).isEmpty()); // the opens themselves succeeded

    ASSERT_TRUE(store.ToSET_MF(0, 0, {QStringLiteral("Enable")}, 1));
    EXPECT_EQ(countOf("tb_MF"), 1);
}

TEST_F(StoreConnection, FailedOpenLogsStepThreeAndLeavesEveryMemberFailing)
{
    db.connection().execute(QStringLiteral(
        "INSERT INTO \"tb_MF\" VALUES ('0101', '01', '01', '-', '1', 'n', '-', '600', '0', "
        "'0', '-', '-', '-', '-')"));
    U_Database broken;
    broken.toOpenConn(test::connectionStringFor(QStringLiteral("vxt_no_such_database")),
                      QStringLiteral("P"));

    const QStringList lines = errorLogLines(folder);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("2024/03/07 14:05:09=U_DatabaseERROR_toOpenConn erro_code(3) : ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("vxt_no_such_database")))
        << lines[0].toStdString();

    ipdGroupRecord(0).GroupID = QStringLiteral("01");
    broken.ToGET_MF(0);
    EXPECT_EQ(mfRecord(0, 0).MFID, "-");
    EXPECT_FALSE(broken.ToSET_MF(0, 0, {QStringLiteral("Enable")}, 1));
    EXPECT_TRUE(broken.ToSET_MF(0, 0, {}, 0));
    EXPECT_THROW(broken.ToSendCmd_EnableDisableMF(0, 0, QStringLiteral("1")), Failure);
    broken.ToSET_MFDisconnected();
    broken.ToInitial_MF(QStringLiteral("05"));
    EXPECT_EQ(countOf("tb_MF"), 1);

    // Closing never reports, also twice or without a successful open.
    broken.toCloseConn();
    broken.toCloseConn();
    U_Database never;
    never.toCloseConn();
    EXPECT_EQ(errorLogLines(folder).size(), 1);
    EXPECT_FALSE(broken.ToSET_MF(0, 0, {QStringLiteral("Enable")}, 1));
}

TEST_F(StoreConnection, ClosedStoreFailsQuietly)
{
    store.toCloseConn();
    ipdGroupRecord(0).GroupID = QStringLiteral("01");
    EXPECT_FALSE(store.ToSET_IPDGroup(0, {QStringLiteral("Enable")}, 1));
    store.ToGET_IPDGroup();
    store.ToSET_IPDGroupDisconnected();
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
}

TEST(LevelText, ConvertsAsTheTablesHoldLevels)
{
    EXPECT_EQ(levelToInt16(QStringLiteral("01")), 1);
    EXPECT_EQ(levelToInt16(QStringLiteral(" 16 ")), 16);
    EXPECT_EQ(levelToInt16(QStringLiteral("2.5")), 2);
    EXPECT_EQ(levelToInt16(QStringLiteral("-3")), -3);
    EXPECT_THROW(levelToInt16(QStringLiteral("-")), Failure);
    EXPECT_THROW(levelToInt16(QString()), Failure);
    EXPECT_THROW(levelToInt16(QStringLiteral("99999")), Failure);
    EXPECT_FALSE(isNumericText(QStringLiteral("02a")));
    EXPECT_TRUE(isNumericText(QStringLiteral("51")));
}

} // namespace
} // namespace vxt
