#include "requests/outlet_schedule_requests.h"

#include "link/device_request_entry.h"
#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

const QString Zeros48(48, QLatin1Char('0'));

// Group "03", box "02", schedule "06" (indexes 2, 1, 5). Behind the box: an older-protocol PDU
// at position 0 and a newer-protocol one at position 2, both connected and enabled; position 1
// is enabled but not connected, position 3 connected but disabled.
class OutletScheduleRequests : public test::RequestTest
{
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(ipdGroupRecord(2).GroupLevel, "03");
        mfRecord(2, 1).MFLevel = QStringLiteral("02");
        setPDU(0, "1", "1", 1);
        setPDU(1, "0", "1", 1);
        setPDU(2, "1", "1", 0);
        setPDU(3, "1", "0", 0);
        ResetMFOutletSchedule(2, 1, 5);
        schedule().LastDateModified = QStringLiteral("then");
        ASSERT_TRUE(store.ToSET_MFOutletSchedule(2, 1, 5, {QStringLiteral("Enable")}, 1));
        link = &addLink(2);
    }
    void setPDU(int position, const char *status, const char *enable, qint32 older)
    {
        PDURecord &pdu = pduRecord(2, 1, position);
        pdu.PDUStatus = QString::fromLatin1(status);
        pdu.Enable = QString::fromLatin1(enable);
        pdu.OlderProtocol = older;
        pdu.ReplySeen[0] = 1; // answered since its reset
    }
    MFOutletScheduleRecord &schedule() { return mfOutletScheduleRecord(2, 1, 5); }
    QString row(const char *column)
    {
        return cell(QStringLiteral("tb_MFOutletSchedule"), QStringLiteral("ScheduleID"),
                    QStringLiteral("030206"), QString::fromLatin1(column));
    }
    QStringList deviceEvents() { return eventsOf(QStringLiteral("tb_EventIPDGroup03")); }
    QString event(const char *description, const char *flag)
    {
        return QStringLiteral("Box configuration|[ u ] : ") + QString::fromLatin1(description)
            + QStringLiteral(" - Box level 02 - Schedule 06|") + QString::fromLatin1(flag);
    }
    // The queued entries of the box, front first, as their fields.
    QList<QStringList> entries()
    {
        QList<QStringList> split;
        for (const QString &entry : link->deviceRequests(1))
            split << splitRequestEntry(entry);
        return split;
    }
    QStringList processRows()
    {
        QStringList rows;
        DbRowSet set = db.connection().query(QStringLiteral("SELECT * FROM \"tb_Process\""));
        for (; !set.atEnd(); set.moveNext())
            rows << set.value(QStringLiteral("Idx")).left(2) + u'|'
                    + set.value(QStringLiteral("GroupLevel")) + u'|'
                    + set.value(QStringLiteral("MFLevel")) + u'|'
                    + set.value(QStringLiteral("Remark"));
        return rows;
    }
    void enable(const QStringList &values)
    {
        QStringList fields {QStringLiteral("03"), QStringLiteral("02"), QStringLiteral("06"),
                            QStringLiteral("1")};
        fields << values;
        ToEnable_MFOutletSchedule(objects, "R7", "u", requestRecord("MSS02", fields), "MSS02");
    }
    void enableNight()
    {
        enable({" Night;#shift ", "1", "0", "03", "15", "22", "30", "5", "1000000000",
                QString(60, QLatin1Char('1')), "1111", ""});
    }

    U_IPD *link = nullptr;
};

TEST_F(OutletScheduleRequests, EnablingStoresTheScheduleAndWritesItIntoEveryReadyPDU)
{
    enableNight();
    const MFOutletScheduleRecord &s = schedule();
    EXPECT_EQ(s.Enable, "1");
    EXPECT_EQ(s.Name, "Nightshift");
    EXPECT_EQ(s.P1, "1000000000" + QString(38, QLatin1Char('0')));
    EXPECT_EQ(s.P2, QString(48, QLatin1Char('1')));
    EXPECT_EQ(s.P4, Zeros48);
    EXPECT_EQ(s.ScheduleStatus, "0000");
    EXPECT_EQ(row("Name"), "Nightshift");
    EXPECT_EQ(row("P1"), s.P1);
    EXPECT_EQ(row("Month"), "03");
    EXPECT_EQ(row("LastDateModified"), test::Stamp);
    EXPECT_EQ(ToGEN_MFOutletScheduleConfStr(2, 1, 5), "03152230501");

    // Position 2 was queued last, so it stands in front.
    const QList<QStringList> queued = entries();
    ASSERT_EQ(queued.size(), 2);
    const QString tail11 = QStringLiteral("<30>").repeated(11);
    EXPECT_EQ(queued[0].mid(1),
              QStringList({"u", "1T18W", "01", "02", "06", "03152230501<3F>" + tail11, "-", "-"}));
    EXPECT_EQ(queued[1].mid(1),
              QStringList({"u", "0x63W", "01", "00", "06", "03152230501<31>" + tail11, "-", "-"}));
    EXPECT_TRUE(queued[0][0].startsWith("R7"));
    EXPECT_EQ(queued[0][0].size(), 2 + 9);
    EXPECT_NE(queued[0][0], queued[1][0]);
    EXPECT_EQ(processRows(), QStringList({"R7|03|02|-", "R7|03|02|-"}));
    EXPECT_EQ(deviceEvents(), QStringList({event("Enable outlet schedule", "1")}));
}

TEST_F(OutletScheduleRequests, EnablingAnEnabledScheduleIgnoresTheRequestAndWritesItAgain)
{
    enableNight();
    enable({"Other", "0", "1", "12", "31", "23", "59", "6", "1111", "", "", ""});
    EXPECT_EQ(schedule().Name, "Nightshift");
    EXPECT_EQ(schedule().Month, "03");
    ASSERT_EQ(entries().size(), 4);
    EXPECT_EQ(entries()[0][EntryValue], entries()[2][EntryValue]);
    EXPECT_EQ(deviceEvents(), QStringList(2, event("Enable outlet schedule", "1")));
}

TEST_F(OutletScheduleRequests, DisablingResetsTheScheduleAndClearsItInThePDUs)
{
    const QStringList disable {"03", "02", "06", "0"};
    ToDisable_MFOutletSchedule(objects, "R1", "u", requestRecord("MSS01", disable), "MSS01");
    EXPECT_TRUE(deviceEvents().isEmpty());
    EXPECT_TRUE(entries().isEmpty());

    enableNight();
    link->ToDEL_Device(1);
    ToDisable_MFOutletSchedule(objects, "R2", "u", requestRecord("MSS01", disable), "MSS01");
    EXPECT_EQ(schedule().Enable, "0");
    EXPECT_EQ(schedule().Name, "OutletSchedule_6");
    EXPECT_EQ(schedule().P1, Zeros48);
    EXPECT_EQ(row("Enable"), "0");
    EXPECT_EQ(row("Name"), "OutletSchedule_6");
    EXPECT_EQ(row("Month"), "01");
    const QList<QStringList> queued = entries();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[0][EntryKey], "1T18W");
    EXPECT_EQ(queued[1][EntryKey], "0x63W");
    for (const QStringList &entry : queued)
        EXPECT_EQ(entry[EntryValue], ScheduleClearingValue);
    EXPECT_EQ(ScheduleClearingValue.size(), 23);
    EXPECT_EQ(deviceEvents().last(), event("Disable outlet schedule", "1"));
}

TEST_F(OutletScheduleRequests, RenamingTouchesOnlyAnEnabledScheduleAndNoPDU)
{
    const QStringList rename {"03", "02", "06", "Later"};
    ToChange_MOScheduleName(objects, "R1", "u", requestRecord("MSS03", rename), "MSS03");
    EXPECT_EQ(schedule().Name, "OutletSchedule_6");
    EXPECT_TRUE(deviceEvents().isEmpty());

    enableNight();
    link->ToDEL_Device(1);
    sql("UPDATE \"tb_MFOutletSchedule\" SET \"LastDateModified\" = 'then'");
    ToChange_MOScheduleName(objects, "R2", "u",
                            requestRecord("MSS03", {"03", "02", "06", "Night'shift"}), "MSS03");
    EXPECT_EQ(row("LastDateModified"), "then"); // the same name once filtered
    ToChange_MOScheduleName(objects, "R3", "u", requestRecord("MSS03", rename), "MSS03");
    EXPECT_EQ(row("Name"), "Later");
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(deviceEvents().mid(1), QStringList(2, event("Change outlet schedule name", "1")));
}

TEST_F(OutletScheduleRequests, ChangingEnablesTooAndAFailedStoreQueuesNothing)
{
    const QStringList change {"03", "02", "06", "1",    "2", "1", "07",  "04",
                              "06", "05", "0",  "0001", "",  "",  "0001"};
    ToChange_MOScheduleConf(objects, "R1", "u", requestRecord("MSS04", change), "MSS04");
    EXPECT_EQ(row("Enable"), "1");
    EXPECT_EQ(row("Action"), "1");
    EXPECT_EQ(schedule().Name, "OutletSchedule_6"); // not touched
    EXPECT_EQ(ToGEN_MFOutletScheduleConfStr(2, 1, 5), "07040605012");
    ASSERT_EQ(entries().size(), 2);
    // P3 (position 2, in front) is empty, P1 (position 0) has outlet 4 on.
    EXPECT_EQ(entries()[0][EntryValue], "07040605012" + QStringLiteral("<30>").repeated(12));
    EXPECT_EQ(entries()[1][EntryValue], "07040605012<38>" + QStringLiteral("<30>").repeated(11));

    link->ToDEL_Device(1);
    const MFOutletScheduleRecord before = schedule();
    hideTable("tb_MFOutletSchedule");
    QStringList other = change;
    other[6] = QStringLiteral("09");
    ToChange_MOScheduleConf(objects, "R2", "u", requestRecord("MSS04", other), "MSS04");
    EXPECT_EQ(schedule().Month, before.Month);
    EXPECT_EQ(schedule().LastDateModified, before.LastDateModified);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(deviceEvents(),
              QStringList({event("Change outlet schedule setting", "1"),
                           event("Change outlet schedule setting", "0")}));
}

// The configuration goes into the PDUs' frames as typed: only the PDUs' own shapes are taken,
// anything else ends the request through its error line with nothing stored or queued.
TEST_F(OutletScheduleRequests, AConfigurationOutsideThePDUsShapesIsRefused)
{
    struct Case
    {
        const char *what;
        int field; // 0 outlet control, 1 action, 2 month, 3 date, 4 hour, 5 minute, 6 weekday
        QString value;
    };
    const Case cases[] = {
        {"frame notation in the month", 2, "<0D>"},
        {"one digit", 2, "3"},
        {"three digits", 3, "015"},
        {"a letter", 4, "2x"},
        {"line break", 5, "\r\n"},
        {"digits beyond ASCII", 3, QString::fromUtf16(u"\uFF10\uFF11")},
        {"long field", 5, QString(255, QLatin1Char('5'))},
        {"empty weekday", 6, ""},
        {"two characters", 6, "12"},
        {"token opener", 0, "<"},
        {"clock token", 1, "#"},
        {"end of text", 0, QString(QChar(3))},
        {"delete", 1, QString(QChar(127))},
        {"beyond ASCII", 6, QString(QChar(0xE9))},
    };
    const QStringList good {"1", "0", "03", "15", "22", "30", "5"};
    const QStringList masks {"1", "", "", ""};
    QStringList expectedErrors;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList configuration = good;
        configuration[c.field] = c.value;
        enable(QStringList {"Name"} + configuration + masks);
        QStringList change {"03", "02", "06", "1"};
        change << configuration << masks;
        ToChange_MOScheduleConf(objects, "R8", "u", requestRecord("MSS04", change), "MSS04");
        expectedErrors << "ERROR_ToEnable_MFOutletSchedule erro_code(3) : 5, Invalid procedure "
                          "call or argument"
                       << "ERROR_ToChange_MOScheduleConf erro_code(4) : 5, Invalid procedure "
                          "call or argument";
        EXPECT_EQ(schedule().Enable, "0");
        EXPECT_EQ(ToGEN_MFOutletScheduleConfStr(2, 1, 5), "01010000000");
        EXPECT_EQ(row("Enable"), "0");
        EXPECT_EQ(row("LastDateModified"), "then");
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_TRUE(processRows().isEmpty());
        EXPECT_TRUE(deviceEvents().isEmpty());
        EXPECT_EQ(errorLines(), expectedErrors);
    }
    // The PDUs' codes themselves pass unchanged, whatever printable character they are.
    enable({"Name", "~", " ", "12", "31", "23", "59", "A", "1", "", "", ""});
    EXPECT_EQ(ToGEN_MFOutletScheduleConfStr(2, 1, 5), "12312359A ~");
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(errorLines().size(), expectedErrors.size());
}

TEST_F(OutletScheduleRequests, APositionOutsideTheModelIsLogged)
{
    ToChange_MOScheduleConf(
        objects, "R1", "u",
        requestRecord(
            "MSS04", {"03", "02", "7", "1", "0", "0", "01", "01", "00", "00", "0", "", "", "", ""}),
        "MSS04");
    ToEnable_MFOutletSchedule(objects, "R2", "u", requestRecord("MSS02", {"03", "x", "1", "1"}),
                              "MSS02");
    EXPECT_EQ(ToGEN_MFOutletScheduleConfStr(0, 16, 0), "");
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_ToChange_MOScheduleConf erro_code(3) : 9, Subscript out of range",
                           "ERROR_ToEnable_MFOutletSchedule erro_code(1) : 13, Type mismatch",
                           "ERROR_ToGEN_MFOutletScheduleConfStr erro_code(0) : 9, Subscript out "
                           "of range"}));
    EXPECT_TRUE(deviceEvents().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
} // namespace vxt
